// The files around a rendering: the converter's MML text read into a score, the frame file it
// was converted from, and the names of the files made from a text (voice.txt → voice.render.wav).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "file_error.h"
#include "mml_reader.h"
#include "playback_error.h"

namespace voxtrope::playback {

// The longest score played or drawn, in seconds. The converter writes at most 5 minutes; a
// hand-made text could ask for a year, whose sound and picture no memory holds.
inline constexpr double kLongestScoreSeconds = 3600;

// Reads and parses the text at `path` for playing at the tempo, or at its own when it says one.
// Returns no error, the file's failure, NotMml with the reader's error, or ScoreTooLong for a score
// past kLongestScoreSeconds (the reading stops as soon as a channel passes it at the fastest
// tempo, so that no more of it is held).
PlaybackError ReadScoreFile(const std::string& path, int tempo, MmlScore& score);

// The tempo a score plays at: its own when the text says one, else `tempo`.
int PlayingTempo(const MmlScore& score, int tempo);

// kLongestScoreSeconds in MML ticks at the tempo.
int64_t LongestScoreTicks(int tempo);

// The score's length at the tempo (its longest channel), in seconds.
double ScoreSeconds(const MmlScore& score, int tempo);

// ScoreTooLong for a score longer than kLongestScoreSeconds at the tempo.
PlaybackError CheckScoreLength(const MmlScore& score, int tempo);

// Reads the frame file at `path` whole (at most the longest frame file the converter takes).
FileError ReadFrameBytes(const std::string& path, std::vector<uint8_t>& bytes);

// A name made from the text's: ".txt" (any case) replaced by `ending` (".render.wav", ".bin");
// any other name gains it. A render never lands on voice.wav, the recording the analyser read.
std::string BesideText(const std::string& textPath, const char* ending);

}  // namespace voxtrope::playback
