// The VGM files voxtrope-render writes, read back by a reader of this test's own (header fields,
// commands, the chips' registers) and by Game_Music_Emu where it can: the note frequencies and
// lengths the register writes give are those of the rendered WAV.
#include <gtest/gtest.h>

#include <gme/gme.h>

#include <array>
#include <cmath>
#include <string>

#include "chip_clocks.h"
#include "chip_levels.h"
#include "error_printing.h"
#include "mml_reader.h"
#include "renderer.h"
#include "signal_measures.h"
#include "test_support.h"
#include "vgm_writer.h"

namespace voxtrope::playback {
namespace {

uint32_t Read32(const std::vector<uint8_t>& bytes, size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | static_cast<uint32_t>(bytes[at + 3]) << 24;
}

// A stretch of the file during which the voice sounds one frequency.
struct Sounding {
    int64_t from, to;  // samples at 44.1 kHz
    double frequency;
};

// The definition lines of two waves, "@W0=" and "@W1=" with their bytes in hexadecimal.
std::string Definitions(const SccWave (&waves)[2]) {
    std::string definitions;
    for (int n = 0; n < 2; ++n) {
        definitions += "@W" + std::to_string(n) + "=";
        for (int8_t b : waves[n]) {
            char hex[3];
            std::snprintf(hex, sizeof hex, "%02X", static_cast<unsigned>(static_cast<uint8_t>(b)));
            definitions += hex;
        }
        definitions += "\r\n";
    }
    return definitions;
}

// Plays the commands against register files of the three chips and returns what sounds when.
std::vector<Sounding> ReadVgm(const std::vector<uint8_t>& bytes, int64_t& totalSamples) {
    uint8_t opll[0x40] = {}, ay[16] = {};
    uint8_t scc[4][256] = {};
    std::vector<Sounding> out;
    int64_t now = 0;
    auto state = [&](double& frequency) {
        if (Read32(bytes, 0x10) != 0) {
            if (!(opll[0x20] & 0x10)) return false;
            frequency = FNumberFrequency({opll[0x10] | (opll[0x20] & 1) << 8, (opll[0x20] >> 1) & 7});
            return true;
        }
        if (Read32(bytes, 0x74) != 0) {
            if ((ay[8] & 0x0F) == 0) return false;
            frequency = kPeriodBase / std::max(1, ay[0] | (ay[1] & 0x0F) << 8);
            return true;
        }
        if (!(scc[3][0] & 1) || scc[2][0] == 0) return false;
        frequency = kMsxClock / (32.0 * ((scc[1][0] | (scc[1][1] & 0x0F) << 8) + 1));
        return true;
    };
    size_t at = 0x34 + Read32(bytes, 0x34);
    while (at < bytes.size() && bytes[at] != 0x66) {
        const uint8_t command = bytes[at];
        int64_t wait = 0;
        if (command == 0x51) opll[bytes[at + 1] & 0x3F] = bytes[at + 2], at += 3;
        else if (command == 0xA0) ay[bytes[at + 1] & 0x0F] = bytes[at + 2], at += 3;
        else if (command == 0xD2) scc[bytes[at + 1] & 3][bytes[at + 2]] = bytes[at + 3], at += 4;
        else if (command == 0x62) wait = 735, ++at;
        else if (command == 0x61) wait = bytes[at + 1] | bytes[at + 2] << 8, at += 3;
        else ADD_FAILURE() << "unexpected command " << int(command), at = bytes.size();
        if (wait == 0) continue;
        double frequency = 0;
        if (state(frequency)) {
            if (!out.empty() && out.back().to == now && out.back().frequency == frequency) {
                out.back().to += wait;
            } else {
                out.push_back({now, now + wait, frequency});
            }
        }
        now += wait;
    }
    totalSamples = now;
    return out;
}

TEST(Vgm, RegisterWritesGiveTheNotesOfTheWav) {
    const char* headers[] = {"9 @15Q0L%2\r\n\r\n9 ", "1 L%2\r\n\r\n1 ", "4 @00L%2\r\n\r\n4 "};
    const uint32_t clockFields[] = {0x10, 0x74, 0x9C};
    const uint32_t clocks[] = {3579545, 1789773, 1789773};
    for (int chip = 0; chip < 3; ++chip) {
        const std::string text = std::string(headers[chip]) +
                                 "y0,33y2,63y3,0V15O3A%48O4C%30R%18O4E%60A%24\r\n  ;TOTAL R%180\r\n";
        MmlScore score;
        ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "");
        PlaybackError error;
        const std::vector<uint8_t> vgm = EncodeVgm(score, 120, error);
        ASSERT_EQ(error, PlaybackError{});
        const std::vector<float> wav = RenderScore(score, 120, 44100);

        // The header.
        EXPECT_EQ(std::string(vgm.begin(), vgm.begin() + 4), "Vgm ");
        EXPECT_EQ(Read32(vgm, 0x04), vgm.size() - 4);
        EXPECT_EQ(Read32(vgm, 0x08), 0x171u);
        EXPECT_EQ(Read32(vgm, 0x34) + 0x34, 0x100u);
        for (int other = 0; other < 3; ++other) {
            EXPECT_EQ(Read32(vgm, clockFields[other]), other == chip ? clocks[other] : 0u) << chip << other;
        }
        EXPECT_EQ(Read32(vgm, 0x18), wav.size());
        EXPECT_EQ(vgm.back(), 0x66);

        // The notes: A3 48 ticks, C4 30, a rest, E4 60, A4 24 (at 120, 96 ticks a second).
        int64_t total = 0;
        const std::vector<Sounding> notes = ReadVgm(vgm, total);
        EXPECT_EQ(total, static_cast<int64_t>(wav.size()));
        ASSERT_EQ(notes.size(), 4u) << chip;
        const double starts[] = {0, 48, 96, 156}, ends[] = {48, 78, 156, 180};
        for (size_t n = 0; n < notes.size(); ++n) {
            EXPECT_NEAR(notes[n].from, starts[n] / 96 * 44100, 735) << chip << " note " << n;
            EXPECT_NEAR(notes[n].to, ends[n] / 96 * 44100, 735) << chip << " note " << n;
            const double measured = test::ZeroCrossingFrequency(wav, notes[n].from + 441, notes[n].to - 441, 44100);
            EXPECT_NEAR(1200 * std::log2(measured / notes[n].frequency), 0.0, 2.0) << chip << " note " << n;
        }
    }
}

// Game_Music_Emu opens what it supports (it has no YM2413 in Debian's build): the PSG file, with
// the length the render has.
TEST(Vgm, GameMusicEmuOpensThePsgFile) {
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("1 L%2\r\n\r\n1 V15O4A%190R%2\r\n  ;TOTAL R%192\r\n", score)), "");
    PlaybackError error;
    const std::vector<uint8_t> vgm = EncodeVgm(score, 120, error);
    Music_Emu* emu = nullptr;
    ASSERT_EQ(gme_open_data(vgm.data(), static_cast<long>(vgm.size()), &emu, 44100), nullptr);
    gme_info_t* info = nullptr;
    ASSERT_EQ(gme_track_info(emu, &info, 0), nullptr);
    EXPECT_EQ(info->length, 2000);  // ms
    gme_free_info(info);
    gme_delete(emu);
}

