// The parts a score's channels fall into where several belong together — a song's takes: each
// part named, in an instrument, drawn in a colour of its own. The MIDI file gives a part one track,
// the piano roll one colour and one legend entry, a song's stems one WAV file. A score without
// parts is shown and written channel by channel.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace voxtrope::playback {

struct ScorePart {
    std::string name;              // the MIDI track's and the legend's name
    std::string instrument;        // in words, the MIDI file's instrument name; "" for none
    int program = 0;               // the General MIDI program, 0-127
    size_t colour = 0;             // the colours' index (ChannelNoteColour, piano_roll.h)
    std::vector<size_t> channels;  // the score's channels it holds, by index, in the score's order
    std::string stem;              // its stem's name between the song's and ".wav" (NAME.STEM.wav)
};

}  // namespace voxtrope::playback
