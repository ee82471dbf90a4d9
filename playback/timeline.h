// The register writes a player makes for one MML channel, per 1/60 s tick (the interrupt rate of
// an MSX music driver): 48 MML ticks to a quarter note at the tempo, an event at tick p landing on
// player tick p · 75 / tempo (rounded down). Notes that follow notes change pitch with the key
// held (no click); a rest keys the voice off.
#pragma once

#include <cstdint>
#include <vector>

#include "mml_reader.h"

namespace voxtrope::playback {

// One register write. FM: a YM2413 register 0x00-0x38. PSG: an AY-3-8910 register 0-13. SCC: port
// and register as VGM numbers them, (port << 8) | register (port 0 waveform, 1 period, 2 volume,
// 3 key on/off).
struct RegisterWrite {
    uint16_t address;
    uint8_t value;

    bool operator==(const RegisterWrite&) const = default;
};

struct Timeline {
    SoundSource chip = SoundSource::Fm;
    // ticks[k]: the writes at the start of player tick k; the song lasts ticks.size() ticks.
    std::vector<std::vector<RegisterWrite>> ticks;
};

// The SCC waveform "@00" stands for: one cycle of a sine, 32 signed bytes (peak ±127).
const int8_t* SccSineWaveform();

// The writes of the channel at the tempo (quarter notes a minute, 1 to 1000). `waves`: the score's
// SCC waveforms, which its notes name ("@Wn"). An SCC note whose wave is not the one last written
// writes its 32 bytes first; a PSG note with noise ("@Nn") writes the noise period (register 6)
// when it changes and the mixer (register 7) when it turns from tone to noise or back.
Timeline BuildTimeline(const MmlChannel& channel, int tempo, const std::vector<SccWave>& waves = {});

// The player tick an event at MML tick `tick` lands on at the tempo: tick · 75 / tempo, rounded
// down (48 MML ticks to a beat of 3600 / tempo player ticks). Every output timed by the player (the
// WAV, the VGM, the MIDI file) takes its times from here.
int64_t PlayerTickOf(int64_t tick, int tempo);

// Player ticks of `ticks` MML ticks at the tempo, rounded up: the song's length.
int64_t PlayerTicks(int64_t ticks, int tempo);

// The frequency in Hz the chip sounds for a note as the timeline writes it: the FM note's F-number
// (raised by its fine pitch), the PSG's or SCC's tone period (from the note, or from its detune).
double SoundingFrequency(const MmlEvent& note, SoundSource chip);

// The player ticks the channel's timeline lasts: its total, rounded up, and at least one (every
// event starts before the total, so none lands beyond).
int64_t TimelineTicks(const MmlChannel& channel, int tempo);

}  // namespace voxtrope::playback
