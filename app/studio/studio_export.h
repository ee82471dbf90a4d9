// The studio window's exports of the text it holds (with its edits): the text itself, the render
// as WAV, the register writes as VGM, the notes as a Standard MIDI File, and the piano roll as SVG
// or PNG, each made by the same player code as voxtrope-render's and saved the safe way.
#pragma once

#include <cstdint>
#include <string>

#include "piano_roll.h"
#include "playback_error.h"
#include "score_parts.h"
#include <vector>

namespace voxtrope::studio {

enum class ExportFormat : uint8_t { Text, Wav, Vgm, Midi, Svg, Png };
inline constexpr ExportFormat kExportFormats[] = {ExportFormat::Text, ExportFormat::Wav, ExportFormat::Vgm,
                                                  ExportFormat::Midi, ExportFormat::Svg, ExportFormat::Png};

// The file name ending of a format: ".txt", ".wav", ".vgm", ".mid", ".svg", ".png".
const char* ExportEnding(ExportFormat format);

// What an export is made of: the text, its score at its tempo and its roll.
struct ExportSource {
    const std::string* text;
    const playback::MmlScore* score;
    int tempo;
    const playback::PianoRoll* roll;
    int pictureWidth = 0;     // the PNG's width in pixels at the least (ExportPictureWidth)
    double pixelRatio = 1;    // and its scale at the least: the screen's device pixel ratio
    // A song's takes: the MIDI file has a track a take; null or empty, a track a channel.
    const std::vector<playback::ScorePart>* parts = nullptr;
};

// The PNG's least width for a roll shown `shownWidth` pixels wide at `pixelRatio`: the roll as wide
// as it is seen, in the screen's own pixels, and kLeastPictureWidth at the least, so that a short
// song is not a thumbnail.
inline constexpr int kLeastPictureWidth = 1600;
int ExportPictureWidth(int shownWidth, double pixelRatio);

inline constexpr int kExportRate = 44100;  // Hz, the WAV's

// Makes the file at `path` (native bytes). Returns no error or why not; an older file there
// keeps its bytes on a failure. The PNG needs a Qt GUI application running.
playback::PlaybackError Export(ExportFormat format, const ExportSource& source, const std::string& path);

// A song's stems: each part (take) of `source` rendered alone at its level in the mix, saved as
// namePath's NAME.STEM.wav (render_job.h's StemPath); `inputs` are never written over. The first
// failure, with the stem it was for in `failedPath`.
playback::PlaybackError ExportStems(const ExportSource& source, const std::string& namePath,
                                    const std::vector<std::string>& inputs, std::string& failedPath);

}  // namespace voxtrope::studio
