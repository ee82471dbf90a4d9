// Reading back the converter's MML: texts the converter writes for known frames give the events
// they describe (notes, lengths, volumes, registers, detune), for every source; and every kind of
// malformed text is refused with its line and column.
#include <gtest/gtest.h>

#include <tuple>

#include "conversion.h"
#include "error_printing.h"
#include "mml_reader.h"
#include "test_support.h"

namespace voxtrope::playback {
namespace {

// Octave, volume and register writes hold until changed, even over a line end: the last body line
// is just D%1, yet its note keeps octave 5, volume 15 and register 0 at 38 from the line before. A
// note without % takes the header's L%2. The lengths are 1+2+1+2+2+1+7 = 16, which the total line
// must match.
TEST(ReadMml, TheWorkedExamplesReadBack) {
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("9 @15Q0L%2\r\n\r\n9 y0,37y2,10y3,3V12O4A%1y2,12V14BR%1O5Cy0,38V15D\r\n9 D%1R%7\r\n  ;TOTAL R%16\r\n",
                      score)),
              "");
    // Asserted, not expected, because the next line binds a reference to element 0.
    ASSERT_EQ(score.channels.size(), 1u);
    const MmlChannel& channel = score.channels[0];
    EXPECT_EQ(channel.chip, SoundSource::Fm);
    EXPECT_EQ(channel.defaultLength, 2);
    EXPECT_EQ(channel.totalTicks, 16);
    // A note is numbered 12 times its octave plus the semitones above C: O4A is 4*12+9 = 57, and
    // O5C is 60. In the rest rows the zeros after the length are fillers, as the loop leaves a
    // rest before comparing them.
    struct Expected {
        bool rest;
        int note, ticks, volume;
        uint8_t reg0, reg2;
    } expected[] = {
        {false, 57, 1, 12, 37, 10}, {false, 59, 2, 14, 37, 12}, {true, 0, 1, 0, 0, 0}, {false, 60, 2, 14, 37, 12},
        {false, 62, 2, 15, 38, 12}, {false, 62, 1, 15, 38, 12}, {true, 0, 7, 0, 0, 0},
    };
    ASSERT_EQ(channel.events.size(), std::size(expected));
    // Starts are not listed in the table but summed from the lengths, giving 0, 1, 3, 4, 6, 8 and
    // 9; a gap or an overlap between two events would show here.
    int64_t start = 0;
    for (size_t i = 0; i < channel.events.size(); ++i) {
        const MmlEvent& event = channel.events[i];
        EXPECT_EQ(event.rest, expected[i].rest) << i;
        EXPECT_EQ(event.ticks, expected[i].ticks) << i;
        EXPECT_EQ(event.start, start) << i;
        start += event.ticks;
        if (event.rest) continue;
        EXPECT_EQ(event.note, expected[i].note) << i;
        EXPECT_EQ(event.volume, expected[i].volume) << i;
        EXPECT_EQ(event.registers[0], expected[i].reg0) << i;
        // The registers are stored by position, not by number: indexes 0, 1 and 2 hold what was
        // written with y0, y2 and y3. So the 10 and then 12 of y2 are found at index 1, and the 3
        // of y3 at index 2.
        EXPECT_EQ(event.registers[1], expected[i].reg2) << i;
        EXPECT_EQ(event.registers[2], 3) << i;
        EXPECT_FALSE(event.detuned) << i;
    }

    // Detune values belong to the note they precede; LF line ends read the same.
    ASSERT_EQ(texts::ErrorText(ReadMml("1 L%2\n\n1 y0,42y2,5y3,3V15@\\0O4A%1@\\-8AR%5\n  ;TOTAL R%8\n", score)), "");
    // The score is the one already filled by the first text. Finding the PSG channel at index 0
    // shows that a new reading replaces the old contents and does not append to them.
    EXPECT_EQ(score.channels[0].chip, SoundSource::Psg);
    ASSERT_EQ(score.channels[0].events.size(), 3u);
    // "@\\0" is a detune that happens to be 0, which is not the same as having none; the flag
    // keeps the two apart, so it must be tested before the value means anything.
    EXPECT_TRUE(score.channels[0].events[0].detuned);
    EXPECT_EQ(score.channels[0].events[0].detune, 0);
    EXPECT_EQ(score.channels[0].events[1].detune, -8);
}

