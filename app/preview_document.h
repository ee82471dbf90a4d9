// What a preview shows and plays: the score read from a converted text, its piano roll over the
// frames of the frame file it came from, and the tempo it was converted at.
#pragma once

#include <string>

#include "mml_reader.h"
#include "piano_roll.h"

struct PreviewDocument {
    std::string textPath;   // native bytes
    std::string framePath;  // "" for notes alone
    int tempo = 120;
    voxtrope::playback::MmlScore score;
    voxtrope::playback::PianoRoll roll;
};

// Reads the text and, when `framePath` is given and readable, the frames. Returns "" or the
// message for a text that cannot be read, is not the converter's MML, lasts over an hour or finds
// no memory; a missing or unreadable frame file leaves the notes alone.
std::string LoadPreview(const std::string& textPath, const std::string& framePath, int tempo, PreviewDocument& document);