// A speech text's VGM, played by this test's own reader of the SCC's and the PSG's registers tick
// by tick: the waveform, period and volume in the chip at each tick are the text's, and the WAV
// sounds them then: each harmonic of the wave as the chip holds it (floor(byte · V / 16)) within
// 0.5 dB, silence where the reader's chip is silent, the noise at its measured PSG level.
TEST(Vgm, SpeechWavesAndNoiseSoundInTheWavWhenTheRegistersSay) {
    SccWave waves[2];
    for (int i = 0; i < 32; ++i) {
        const double x = 2 * M_PI * i / 32;
        waves[0][i] = static_cast<int8_t>(std::lround(100 * std::sin(x) + 27 * std::sin(2 * x)));
        waves[1][i] = static_cast<int8_t>(std::lround(60 * std::sin(x) + 60 * std::cos(3 * x)));
    }
    const std::string text = "4 @00L%1\r\n1 L%1\r\n" + Definitions(waves) +
                             "\r\n4 T75V15@W0@\\-40O4A%6R%3V12@W1@\\200A%6R%9\r\n1 R%15@N8V13O4A%6R%3\r\n"
                             "  ;TOTAL R%24\r\n  ;TOTAL R%24\r\n";
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "");
    PlaybackError error;
    const std::vector<uint8_t> vgm = EncodeVgm(score, 75, error);
    ASSERT_EQ(error, PlaybackError{});
    const std::vector<float> wav = RenderScore(score, 75, 44100);
    EXPECT_EQ(Read32(vgm, 0x74), 1789773u);
    EXPECT_EQ(Read32(vgm, 0x9C), 1789773u);
    EXPECT_EQ(Read32(vgm, 0x18), wav.size());

    // The chips' registers during each tick, as this reader plays the commands.
    struct Tick {
        SccWave wave;
        int period, volume;
        bool keyed;
        int noisePeriod, mixer, psgVolume;
    };
    std::vector<Tick> ticks;
    Tick now{};
    size_t at = 0x34 + Read32(vgm, 0x34);
    while (at < vgm.size() && vgm[at] != 0x66) {
        const uint8_t command = vgm[at];
        if (command == 0xD2) {
            const int port = vgm[at + 1], reg = vgm[at + 2], value = vgm[at + 3];
            if (port == 0 && reg < 32) now.wave[reg] = static_cast<int8_t>(value);
            if (port == 1 && reg == 0) now.period = (now.period & 0xF00) | value;
            if (port == 1 && reg == 1) now.period = (now.period & 0xFF) | (value & 0x0F) << 8;
            if (port == 2 && reg == 0) now.volume = value & 0x0F;
            if (port == 3) now.keyed = (value & 1) != 0;
            at += 4;
        } else if (command == 0xA0) {
            const int reg = vgm[at + 1], value = vgm[at + 2];
            if (reg == 6) now.noisePeriod = value & 0x1F;
            if (reg == 7) now.mixer = value;
            if (reg == 8) now.psgVolume = value & 0x0F;
            at += 3;
        } else if (command == 0x62) {
            ticks.push_back(now);
            ++at;
        } else {
            ADD_FAILURE() << "unexpected command " << int(command);
            return;
        }
    }
    ASSERT_EQ(ticks.size(), 24u);
    auto sccSounds = [](const Tick& t) { return t.keyed && t.volume > 0; };
    auto noiseSounds = [](const Tick& t) { return (t.mixer & 0x08) == 0 && t.psgVolume > 0; };
    for (int k = 0; k < 24; ++k) {
        EXPECT_EQ(sccSounds(ticks[k]), k < 6 || (k >= 9 && k < 15)) << k;
        EXPECT_EQ(noiseSounds(ticks[k]), k >= 15 && k < 21) << k;
    }
    EXPECT_EQ(ticks[0].wave, waves[0]);
    EXPECT_EQ(ticks[0].period, 249);
    EXPECT_EQ(ticks[9].wave, waves[1]);
    EXPECT_EQ(ticks[9].period, 279);
    EXPECT_EQ(ticks[9].volume, 12);
    EXPECT_EQ(ticks[15].noisePeriod, 8);

    // The WAV, stretch by stretch of the reader's ticks.
    for (int first : {0, 9}) {
        const Tick& t = ticks[first];
        const double f = kMsxClock / (32.0 * (t.period + 1));
        const size_t from = static_cast<size_t>(first) * 735 + 100, to = static_cast<size_t>(first + 6) * 735;
        double expected[7] = {}, strongest = 0;
        for (int h = 1; h <= 6; ++h) {
            double re = 0, im = 0;
            for (int i = 0; i < 32; ++i) {
                const double value = kSccGain * (t.wave[i] * t.volume >> 4) / 128.0;
                re += value * std::cos(2 * M_PI * h * i / 32);
                im -= value * std::sin(2 * M_PI * h * i / 32);
            }
            expected[h] = 2 * std::hypot(re, im) / 32;
            strongest = std::max(strongest, expected[h]);
        }
        for (int h = 1; h <= 6; ++h) {
            if (expected[h] < strongest / 10) continue;
            double re = 0, im = 0, weight = 0;
            for (size_t i = from; i < to; ++i) {
                const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i - from) / static_cast<double>(to - from));
                const double phase = 2 * M_PI * h * f * static_cast<double>(i) / 44100;
                re += w * wav[i] * std::cos(phase);
                im -= w * wav[i] * std::sin(phase);
                weight += w;
            }
            const double measured = 2 * std::hypot(re, im) / weight;
            EXPECT_NEAR(20 * std::log10(measured / expected[h]), 0.0, 0.5) << "ticks from " << first << " harmonic " << h;
        }
    }
    const double sounding = test::Rms(wav, 100, 6 * 735);
    for (int k : {7, 8, 22, 23}) {  // silent ticks, from 1 ms after the key-off
        EXPECT_LT(20 * std::log10(test::Rms(wav, k * 735 + 44, (k + 1) * 735) / sounding), -60.0) << k;
    }
    const double noise = test::Rms(wav, 15 * 735 + 44, 21 * 735);
    EXPECT_NEAR(20 * std::log10(noise / (kPsgGain * kPsgLevels[13] / 65535.0)), 0.0, 0.5);
}

