#include "resampling.h"

#include <soxr.h>

#include <algorithm>
#include <cmath>

namespace voxtrope::analyser {

bool ResampleMono(const float* samples, int64_t length, int from, int to, std::vector<float>& out) {
    const double ratio = static_cast<double>(to) / from;
    const auto count = std::max<int64_t>(std::llround(static_cast<double>(length) * ratio), 1);
    out.assign(static_cast<size_t>(count), 0.0f);
    const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
    // 20-bit quality: a passband to 91 % of the lower Nyquist frequency, images below -120 dB.
    const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
    size_t done = 0;
    // The whole input at once: the library flushes its filter, so the output ends where the input
    // does; a shortfall of a sample or two at the end stays silence.
    const soxr_error_t error = soxr_oneshot(from, to, 1, samples, static_cast<size_t>(length), nullptr, out.data(),
                                            out.size(), &done, &io, &quality, &runtime);
    return error == nullptr;
}

}  // namespace voxtrope::analyser
