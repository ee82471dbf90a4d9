// The timeline: the register writes a player makes for one channel of MML, per 1/60 s player tick.
// Each row reads a short channel text and compares the writes, formatted as text ("t4 20=19": at
// player tick 4, register 0x20 ← 0x19), with what the chip needs: the instrument set-up, key-on and
// key-off, legato, writes only on change, and the tick each event lands on.
//
// Expected F-numbers and periods below are worked out by hand from the chips' datasheet formulas,
// not from the code's helpers, for the notes the rows use (f = 440 · 2^((n − 57) / 12) Hz):
//   YM2413: F = round(f · 2^(19 − B) / (3,579,545 / 72)) in the lowest block B where F ≤ 511;
//           register 0x10 ← F & 0xFF, 0x20 ← key-on 0x10 | B << 1 | F >> 8.
//   AY-3-8910: TP = round(3,579,545 / 2 / 16 / f); registers 0 ← TP & 0xFF, 1 ← TP >> 8.
//   SCC: P = round(3,579,545 / (32 · f)) − 1; port 1 registers 0 and 1 (0x100, 0x101).
//
//   note        f (Hz)   FM: F, block → 10 / 20 (key off)   PSG TP         SCC P
//   O3A (45)    220.000  290 (0x122), 3 → 22 / 17 (07)      508 (0x1FC)    507 (0x1FB)
//   O4C (48)    261.626  345 (0x159), 3 → 59 / 17 (07)      428 (0x1AC)    427 (0x1AB)
//   O4E (52)    329.628  435 (0x1B3), 3 → B3 / 17 (07)      339 (0x153)    338 (0x152)
//   O4A (57)    440.000  290 (0x122), 4 → 22 / 19 (09)      254 (0x0FE)    253 (0x0FD)
//   O4B (59)    493.883  326 (0x146), 4 → 46 / 19 (09)      226 (0x0E2)    225 (0x0E1)
//   O5A (69)    880.000  290 (0x122), 5 → 22 / 1B (0B)      127 (0x07F)    126 (0x07E)
// With detune, FM's "@\n" raises the note by n/256 semitone (O4A with @\64, +25 cents: 446.40 Hz,
// F 294 = 0x126, block 4); PSG's and SCC's "@\n" is the period round(254.229 + n/8) whatever the
// note (@\8: 255 = 0xFF; @\-16: 252 = 0xFC).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iterator>
#include <string>

#include "fm_voice.h"
#include "error_printing.h"
#include "mml_reader.h"
#include "timeline.h"

namespace voxtrope::playback {
namespace {

// Channel header lines, one per chip.
constexpr const char* kFm = "9 @15Q0L%2";
constexpr const char* kPsg = "1 L%2";
constexpr const char* kScc = "4 @00L%2";

// How many writes the instrument set-up makes at tick 0 before the first note.
size_t SetUpWrites(SoundSource chip) {
    switch (chip) {
        case SoundSource::Fm: return 6;
        case SoundSource::Psg: return 2;
        case SoundSource::Scc: return 33;
    }
    return 0;
}

// A one-channel text: the header, an empty line, one body line and the total.
std::string ChannelText(const char* header, const char* body, int total) {
    return std::string(header) + "\r\n\r\n" + header[0] + " " + body + "\r\n  ;TOTAL R%" + std::to_string(total) + "\r\n";
}

std::string Hex(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "%02X", value);
    return text;
}

// The writes as "t0 0E=00 01=21 t4 20=19": each player tick that has writes, then its writes in
// order as address=value in hex. The first `skip` writes of tick 0 are left out.
std::string Format(const Timeline& timeline, size_t skip) {
    std::string text;
    for (size_t k = 0; k < timeline.ticks.size(); ++k) {
        const std::vector<RegisterWrite>& writes = timeline.ticks[k];
        const size_t from = k == 0 ? std::min(skip, writes.size()) : 0;
        if (from == writes.size()) continue;
        if (!text.empty()) text += ' ';
        text += 't' + std::to_string(k);
        for (size_t i = from; i < writes.size(); ++i) text += ' ' + Hex(writes[i].address) + '=' + Hex(writes[i].value);
    }
    return text;
}

struct Row {
    const char* header;  // kFm, kPsg or kScc
    const char* body;    // the body line after the channel letter
    int total;           // the channel's total ticks (the body's lengths add up to it)
    int tempo;           // quarter notes a minute
    int playerTicks;     // the song's length in player ticks: total · 75 / tempo, rounded up
    const char* writes;  // after the instrument set-up
};

void CheckRows(const Row* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const std::string text = ChannelText(row.header, row.body, row.total);
        const std::string where = "text " + ::testing::PrintToString(text) + " at tempo " + std::to_string(row.tempo);
        MmlScore score;
        ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "") << where;
        ASSERT_EQ(score.channels.size(), 1u) << where;
        const Timeline timeline = BuildTimeline(score.channels[0], row.tempo, score.waves);
        EXPECT_EQ(timeline.chip, score.channels[0].chip) << where;
        EXPECT_EQ(timeline.ticks.size(), static_cast<size_t>(row.playerTicks)) << where;
        EXPECT_EQ(Format(timeline, SetUpWrites(timeline.chip)), row.writes) << where;
    }
}

