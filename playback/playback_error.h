// Why a text was not played, drawn or saved: the value the player hands up, put into words by the
// command line and the window (texts/error_texts.h).
#pragma once

#include <cstdint>

#include "file_error.h"
#include "mml_error.h"
#include "sound_source.h"

namespace voxtrope::playback {

enum class PlaybackProblem : uint8_t {
    None,
    File,                  // reading the text or saving an output failed; `file` says how
    NotMml,                // the text is not the converter's MML; `mml` says where and what
    ScoreTooLong,          // a channel lasts over an hour at the tempo
    NoMemory,              // memory ran out on the way
    VgmOneChannelPerChip,  // two channels of one chip: `letters` and `chip`
    PictureTooLarge,       // the PNG would be too large to make
    PictureNotMade,        // the picture could not be drawn or encoded
    VgmUserInstrument,     // two FM channels with other timbres for the YM2413's one user instrument: `letters`
};
inline constexpr PlaybackProblem kLastPlaybackProblem = PlaybackProblem::VgmUserInstrument;  // keep last

struct PlaybackError {
    PlaybackProblem problem = PlaybackProblem::None;
    FileError file = FileError::None;   // with File
    MmlError mml;                       // with NotMml
    char letters[2] = {};               // with VgmOneChannelPerChip and VgmUserInstrument: the two channels, in the text's order
    SoundSource chip = SoundSource::Fm;  // with VgmOneChannelPerChip: their chip

    PlaybackError() = default;
    PlaybackError(PlaybackProblem p) : problem(p) {}  // NOLINT: a problem is an error
    PlaybackError(FileError f)                        // NOLINT: so is a file's failure
        : problem(f == FileError::None ? PlaybackProblem::None : PlaybackProblem::File), file(f) {}

    explicit operator bool() const { return problem != PlaybackProblem::None; }
    bool operator==(const PlaybackError&) const = default;
};

}  // namespace voxtrope::playback
