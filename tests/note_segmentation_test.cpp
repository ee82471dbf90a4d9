// Note segmentation on small made-up frame tracks, one behaviour per row: what makes one note,
// what makes two, and what makes none.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "note_segmentation.h"

namespace voxtrope {
namespace {

// A track of `frames` frames: pitch(t) in semitones (NaN: unvoiced), loudness(t) (steady unless
// told: a tracker's dropout keeps the voice's loudness).
std::vector<NoteFrame> Track(int frames, const std::function<double(int)>& pitch,
                             const std::function<double(int)>& loudness = [](int) { return 1000.0; }) {
    std::vector<NoteFrame> track(frames);
    for (int t = 0; t < frames; ++t) {
        const double p = pitch(t);
        track[t].voiced = !std::isnan(p);
        track[t].pitch = track[t].voiced ? p : 0;
        track[t].loudness = loudness(t);
    }
    return track;
}

constexpr double kNone = NAN;

// A raised-cosine glide from `from` to `to` over frames start..start+length.
double Glide(int t, int start, int length, double from, double to) {
    if (t <= start) return from;
    if (t >= start + length) return to;
    return from + (to - from) * (0.5 - 0.5 * std::cos(M_PI * (t - start) / length));
}

struct Expected {
    int first;     // frame, within ±2
    int pitch;     // rounded semitone
    int end = -1;  // the frame after its last, within ±2; not checked when below 0
};

TEST(SegmentNotes, OneNotePerSungNote) {
    struct Case {
        std::string what;
        std::vector<NoteFrame> track;
        std::vector<Expected> notes;
    } cases[] = {
        {"a held note with vibrato of ±80 cents stays one note",
         Track(90, [](int t) { return t < 10 || t >= 80 ? kNone : 57 + 0.8 * std::sin(2 * M_PI * 5.5 * t / 60); }),
         {{10, 57}}},
        {"a glide of a fourth in 50 ms parts two notes near its middle",
         Track(80, [](int t) { return t < 5 || t >= 75 ? kNone : Glide(t, 40, 3, 57, 62); }), {{5, 57}, {41, 62}}},
        // A legato step is heard where the glide arrives; the note it leaves holds until then.
        {"an octave leap in 100 ms leaves no note in between, and the upper note starts where it arrives",
         Track(80, [](int t) { return t < 5 || t >= 75 ? kNone : Glide(t, 40, 6, 50, 62); }),
         {{5, 50, 46}, {46, 62, 75}}},
        {"a step up sung with a scoop starts the note where the scoop reaches its pitch",
         Track(90, [](int t) { return t < 5 || t >= 85 ? kNone : t < 40 ? 57.0 : Glide(t, 40, 8, 58.6, 60); }),
         {{5, 57, 46}, {46, 60, 85}}},
        // A note starts on its vowel, not on the voiced consonant before it (about 20 dB quieter).
        {"a voiced consonant before the vowel is the start of no note",
         Track(60, [](int t) { return t < 5 || t >= 55 ? kNone : 62.0; }, [](int t) { return t < 14 ? 100.0 : 1000.0; }),
         {{14, 62, 55}}},
        {"a note ends where its voice has faded, not where the tracker loses its pitch",
         Track(90, [](int t) { return t < 5 || t >= 80 ? kNone : 60.0; },
               [](int t) { return t < 50 ? 1000.0 : 1000.0 * std::pow(10.0, -0.1 * (t - 49)); }),
         {{5, 60, 55}}},
        {"a sustained note whose loudness wavers by 8 dB stays one note",
         Track(90, [](int t) { return t < 5 || t >= 85 ? kNone : 60.0; },
               [](int t) { return 1000.0 * std::pow(10.0, -0.4 * (0.5 - 0.5 * std::cos(2 * M_PI * (t - 5) / 12))); }),
         {{5, 60, 85}}},
        {"a faint low murmur in a pause between notes is no note",
         Track(120, [](int t) { return t < 5 || (t >= 40 && t < 50) || (t >= 70 && t < 80) || t >= 115 ? kNone : t < 50 ? 64.0 : t < 70 ? 33.0 : 62.0; },
               [](int t) { return t >= 50 && t < 70 ? 50.0 : 1000.0; }),
         {{5, 64, 40}, {80, 62, 115}}},
        {"a note repeated across a consonant is two notes",
         Track(80, [](int t) { return t < 5 || t >= 75 || (t >= 38 && t < 42) ? kNone : 60.1; },
               [](int t) { return t >= 38 && t < 42 ? 100.0 : 1000.0; }),
         {{5, 60}, {42, 60}}},
        {"a note repeated across a dip in loudness is two notes",
         Track(80, [](int t) { return t < 5 || t >= 75 ? kNone : 60.0; },
               [](int t) { return t >= 38 && t < 41 ? 150.0 : 1000.0; }),
         {{5, 60}, {40, 60}}},
        {"a frame the tracker missed does not part a note",
         Track(60, [](int t) { return t < 5 || t >= 55 || t == 30 ? kNone : 64.0; }), {{5, 64}}},
        {"a frame an octave off does not part a note either",
         Track(60, [](int t) { return t < 5 || t >= 55 ? kNone : t == 30 ? 76.0 : 64.0; }), {{5, 64}}},
        {"a glide the tracker dropped out of still parts only the two notes",
         Track(80, [](int t) { return t < 5 || t >= 75 || t == 40 || t == 41 ? kNone : Glide(t, 39, 4, 55, 59); }),
         {{5, 55}, {40, 59}}},
        {"a fading end that drifts down before the dip stays with its note",
         Track(75, [](int t) { return t < 5 || t >= 72 ? kNone : t < 34 ? 60.0 : t < 43 ? 59.6 - 0.02 * (t - 34) : 58.9; },
               [](int t) { return t < 34 ? 1000.0 : t < 41 ? 1000.0 - 100 * (t - 34) : t < 43 ? 50.0 : 1000.0; }),
         {{5, 60}, {43, 59}}},
        {"a quiet passing sound between two notes is no note",
         Track(70, [](int t) { return t < 5 || t >= 65 ? kNone : t >= 31 && t < 37 ? 64.0 : 60.0; },
               [](int t) { return t >= 31 && t < 37 ? 150.0 : 1000.0; }),
         {{5, 60}, {37, 60}}},
        {"a voiced blip in silence is no note", Track(40, [](int t) { return t == 20 ? 60.0 : kNone; }), {}},
        {"silence is no note", Track(40, [](int) { return kNone; }), {}},
        {"a voice a little flat keeps its note", Track(40, [](int t) { return t < 5 ? kNone : 56.6; }), {{5, 57}}},
        // The frame file allows loudness on any scale, 0 throughout among them: no dip there.
        {"ten seconds of one pitch at loudness 0 are one note",
         Track(600, [](int) { return 57.0; }, [](int) { return 0.0; }), {{0, 57}}},
    };
    for (const Case& c : cases) {
        const std::vector<SungNote> notes = SegmentNotes(c.track);
        EXPECT_EQ(notes.size(), c.notes.size()) << c.what;
        if (notes.size() != c.notes.size()) continue;
        for (size_t i = 0; i < notes.size(); ++i) {
            EXPECT_NEAR(notes[i].first, c.notes[i].first, 2) << c.what << ", note " << i;
            EXPECT_EQ(std::lround(notes[i].pitch), c.notes[i].pitch) << c.what << ", note " << i;
            EXPECT_GE(notes[i].frames, 1) << c.what;
            if (c.notes[i].end >= 0) {
                EXPECT_NEAR(notes[i].first + notes[i].frames, c.notes[i].end, 2) << c.what << ", note " << i;
            }
            if (i > 0) {
                EXPECT_GE(notes[i].first, notes[i - 1].first + notes[i - 1].frames) << c.what;
            }
        }
    }
}

// Frames from any file: no pitch is too wild, no track too long for the model's bounds.
TEST(SegmentNotes, AnyPitchesAtAll) {
    const std::vector<NoteFrame> wild =
        Track(18000, [](int t) { return t % 7 == 0 ? kNone : t % 5 == 0 ? -3.0 : t % 3 == 0 ? 1e6 : (t * 37) % 150; });
    const std::vector<SungNote> notes = SegmentNotes(wild);
    int32_t end = 0;
    for (const SungNote& n : notes) {
        EXPECT_GE(n.first, end);
        end = n.first + n.frames;
    }
    EXPECT_LE(end, 18000);
}

}  // namespace
}  // namespace voxtrope