// The instrument is set up at tick 0, before anything else and whether or not the channel starts
// with a rest; the first note then writes all it needs.
TEST(Timeline, TheInstrumentIsSetUpBeforeTheFirstNote) {
    const std::string fmSetUp = "t0 0E=00 01=" + Hex(fm::kCarrierRegister01) + " 04=" + Hex(fm::kAttackDecay04) +
                                " 05=" + Hex(fm::kAttackDecay05) + " 06=" + Hex(fm::kSustainRelease06) +
                                " 07=" + Hex(fm::kSustainRelease07);
    // "@00" is one cycle of a sine, 32 signed bytes peaking at ±127, into port 0 registers 0-31.
    std::string sccSetUp = "t0";
    for (int i = 0; i < 32; ++i) {
        const long byte = std::lround(127 * std::sin(2 * M_PI * i / 32));
        sccSetUp += ' ' + Hex(static_cast<unsigned>(i)) + '=' + Hex(static_cast<uint8_t>(byte));
    }
    sccSetUp += " 300=00";  // every channel keyed off
    struct Case {
        const char* header;
        const char* body;
        int total;
        std::string writes;
    } cases[] = {
        {kFm, "y0,33y2,9y3,5V15O4A%2", 2, fmSetUp + " 00=21 02=09 03=05 30=00 10=22 20=19"},
        {kFm, "R%4y0,33y2,9y3,5V15O4A%2", 6, fmSetUp + " t4 00=21 02=09 03=05 30=00 10=22 20=19"},
        // Tone A on, noise and the other tones off (port bits as an MSX sets them), A silent.
        {kPsg, "V15O4A%2", 2, "t0 07=BE 08=00 00=FE 01=00 08=0F"},
        {kPsg, "R%4V15O4A%2", 6, "t0 07=BE 08=00 t4 00=FE 01=00 08=0F"},
        {kScc, "V15O4A%2", 2, sccSetUp + " 100=FD 101=00 200=0F 300=01"},
        {kScc, "R%4V15O4A%2", 6, sccSetUp + " t4 100=FD 101=00 200=0F 300=01"},
    };
    for (const Case& c : cases) {
        const std::string text = ChannelText(c.header, c.body, c.total);
        MmlScore score;
        ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "") << text;
        EXPECT_EQ(Format(BuildTimeline(score.channels[0], 75), 0), c.writes) << text;
    }
}

