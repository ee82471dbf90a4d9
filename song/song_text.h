// A song made into one MML text the player reads: each take made into its text as the studio makes
// it (its recording analysed or its frame file read, converted with its settings, its edited notes
// written again), then placed — its channels given their letters, its start delayed by a rest, its
// notes transposed and its volumes scaled — and the channels of all takes merged, one header a
// channel, one tempo, the SCC waveforms numbered on, one total a channel. Without Qt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "analysis_error.h"
#include "conversion_error.h"
#include "file_error.h"
#include "mml_error.h"
#include "conversion.h"
#include "frame_file_job.h"
#include "speech_conversion.h"
#include "studio_project.h"

namespace voxtrope::studio {

// Why a take could not be made into its part of the song's text.
struct SongFailure {
    enum class Kind : uint8_t {
        None,
        Source,      // its recording, frame file or text could not be read: `file`, `path`
        Analysis,    // its recording could not be analysed: `analysis`
        Speech,      // its speech frames could not be read: `speech`
        Conversion,  // its frames could not be converted: `conversion`
        NotMml,      // its text is not the converter's MML: `mml`
        NoteRange,   // transposed, a note leaves O0C-O8B
        SpeechTempo, // a speech take (one tick a frame at T75) in a song whose tempo is no multiple of 75
        NoMemory,
    };
    Kind kind = Kind::None;
    size_t take = 0;   // the take, from 0
    std::string path;  // its source as the system reaches it
    FileError file = FileError::None;
    analyser::AnalysisError analysis;
    SpeechError speech;
    ConversionError conversion;
    playback::MmlError mml;

    explicit operator bool() const { return kind != Kind::None; }
};

// The tempo a song plays at: its first take's that is not speech (speech texts are one tick a
// frame at T75), or 75 where all are speech.
int SongTempo(const Song& song);

// Whether a take sounds in the song: not muted, and soloed where any take is.
bool TakeSounds(const Song& song, size_t take);

// One take's own text, as the studio makes it from its source at the song's tempo; `projectPath`
// is where the song's file lies (its takes' sources are relative to its folder). `tables` and
// `workspace` are the analysis' and the converter's working memory, reused take after take.
SongFailure TakeText(const Song& song, size_t take, const std::string& projectPath, analyser::TimbreTableCache& tables,
                     Workspace& workspace, std::string& text);

// The song's text: every take that sounds, made and placed, merged. A song with no take that
// sounds is a text of no channel.
SongFailure SongText(const Song& song, const std::string& projectPath, analyser::TimbreTableCache& tables,
                     Workspace& workspace, std::string& text);

// The same, and the letters of the text's channels each take plays on, in the text's order, a
// string a take of the song ("" for one that does not sound).
SongFailure SongText(const Song& song, const std::string& projectPath, analyser::TimbreTableCache& tables,
                     Workspace& workspace, std::string& text, std::vector<std::string>& takeLetters);

// The song's text out of its takes' own texts as they are now (ownTexts[i] for take i, as TakeText
// or the studio's edits make it; those of takes that do not sound are not read): placed and merged
// as SongText does, with the letters each take plays on where asked. The studio makes its song so,
// with the take being edited written anew.
SongFailure SongTextOf(const Song& song, const std::vector<std::string>& ownTexts, const std::string& projectPath,
                       std::string& text);
SongFailure SongTextOf(const Song& song, const std::vector<std::string>& ownTexts, const std::string& projectPath,
                       std::string& text, std::vector<std::string>& takeLetters);

// The text of a take placed on its channels, out of its own text `text` (a take's text as the
// converter writes it) with the song's tempo: the letters, the offset, transposition and volume
// scale applied, lengths in ticks of the song's tempo, the SCC waves numbered from `firstWave`.
// Parts: the header lines, the wave lines, the body lines and the total lines; and the letters of
// its channels as placed, in the order of its header lines.
struct PlacedText {
    std::string headers, waves, bodies, totals, letters;
    size_t waveCount = 0;
};
SongFailure PlaceText(const std::string& text, const Take& take, int songTempo, size_t firstWave, PlacedText& placed);

// One take's own text `text` placed as a whole text the player reads: the song's text where it is
// the only take that sounds (its waves numbered from 0; where its placement names no channels,
// its text's own). Its channels play as they do in the song's text.
SongFailure PlacedTakeText(const std::string& text, const Take& take, int songTempo, std::string& placed);

}  // namespace voxtrope::studio
