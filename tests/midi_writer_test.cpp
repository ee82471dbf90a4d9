// The MIDI file of a score, read back by a small reader of its own here (Standard MIDI Files 1.0:
// chunks, variable-length delta times, running status, meta and channel messages) and compared as
// text: the header and tracks, the tempo, notes at the player's ticks, rests, ties, velocity, and
// the bend range set by RPN 0 before the bends of fine pitch.
//
// Expected bends are worked out by hand from the chips' formulas (as in timeline_test.cpp), with
// key = 69 + 12 · log2(f / 440) and a bend of 8192 / 12 steps a semitone:
//   FM  O4A @\64: F 294, block 4 → 294 · 2^4 · (3,579,545 / 72) / 2^19 = 446.06 Hz → key 69 +0.2368 → +162
//   FM  O4A @\20: F 291 → 441.51 Hz → +0.0592 → +40;  @\-8: F 289 → 438.47 Hz → −0.0602 → −41
//   FM  O5C @\128 (half a semitone up): F 355, block 4 → 538.61 Hz → 72.5008 → key 73, −0.4992 → −341
//   PSG @\8: TP round(254.229 + 1) = 255 → 111,860.78 / 255 = 438.67 Hz → −0.0524 → −36
//   PSG @\-325: TP 214 → 522.71 Hz → 71.9822 → key 72 (whatever note name the text gives), −12
//   PSG @\-332: TP 213 → 525.17 Hz → 72.0633 → +43 from key 72
//   SCC @\-325: P 214 → 111,860.78 / 215 = 520.28 Hz → 71.9015 → key 72, −67
//   SCC @\8: P 255 → 436.96 Hz → −82
// A tie two semitones up bends 2 · 8192 / 12 = +1365; twelve up is the top of the range, +8191.
#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

#include "error_printing.h"
#include "midi_writer.h"
#include "mml_reader.h"
#include "score_file.h"