// FM (YM2413): registers 0x00/0x02/0x03 from y0/y2/y3, 0x30 the volume (15 − V, instrument 0),
// 0x10 and 0x20 the F-number, block and key.
TEST(Timeline, FmWrites) {
    const Row rows[] = {
        // At tempo 75 a player tick is an MML tick.
        {kFm, "y0,33y2,9y3,5V15O4A%4", 4, 75, 4, "t0 00=21 02=09 03=05 30=00 10=22 20=19"},

        // Legato: a note after a note changes pitch with the key held (0x20 keeps 0x10) and writes
        // no key-off between; pins a key-off or a re-attack between notes.
        {kFm, "y0,33y2,9y3,5V15O4A%4B%4C%4", 12, 75, 12,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t4 10=46 20=19 t8 10=59 20=17"},
        // Across a block: only 0x20 tells O4A from O5A.
        {kFm, "y0,33y2,9y3,5V15O4A%2O5A%2O3A%2", 6, 75, 6,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 10=22 20=1B t4 10=22 20=17"},

        // A rest keys off: 0x20 without 0x10, keeping the last note's F-number and block; pins a
        // missing key-off and a key-off that carries another note's block.
        {kFm, "y0,33y2,9y3,5V15O4A%2O5A%2R%4", 8, 75, 8,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 10=22 20=1B t4 20=0B"},
        {kFm, "y0,33y2,9y3,5V15O4E%2R%2", 4, 75, 4, "t0 00=21 02=09 03=05 30=00 10=B3 20=17 t2 20=07"},
        // A rest after a rest, and a rest before any note, write nothing.
        {kFm, "R%2y0,33y2,9y3,5V15O4A%2R%2R%2", 8, 75, 8, "t2 00=21 02=09 03=05 30=00 10=22 20=19 t4 20=09"},
        // A note after a rest keys on again and sets its volume again, but not unchanged registers.
        {kFm, "y0,33y2,9y3,5V15O4A%2R%2B%2", 6, 75, 6,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 20=09 t4 30=00 10=46 20=19"},

        // The volume is written only when it changes while the key is held; pins a write per note.
        {kFm, "y0,33y2,9y3,5V15O4A%2V15A%2V12A%2A%2V0A%2", 10, 75, 10,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 10=22 20=19 t4 30=03 10=22 20=19 t6 10=22 20=19 "
         "t8 30=0F 10=22 20=19"},
        // y0, y2 and y3 are written only when they change, each on its own.
        {kFm, "y0,33y2,9y3,5V15O4A%2y0,33y2,12A%2y3,6A%2y0,47y2,63y3,31A%2", 8, 75, 8,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 02=0C 10=22 20=19 t4 03=06 10=22 20=19 "
         "t6 00=2F 02=3F 03=1F 10=22 20=19"},
        // Unchanged registers stay unwritten across a rest too.
        {kFm, "y0,33y2,9y3,5V15O4A%2R%2y2,9A%2", 6, 75, 6,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 20=09 t4 30=00 10=22 20=19"},

        // Detune: @\64 raises O4A by 25 cents.
        {kFm, "y0,33y2,9y3,5V15@\\64O4A%2A%2", 4, 75, 4,
         "t0 00=21 02=09 03=05 30=00 10=26 20=19 t2 10=22 20=19"},

        // An event at MML tick p lands on player tick p · 75 / tempo, rounded down; the song lasts
        // its total rounded up. Tempo 150: p / 2 (starts 0, 3, 6 → 0, 1, 3; 9 ticks → 5).
        {kFm, "y0,33y2,9y3,5V15O4A%3B%3R%3", 9, 150, 5,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t1 10=46 20=19 t3 20=09"},
        // Tempo 100: 3p / 4 (starts 0, 3, 6, 9 → 0, 2, 4, 6; 13 ticks → 9.75 → 10); pins rounding
        // to nearest or up, which would give 2, 5, 7.
        {kFm, "y0,33y2,9y3,5V15O4A%3B%3C%3R%4", 13, 100, 10,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 t2 10=46 20=19 t4 10=59 20=17 t6 20=07"},
        // Tempo 120: 5p / 8 (starts 0, 1, 2, 5 → 0, 0, 1, 3; 7 ticks → 4.375 → 5).
        {kFm, "y0,33y2,9y3,5V15O4A%1B%1C%3R%2", 7, 120, 5,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 10=46 20=19 t1 10=59 20=17 t3 20=07"},
        // Tempo 320: events closer than a player tick share it, in their order.
        {kFm, "y0,33y2,9y3,5V15O4A%1B%1C%1R%1", 4, 320, 1,
         "t0 00=21 02=09 03=05 30=00 10=22 20=19 10=46 20=19 10=59 20=17 20=07"},
    };
    CheckRows(rows, std::size(rows));
}

// PSG (AY-3-8910) tone A: registers 0 and 1 the period, 8 the volume (V itself); y0/y2/y3 are the
// FM voice's and write nothing here.
TEST(Timeline, PsgWrites) {
    const Row rows[] = {
        {kPsg, "y0,33y2,9y3,5V15O4A%4", 4, 75, 4, "t0 00=FE 01=00 08=0F"},
        {kPsg, "V15O3A%2", 2, 75, 2, "t0 00=FC 01=01 08=0F"},
        // Legato: a new period, no volume write, nothing silenced between.
        {kPsg, "V15O4A%2B%2O3A%2", 6, 75, 6, "t0 00=FE 01=00 08=0F t2 00=E2 01=00 t4 00=FC 01=01"},
        // A rest keys off: volume 0; pins a missing key-off. A second rest writes nothing.
        {kPsg, "V15O4A%2R%2R%2", 6, 75, 6, "t0 00=FE 01=00 08=0F t2 08=00"},
        // After a rest the volume is set again; an unchanged period is not.
        {kPsg, "V15O4A%2R%2A%2", 6, 75, 6, "t0 00=FE 01=00 08=0F t2 08=00 t4 08=0F"},
        // The period and the volume are written only when they change.
        {kPsg, "V15O4A%2A%2V12A%2B%2V12B%2", 10, 75, 10, "t0 00=FE 01=00 08=0F t4 08=0C t6 00=E2 01=00"},
        // Detune: the period round(254.229 + n/8), whatever the note.
        {kPsg, "V15@\\8O4A%2@\\-16O4A%2@\\-16O5C%2", 6, 75, 6, "t0 00=FF 01=00 08=0F t2 00=FC 01=00"},
        // Tempo 100: starts 0, 3, 6 → 0, 2, 4.
        {kPsg, "V15O4A%3B%3R%3", 9, 100, 7, "t0 00=FE 01=00 08=0F t2 00=E2 01=00 t4 08=00"},
    };
    CheckRows(rows, std::size(rows));
}

// SCC (K051649) channel 1: 0x100/0x101 the period, 0x200 the volume, 0x300 the key bits.
TEST(Timeline, SccWrites) {
    const Row rows[] = {
        {kScc, "y0,33y2,9y3,5V15O4A%4", 4, 75, 4, "t0 100=FD 101=00 200=0F 300=01"},
        // Legato: a new period with the channel left on.
        {kScc, "V15O4A%2B%2O3A%2", 6, 75, 6, "t0 100=FD 101=00 200=0F 300=01 t2 100=E1 101=00 t4 100=FB 101=01"},
        // A rest keys off (0x300 ← 0); the note after it keys on again (0x300 ← 1) with its volume.
        {kScc, "V15O4A%2R%2B%2", 6, 75, 6,
         "t0 100=FD 101=00 200=0F 300=01 t2 300=00 t4 100=E1 101=00 200=0F 300=01"},
        {kScc, "V15O4A%2R%2R%2A%2", 8, 75, 8, "t0 100=FD 101=00 200=0F 300=01 t2 300=00 t6 200=0F 300=01"},
        // The volume and the period are written only when they change.
        {kScc, "V15O4A%2V15A%2V9A%2O5A%2", 8, 75, 8, "t0 100=FD 101=00 200=0F 300=01 t4 200=09 t6 100=7E 101=00"},
        // Detune: the same period as the PSG's.
        {kScc, "V15@\\8O4A%2", 2, 75, 2, "t0 100=FF 101=00 200=0F 300=01"},
        // A detuned note held frame after frame writes its period once: a period write restarts
        // the chip's waveform step.
        {kScc, "V15@\\8O4A%2@\\8A%2@\\16A%2", 6, 75, 6, "t0 100=FF 101=00 200=0F 300=01 t4 100=00 101=01"},
        // Tempo 150: starts 0, 3, 6 → 0, 1, 3.
        {kScc, "V15O4A%3B%3R%3", 9, 150, 5, "t0 100=FD 101=00 200=0F 300=01 t1 100=E1 101=00 t3 300=00"},
    };
    CheckRows(rows, std::size(rows));
}

// Speech texts: an SCC note whose wave is not the one in the chip writes the wave's 32 bytes
// before its period; a PSG note with noise writes the noise period when it changes and the mixer
// when the channel turns from tone to noise or back.
TEST(Timeline, SpeechWritesWavesAndNoise) {
    std::string wave0, wave1, writes0, writes1;
    for (int i = 0; i < 32; ++i) {
        wave0 += Hex(static_cast<unsigned>(i));
        wave1 += "80";
        writes0 += ' ' + Hex(static_cast<unsigned>(i)) + '=' + Hex(static_cast<unsigned>(i));
        writes1 += ' ' + Hex(static_cast<unsigned>(i)) + "=80";
    }
    const std::string scc = "4 @00L%2\r\n@W0=" + wave0 + "\r\n@W1=" + wave1;
    const std::string sccWrites = "t0" + writes0 + " 100=FD 101=00 200=0F 300=01 t4" + writes1 + " t8 300=00 t10" + writes0 + " 200=0F 300=01";
    const Row rows[] = {
        // Waves 0, 0, 1, 1, a rest, wave 0 again: written at ticks 0, 4 and 10 only.
        {scc.c_str(), "V15@W0O4A%2@W0A%2@W1A%2A%2R%2@W0A%2", 12, 75, 12, sccWrites.c_str()},
        // Noise at period 11 (tone off, noise A on: 0xB7), period 5, then the tone again (0xBE).
        {kPsg, "V15O4A%2@N11V12A%2@N11A%2@N5A%2@N0A%2", 10, 75, 10,
         "t0 00=FE 01=00 08=0F t2 06=0B 07=B7 08=0C t6 06=05 t8 07=BE"},
    };
    CheckRows(rows, std::size(rows));
}

}  // namespace
}  // namespace voxtrope::playback
