// Note lists scored against the truth as melody transcription is scored (Molina et al., "Evaluation
// framework for automatic singing transcription", ISMIR 2014): a sung note is found when a note of
// the estimate starts within 50 ms of it at a pitch within 50 cents, and, with offsets, also ends
// within 20 % of the note's length or 50 ms, whichever is more; each note matches at most once.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

namespace voxtrope::test {

struct ScoredNote {
    double onset, offset;  // seconds
    double pitch;          // semitones, on any one scale for both lists
};

struct NoteScore {
    int matched = 0, truth = 0, estimated = 0;
    double precision() const { return estimated ? static_cast<double>(matched) / estimated : 0; }
    double recall() const { return truth ? static_cast<double>(matched) / truth : 0; }
    double f() const { return matched ? 2 * precision() * recall() / (precision() + recall()) : 0; }
};

// Each true note takes the unmatched estimate that starts nearest it among those that qualify.
inline NoteScore ScoreNotes(const std::vector<ScoredNote>& truth, const std::vector<ScoredNote>& estimate,
                            bool withOffsets) {
    NoteScore score;
    score.truth = static_cast<int>(truth.size());
    score.estimated = static_cast<int>(estimate.size());
    std::vector<bool> used(estimate.size(), false);
    for (const ScoredNote& t : truth) {
        int best = -1;
        for (size_t e = 0; e < estimate.size(); ++e) {
            const ScoredNote& n = estimate[e];
            if (used[e] || std::abs(n.onset - t.onset) > 0.05 || std::abs(n.pitch - t.pitch) > 0.5) continue;
            if (withOffsets && std::abs(n.offset - t.offset) > std::max(0.05, 0.2 * (t.offset - t.onset))) continue;
            if (best < 0 || std::abs(n.onset - t.onset) < std::abs(estimate[best].onset - t.onset)) best = static_cast<int>(e);
        }
        if (best >= 0) {
            used[best] = true;
            ++score.matched;
        }
    }
    return score;
}

}  // namespace voxtrope::test