namespace voxtrope::playback {
namespace {

constexpr const char* kFm = "9 @15Q0L%2";
constexpr const char* kPsg = "1 L%2";
constexpr const char* kScc = "4 @00L%2";

std::string ChannelText(const char* header, const std::string& body, int64_t total) {
    return std::string(header) + "\r\n\r\n" + header[0] + " " + body + "\r\n  ;TOTAL R%" + std::to_string(total) +
           "\r\n";
}

MmlScore Score(const std::string& text) {
    MmlScore score;
    EXPECT_EQ(texts::ErrorText(ReadMml(text, score)), "") << text;
    return score;
}

// A file read back: its header's numbers and each track's events as text ("0 on 69/127" at MIDI
// tick 0: note 69 on at velocity 127; "300 bend +1365": pitch bend 1365 steps above the centre).
struct MidiFile {
    int format = -1, trackCount = -1, division = -1;
    std::vector<std::vector<std::string>> tracks;  // every event, "TICK WHAT"
    std::vector<std::vector<int>> channels;        // the MIDI channel of each channel message
    std::string fault;                             // why the bytes are no Standard MIDI File
};

class Reader {
public:
    explicit Reader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    bool has(size_t count) const { return bytes_.size() - at_ >= count; }
    uint32_t number(int count) {
        uint32_t value = 0;
        for (int k = 0; k < count; ++k) value = value << 8 | bytes_[at_++];
        return value;
    }
    std::string text(size_t count) {
        const auto from = bytes_.begin() + static_cast<std::ptrdiff_t>(at_);
        at_ += count;
        return std::string(from, from + static_cast<std::ptrdiff_t>(count));
    }
    // A variable-length quantity of at most four bytes; false if it runs on or past the end.
    bool quantity(uint32_t& value) {
        value = 0;
        for (int k = 0; k < 4 && has(1); ++k) {
            const uint8_t byte = bytes_[at_++];
            value = value << 7 | (byte & 0x7F);
            if ((byte & 0x80) == 0) return true;
        }
        return false;
    }
    size_t at() const { return at_; }

private:
    const std::vector<uint8_t>& bytes_;
    size_t at_ = 0;
};

MidiFile Fail(MidiFile& file, const char* fault) {
    file.fault = fault;
    return file;
}

MidiFile ReadMidi(const std::vector<uint8_t>& bytes) {
    MidiFile file;
    Reader in(bytes);
    if (!in.has(14) || in.text(4) != "MThd" || in.number(4) != 6) return Fail(file, "no header chunk");
    file.format = static_cast<int>(in.number(2));
    file.trackCount = static_cast<int>(in.number(2));
    file.division = static_cast<int>(in.number(2));
    while (in.has(1)) {
        if (!in.has(8) || in.text(4) != "MTrk") return Fail(file, "no track chunk");
        const uint32_t length = in.number(4);
        if (!in.has(length)) return Fail(file, "a track past the end");
        const size_t end = in.at() + length;
        std::vector<std::string>& events = file.tracks.emplace_back();
        std::vector<int>& channels = file.channels.emplace_back();
        uint64_t tick = 0;
        int status = 0;
        bool ended = false;
        while (in.at() < end) {
            if (ended) return Fail(file, "events after the end of track");
            uint32_t delta = 0;
            if (!in.quantity(delta) || in.at() >= end) return Fail(file, "a delta time runs on");
            tick += delta;
            std::string what = std::to_string(tick) + " ";
            if (bytes[in.at()] & 0x80) status = static_cast<int>(in.number(1));  // else running status
            if (status == 0xFF) {
                const int type = static_cast<int>(in.number(1));
                uint32_t size = 0;
                if (!in.quantity(size) || in.at() + size > end) return Fail(file, "a meta event runs on");
                const std::string data = in.text(size);
                if (type == 0x51 && size == 3) {
                    const auto byte = [&data](int k) { return static_cast<uint8_t>(data[static_cast<size_t>(k)]); };
                    what += "tempo " + std::to_string(byte(0) << 16 | byte(1) << 8 | byte(2));
                } else if (type == 0x03) {
                    what += "name " + data;
                } else if (type == 0x2F && size == 0) {
                    what += "end";
                    ended = true;
                } else {
                    what += "meta " + std::to_string(type);
                }
            } else {
                const int kind = status & 0xF0;
                const int size = kind == 0xC0 || kind == 0xD0 ? 1 : 2;
                if (status < 0x80 || status >= 0xF0 || in.at() + size > end) return Fail(file, "no channel message");
                const int a = static_cast<int>(in.number(1));
                const int b = size == 2 ? static_cast<int>(in.number(1)) : 0;
                if (a > 127 || b > 127) return Fail(file, "a data byte over 127");
                channels.push_back(status & 0x0F);
                switch (kind) {
                    case 0x80: what += "off " + std::to_string(a); break;
                    case 0x90:  // velocity 0 is a note-off
                        what += b == 0 ? "off " + std::to_string(a) : "on " + std::to_string(a) + "/" + std::to_string(b);
                        break;
                    case 0xB0: what += "cc " + std::to_string(a) + " " + std::to_string(b); break;
                    case 0xC0: what += "program " + std::to_string(a); break;
                    case 0xE0: {
                        const int bend = (b << 7 | a) - 8192;
                        what += std::string("bend ") + (bend >= 0 ? "+" : "") + std::to_string(bend);
                        break;
                    }
                    default: what += "message " + std::to_string(status); break;
                }
            }
            events.push_back(what);
        }
        if (!ended) return Fail(file, "a track without its end");
    }
    return file;
}

MidiFile Encode(const MmlScore& score, int tempo) {
    PlaybackError error;
    const std::vector<uint8_t> bytes = EncodeMidi(score, tempo, error);
    EXPECT_FALSE(error) << texts::ErrorText(error);
    MidiFile file = ReadMidi(bytes);
    EXPECT_EQ(file.fault, "");
    return file;
}

// The notes and bends of a track, in order, joined by ", ".
std::string Notes(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& event : events) {
        const std::string what = event.substr(event.find(' ') + 1);
        if (what.rfind("on ", 0) != 0 && what.rfind("off ", 0) != 0 && what.rfind("bend ", 0) != 0) continue;
        if (!text.empty()) text += ", ";
        text += event;
    }
    return text;
}

// The events of a track's start before its first note or bend.
std::string Opening(const std::vector<std::string>& events) {
    std::string text;
    for (const std::string& event : events) {
        const std::string what = event.substr(event.find(' ') + 1);
        if (what.rfind("on ", 0) == 0 || what.rfind("off ", 0) == 0 || what.rfind("bend ", 0) == 0) break;
        if (!text.empty()) text += ", ";
        text += event;
    }
    return text;
}

struct Row {
    const char* header;
    const char* body;
    int total;
    int tempo;
    const char* notes;  // the channel's notes and bends, in MIDI ticks (a player tick is `tempo` of them)
};

void CheckRows(const Row* rows, size_t count) {
    for (size_t i = 0; i < count; ++i) {
        const Row& row = rows[i];
        const std::string text = ChannelText(row.header, row.body, row.total);
        const MidiFile file = Encode(Score(text), row.tempo);
        ASSERT_EQ(file.tracks.size(), 2u) << text;
        EXPECT_EQ(Notes(file.tracks[1]), row.notes) << text << " at tempo " << row.tempo;
    }
}

TEST(MidiWriter, AHeaderATempoTrackAndATrackPerChannel) {
    // All thirteen channels, one note each: MIDI channels 0-8 and 10-14 (9, the tenth, is the drums).
    std::string headers, bodies, totals;
    for (const char letter : std::string("123456789abcd")) {
        const std::string header = letter <= '3' ? "L" : letter <= '8' ? "@00L" : "@15Q0L";
        headers += std::string(1, letter) + " " + header + "%2\r\n";
        bodies += std::string(1, letter) + " V15O4A\r\n";
        totals += "  ;TOTAL R%2\r\n";
    }
    const MidiFile file = Encode(Score(headers + "\r\n" + bodies + totals), 120);
    EXPECT_EQ(file.format, 1);
    EXPECT_EQ(file.trackCount, 14);
    EXPECT_EQ(file.division, 3600);
    ASSERT_EQ(file.tracks.size(), 14u);
    // 2 MML ticks at 120: 1.25 player ticks, 2 rounded up, 240 MIDI ticks.
    EXPECT_EQ(file.tracks[0], (std::vector<std::string>{"0 tempo 500000", "240 end"}));
    EXPECT_TRUE(file.channels[0].empty());
    const char* names[] = {"1 PSG", "2 PSG", "3 PSG", "4 SCC", "5 SCC", "6 SCC", "7 SCC",
                           "8 SCC", "9 FM",  "a FM",  "b FM",  "c FM",  "d FM"};
    const int programs[] = {80, 80, 80, 79, 79, 79, 79, 79, 54, 54, 54, 54, 54};
    const int channels[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 12, 13};
    for (size_t k = 0; k < 13; ++k) {
        const std::vector<std::string>& track = file.tracks[k + 1];
        EXPECT_EQ(Opening(track), std::string("0 name ") + names[k] + ", 0 program " + std::to_string(programs[k]))
            << k;
        EXPECT_EQ(Notes(track), "0 on 69/127, 240 off 69") << k;
        EXPECT_EQ(track.back(), "240 end") << k;
        for (const int channel : file.channels[k + 1]) EXPECT_EQ(channel, channels[k]) << k;
    }
}

// The tempo meta event holds a quarter note in µs at the tempo the text plays at, rounded where
// 60,000,000 / tempo is no whole number; the track's times stay whole player ticks.
TEST(MidiWriter, TheTempoInMicrosecondsAQuarter) {
    const struct {
        int tempo;
        const char* track;
    } cases[] = {
        {120, "0 tempo 500000"},
        {75, "0 tempo 800000"},
        {77, "0 tempo 779221"},  // 779,220.78
        {320, "0 tempo 187500"},
    };
    for (const auto& c : cases) {
        const MidiFile file = Encode(Score(ChannelText(kFm, "V15O4A%48", 48)), c.tempo);
        ASSERT_EQ(file.tracks.size(), 2u);
        EXPECT_EQ(file.tracks[0].front(), c.track);
    }
    // A beat at 77 lasts 48 · 75 / 77 = 46.75 player ticks, rounded up to 47: 47 · 77 MIDI ticks.
    EXPECT_EQ(Notes(Encode(Score(ChannelText(kFm, "V15O4A%48", 48)), 77).tracks[1]), "0 on 69/127, 3619 off 69");
}

// A note sounds from the player tick its event lands on (MML tick · 75 / tempo, rounded down) to
// the next event's; a rest ends it; the last note ends with the channel's timeline, its total
// rounded up.
TEST(MidiWriter, NotesSoundAtThePlayersTicks) {
    const Row rows[] = {
        // Tempo 100: starts 0, 3, 6, 9 → player ticks 0, 2, 4, 6 (× 100); pins rounding to nearest.
        {kFm, "V15O4A%3B%3C%3R%4", 13, 100,
         "0 on 69/127, 200 off 69, 200 on 71/127, 400 off 71, 400 on 60/127, 600 off 60"},
        // Tempo 120: starts 0, 1, 2, 5 → 0, 0, 1, 3. A, landing on B's tick, is never heard.
        {kFm, "V15O4A%1B%1C%3R%2", 7, 120, "0 on 71/127, 120 off 71, 120 on 60/127, 360 off 60"},
        // Rests: before the first note, after a note, after a rest (at 75 a player tick is an MML tick).
        {kFm, "R%2V15O4A%2R%2R%2B%2", 10, 75, "150 on 69/127, 300 off 69, 600 on 71/127, 750 off 71"},
        // The same key again without a tie is a new note.
        {kPsg, "V15O4A%2A%2", 4, 75, "0 on 69/127, 150 off 69, 150 on 69/127, 300 off 69"},
        // The last note lasts to the total rounded up: 5 · 75 / 100 = 3.75 → 4.
        {kScc, "V15O4A%5", 5, 100, "0 on 69/127, 400 off 69"},
        // A rest landing on the next note's tick still ends the note before.
        {kFm, "V15O4A%2R%1B%3", 6, 120, "0 on 69/127, 120 off 69, 120 on 71/127, 480 off 71"},
        // Velocity: 3 dB a V step from 127, halving every four.
        {kFm, "V15O4AV11AV7AV3AV0A", 10, 75,
         "0 on 69/127, 150 off 69, 150 on 69/64, 300 off 69, 300 on 69/32, 450 off 69, 450 on 69/16, 600 off 69, "
         "600 on 69/10, 750 off 69"},
    };
    CheckRows(rows, std::size(rows));
}

// A tie goes on with the key held: no new note for the same key, a bend for another within the
// range, a new note beyond it; the velocity stays the first event's. The key of a sung note tied
// over its pieces is the pitch it dwells on (half its heard time on either side), so a scoop or a
// fall at its ends is a bend, not the key.
TEST(MidiWriter, TiesHoldTheKey) {
    const Row rows[] = {
        {kFm, "V15O4A%4&A%4", 8, 75, "0 on 69/127, 600 off 69"},
        {kFm, "V15O4A%4&V9A%4", 8, 75, "0 on 69/127, 600 off 69"},
        {kFm, "V15O4A%2&B%2&A%2", 6, 75, "0 on 69/127, 150 bend +1365, 300 bend +0, 450 off 69"},
        // Twelve semitones is the top of the range; 24 starts a new key.
        {kPsg, "V15O4A%2&O5A%2", 4, 75, "0 on 69/127, 150 bend +8191, 300 off 69"},
        {kPsg, "V15O4A%2&O6A%2", 4, 75, "0 on 69/127, 150 off 69, 150 on 93/127, 300 off 93"},
        // A tie to a note that is never heard (B, on C's tick at 120) joins C to B, not to A: C is
        // a new note, not a bend of A.
        {kFm, "V15O4A%2B%1&C%3", 6, 120, "0 on 69/127, 120 off 69, 120 on 60/127, 480 off 60"},
        // A tied note never heard in between leaves the tie to A; the sung note dwells on C (three
        // player ticks of four), so C is its key and A the bend it starts on.
        {kFm, "V15O4A%2&B%1&C%3", 6, 120, "0 bend +6144, 0 on 60/127, 120 bend +0, 480 off 60"},
        // A scoop up into the note: keyed at the note, bent up from below (a semitone on the FM's
        // F-number grid).
        {kFm, "V15@\\-256O4A%1&@\\0A%6", 7, 75, "0 bend -671, 0 on 69/127, 75 bend +0, 525 off 69"},
        // A rest after a tie ends the note.
        {kScc, "V15O4A%2&A%2R%2A%2", 8, 75, "0 on 69/127, 300 off 69, 450 on 69/127, 600 off 69"},
    };
    CheckRows(rows, std::size(rows));
}

// A note with fine pitch sounds at the key nearest the frequency the chip plays (FM: its
// F-number; PSG, SCC: its period, whatever its note name) and bends the rest of the way; a tie
// with a new fine pitch is a new bend; a plain note after a bent one brings the bend back first.
TEST(MidiWriter, FinePitchIsTheNearestKeyAndABend) {
    const Row rows[] = {
        {kFm, "V15@\\64O4A%2", 2, 75, "0 bend +162, 0 on 69/127, 150 off 69"},
        {kFm, "V15@\\0O4A%2", 2, 75, "0 on 69/127, 150 off 69"},
        {kFm, "V15@\\128O5C%2", 2, 75, "0 bend -341, 0 on 73/127, 150 off 73"},
        {kFm, "V15@\\0O4A%2&@\\20A%2&@\\-8A%2", 6, 75, "0 on 69/127, 150 bend +40, 300 bend -41, 450 off 69"},
        {kFm, "V15@\\64O4A%2B%2", 4, 75,
         "0 bend +162, 0 on 69/127, 150 off 69, 150 bend +0, 150 on 71/127, 300 off 71"},
        {kPsg, "V15@\\8O4A%2", 2, 75, "0 bend -36, 0 on 69/127, 150 off 69"},
        {kPsg, "V15@\\-325O4A%2", 2, 75, "0 bend -12, 0 on 72/127, 150 off 72"},
        {kPsg, "V15@\\-325O4A%2&@\\-332A%2", 4, 75, "0 bend -12, 0 on 72/127, 150 bend +43, 300 off 72"},
        {kScc, "V15@\\-325O4A%2", 2, 75, "0 bend -67, 0 on 72/127, 150 off 72"},
        {kScc, "V15@\\8O4A%2", 2, 75, "0 bend -82, 0 on 69/127, 150 off 69"},
    };
    CheckRows(rows, std::size(rows));
}

// RPN 0 sets the range to 12 semitones at the start of a track that has fine pitch or ties, before
// any bend; a track of plain notes sets nothing.
TEST(MidiWriter, TracksThatMayBendSetTheRangeFirst) {
    const std::string rpn = ", 0 cc 101 0, 0 cc 100 0, 0 cc 6 12, 0 cc 38 0, 0 cc 101 127, 0 cc 100 127";
    const struct {
        const char* header;
        const char* body;
        int total;
        std::string opening;
    } cases[] = {
        {kFm, "V15O4A%2B%2", 4, "0 name 9 FM, 0 program 54"},
        {kFm, "V15@\\64O4A%2B%2", 4, "0 name 9 FM, 0 program 54" + rpn},
        {kPsg, "V15O4A%2R%2B%2&A%2", 8, "0 name 1 PSG, 0 program 80" + rpn},
        {kScc, "V15@\\-325O4A%2", 2, "0 name 4 SCC, 0 program 79" + rpn},
    };
    for (const auto& c : cases) {
        const MidiFile file = Encode(Score(ChannelText(c.header, c.body, c.total)), 120);
        ASSERT_EQ(file.tracks.size(), 2u);
        EXPECT_EQ(Opening(file.tracks[1]), c.opening) << c.body;
    }
}

// Times stay within a variable-length quantity for the longest score (an hour at the fastest
// tempo: 69,120,000 MIDI ticks in one delta); past the hour the file is refused.
TEST(MidiWriter, AnHourFitsItsDeltaTimesAndLongerIsRefused) {
    const int64_t hour = LongestScoreTicks(320);  // 921,600 MML ticks
    EXPECT_EQ(Notes(Encode(Score(ChannelText(kFm, "V15O4A%" + std::to_string(hour), hour)), 320).tracks[1]),
              "0 on 69/127, 69120000 off 69");
    PlaybackError error;
    const MmlScore longer = Score(ChannelText(kFm, "V15O4A%" + std::to_string(hour + 1), hour + 1));
    EXPECT_TRUE(EncodeMidi(longer, 320, error).empty());
    EXPECT_EQ(error, PlaybackError(PlaybackProblem::ScoreTooLong));
}

// The file's size is bounded by the text's events: at most 15 bytes an event and 60 a track, here
// for the most a note can cost (a new key and a new bend each, four-byte delta times) in three
// channels of the longest score.
TEST(MidiWriter, TheFileGrowsAtMostFifteenBytesAnEvent) {
    const int64_t hour = LongestScoreTicks(320);
    const int64_t length = 30000;  // 7031 player ticks at 320: over 2^21 MIDI ticks, four bytes
    std::string text;
    const char* headers[] = {kFm, kPsg, kScc};
    size_t events = 0;
    std::string bodies, totals;
    for (const char* header : headers) {
        text += std::string(header) + "\r\n";
        std::string body;
        int64_t total = 0;
        for (int k = 0; total + length <= hour; ++k, total += length, ++events) {
            const std::string event = k % 3 == 2 ? "R" : k % 3 == 1 ? "V15@\\-300O5A" : "V15@\\64O2A";
            body += event + "%" + std::to_string(length);
        }
        bodies += std::string(1, header[0]) + " " + body + "\r\n";
        totals += "  ;TOTAL R%" + std::to_string(total) + "\r\n";
    }
    const MmlScore score = Score(text + "\r\n" + bodies + totals);
    PlaybackError error;
    const std::vector<uint8_t> bytes = EncodeMidi(score, 320, error);
    ASSERT_FALSE(error);
    EXPECT_EQ(ReadMidi(bytes).fault, "");
    EXPECT_LE(bytes.size(), 15 * events + 60 * (score.channels.size() + 1));
}

}  // namespace
}  // namespace voxtrope::playback
