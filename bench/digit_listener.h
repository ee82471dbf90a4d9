// A listener for spoken digits: Debian's pocketsphinx (en-us model) held to a grammar of the digit
// words, and the score of what it heard against what was said. For bench/speech_bench.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace voxtrope::bench {

inline constexpr int kListenerRate = 16000;  // Hz, mono: what the en-us model was trained on

// The decoder, made once (the model takes a second to load) and used for every utterance.
class DigitListener {
public:
    DigitListener();  // check ready() afterwards: the model may be missing
    ~DigitListener();
    DigitListener(const DigitListener&) = delete;
    DigitListener& operator=(const DigitListener&) = delete;

    bool ready() const { return decoder_ != nullptr; }

    // The digits heard in one utterance (mono, kListenerRate Hz, full scale ±1), as characters
    // '0'-'9' ("oh" and "zero" both give '0').
    std::string hear(const std::vector<float>& samples);

private:
    struct Decoder;
    Decoder* decoder_ = nullptr;
};

// An alignment of the heard digits to the said ones (the least edits, Levenshtein).
struct DigitScore {
    int said = 0;           // digits said
    int hits = 0;           // aligned to the same digit
    int substitutions = 0;  // aligned to another digit
    int deletions = 0;      // said, not heard
    int insertions = 0;     // heard, not said

    // (said − substitutions − deletions − insertions) / said: word accuracy, which an extra digit
    // heard lowers as much as a digit missed.
    double accuracy() const { return said > 0 ? static_cast<double>(said - substitutions - deletions - insertions) / said : 0; }
    DigitScore& operator+=(const DigitScore& other);
};

DigitScore ScoreDigits(const std::string& said, const std::string& heard);

}  // namespace voxtrope::bench