// The SCC's channels each have their own registers in the K051649 (a waveform of 32 bytes, a
// period, a volume, a key bit): a text's channels 4 and 5 land on the chip's first two, with a
// key register that keeps both bits while both sound; channels 7 and 8 share one waveform memory
// on the chip, so a VGM holds one of them.
TEST(Vgm, SccChannelsKeepTheirOwnRegisters) {
    SccWave waves[2];
    for (int n = 0; n < 2; ++n) {
        for (int i = 0; i < 32; ++i) {
            waves[n][i] = static_cast<int8_t>(std::lround((n == 0 ? 120 : 70) * std::sin(2 * M_PI * (n + 1) * i / 32)));
        }
    }
    const std::string text = "4 @00L%1\r\n5 @00L%1\r\n" + Definitions(waves) +
                             "\r\n4 T75V15@W0@\\-40O4A%6R%6\r\n5 R%3V9@W1@\\200O4A%6R%3\r\n"
                             "  ;TOTAL R%12\r\n  ;TOTAL R%12\r\n";
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "");
    PlaybackError error;
    const std::vector<uint8_t> vgm = EncodeVgm(score, 75, error);
    ASSERT_EQ(error, PlaybackError{});

    struct Channel {
        SccWave wave;
        int period, volume;
        bool keyed;
    };
    std::vector<std::array<Channel, 2>> ticks;
    uint8_t regs[4][256] = {};
    for (size_t at = 0x34 + Read32(vgm, 0x34); at < vgm.size() && vgm[at] != 0x66;) {
        if (vgm[at] == 0xD2) {
            regs[vgm[at + 1] & 3][vgm[at + 2]] = vgm[at + 3];
            at += 4;
        } else if (vgm[at] == 0x62) {
            std::array<Channel, 2> now{};
            for (int c = 0; c < 2; ++c) {
                for (int i = 0; i < 32; ++i) now[c].wave[i] = static_cast<int8_t>(regs[0][32 * c + i]);
                now[c].period = regs[1][2 * c] | (regs[1][2 * c + 1] & 0x0F) << 8;
                now[c].volume = regs[2][c] & 0x0F;
                now[c].keyed = (regs[3][0] >> c & 1) != 0;
            }
            ticks.push_back(now);
            ++at;
        } else {
            ADD_FAILURE() << "unexpected command " << int(vgm[at]);
            return;
        }
    }
    ASSERT_EQ(ticks.size(), 12u);
    for (int k = 0; k < 12; ++k) {
        EXPECT_EQ(ticks[k][0].keyed, k < 6) << k;
        EXPECT_EQ(ticks[k][1].keyed, k >= 3 && k < 9) << k;
    }
    EXPECT_EQ(ticks[4][0].wave, waves[0]);
    EXPECT_EQ(ticks[4][0].period, 249);
    EXPECT_EQ(ticks[4][0].volume, 15);
    EXPECT_EQ(ticks[4][1].wave, waves[1]);
    EXPECT_EQ(ticks[4][1].period, 279);
    EXPECT_EQ(ticks[4][1].volume, 9);

    // Which sets of SCC channels a VGM holds.
    const struct {
        const char* letters;
        char refusedFirst, refusedSecond;  // 0: held
    } cases[] = {
        {"4567", 0, 0},
        {"48", 0, 0},
        {"78", '7', '8'},  // one waveform memory
        {"568", 0, 0},
    };
    for (const auto& c : cases) {
        std::string headers, bodies, totals;
        for (const char* l = c.letters; *l != 0; ++l) {
            headers += std::string(1, *l) + " @00L%1\r\n";
            bodies += std::string(1, *l) + " V15O4A%6\r\n";
            totals += "  ;TOTAL R%6\r\n";
        }
        MmlScore several;
        ASSERT_EQ(texts::ErrorText(ReadMml(headers + "\r\n" + bodies + totals, several)), "") << c.letters;
        PlaybackError refused;
        EXPECT_EQ(EncodeVgm(several, 75, refused).empty(), c.refusedFirst != 0) << c.letters;
        EXPECT_EQ(refused.letters[0], c.refusedFirst) << c.letters;
        EXPECT_EQ(refused.letters[1], c.refusedSecond) << c.letters;
    }
}

}  // namespace
}  // namespace voxtrope::playback
