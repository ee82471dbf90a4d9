#include "timbre_fit.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::analyser {

TimbreFitter::TimbreFitter(const TimbreTable& table, float changeCost)
    : table_(table), changeCost_(changeCost), score_(table.size(), 0.0f), distance_(table.size(), 0.0f),
      dot_(table.size(), 0.0f) {}

void TimbreFitter::addFrame(const float* harmonics, int count) {
    count = std::min(count, kTableHarmonics);
    float peak = 0;
    for (int k = 0; k < count; ++k) peak = std::max(peak, harmonics[k]);
    if (count < 1 || peak <= 0) {
        voicedIndex_.push_back(-1);
        return;
    }
    const int size = table_.size();

    // The voice's levels in dB below its strongest harmonic, floored as the table's are.
    float voice[kTableHarmonics];
    double sumVoice = 0, sumVoiceSquares = 0;
    for (int k = 0; k < count; ++k) {
        const double relative = std::max(static_cast<double>(harmonics[k]) / peak, std::pow(10.0, -kSpectrumFloorDb / 20.0));
        voice[k] = static_cast<float>(20.0 * std::log10(relative));
        sumVoice += voice[k];
        sumVoiceSquares += static_cast<double>(voice[k]) * voice[k];
    }

    // The distance is the spread of the level differences: with d_k = L_k − M_k,
    // D² = mean(d²) − mean(d)², where Σ M and Σ M² come from the table's running sums.
    std::fill(dot_.begin(), dot_.end(), 0.0f);
    for (int k = 0; k < count; ++k) {
        const float level = voice[k];
        const float* row = table_.levels.data() + static_cast<size_t>(k) * size;
        float* dot = dot_.data();
        for (int s = 0; s < size; ++s) dot[s] += level * row[s];
    }
    const float* sums = table_.levelSums.data() + static_cast<size_t>(count - 1) * size;
    const float* squares = table_.squareSums.data() + static_cast<size_t>(count - 1) * size;
    const float n = static_cast<float>(count);
    const float voiceSum = static_cast<float>(sumVoice), voiceSquares = static_cast<float>(sumVoiceSquares);
    for (int s = 0; s < size; ++s) {
        const float meanSquare = (voiceSquares - 2.0f * dot_[s] + squares[s]) / n;
        const float mean = (voiceSum - sums[s]) / n;
        distance_[s] = std::sqrt(std::max(0.0f, meanSquare - mean * mean));
    }

    // V_t(s) = D_t(s) + min(V_{t−1}(s), min V_{t−1} + λ), kept relative to its minimum.
    if (voicedCount_ == 0) {
        score_ = distance_;
    } else {
        const auto best = std::min_element(score_.begin(), score_.end());
        const float switchCost = *best + changeCost_;
        bestBefore_.push_back(static_cast<int32_t>(best - score_.begin()));
        const size_t bitsAt = stayBits_.size();
        stayBits_.resize(bitsAt + (size + 7) / 8, 0);
        uint8_t* bits = stayBits_.data() + bitsAt;
        for (int s = 0; s < size; ++s) {
            const bool stay = score_[s] <= switchCost;
            if (stay) bits[s >> 3] = static_cast<uint8_t>(bits[s >> 3] | 1u << (s & 7));
            score_[s] = distance_[s] + (stay ? score_[s] : switchCost);
        }
    }
    const float lowest = *std::min_element(score_.begin(), score_.end());
    for (float& value : score_) value -= lowest;
    voicedIndex_.push_back(voicedCount_++);
}

std::vector<uint16_t> TimbreFitter::decode(uint16_t fallback) const {
    const int frames = static_cast<int>(voicedIndex_.size());
    std::vector<uint16_t> words(frames, fallback);
    if (voicedCount_ == 0) return words;
    const int size = table_.size();

    // The path over the voiced frames, from the last back.
    std::vector<int32_t> path(voicedCount_);
    int32_t state = static_cast<int32_t>(std::min_element(score_.begin(), score_.end()) - score_.begin());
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
