/*
 * Turns one channel's parsed events into register writes grouped by 1/60 s player tick. The build
 * first puts the chip's setup on tick 0, then walks the events in order, comparing each note with
 * what was last written so that held or repeated values are mostly not sent again. The
 * note-to-register conversions are shared with the frequency query, so both give the same rounded
 * pitch. Writes within a tick keep the order they were made in, and several steps depend on that
 * order.
 */
#include "timeline.h"

#include <algorithm>
#include <cmath>

#include "chip_clocks.h"
#include "fm_voice.h"

namespace voxtrope::playback {
namespace {

// The writes of one channel, kept as a driver keeps its state.
class Writer {
public:
    Writer(Timeline& timeline) : timeline_(timeline) {}
    void at(int64_t tick) { tick_ = static_cast<size_t>(tick); }
    void write(uint16_t address, uint8_t value) {
        // Grows the timeline when a write lands past its end, so the index below stays in range.
        if (tick_ >= timeline_.ticks.size()) timeline_.ticks.resize(tick_ + 1);
        timeline_.ticks[tick_].push_back({address, value});
    }

private:
    Timeline& timeline_;
    size_t tick_ = 0;
};

// The F-number of an FM note, raised by its fine pitch.
FNumber FNumberOfNote(const MmlEvent& event) {
    // A detune of 256 is one semitone: 128 gives 50 cents.
    const double cents = event.detuned ? event.detune * 100.0 / 256.0 : 0.0;
    return FNumberOf(NoteFrequency(event.note, cents));
}

// Writes an FM note (registers that changed, volume, F-number with the key on) and returns its
// F-number, which a following rest keys off.
FNumber FmNote(Writer& out, const MmlEvent& event, bool keyed, int (&registers)[3], int& volume) {
    constexpr uint8_t kAddress[3] = {0x00, 0x02, 0x03};
    // The remembered registers start at -1, which no byte equals, so the first note writes all
    // three.
    for (int k = 0; k < 3; ++k) {
        if (registers[k] != event.registers[k]) out.write(kAddress[k], event.registers[k]);
        registers[k] = event.registers[k];
    }
    const int vol = fm::CarrierVolumeRegister(event.volume);
    if (!keyed || vol != volume) out.write(0x30, static_cast<uint8_t>(vol));  // instrument 0: the voice
    volume = vol;
    const FNumber f = FNumberOfNote(event);
    out.write(0x10, static_cast<uint8_t>(f.fnumber & 0xFF));
    // The ninth F-number bit shares this register with block and key: F-number 0x121 in block 4
    // sends 0x21 to 0x10, then 0x19 here. The rest that follows sends 0x09, the same pitch bits
    // without the key.
    out.write(0x20, static_cast<uint8_t>(0x10 | f.block << 1 | f.fnumber >> 8));  // key on (held: legato)
    return f;
}

int PeriodOf(const MmlEvent& event, SoundSource chip) {
    // A detuned note takes its period from the detune alone; its note number is not consulted.
    if (event.detuned) return PeriodOfDetune(event.detune);
    const double frequency = NoteFrequency(event.note);
    return chip == SoundSource::Psg ? PsgPeriodOf(frequency) : SccPeriodOf(frequency);
}

}  // namespace

const int8_t* SccSineWaveform() {
    static const auto wave = [] {
        // Static, so the returned pointer stays valid after the lambda ends.
        static int8_t bytes[32];
        for (int i = 0; i < 32; ++i) bytes[i] = static_cast<int8_t>(std::lround(127 * std::sin(2 * M_PI * i / 32)));
        return bytes;
    }();
    return wave;
}

int64_t PlayerTickOf(int64_t tick, int tempo) { return tick * 75 / tempo; }

double SoundingFrequency(const MmlEvent& note, SoundSource chip) {
    switch (chip) {
        case SoundSource::Fm: return FNumberFrequency(FNumberOfNote(note));
        case SoundSource::Psg: return PsgPeriodFrequency(PeriodOf(note, chip));
        case SoundSource::Scc: return SccPeriodFrequency(PeriodOf(note, chip));
    }
    return 0;
}

// Adding tempo - 1 rounds up: at tempo 120, one MML tick is 194 / 120 = 1 player tick, where
// PlayerTickOf gives 0.
int64_t PlayerTicks(int64_t ticks, int tempo) { return (ticks * 75 + tempo - 1) / tempo; }

int64_t TimelineTicks(const MmlChannel& channel, int tempo) {
    return std::max<int64_t>(1, PlayerTicks(channel.totalTicks, tempo));
}

Timeline BuildTimeline(const MmlChannel& channel, int tempo, const std::vector<SccWave>& waves) {
    Timeline timeline;
    timeline.chip = channel.chip;
    timeline.ticks.resize(static_cast<size_t>(TimelineTicks(channel, tempo)));
    Writer out(timeline);

    // The instrument before the first note.
    switch (channel.chip) {
        case SoundSource::Fm:
            out.write(0x0E, 0x00);  // melodic mode
            out.write(0x01, fm::kCarrierRegister01);
            out.write(0x04, fm::kAttackDecay04);
            out.write(0x05, fm::kAttackDecay05);
            out.write(0x06, fm::kSustainRelease06);
            out.write(0x07, fm::kSustainRelease07);
            break;
        case SoundSource::Psg:
            out.write(7, 0xBE);  // tone A only; port bits as an MSX sets them
            out.write(8, 0);
            break;
        case SoundSource::Scc:
            for (int i = 0; i < 32; ++i) out.write(static_cast<uint16_t>(i), static_cast<uint8_t>(SccSineWaveform()[i]));
            out.write(0x0300, 0);  // every channel off
            break;
    }

    // From here to `noisePeriod`, these mirror what the chip holds; -1 means not yet written.
    bool keyed = false;  // a note sounds
    int registers[3] = {-1, -1, -1};
    int volume = -1;
    int period = -1;
    FNumber lastF{0, 0};
    int wave = 0;        // SCC: the wave in the chip, as MmlEvent::wave numbers it
    int noise = 0;       // PSG: 0 tone, else the noise period in use
    int noisePeriod = -1;  // PSG: register 6 as last written
    for (const MmlEvent& event : channel.events) {
        // Computed from the absolute start, so rounding never accumulates. At a fast tempo two
        // events can share a tick; their writes then follow one another in event order.
        out.at(PlayerTickOf(event.start, tempo));
        if (event.rest) {
            // A leading or repeated rest writes nothing, since the key is already off.
            if (!keyed) continue;
            switch (channel.chip) {
                case SoundSource::Fm: out.write(0x20, static_cast<uint8_t>(lastF.block << 1 | lastF.fnumber >> 8)); break;
                case SoundSource::Psg: out.write(8, 0); break;
                case SoundSource::Scc: out.write(0x0300, 0); break;
            }
            keyed = false;
            continue;
        }
        switch (channel.chip) {
            case SoundSource::Fm:
                lastF = FmNote(out, event, keyed, registers, volume);
                break;
            case SoundSource::Psg:
            case SoundSource::Scc: {
                const int p = PeriodOf(event, channel.chip);
                const bool psg = channel.chip == SoundSource::Psg;
                // A wave number beyond the list leaves the current waveform in place. `wave`
                // starts at 0 because the setup has already written the sine.
                if (!psg && event.wave != wave && event.wave <= waves.size()) {
                    const int8_t* bytes = event.wave == 0 ? SccSineWaveform() : waves[event.wave - 1].data();
                    for (int i = 0; i < 32; ++i) out.write(static_cast<uint16_t>(i), static_cast<uint8_t>(bytes[i]));
                    wave = event.wave;
                }
                // Kept apart from `noise`, which a tone note resets to 0: noise 5, tone, noise 5
                // writes register 6 once but register 7 three times. The period goes out before
                // the mixer opens the noise.
                if (psg && event.noise != 0 && event.noise != noisePeriod) {
                    out.write(6, event.noise);
                    noisePeriod = event.noise;
                }
                if (psg && (event.noise != 0) != (noise != 0)) out.write(7, event.noise != 0 ? 0xB7 : 0xBE);  // noise A alone, or tone A alone
                if (psg) noise = event.noise;
                // An unchanged period is not rewritten; on the SCC a rewrite would restart the
                // current byte's count.
                if (p != period) {
                    out.write(psg ? 0 : 0x0100, static_cast<uint8_t>(p & 0xFF));
                    out.write(psg ? 1 : 0x0101, static_cast<uint8_t>(p >> 8));
                }
                period = p;
                // A PSG rest wrote 0 to the volume register while `volume` still holds the last
                // note's, so the first note after a rest must write it even when equal.
                if (!keyed || event.volume != volume) out.write(psg ? 8 : 0x0200, static_cast<uint8_t>(event.volume));
                volume = event.volume;
                // Key on comes last, once waveform, period and volume are in place.
                if (!psg && !keyed) out.write(0x0300, 1);
                break;
            }
        }
        keyed = true;
    }
    return timeline;
}

}  // namespace voxtrope::playback
