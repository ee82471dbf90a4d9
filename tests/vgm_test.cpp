// The VGM files voxtrope-render writes, read back by a reader of this test's own (header fields,
// commands, the chips' registers) and by Game_Music_Emu where it can: the note frequencies and
// lengths the register writes give are those of the rendered WAV.
#include <gtest/gtest.h>

#include <gme/gme.h>

#include <cmath>
#include <string>

#include "chip_clocks.h"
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

}  // namespace
}  // namespace voxtrope::playback
