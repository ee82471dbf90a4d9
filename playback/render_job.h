// One converted text taken through the player, shared by voxtrope-render and the preview window so
// that both say the same for the same file: read → check its length → roll over its frames, and
// for the command line the files made from it (WAV, a song's stems, MIDI, pictures, VGM), as
// analyser/frame_file_job does for a recording.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "mml_reader.h"
#include "piano_roll.h"
#include "playback_error.h"
#include "score_parts.h"

namespace voxtrope::playback {

// What a text yields to be played and drawn.
struct ScoreDocument {
    std::string textPath;   // native bytes
    std::string framePath;  // the frame file drawn under the notes; "" for notes alone
    int tempo = 120;        // the tempo it plays at: the text's own, or the one it was converted at
    MmlScore score;
    PianoRoll roll;
};

// Reads the text and, when `framePath` is given and readable, the frames. Returns no error, or why
// the text cannot be read, is not the converter's MML, lasts over an hour or finds no memory; a
// missing or unreadable frame file leaves the notes alone.
PlaybackError LoadScoreDocument(const std::string& textPath, const std::string& framePath, int tempo,
                                ScoreDocument& document);

// The files voxtrope-render makes of a text besides NAME.render.wav.
struct RenderRequest {
    int rate = 44100;  // the WAV file's sample rate, Hz
    bool vgm = false;  // NAME.vgm
    bool svg = false;  // NAME.svg
    bool png = false;  // NAME.png
    bool midi = false;  // NAME.mid, a Standard MIDI File
    bool stems = false;  // NAME.STEM.wav, a part's (a song's take's) alone; nothing for a text of no parts
};

// Draws an SVG picture as PNG bytes; returns no error, PictureTooLarge or PictureNotMade. The
// player has no drawing of its own: the command line hands in Qt SVG's.
using PngEncoder = std::function<PlaybackError(const std::string& svg, std::vector<uint8_t>& png)>;

// Makes the requested files next to the text at the tempo, the pictures over the frames of
// NAME.bin when it lies there, in the order WAV, MIDI, pictures, VGM. No output replaces the text or
// its frame file, however its name leads there (OutputIsInput). Returns no error or the first, the
// files after it unwritten; a VGM that cannot hold the text leaves the other files written.
PlaybackError RenderTextFiles(const std::string& textPath, int tempo, const RenderRequest& request,
                              const PngEncoder& encodePng);

// The same files of a text made in memory (a song's), named after `namePath` with its ".vxproj"
// taken off (song.vxproj → song.render.wav, song.vgm …), at the tempo the text says (120 where it
// says none); the pictures have no frames under the notes. No output replaces one of `inputs` (the
// project and its takes' sources). With `parts` (a song's takes) the MIDI file has a track a part
// and the pictures a colour a part with the parts' names, and the stems are written, each part
// alone (SaveStemWav) as NAME.STEM.wav; in the order WAV, stems, MIDI, pictures, VGM.
PlaybackError RenderMadeTextFiles(const std::string& text, const std::string& namePath,
                                  const std::vector<std::string>& inputs, const RenderRequest& request,
                                  const PngEncoder& encodePng, const std::vector<ScorePart>& parts = {});

// Where a part's stem goes beside the song's other files: NAME.STEM.wav, NAME the song's file's
// name without ".vxproj".
std::string StemPath(const std::string& namePath, const ScorePart& part);

}  // namespace voxtrope::playback