// A text may say its tempo, and tie a note to the one before it: the same sung note goes on, with
// its own detune, across lines.
TEST(ReadMml, TempoAndTies) {
    MmlScore score;
    ASSERT_EQ(texts::ErrorText(ReadMml("9 @15Q0L%2\r\n\r\n9 T96V12@\\0O4A%12&@\\20A%6&\r\n"
                                       "9 @\\-8A%6R%6T96B\r\n  ;TOTAL R%32\r\n",
                                       score)),
              "");
    // T96 stands twice in this text; repeating the same tempo is accepted, while a different one
    // is refused (see the malformed texts below).
    EXPECT_EQ(score.tempo, 96);
    const std::vector<MmlEvent>& events = score.channels[0].events;
    // The lengths are 12+6+6+6+2 = 32: three notes joined by ties, a rest, and a B of the default
    // length. The tied notes stay separate events, each with its own length.
    ASSERT_EQ(events.size(), 5u);
    // The flag sits on the later note of a pair, the one that continues. The second tie ends one
    // body line and its note opens the next, so a pending tie has to outlive the line end.
    const bool tied[] = {false, true, true, false, false};
    // The last two entries are not compared: event 3 is a rest and event 4 has no detune. The -8
    // for event 4 is the value that would be there if the previous note's detune leaked into it,
    // which is why the flag is checked separately after the loop.
    const int detune[] = {0, 20, -8, 0, -8};
    for (size_t i = 0; i < events.size(); ++i) {
        EXPECT_EQ(events[i].tied, tied[i]) << i;
        if (!events[i].rest && events[i].detuned) {
            EXPECT_EQ(events[i].detune, detune[i]) << i;
        }
    }
    EXPECT_FALSE(events[4].detuned);  // a detune belongs to its note alone
    // Without a T the text leaves the tempo to the player.
    ASSERT_EQ(texts::ErrorText(ReadMml("1 L%2\n\n1 V15O4A\n  ;TOTAL R%2\n", score)), "");
    // The score still held 96 from the text before, so 0 also shows that the tempo is reset at
    // each reading.
    EXPECT_EQ(score.tempo, 0);
}

// Every source, with and without detune, over a long track: what the converter writes reads back
// without error and its lengths add up.
TEST(ReadMml, TextsTheConverterWritesReadBack) {
    const test::TempFolder folder;
    std::vector<test::FrameSpec> frames;
    for (int i = 0; i < 3000; ++i) {
        // Blocks of 37 frames, with one block in five silent, starting with the first. Of the 3000
        // frames 629 are silent and 2371 sound.
        const bool sounding = (i / 37) % 5 != 0;
        // The values are scattered but computed from the index alone, so a failure repeats
        // exactly. The casts cut the first value to its low 16 bits; the last is an unsigned
        // product that wraps at 32 bits, of which the upper 16 are kept. A sounding frame has a
        // second value of 40 to 939, never the 0 that marks silence.
        frames.push_back({static_cast<uint16_t>(i * 7919), static_cast<uint16_t>(sounding ? 40 + (i * 13) % 900 : 0),
                          static_cast<uint16_t>((i * 2654435761u) >> 16)});
    }
    test::WriteBytes(folder.file("t.bin"), test::Records(frames));
    // One workspace serves all 18 conversions (3 sources, 2 detune settings, 3 tempos), so state
    // left over from one conversion would also have a chance to show up in the next.
    auto workspace = test::NewWorkspace();
    for (const char* source : {"fm", "psg", "scc"}) {
        for (bool detune : {false, true}) {
            for (const char* tempo : {"120", "75", "320/318000"}) {
                // The source is turned into a std::string because comparing two const char* with
                // == would compare addresses, not letters.
                const SoundSource kind = std::string(source) == "fm"    ? SoundSource::Fm
                                         : std::string(source) == "psg" ? SoundSource::Psg
                                                                        : SoundSource::Scc;
                // Each round writes the same t.txt, so the text must be read before the next
                // conversion. The assert stops the test on a failed conversion; otherwise the text
                // of an earlier round could be read and pass.
                ASSERT_EQ(test::ConvertFrameFile(folder.file("t.bin"), kind, detune, tempo, *workspace, "5"), "");
                MmlScore score;
                // The sum of the lengths needs no check here: ReadMml itself refuses a channel
                // whose events do not add up to its total line.
                EXPECT_EQ(texts::ErrorText(ReadMml(test::ReadText(folder.file("t.txt")), score)), "") << source << detune << tempo;
                ASSERT_EQ(score.channels.size(), 1u);
                int notes = 0;
                for (const MmlEvent& event : score.channels[0].events) {
                    if (event.rest) continue;
                    ++notes;
                    // The setting holds for the whole text: with detune on each note carries one,
                    // even where its value is 0, and with it off none does.
                    EXPECT_EQ(event.detuned, detune);
                }
                // Keeps the loop above from passing on a text with hardly any notes. The bound
                // lies well below the 2371 sounding frames, since a note may last for several
                // frames.
                EXPECT_GT(notes, 1000) << source << detune << tempo;
            }
        }
    }
}

