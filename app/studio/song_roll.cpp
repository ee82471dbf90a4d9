/*
 * Places takes on a song's common time axis and gathers them into one roll. ShiftRoll() moves a
 * single roll in time and pitch; AddLanes() then appends another take's notes and channels as one
 * part. AddLanes() moves nothing itself, so both rolls must already be on the same axis.
 */
#include "song_roll.h"

#include <algorithm>

namespace voxtrope::studio {

void ShiftRoll(playback::PianoRoll& roll, double seconds, int semitones) {
    const auto clampPitch = [](double pitch) {
        return std::clamp(pitch, double{playback::kLowestShownPitch}, double{playback::kHighestShownPitch});
    };
    for (playback::RollNote& note : roll.notes) {
        note.start += seconds;
        note.end += seconds;
        note.pitch = clampPitch(note.pitch + semitones);
        // Only the drawn pitch is held to the shown range; the note number keeps the full
        // transposition.
        note.note += semitones;
    }
    for (playback::RollFrame& frame : roll.frames) {
        frame.time += seconds;
        // A negative pitch is left alone, as the clamp would otherwise turn it into a real one at
        // the bottom of the range.
        if (frame.pitch >= 0) frame.pitch = clampPitch(frame.pitch + semitones);
    }
    for (double& t : roll.restStarts) t += seconds;
    for (double& t : roll.restEnds) t += seconds;
    for (double& t : roll.timbreChanges) t += seconds;
    roll.seconds += seconds;
    roll.lowest = std::clamp(roll.lowest + semitones, playback::kLowestShownPitch, playback::kHighestShownPitch);
    roll.highest = std::clamp(roll.highest + semitones, playback::kLowestShownPitch, playback::kHighestShownPitch);
}

void AddLanes(playback::PianoRoll& roll, const playback::PianoRoll& take, size_t colour, const std::string& name) {
    if (take.channels.empty()) return;
    const size_t first = roll.notes.size();
    // Asked before the loop adds channels; an empty roll's own pitch range must not widen the
    // take's.
    const bool wasEmpty = roll.channels.empty();
    playback::ScorePart part;
    part.name = name;
    part.colour = colour;
    for (const playback::RollChannel& channel : take.channels) {
        playback::RollChannel added = channel;
        // Channels refer to notes by index, so the range moves past the notes already there: with
        // 40 in `roll`, 0 to 12 becomes 40 to 52.
        added.firstNote += first;
        added.endNote += first;
        part.channels.push_back(roll.channels.size());
        roll.channels.push_back(added);
    }
    roll.parts.push_back(std::move(part));
    roll.notes.insert(roll.notes.end(), take.notes.begin(), take.notes.end());
    roll.seconds = std::max(roll.seconds, take.seconds);
    if (wasEmpty) {
        roll.lowest = take.lowest;
        roll.highest = take.highest;
    } else {
        roll.lowest = std::min(roll.lowest, take.lowest);
        roll.highest = std::max(roll.highest, take.highest);
    }
}

}  // namespace voxtrope::studio
