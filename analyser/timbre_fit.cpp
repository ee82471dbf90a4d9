#include "timbre_fit.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::analyser {

namespace {

constexpr int kBlock = 256;  // candidates a block: their rows stay in the L2 cache across a batch
constexpr float kUnplayable = 1e4f;  // the distance of a candidate the chip plays otherwise at the pitch

// dot[s] = Σ_k levels[k] · rows[k · stride + s] for s < n (the rows in the table's 16-bit steps),
// four harmonics a pass so that the running products are loaded and stored a quarter as often. Compiled also for AVX2 and chosen at
// run time: every element goes through the same operations in the same order either way (no fused
// multiply-add), so the results are the same.
__attribute__((target_clones("avx2", "default"))) void ProductBlock(const float* levels, int count,
                                                                    const uint16_t* rows, int stride, int n,
                                                                    float* dot) {
    std::fill(dot, dot + n, 0.0f);
    int k = 0;
    for (; k + 4 <= count; k += 4) {
        const float l0 = levels[k], l1 = levels[k + 1], l2 = levels[k + 2], l3 = levels[k + 3];
        const uint16_t* r0 = rows + static_cast<size_t>(k) * stride;
        const uint16_t* r1 = r0 + stride;
        const uint16_t* r2 = r1 + stride;
        const uint16_t* r3 = r2 + stride;
        for (int s = 0; s < n; ++s) {
            dot[s] += (l0 * static_cast<float>(r0[s]) + l1 * static_cast<float>(r1[s])) +
                      (l2 * static_cast<float>(r2[s]) + l3 * static_cast<float>(r3[s]));
        }
    }
    for (; k < count; ++k) {
        const float level = levels[k];
        const uint16_t* row = rows + static_cast<size_t>(k) * stride;
        for (int s = 0; s < n; ++s) dot[s] += level * static_cast<float>(row[s]);
    }
}

}  // namespace

TimbreFitter::TimbreFitter(const TimbreTable& table, float changeCost)
    : table_(table), changeCost_(changeCost), distances_(static_cast<size_t>(kBatch) * table.size()),
      score_(table.size(), 0.0f) {
    pending_.reserve(kBatch);
}

void TimbreFitter::addFrame(double frequency, const float* harmonics, int count) {
    count = std::min(count, kTableHarmonics);
    float peak = 0;
    for (int k = 0; k < count; ++k) peak = std::max(peak, harmonics[k]);
    if (count < 1 || peak <= 0) {
        voicedIndex_.push_back(-1);
        return;
    }
    // The voice's levels in dB below its strongest harmonic, floored as the table's are.
    Pending frame{};
    frame.count = count;
    frame.frequency = frequency;
    double sum = 0, squares = 0;
    for (int k = 0; k < count; ++k) {
        const double relative =
            std::max(static_cast<double>(harmonics[k]) / peak, std::pow(10.0, -kSpectrumFloorDb / 20.0));
        frame.levels[k] = static_cast<float>(20.0 * std::log10(relative));
        sum += frame.levels[k];
        squares += static_cast<double>(frame.levels[k]) * frame.levels[k];
    }
    frame.sum = static_cast<float>(sum);
    frame.squares = static_cast<float>(squares);
    pending_.push_back(frame);
    voicedIndex_.push_back(voicedCount_++);
    if (static_cast<int>(pending_.size()) == kBatch) flush();
}

// The distance is the spread of the level differences: with d_k = L_k − M_k,
// D² = mean(d²) − mean(d)² = (ΣL² − 2 Σ L·M + ΣM²) / K − ((ΣL − ΣM) / K)², where Σ L·M is the
// product and ΣM, ΣM² are summed per block of candidates in whole steps. The frames of a batch go
// through a block in the order of their K, so that the sums grow by the harmonics the next frame
// adds rather than starting again; whole steps add exactly, so the order changes no value.
void TimbreFitter::flush() {
    const int size = table_.size();
    const int frames = static_cast<int>(pending_.size());
    const double levelStep = kStoredLevelStep;
    int order[kBatch];
    for (int f = 0; f < frames; ++f) order[f] = f;
    std::stable_sort(order, order + frames, [this](int a, int b) { return pending_[a].count < pending_[b].count; });
    // A candidate is playable at a frame's pitch f when its highest pitch h (whole Hz) is not below f:
    // h < f exactly when h < ⌈f⌉.
    int32_t below[kBatch];
    for (int f = 0; f < frames; ++f) {
        below[f] = static_cast<int32_t>(std::min(std::ceil(pending_[f].frequency), 65536.0));
    }
    const uint16_t* highest = table_.steps() + static_cast<size_t>(kTableHarmonics) * size;
    float sums[kBlock], squares[kBlock];  // Σ M and Σ M² of the block's candidates over `summed` harmonics
    uint32_t stepSums[kBlock];            // in whole steps, exactly: Σ q < 2^23 and Σ q² < 2^39
    uint64_t stepSquares[kBlock];
    for (int block = 0; block < size; block += kBlock) {
        const int n = std::min(kBlock, size - block);
        int summed = 0;
        std::fill(stepSums, stepSums + n, 0u);
        std::fill(stepSquares, stepSquares + n, uint64_t{0});
        for (int i = 0; i < frames; ++i) {
            const int f = order[i];
            const Pending& frame = pending_[f];
            if (frame.count != summed) {
                for (int k = summed; k < frame.count; ++k) {
                    const uint16_t* row = table_.steps() + static_cast<size_t>(k) * size + block;
                    for (int s = 0; s < n; ++s) {
                        stepSums[s] += row[s];
                        stepSquares[s] += static_cast<uint64_t>(row[s]) * row[s];
                    }
                }
                for (int s = 0; s < n; ++s) {
                    sums[s] = static_cast<float>(-levelStep * static_cast<double>(stepSums[s]));
                    squares[s] = static_cast<float>(levelStep * levelStep * static_cast<double>(stepSquares[s]));
                }
                summed = frame.count;
            }
            float* dot = distances_.data() + static_cast<size_t>(f) * size + block;
            ProductBlock(frame.levels, frame.count, table_.steps() + block, size, n, dot);
            const float count = static_cast<float>(frame.count);
            const auto negativeStep = static_cast<float>(-levelStep);  // Σ L·M = −step · Σ L·(steps of M)
            for (int s = 0; s < n; ++s) {
                const float meanSquare = (frame.squares - 2.0f * (negativeStep * dot[s]) + squares[s]) / count;
                const float mean = (frame.sum - sums[s]) / count;
                dot[s] = std::sqrt(std::max(0.0f, meanSquare - mean * mean));
            }
            const uint16_t* blockHighest = highest + block;
            const int32_t limit = below[f];
            for (int s = 0; s < n; ++s) dot[s] = static_cast<int32_t>(blockHighest[s]) < limit ? kUnplayable : dot[s];
        }
    }
    for (int f = 0; f < frames; ++f) step(distances_.data() + static_cast<size_t>(f) * size);
    pending_.clear();
}