// A speech text: waves defined after the headers and chosen per note on the SCC channel, the
// noise on the PSG channel; each note keeps what was chosen before it.
TEST(ReadMml, SpeechTextsReadBack) {
    MmlScore score;
    // Two channels with a total of 5 ticks each: on channel 4 three notes of 1 and a rest of 2, on
    // channel 1 a rest of 3 and two notes of 1. Channels are kept in the order of their headers,
    // so index 0 is channel 4 and index 1 is channel 1.
    const std::string text = "4 @00L%1\r\n1 L%1\r\n@W0=00112233445566778899AABBCCDDEEFF000102030405060708090A0B0C0D0E0F\r\n"
                             "@W1=" + std::string(64, 'F') + "\r\n\r\n"
                             "4 T75V9@\\-40O4AV10@W1@\\-39A@W0AR%2\r\n1 T75R%3@N11V12O4A@N0A\r\n  ;TOTAL R%5\r\n  ;TOTAL R%5\r\n";
    ASSERT_EQ(texts::ErrorText(ReadMml(text, score)), "");
    ASSERT_EQ(score.waves.size(), 2u);
    // The 64 digits make 32 signed samples, two digits each: sample 8 is the pair 88, that is 136
    // - 256 = -120, and sample 31 is the last pair, 0F.
    EXPECT_EQ(score.waves[0][0], 0);
    EXPECT_EQ(score.waves[0][1], 0x11);
    EXPECT_EQ(score.waves[0][8], static_cast<int8_t>(0x88));  // two's complement: -120
    EXPECT_EQ(score.waves[0][31], 0x0F);
    EXPECT_EQ(score.waves[1][5], -1);
    const std::vector<MmlEvent>& scc = score.channels[0].events;
    ASSERT_EQ(scc.size(), 4u);
    // A wave number is stored one higher than it is written, which leaves 0 for the header's own
    // sound: @W1 gives 2 and @W0 gives 1.
    const int waves[] = {0, 2, 1};  // the header's sine, then waves 1 and 0
    for (int i = 0; i < 3; ++i) EXPECT_EQ(scc[i].wave, waves[i]) << i;
    EXPECT_EQ(scc[1].detune, -39);
    const std::vector<MmlEvent>& psg = score.channels[1].events;
    ASSERT_EQ(psg.size(), 3u);
    EXPECT_EQ(psg[1].noise, 11);
    // The volume was set once, before the first note; only the noise changes between the two.
    EXPECT_EQ(psg[1].volume, 12);
    EXPECT_EQ(psg[2].noise, 0);
}

