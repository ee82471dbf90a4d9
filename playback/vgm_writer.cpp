#include "vgm_writer.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "mml_dialect.h"
#include "timeline.h"

namespace voxtrope::playback {
namespace {

constexpr uint32_t kVersion = 0x171;
constexpr uint32_t kDataStart = 0x100;
constexpr uint32_t kYm2413Clock = 3579545;
constexpr uint32_t kAy8910Clock = 1789773;
constexpr uint32_t kK051649Clock = 1789773;
constexpr uint32_t kSamplesPerTick = 735;  // 44,100 / 60

void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

}  // namespace

std::vector<uint8_t> EncodeVgm(const MmlScore& score, int tempo, PlaybackError& error) {
    error = {};
    std::vector<Timeline> timelines;
    std::vector<int> sccChannel;  // per timeline: the K051649 channel (0-4) of an SCC channel, else -1
    std::vector<int> psgChannel;  // per timeline: the AY-3-8910 channel (0-2, A-C) of a PSG channel, else -1
    std::vector<int> fmChannel;   // per timeline: the YM2413 channel (0-4) of an FM channel, else -1
    std::vector<char> fmLetters;  // per timeline: its letter
    char noiseLetter = 0;         // the PSG channel that plays the noise (its period register is one for all)
    // By source: PSG, SCC, FM.
    bool used[3] = {false, false, false};
    char letters[3] = {};
    bool sccUsed[5] = {};
    auto index = [](SoundSource source) { return static_cast<int>(source) - static_cast<int>(SoundSource::Psg); };
    for (const MmlChannel& channel : score.channels) {
        const int chip = index(channel.chip);
        // The SCC's channels 4-8 are the K051649's five, each with its own registers; the fourth
        // and fifth play one waveform memory, so only one of them may be used.
        const int scc = channel.chip == SoundSource::Scc ? channel.letter - mml::FirstChannelLetter(SoundSource::Scc) : -1;
        // The PSG's channels 1-3 are the AY-3-8910's A-C, with one noise period between them: only
        // one of them may play the noise.
        const int psg = channel.chip == SoundSource::Psg ? channel.letter - mml::FirstChannelLetter(SoundSource::Psg) : -1;
        const bool noise = psg >= 0 && std::any_of(channel.events.begin(), channel.events.end(),
                                                   [](const MmlEvent& e) { return !e.rest && e.noise != 0; });
        // The FM's channels 9 and a-d are the YM2413's first five, each with its own F-number,
        // block and key, and instrument and volume registers; they share the user instrument
        // (registers 0-7), which their timbres must agree on (checked below).
        const std::string_view all = mml::kChannelLetters;
        const int fm = channel.chip == SoundSource::Fm
                           ? static_cast<int>(all.find(channel.letter) - all.find(mml::FirstChannelLetter(SoundSource::Fm)))
                           : -1;
        const bool clash = scc >= 0   ? sccUsed[scc] || (scc >= 3 && sccUsed[7 - scc])
                           : psg >= 0 ? noise && noiseLetter != 0
                                      : false;
        if (clash) {
            error = PlaybackProblem::VgmOneChannelPerChip;
            error.letters[0] = scc >= 3 && !sccUsed[scc] ? static_cast<char>('4' + 7 - scc)
                               : psg >= 0                ? noiseLetter
                                                         : letters[chip];
            error.letters[1] = channel.letter;
            error.chip = channel.chip;
            return {};
        }
        used[chip] = true;
        letters[chip] = channel.letter;
        if (scc >= 0) sccUsed[scc] = true;
        if (noise) noiseLetter = channel.letter;
        sccChannel.push_back(scc);
        psgChannel.push_back(psg);
        fmChannel.push_back(fm);
        fmLetters.push_back(channel.letter);
        timelines.push_back(BuildTimeline(channel, tempo, score.waves));
    }
    size_t ticks = 0;
    for (const Timeline& timeline : timelines) ticks = std::max(ticks, timeline.ticks.size());
    // The user instrument's registers (and the rhythm register) as each FM channel wants them,
    // tick after tick: the channels share them, so at every tick they must want the same values.
    constexpr uint16_t kSharedFmRegisters = 0x0F;
    std::vector<std::array<int, kSharedFmRegisters>> wanted(timelines.size());
    for (auto& registers : wanted) registers.fill(-1);
    for (size_t k = 0; k < ticks; ++k) {
        for (size_t t = 0; t < timelines.size(); ++t) {
            if (fmChannel[t] < 0 || k >= timelines[t].ticks.size()) continue;
            for (const RegisterWrite& write : timelines[t].ticks[k]) {
                if (write.address < kSharedFmRegisters) wanted[t][write.address] = write.value;
            }
        }
        for (uint16_t address = 0; address < kSharedFmRegisters; ++address) {
            int first = -1;
            for (size_t t = 0; t < timelines.size(); ++t) {
                if (fmChannel[t] < 0 || wanted[t][address] < 0) continue;
                if (first < 0) {
                    first = static_cast<int>(t);
                } else if (wanted[t][address] != wanted[static_cast<size_t>(first)][address]) {
                    error = PlaybackProblem::VgmUserInstrument;
                    error.letters[0] = fmLetters[static_cast<size_t>(first)];
                    error.letters[1] = fmLetters[t];
                    error.chip = SoundSource::Fm;
                    return {};
                }
            }
        }
    }

    std::vector<uint8_t> bytes(kDataStart, 0);
    uint8_t sccKeys = 0;  // the K051649's key register: a bit a channel
    uint8_t psgMixer = 0xBF;  // the AY-3-8910's mixer: a tone bit and a noise bit a channel (set: off)
    for (size_t k = 0; k < ticks; ++k) {
        for (size_t t = 0; t < timelines.size(); ++t) {
            const Timeline& timeline = timelines[t];
            if (k >= timeline.ticks.size()) continue;
            for (const RegisterWrite& write : timeline.ticks[k]) {
                switch (timeline.chip) {
                    case SoundSource::Fm: {
                        // The timeline writes as channel 1: its F-number, block and key, and
                        // instrument and volume moved to the channel's own.
                        int to = write.address;
                        if (to == 0x10 || to == 0x20 || to == 0x30) to += fmChannel[t];
                        bytes.insert(bytes.end(), {0x51, static_cast<uint8_t>(to), write.value});
                        break;
                    }
                    case SoundSource::Psg: {
                        // The timeline writes as channel A: moved to the channel's own period (2
                        // registers), volume and mixer bits.
                        const int c = psgChannel[t];
                        int to = write.address;
                        uint8_t value = write.value;
                        if (to <= 1) to += 2 * c;
                        if (to == 8) to += c;
                        if (to == 7) {
                            const unsigned bits = (1u << c) | (8u << c);
                            psgMixer = static_cast<uint8_t>((psgMixer & ~bits) | (value & 1u) << c | (value & 8u) << c);
                            value = psgMixer;
                        }
                        bytes.insert(bytes.end(), {0xA0, static_cast<uint8_t>(to), value});
                        break;
                    }
                    case SoundSource::Scc: {
                        // The timeline writes as the first channel: moved to the channel's own
                        // waveform (32 bytes a channel), period (2), volume (1) and key bit.
                        const int c = sccChannel[t];
                        const int port = write.address >> 8, reg = write.address & 0xFF;
                        int to = reg;
                        uint8_t value = write.value;
                        if (port == 0) to = reg + 32 * std::min(c, 3);
                        if (port == 1) to = reg + 2 * c;
                        if (port == 2) to = reg + c;
                        if (port == 3) {
                            sccKeys = static_cast<uint8_t>((sccKeys & ~(1u << c)) | (write.value & 1u) << c);
                            value = sccKeys;
                        }
                        bytes.insert(bytes.end(), {0xD2, static_cast<uint8_t>(port), static_cast<uint8_t>(to), value});
                        break;
                    }
                }
            }
        }
        bytes.push_back(0x62);  // wait 735 samples
    }
    bytes.push_back(0x66);  // end of sound data

    bytes[0] = 'V';
    bytes[1] = 'g';
    bytes[2] = 'm';
    bytes[3] = ' ';
    Put32(bytes, 0x04, static_cast<uint32_t>(bytes.size() - 4));
    Put32(bytes, 0x08, kVersion);
    Put32(bytes, 0x10, used[index(SoundSource::Fm)] ? kYm2413Clock : 0);
    Put32(bytes, 0x18, static_cast<uint32_t>(ticks * kSamplesPerTick));
    Put32(bytes, 0x34, kDataStart - 0x34);
    if (used[index(SoundSource::Psg)]) {
        Put32(bytes, 0x74, kAy8910Clock);
        bytes[0x78] = 0x00;  // AY8910
        bytes[0x79] = 0x01;  // default flags
    }
    Put32(bytes, 0x9C, used[index(SoundSource::Scc)] ? kK051649Clock : 0);
    return bytes;
}

}  // namespace voxtrope::playback
