// Note lists scored against the truth as melody transcription is scored (Molina et al., "Evaluation
// framework for automatic singing transcription", ISMIR 2014; mir_eval.transcription): a sung note
// is found when a note of the estimate starts within 50 ms of it at a pitch within 50 cents, and,
// with offsets, also ends within 20 % of the note's length or 50 ms, whichever is more; each note
// matches at most once, and the pairs are a largest matching (as mir_eval's bipartite matching),
// so the count never depends on the order the notes are tried in.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

namespace voxtrope::test {

struct ScoredNote {
    double onset, offset;  // seconds
    double pitch;          // semitones, on any one scale for both lists
};

struct NoteScore {
    int matched = 0, truth = 0, estimated = 0;
    std::vector<std::pair<int, int>> pairs;  // (truth index, estimate index) of each match, by truth index
    double precision() const { return estimated ? static_cast<double>(matched) / estimated : 0; }
    double recall() const { return truth ? static_cast<double>(matched) / truth : 0; }
    double f() const { return matched ? 2 * precision() * recall() / (precision() + recall()) : 0; }
    // Pools another list's counts (the pairs stay this list's).
    void add(const NoteScore& other) {
        matched += other.matched;
        truth += other.truth;
        estimated += other.estimated;
    }
};

struct NoteRules {
    double onsetTolerance = 0.05;  // seconds
    bool pitch = true;             // within 0.5 semitone
    bool offsets = false;          // within max(0.05 s, 20 % of the true note)
};

// A tolerance compared with a margin for the rounding of times written in decimals.
inline bool Within(double difference, double tolerance) { return std::abs(difference) <= tolerance + 1e-9; }

inline NoteScore ScoreNotes(const std::vector<ScoredNote>& truth, const std::vector<ScoredNote>& estimate,
                            const NoteRules& rules) {
    NoteScore score;
    score.truth = static_cast<int>(truth.size());
    score.estimated = static_cast<int>(estimate.size());
    // The estimates each true note may take, nearest onset first.
    std::vector<std::vector<int>> candidates(truth.size());
    for (size_t t = 0; t < truth.size(); ++t) {
        const ScoredNote& s = truth[t];
        for (size_t e = 0; e < estimate.size(); ++e) {
            const ScoredNote& n = estimate[e];
            if (!Within(n.onset - s.onset, rules.onsetTolerance)) continue;
            if (rules.pitch && !Within(n.pitch - s.pitch, 0.5)) continue;
            if (rules.offsets && !Within(n.offset - s.offset, std::max(0.05, 0.2 * (s.offset - s.onset)))) continue;
            candidates[t].push_back(static_cast<int>(e));
        }
        std::stable_sort(candidates[t].begin(), candidates[t].end(), [&](int a, int b) {
            return std::abs(estimate[a].onset - s.onset) < std::abs(estimate[b].onset - s.onset);
        });
    }
    // Augmenting paths (Kuhn): a true note takes a free estimate, or one whose owner can move on.
    std::vector<int> owner(estimate.size(), -1);
    std::vector<bool> seen;
    std::function<bool(int)> place = [&](int t) {
        for (int e : candidates[t]) {
            if (seen[e]) continue;
            seen[e] = true;
            if (owner[e] < 0 || place(owner[e])) {
                owner[e] = t;
                return true;
            }
        }
        return false;
    };
    for (size_t t = 0; t < truth.size(); ++t) {
        seen.assign(estimate.size(), false);
        if (place(static_cast<int>(t))) ++score.matched;
    }
    for (size_t e = 0; e < estimate.size(); ++e) {
        if (owner[e] >= 0) score.pairs.emplace_back(owner[e], static_cast<int>(e));
    }
    std::sort(score.pairs.begin(), score.pairs.end());
    return score;
}

inline NoteScore ScoreNotes(const std::vector<ScoredNote>& truth, const std::vector<ScoredNote>& estimate,
                            bool withOffsets) {
    NoteRules rules;
    rules.offsets = withOffsets;
    return ScoreNotes(truth, estimate, rules);
}

}  // namespace voxtrope::test