// Lines and columns count from 1. A number out of range is reported at its first digit, so V16 at
// column 3 gives column 4, and a misplaced command at its own first character. Faults of a whole
// line or channel, such as a wrong total, name no column. Where a text has two faults the message
// pins the order of the checks: a note lacking both octave and volume is reported for the octave,
// and @W36000 for its range before it is looked up.
TEST(ReadMml, MalformedTextsSayWhereAndWhy) {
    struct Case {
        // A \x escape takes in all hexadecimal digits that follow it, so a text going on with one,
        // such as the 9 after the byte order mark, has to be split into two literals.
        const char* text;
        // An empty message means that the text must be accepted.
        const char* message;
    } cases[] = {
        {"", "line 1: the text is empty"},
        {"9 @15Q0L%2\r\n\r\n9 O4A\r\n  ;TOTAL R%2", "line 4: the text ends without a line end"},
        {"x @15Q0L%2\n\n  ;TOTAL R%0\n", "line 1, column 1: a channel letter is expected"},
        {"9 L%2\n\n  ;TOTAL R%0\n", "line 1, column 2: the header of this channel's chip is expected: ' @15Q0L'"},
        {"9 @15Q0L%0\n\n  ;TOTAL R%0\n", "line 1, column 10: the number 0 is outside 1-1000000"},
        {"9 @15Q0L%2\n9 V1O4A\n", "line 2, column 2: the header of this channel's chip is expected: ' @15Q0L'"},
        {"9 @15Q0L%2\n\n9 V15O4Q\n  ;TOTAL R%2\n", "line 3, column 8: unknown command 'Q'"},
        {"9 @15Q0L%2\n\n9 V15O4H\n  ;TOTAL R%2\n", "line 3, column 8: unknown command 'H'"},
        {"9 @15Q0L%2\n\n9 A\n  ;TOTAL R%2\n", "line 3, column 3: a note before any octave"},
        {"9 @15Q0L%2\n\n9 O4A\n  ;TOTAL R%2\n", "line 3, column 5: a note before any volume"},
        {"9 @15Q0L%2\n\n9 V16O4A\n  ;TOTAL R%2\n", "line 3, column 4: the number 16 is outside 0-15"},
        {"9 @15Q0L%2\n\n9 V1O9A\n  ;TOTAL R%2\n", "line 3, column 6: the number 9 is outside 0-8"},
        {"9 @15Q0L%2\n\n9 y1,3V1O4A\n  ;TOTAL R%2\n", "line 3, column 4: register 0, 2 or 3 is expected"},
        {"9 @15Q0L%2\n\n9 y0,31V1O4A\n  ;TOTAL R%2\n", "line 3, column 6: the number 31 is outside 32-47"},
        {"9 @15Q0L%2\n\n9 R\n  ;TOTAL R%2\n", "line 3, column 4: a rest has its length: '%' is expected"},
        {"9 @15Q0L%2\n\n9 V1O4A%x\n  ;TOTAL R%2\n", "line 3, column 9: a number is expected"},
        {"9 @15Q0L%2\n\n9 V1@\\3\n  ;TOTAL R%0\n", "line 3, column 8: a detune without its note"},
        {"9 @15Q0L%2\n\n9 V1O4AR%2\n  ;TOTAL R%5\n", "line 4: channel 9 adds up to 4 ticks, not its total 5"},
        {"9 @15Q0L%2\n\n9 V1O4A\n", "line 3: the total of every channel is expected at the end"},
        {"9 @15Q0L%2\n\n1 V1O4A\n  ;TOTAL R%2\n", "line 3, column 1: a body line of a declared channel is expected"},
        {"9 @15Q0L%2\n\n9 V1O4A\n  ;TOTAL R%2\n9 A\n", "line 5: only totals may follow a total"},
        {"9 @15Q0L%2\n\n9 V1O4A\r\r\n  ;TOTAL R%2\n", "line 3: a stray control character"},
        {"9 @15Q0L%2\n\n9V1O4A\n  ;TOTAL R%2\n", "line 3, column 2: a space is expected after the channel letter"},
        {"9 @15Q0L%2\n\n9 V1O4A\n  ;TOTAL R%2 \n", "line 4, column 13: the line should end here"},
        // An unknown command is quoted whole when it is a character, as \xNN when it is a control
        // character or no character at all (a full-width letter was once quoted by its first byte).
        {"9 @15Q0L%2\n\n9 V15O4\xEF\xBC\xA3\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\xEF\xBC\xA3'"},
        {"9 @15Q0L%2\n\n9 V15O4\xC3\xA9\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\xC3\xA9'"},
        {"9 @15Q0L%2\n\n9 V15O4\x1B[31m\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\\x1B'"},
        {"9 @15Q0L%2\n\n9 V15O4\x7F\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\\x7F'"},
        {"9 @15Q0L%2\n\n9 V15O4\x80" "Z\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\\x80'"},
        {"9 @15Q0L%2\n\n9 V15O4\xE3\x81\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\\xE3'"},
        {"9 @15Q0L%2\n\n9 V15O4\xED\xA0\x80\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\\xED'"},
        // Tempo and ties.
        {"9 @15Q0L%2\n\n9 T74V1O4A\n  ;TOTAL R%2\n", "line 3, column 4: the number 74 is outside 75-320"},
        {"1 L%2\n2 L%2\n\n1 T120V1O4A\n2 T121V1O4A\n  ;TOTAL R%2\n  ;TOTAL R%2\n",
         "line 5, column 3: the tempo 121 differs from the text's 120; a text has one tempo"},
        {"9 @15Q0L%2\n\n9 &V1O4A\n  ;TOTAL R%2\n", "line 3, column 3: a tie follows a note"},
        {"9 @15Q0L%2\n\n9 V1O4AR%2&A\n  ;TOTAL R%6\n", "line 3, column 11: a tie follows a note"},
        {"9 @15Q0L%2\n\n9 V1O4A&&A\n  ;TOTAL R%4\n", "line 3, column 9: a tie follows a note"},
        {"9 @15Q0L%2\n\n9 V1O4A&R%2\n  ;TOTAL R%4\n", "line 3, column 9: a tie joins two notes, not a rest"},
        {"9 @15Q0L%2\n\n9 V1O4A&\n  ;TOTAL R%2\n", "line 4: channel 9 ends on a tie"},
        // A byte order mark before the text is passed over; anywhere else it is no command.
        {"\xEF\xBB\xBF" "9 @15Q0L%2\r\n\r\n9 V1O4A\r\n  ;TOTAL R%2\r\n", ""},
        {"9 @15Q0L%2\n\n9 V1O4A\xEF\xBB\xBF\n  ;TOTAL R%2\n", "line 3, column 8: unknown command '\xEF\xBB\xBF'"},
        // Speech texts: wave definitions after the headers, "@W" on SCC channels, "@N" on PSG ones.
        {"4 @00L%1\n@W0=0000000000000000000000000000000000000000000000000000000000000000\n@W2=7F807F807F807F807F807F807F807F807F807F807F807F807F807F807F807F80\n\n  ;TOTAL R%0\n",
         "line 3, column 3: wave 2 is defined where wave 1 is next; waves are numbered 0, 1, 2 in order"},
        {"4 @00L%1\n@W0=000000000000000000000000000000000000000000000000000000000000000\n\n  ;TOTAL R%0\n", "line 2, column 68: a wave definition is '@Wn=' and 64 hexadecimal digits (0-9, A-F)"},
        {"4 @00L%1\n@W0=000000000000000000000000000000000000000000000000000000000000000f\n\n  ;TOTAL R%0\n", "line 2, column 68: a wave definition is '@Wn=' and 64 hexadecimal digits (0-9, A-F)"},
        {"4 @00L%1\n@W0=00000000000000000000000000000000000000000000000000000000000000000\n\n  ;TOTAL R%0\n", "line 2, column 69: the line should end here"},
        {"4 @00L%1\n@W0:0000000000000000000000000000000000000000000000000000000000000000\n\n  ;TOTAL R%0\n", "line 2, column 4: a wave definition is '@Wn=' and 64 hexadecimal digits (0-9, A-F)"},
        {"4 @00L%1\n@W0=7F807F807F807F807F807F807F807F807F807F807F807F807F807F807F807F80\n1 L%1\n\n  ;TOTAL R%0\n", "line 3, column 1: a wave definition is '@Wn=' and 64 hexadecimal digits (0-9, A-F)"},
        {"4 @00L%1\n@W0=7F807F807F807F807F807F807F807F807F807F807F807F807F807F807F807F80\n\n4 T75V15@W1O4A\n  ;TOTAL R%1\n", "line 4, column 9: wave 1 is not defined (1 waves are)"},
        {"4 @00L%1\n\n4 T75V15@W36000O4A\n  ;TOTAL R%1\n", "line 3, column 11: the number 36000 is outside 0-35999"},
        {"1 L%1\n@W0=7F807F807F807F807F807F807F807F807F807F807F807F807F807F807F807F80\n\n1 V15@W0O4A\n  ;TOTAL R%1\n", "line 4, column 6: this command belongs to a channel of the SCC"},
        {"4 @00L%1\n\n4 V15@N3O4A\n  ;TOTAL R%1\n", "line 3, column 6: this command belongs to a channel of the PSG"},
        {"1 L%1\n\n1 V15@N32O4A\n  ;TOTAL R%1\n", "line 3, column 8: the number 32 is outside 0-31"},
    };
    for (const Case& c : cases) {
        MmlScore score;
        EXPECT_EQ(texts::ErrorText(ReadMml(c.text, score)), c.message) << c.text;
    }
}