// The smallest value and the first place it stands. Eight running minima break the dependency
// chain of one.
void Lowest(const std::vector<float>& values, float& lowest, int32_t& at) {
    float m[8];
    std::fill(m, m + 8, values[0]);
    const size_t size = values.size();
    size_t i = 0;
    for (; i + 8 <= size; i += 8) {
        for (int j = 0; j < 8; ++j) m[j] = std::min(m[j], values[i + j]);
    }
    for (; i < size; ++i) m[0] = std::min(m[0], values[i]);
    lowest = *std::min_element(m, m + 8);
    at = static_cast<int32_t>(std::find(values.begin(), values.end(), lowest) - values.begin());
}

// V_t(s) = D_t(s) + min(V_{t−1}(s), min V_{t−1} + λ): a candidate keeps its word, or takes the best
// path so far and pays for the change. Relative to the minimum, V_t(s) = D_t(s) + min(V_{t−1}(s) −
// min V_{t−1}, λ), one element-wise pass.
void TimbreFitter::step(const float* distance) {
    const int size = table_.size();
    if (stepped_ == 0) {
        std::copy(distance, distance + size, score_.begin());
    } else {
        bestBefore_.push_back(bestIndex_);
        const size_t bitsAt = stayBits_.size();
        stayBits_.resize(bitsAt + (size + 7) / 8, 0);
        uint8_t* bits = stayBits_.data() + bitsAt;
        float* score = score_.data();
        const float lowest = lowest_, change = changeCost_;
        // Eight candidates a byte of stay bits, each read before its score moves on.
        int s = 0;
        for (; s + 8 <= size; s += 8) {
            unsigned byte = 0;
            for (int j = 0; j < 8; ++j) byte |= static_cast<unsigned>(score[s + j] - lowest <= change) << j;
            bits[s >> 3] = static_cast<uint8_t>(byte);
        }
        for (; s < size; ++s) {
            if (score[s] - lowest <= change) bits[s >> 3] = static_cast<uint8_t>(bits[s >> 3] | 1u << (s & 7));
        }
        for (s = 0; s < size; ++s) score[s] = distance[s] + std::min(score[s] - lowest, change);
    }
    Lowest(score_, lowest_, bestIndex_);
    ++stepped_;
}

std::vector<uint16_t> TimbreFitter::decode(uint16_t fallback) {
    flush();
    const int frames = static_cast<int>(voicedIndex_.size());
    std::vector<uint16_t> words(frames, fallback);
    if (voicedCount_ == 0) return words;
    const int size = table_.size();

    // The path over the voiced frames, from the last back.
    std::vector<int32_t> path(voicedCount_);
    int32_t state = bestIndex_;
    for (int v = voicedCount_ - 1; v >= 0; --v) {
        path[v] = state;
        if (v == 0) break;
        const uint8_t* bits = stayBits_.data() + static_cast<size_t>(v - 1) * ((size + 7) / 8);
        const bool stayed = (bits[state >> 3] >> (state & 7)) & 1u;
        if (!stayed) state = bestBefore_[v - 1];
    }

    // Voiced frames take their word; unvoiced ones keep the one before (the first voiced word
    // stands for the frames before it).
    uint16_t current = table_.words[path[0]];
    for (int t = 0; t < frames; ++t) {
        if (voicedIndex_[t] >= 0) current = table_.words[path[voicedIndex_[t]]];
        words[t] = current;
    }
    return words;
}

}  // namespace voxtrope::analyser
