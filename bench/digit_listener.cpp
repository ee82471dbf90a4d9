// pocketsphinx 5prealpha's C interface behind DigitListener, and the digit alignment.
#include "digit_listener.h"

#include <pocketsphinx.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <sstream>

namespace voxtrope::bench {

namespace {

// Turns an utterance into a string of digits by running a grammar-bound recogniser over it, then
// counts how that string differs from what was said. The constructor builds the decoder and `hear`
// uses it once per utterance; the decoder is the only state kept between calls. `ScoreDigits`
// needs no decoder, and its counts can be pooled with `+=`.
constexpr const char* kModel = "/usr/share/pocketsphinx/model/en-us";

// Any number of digit words, with the optional silences the decoder adds itself.
constexpr const char* kGrammar =
    "#JSGF V1.0;\n"
    "grammar digits;\n"
    "public <digits> = ( oh | zero | one | two | three | four | five | six | seven | eight | nine )+ ;\n";

char DigitOf(const std::string& word) {
    static const char* const kWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    if (word == "oh") return '0';
    for (int d = 0; d < 10; ++d) {
        if (word == kWords[d]) return static_cast<char>('0' + d);
    }
    // The NUL character, not '0', so `hear` can test the result as a boolean and drop words that
    // are no digit.
    return 0;
}

}  // namespace

struct DigitListener::Decoder {
    ps_decoder_t* ps = nullptr;
};

DigitListener::DigitListener() {
    const std::string hmm = std::string(kModel) + "/en-us", dict = std::string(kModel) + "/cmudict-en-us.dict";
    // The rate given here has to stay equal to `kListenerRate`, at which callers supply samples.
    cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", hmm.c_str(), "-dict", dict.c_str(), "-logfn",
                                   "/dev/null", "-samprate", "16000", nullptr);
    if (config == nullptr) return;
    ps_decoder_t* ps = ps_init(config);
    // The decoder holds its own reference to the configuration, so this one is released whether or
    // not `ps_init` succeeded.
    cmd_ln_free_r(config);
    if (ps == nullptr) return;
    if (ps_set_jsgf_string(ps, "digits", kGrammar) != 0 || ps_set_search(ps, "digits") != 0) {
        ps_free(ps);
        return;
    }
    // Set only once the grammar is active, so `ready()` implies a decoder that can listen.
    decoder_ = new Decoder{ps};
}

DigitListener::~DigitListener() {
    if (decoder_ != nullptr) ps_free(decoder_->ps);
    delete decoder_;
}

std::string DigitListener::hear(const std::vector<float>& samples) {
    if (decoder_ == nullptr) return {};
    std::vector<int16_t> pcm(samples.size());
    for (size_t i = 0; i < samples.size(); ++i) {
        // Clamping comes first because a sample beyond ±1 would not fit 16 bits: 1.2 becomes
        // 32767, not 39320.
        pcm[i] = static_cast<int16_t>(std::lround(std::clamp(samples[i], -1.0f, 1.0f) * 32767));
    }
    if (ps_start_utt(decoder_->ps) != 0) return {};
    // The last two arguments ask for the search to run now and mark the buffer as the whole
    // utterance.
    ps_process_raw(decoder_->ps, pcm.data(), pcm.size(), FALSE, TRUE);
    ps_end_utt(decoder_->ps);
    int32 score = 0;
    const char* hypothesis = ps_get_hyp(decoder_->ps, &score);
    std::string digits;
    if (hypothesis == nullptr) return digits;
    std::istringstream words(hypothesis);
    std::string word;
    while (words >> word) {
        if (const char d = DigitOf(word)) digits += d;
    }
    return digits;
}

DigitScore& DigitScore::operator+=(const DigitScore& other) {
    said += other.said;
    hits += other.hits;
    substitutions += other.substitutions;
    deletions += other.deletions;
    insertions += other.insertions;
    return *this;
}

DigitScore ScoreDigits(const std::string& said, const std::string& heard) {
    const size_t n = said.size(), m = heard.size();
    // cost[i][j]: the least edits turning said[0, i) into heard[0, j).
    std::vector<std::vector<int>> cost(n + 1, std::vector<int>(m + 1, 0));
    for (size_t i = 0; i <= n; ++i) cost[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) cost[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            cost[i][j] = std::min({cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1]), cost[i - 1][j] + 1, cost[i][j - 1] + 1});
        }
    }
    DigitScore score;
    score.said = static_cast<int>(n);
    size_t i = n, j = m;
    while (i > 0 || j > 0) {
        // Walks back from the full strings along one cheapest path, preferring the diagonal on
        // ties. Said "123", heard "13": 3 hits, 2 is a deletion, 1 hits.
        if (i > 0 && j > 0 && cost[i][j] == cost[i - 1][j - 1] + (said[i - 1] != heard[j - 1])) {
            ++(said[i - 1] == heard[j - 1] ? score.hits : score.substitutions);
            --i;
            --j;
        } else if (i > 0 && cost[i][j] == cost[i - 1][j] + 1) {
            ++score.deletions;
            --i;
        } else {
            // Here j > 0: with j at 0 the first column always satisfies the deletion test.
            ++score.insertions;
            --j;
        }
    }
    return score;
}

}  // namespace voxtrope::bench