// Blanks a person puts between commands of a body line read as if they were not there; one that
// parts a command from its number or length is refused where it stands, never read as something else.
TEST(ReadMml, BlanksBetweenCommandsAreSkipped) {
    // The channel's default length is 2, and wave 0 is defined so that a body may choose it with
    // @W0.
    const std::string header = "4 @00L%2\n@W0=" + std::string(64, '0') + "\n\n";
    struct Case {
        std::string edited, converted;  // the same body with and without blanks
    } cases[] = {
        {"4 V15 O4 A R%2\n", "4 V15O4AR%2\n"},
        {"4  V15\tO4A  \t\n", "4 V15O4A\n"},
        {"4\tV15O4A%1 & A%1\n", "4 V15O4A%1&A%1\n"},
        {"4 T75 @W0 @\\-8 V15 O4 A\n", "4 T75@W0@\\-8V15O4A\n"},
        {"4 V15O4A \n4  R%2 \n", "4 V15O4A\n4 R%2\n"},
    };
    for (const Case& c : cases) {
        MmlScore edited, converted;
        // Each body holds 2 ticks of notes, either one A of the default length or two of 1, and
        // the bodies with R%2 add 2 more. The search runs on the edited body, so a new case has to
        // keep R%2 unbroken there and fit one of these two sums.
        const std::string total = "  ;TOTAL R%" + std::string(c.edited.find("R%2") != std::string::npos ? "4" : "2") + "\n";
        ASSERT_EQ(texts::ErrorText(ReadMml(header + c.converted + total, converted)), "") << c.converted;
        ASSERT_EQ(texts::ErrorText(ReadMml(header + c.edited + total, edited)), "") << c.edited;
        ASSERT_EQ(edited.channels.size(), 1u) << c.edited;
        EXPECT_EQ(edited.tempo, converted.tempo) << c.edited;
        const std::vector<MmlEvent>& a = edited.channels[0].events;
        const std::vector<MmlEvent>& b = converted.channels[0].events;
        // Must stop the test on a difference, since the loop indexes both lists by the size of the
        // first.
        ASSERT_EQ(a.size(), b.size()) << c.edited;
        for (size_t i = 0; i < a.size(); ++i) {
            // Gathers an event into a tuple so that one comparison covers it. A field added to
            // MmlEvent has to be added here too, or a difference in it would go unnoticed.
            const auto fields = [](const MmlEvent& e) {
                return std::tuple(e.start, e.ticks, e.detune, e.note, e.wave, e.volume, e.noise, e.rest, e.detuned, e.tied,
                                  e.registers[0], e.registers[1], e.registers[2]);
            };
            EXPECT_EQ(fields(a[i]), fields(b[i])) << c.edited << " event " << i;
        }
    }

    // Inside a command a blank is no blank to skip, and the line ends where a person would not
    // break it: header and total lines stay as the converter writes them.
    const struct {
        // The column tells how far the reading got. In "V1 5" the volume is already complete, so
        // the blank is skipped and the 5 after it is refused as a command, at column 6. In "R% 2"
        // the number is still due, so the blank itself is the fault, at column 10.
        const char* text;
        const char* message;
    } refused[] = {
        {"9 @15Q0L%2\n\n9 V1 5O4A\n  ;TOTAL R%2\n", "line 3, column 6: unknown command '5'"},
        {"9 @15Q0L%2\n\n9 V1O4A %1\n  ;TOTAL R%1\n", "line 3, column 9: unknown command '%'"},
        {"9 @15Q0L%2\n\n9 V1O4C +\n  ;TOTAL R%2\n", "line 3, column 9: unknown command '+'"},
        {"9 @15Q0L%2\n\n9 V1O4AR% 2\n  ;TOTAL R%4\n", "line 3, column 10: a number is expected"},
        {"9 @15Q0L%2\n\n9 y0, 37V1O4A\n  ;TOTAL R%2\n", "line 3, column 6: a number is expected"},
        {"9 @15Q0L%2\n\n9 V1O 4A\n  ;TOTAL R%2\n", "line 3, column 6: a number is expected"},
        {"9 @15Q0L%2\n\n9 V1@\\ 3O4A\n  ;TOTAL R%2\n", "line 3, column 7: a number is expected"},
        {"9 @15Q0L%2 \n\n9 V1O4A\n  ;TOTAL R%2\n", "line 1, column 11: the line should end here"},
        {" 9 @15Q0L%2\n\n9 V1O4A\n  ;TOTAL R%2\n", "line 1, column 1: a channel letter is expected"},
        {"9 @15Q0L%2\n\n 9 V1O4A\n  ;TOTAL R%2\n", "line 3, column 1: a body line of a declared channel is expected"},
        {"9 @15Q0L%2\n\n9 V1O4A\n  ;TOTAL R%2 \n", "line 4, column 13: the line should end here"},
    };
    for (const auto& c : refused) {
        MmlScore score;
        EXPECT_EQ(texts::ErrorText(ReadMml(c.text, score)), c.message) << c.text;
    }
}

