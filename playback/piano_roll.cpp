/*
 * Turns a parsed score, and the frames it came from when given, into the flat model the pictures
 * draw, and answers what a drawing asks of it: names, colours, parts, bar length. BuildPianoRoll
 * lays the channels' notes one channel after another in a single vector, and each channel keeps an
 * index range into it, so reordering or removing notes later would break those ranges. Rests,
 * off-pitch marks and the shown pitch range are then derived from the merged notes.
 */
#include "piano_roll.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <utility>

#include "chip_clocks.h"
#include "frame_record.h"
#include "mml_dialect.h"

namespace voxtrope::playback {
namespace {

// The pitch a note sounds at, in semitones: FM notes raised by their fine pitch; PSG and SCC notes
// with detune from their period (the converter's offset from 440 Hz's period).
double SoundingPitch(const MmlEvent& event, SoundSource chip) {
    if (!event.detuned) return event.note;
    if (chip == SoundSource::Fm) return event.note + event.detune / 256.0;
    // Here the pitch comes from the period alone, not from the written note: a PSG detune of 80
    // adds 10 to A4's period, which lowers the pitch. The floor of 1 keeps the divisor positive
    // however negative the detune is.
    const double period = kA4PeriodMilli + event.detune / 8.0 + (chip == SoundSource::Scc ? 1.0 : 0.0);
    return mml::FrequencyPitch(kPeriodBase / std::max(1.0, period));
}

// The % operator keeps the sign, so -1 % 12 is -1 and needs the added 12 to become 11. Rows below
// 0 do occur, as the shown range is padded downwards.
int PitchClass(int semitone) { return ((semitone % 12) + 12) % 12; }

}  // namespace

std::string NoteName(int semitone) {
    // Taking the pitch class off first makes the division exact, so -1 gives octave -1, where a
    // plain -1 / 12 would give 0.
    const int octave = (semitone - PitchClass(semitone)) / 12;
    return "O" + std::to_string(octave) + std::string(mml::kNoteNames[PitchClass(semitone)]);
}

bool IsSharp(int semitone) { return mml::kNoteNames[PitchClass(semitone)].size() == 2; }

double BarSeconds(int tempo) { return mml::TicksToSeconds(mml::kTicksPerWholeNote, std::max(1, tempo)); }

std::vector<bool> LabelledRows(const PianoRoll& roll) {
    std::vector<bool> labelled(static_cast<size_t>(std::max(0, roll.highest - roll.lowest + 1)));
    for (int pitch = roll.lowest; pitch <= roll.highest; ++pitch) labelled[pitch - roll.lowest] = pitch % 12 == 0;
    for (const RollNote& note : roll.notes) {
        // A detuned note may be written outside the rows: FM note 57 with detune 1280 sounds at
        // 62, and alone it gives rows 60-64.
        if (note.note >= roll.lowest && note.note <= roll.highest) labelled[note.note - roll.lowest] = true;
    }
    return labelled;
}

PianoRoll BuildPianoRoll(const MmlScore& score, int tempo, const std::vector<uint8_t>* frameFile) {
    PianoRoll roll;
    roll.tempo = tempo;
    if (score.channels.empty()) return roll;
    for (const MmlChannel& channel : score.channels) roll.seconds = std::max(roll.seconds, mml::TicksToSeconds(channel.totalTicks, tempo));
    for (const MmlChannel& channel : score.channels) {
        RollChannel shown{channel.letter, channel.chip, roll.notes.size(), 0};
        // Makes a channel's first note count as a timbre change, unless its registers are all 255.
        const uint8_t unset[3] = {255, 255, 255};
        const uint8_t* registers = unset;
        for (const MmlEvent& event : channel.events) {
            // Skipped before its registers are compared, so a change made during a rest is marked
            // at the next note.
            if (event.rest) continue;
            const double start = mml::TicksToSeconds(event.start, tempo), end = mml::TicksToSeconds(event.start + event.ticks, tempo);
            if (!std::equal(registers, registers + 3, event.registers)) roll.timbreChanges.push_back(start);
            registers = event.registers;
            const double pitch = std::clamp(SoundingPitch(event, channel.chip), double{kLowestShownPitch},
                                            double{kHighestShownPitch});
            // Exact comparison works because both times come from the same tick count through the
            // same function. The size check keeps a channel's first note from joining the previous
            // channel's last.
            if (roll.notes.size() > shown.firstNote && roll.notes.back().end == start && roll.notes.back().pitch == pitch &&
                roll.notes.back().volume == event.volume) {
                roll.notes.back().end = end;  // held on: one bar
            } else {
                roll.notes.push_back({start, end, pitch, event.note, event.volume});
            }
        }
        shown.endNote = roll.notes.size();
        roll.channels.push_back(shown);
    }
    if (roll.channels.size() > 1) std::sort(roll.timbreChanges.begin(), roll.timbreChanges.end());
    // Rests: where no channel sounds a note.
    {
        std::vector<std::pair<double, double>> sounding;
        for (const RollNote& note : roll.notes) sounding.emplace_back(note.start, note.end);
        if (roll.channels.size() > 1) std::sort(sounding.begin(), sounding.end());
        // Notes at 0-1, 0.5-2 and 3-4 in a 5-second roll leave rests at 2-3 and 4-5.
        double heard = 0;  // every note so far ends by then
        for (const auto& [start, end] : sounding) {
            if (start > heard) roll.restStarts.push_back(heard), roll.restEnds.push_back(start);
            heard = std::max(heard, end);
        }
        if (roll.seconds > heard) roll.restStarts.push_back(heard), roll.restEnds.push_back(roll.seconds);
    }
    // Inverted on purpose: with no pitch found, low stays above high and the roll keeps its
    // default range.
    double low = 1e9, high = -1e9;
    for (const RollNote& note : roll.notes) low = std::min(low, note.pitch), high = std::max(high, note.pitch);

    if (frameFile != nullptr) {
        const RollChannel& first = roll.channels[0];
        const std::vector<FrameRecord> records = DecodeFrames(*frameFile);
        // Starts at 1 so that all-silent frames do not divide by zero.
        int loudest = 1;
        for (const FrameRecord& record : records) loudest = std::max<int>(loudest, record.amplitude);
        // Notes and frames both run forward in time, so this index never has to go back.
        size_t noteAt = first.firstNote;
        for (size_t k = 0; k < records.size(); ++k) {
            const FrameRecord& record = records[k];
            const int word = record.frequencyWord;
            RollFrame frame{(k + 0.5) / 60.0, -1.0, record.amplitude / static_cast<double>(loudest), false};
            if (word > 0) {
                frame.pitch = std::clamp(mml::FrequencyPitch(2.0 * word), double{kLowestShownPitch},
                                         double{kHighestShownPitch});
                low = std::min(low, frame.pitch), high = std::max(high, frame.pitch);
                while (noteAt < first.endNote && roll.notes[noteAt].end <= frame.time) ++noteAt;
                // A frame that falls in a rest before the next note is not compared.
                if (noteAt < first.endNote && roll.notes[noteAt].start <= frame.time) {
                    frame.offPitch = std::abs(roll.notes[noteAt].pitch - frame.pitch) > 0.5;
                }
            }
            roll.frames.push_back(frame);
        }
    }
    if (low <= high) {
        // Pitches from 56.7 to 60.2 give rows 54 to 63.
        roll.lowest = static_cast<int>(std::floor(low)) - 2;
        roll.highest = static_cast<int>(std::ceil(high)) + 2;
    }
    return roll;
}

std::span<const RollNote> ChannelNotes(const PianoRoll& roll, size_t channel) {
    // The index is not checked, and the span is valid only while the roll's notes stay in place.
    const RollChannel& shown = roll.channels[channel];
    return std::span<const RollNote>(roll.notes).subspan(shown.firstNote, shown.endNote - shown.firstNote);
}

std::vector<ScorePart> PartsOf(const PianoRoll& roll) {
    if (!roll.parts.empty()) return roll.parts;
    std::vector<ScorePart> parts(roll.channels.size());
    for (size_t c = 0; c < roll.channels.size(); ++c) {
        parts[c].name = ChannelLabel(roll.channels[c]);
        parts[c].colour = c;
        parts[c].channels = {c};
    }
    return parts;
}

size_t ChannelColour(const PianoRoll& roll, size_t channel) {
    for (const ScorePart& part : roll.parts) {
        if (std::find(part.channels.begin(), part.channels.end(), channel) != part.channels.end()) return part.colour;
    }
    // Matches the colour PartsOf gives when the roll has no parts.
    return channel;
}

const char* ChannelNoteColour(size_t channel) {
    constexpr const char* kColours[] = {"#4a7fd4", "#9c36b5", "#0c8599", "#a61e4d", "#5c940d", "#495057"};
    return kColours[channel % std::size(kColours)];
}

const char* ChannelVolumeColour(size_t channel) {
    // Keep in step with the note colours: the same index picks both.
    constexpr const char* kColours[] = {"#9bb8e8", "#d6a6e2", "#8fd3dd", "#e3a3bb", "#bcdc94", "#b8bcc0"};
    return kColours[channel % std::size(kColours)];
}

std::string ChannelLabel(const RollChannel& channel) {
    return std::string(1, channel.letter) + " " + std::string(mml::SourceName(channel.chip));
}

}  // namespace voxtrope::playback
