// The note scorer of the accuracy tests and the real-material bench on small hand-made lists
// whose counts are known.
#include <gtest/gtest.h>

#include <vector>

#include "note_scoring.h"

namespace voxtrope::test {
namespace {

// One row of the table: two note lists, the rules to score them by and the number of pairs
// expected; the text names the row when a check fails.
struct Case {
    const char* what;
    std::vector<ScoredNote> truth, estimate;
    NoteRules rules;
    int matched;
};

NoteRules Rules(double onsetTolerance, bool pitch, bool offsets) { return {onsetTolerance, pitch, offsets}; }

TEST(NoteScoringTest, CountsMatchesAsMelodyTranscriptionDoes) {
    const NoteRules notes = Rules(0.05, true, false), withOffsets = Rules(0.05, true, true);
    // Rows at the very limit rely on the scorer's small margin: 1.05 - 1.0 comes out slightly
    // above 0.05 in floating point, yet has to count.
    const Case cases[] = {
        {"the same note", {{1.0, 2.0, 60}}, {{1.0, 2.0, 60}}, notes, 1},
        {"onset 50 ms late counts", {{1.0, 2.0, 60}}, {{1.05, 2.0, 60}}, notes, 1},
        {"onset 60 ms early does not", {{1.0, 2.0, 60}}, {{0.94, 2.0, 60}}, notes, 0},
        {"onset 60 ms early counts at 100 ms", {{1.0, 2.0, 60}}, {{0.94, 2.0, 60}}, Rules(0.1, true, false), 1},
        {"a semitone low does not", {{1.0, 2.0, 60}}, {{1.0, 2.0, 59}}, notes, 0},
        {"a semitone low counts without the pitch", {{1.0, 2.0, 60}}, {{1.0, 2.0, 59}}, Rules(0.05, false, false), 1},
        {"half a semitone counts", {{1.0, 2.0, 60}}, {{1.0, 2.0, 60.5}}, notes, 1},
        {"offset within 20 % of a 1 s note", {{1.0, 2.0, 60}}, {{1.0, 2.2, 60}}, withOffsets, 1},
        {"offset 25 % late does not", {{1.0, 2.0, 60}}, {{1.0, 2.25, 60}}, withOffsets, 0},
        {"a short note's offset within 50 ms", {{1.0, 1.1, 60}}, {{1.0, 1.15, 60}}, withOffsets, 1},
        {"a short note's offset 60 ms off does not", {{1.0, 1.1, 60}}, {{1.0, 1.16, 60}}, withOffsets, 0},
        {"one estimate for two notes counts once", {{1.0, 1.2, 60}, {1.04, 1.3, 60}}, {{1.02, 1.3, 60}}, notes, 1},
        // Taken greedily, the first note would take the estimate nearest it (1.02) and leave the
        // second without one; the largest matching gives each its own.
        {"largest matching, not nearest first",
         {{1.0, 1.2, 60}, {1.06, 1.3, 60}},
         {{0.96, 1.2, 60}, {1.02, 1.3, 60}},
         notes,
         2},
        {"nothing estimated", {{1.0, 2.0, 60}}, {}, notes, 0},
    };
    for (const Case& c : cases) {
        // In the largest-matching row the first note takes 1.02, its nearest. The second, at 1.06,
        // can reach only 1.02, so the first moves to 0.96 and both are matched.
        const NoteScore score = ScoreNotes(c.truth, c.estimate, c.rules);
        EXPECT_EQ(score.matched, c.matched) << c.what;
        EXPECT_EQ(score.truth, static_cast<int>(c.truth.size())) << c.what;
        EXPECT_EQ(score.estimated, static_cast<int>(c.estimate.size())) << c.what;
        // The pairs are collected separately from the match count, so this checks that moving a
        // note to another estimate leaves the two in step.
        EXPECT_EQ(score.pairs.size(), static_cast<size_t>(c.matched)) << c.what;
    }
}

TEST(NoteScoringTest, PrecisionRecallAndFPooled) {
    // Two lists: 3 of 4 true notes found among 5 estimates, then 1 of 2 among 1.
    NoteScore pooled = ScoreNotes({{0, 1, 60}, {1, 2, 62}, {2, 3, 64}, {3, 4, 65}},
                                  {{0, 1, 60}, {1, 2, 62}, {2, 3, 64}, {3.5, 4, 65}, {4, 5, 67}}, false);
    // In the first list the fourth note misses, its estimate starting 0.5 s late, and the estimate
    // at 4 s has no partner. Here the only estimate starts 10 ms late and matches.
    pooled.add(ScoreNotes({{0, 1, 60}, {1, 2, 62}}, {{0.01, 1, 60}}, false));
    EXPECT_EQ(pooled.matched, 4);
    // Pooling gives (3 + 1) / (5 + 1); averaging the two precisions, 3/5 and 1, would give 0.8
    // instead.
    EXPECT_DOUBLE_EQ(pooled.precision(), 4.0 / 6);
    EXPECT_DOUBLE_EQ(pooled.recall(), 4.0 / 6);
    // Precision and recall are both 2/3 here, and their harmonic mean is then 2/3 as well.
    EXPECT_DOUBLE_EQ(pooled.f(), 4.0 / 6);
}

}  // namespace
}  // namespace voxtrope::test