TEST(ReadMml, AChannelPastTheLimitStopsTheReadingThere) {
    // Six notes of 2 ticks: 12 ticks in all.
    const char* text = "9 @15Q0L%2\n\n9 V1O4AAA\n9 AAA\n  ;TOTAL R%12\n";
    struct Case {
        int64_t limit;
        // Drives two checks: the fault kind, by which a caller can tell this refusal from others
        // without reading the message, and the state of the score.
        bool tooLong;
        const char* message;
    } cases[] = {
        {12, false, ""},
        {11, true, "line 4: channel 9 lasts longer than 11 ticks"},
        {5, true, "line 3: channel 9 lasts longer than 5 ticks"},
    };
    for (const Case& c : cases) {
        MmlScore score;
        // The other tests leave out the third argument and so read with the default limit.
        const MmlError error = ReadMml(text, score, c.limit);
        EXPECT_EQ(texts::ErrorText(error), c.message) << c.limit;
        EXPECT_EQ(error.fault == MmlFault::ChannelTooLong, c.tooLong) << c.limit;
        // A refused reading leaves no channels behind, not even the notes that were still within
        // the limit, so a caller cannot take the beginning of a track for the whole.
        EXPECT_EQ(score.channels.empty(), c.tooLong) << c.limit;
    }
}

}  // namespace
}  // namespace voxtrope::playback
