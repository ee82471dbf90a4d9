#include "offset_removal.h"

#include <cmath>

namespace voxtrope::analyser {

void RemoveOffset(float* samples, int64_t count, int rate) {
    if (count <= 0) return;
    // The RC high-pass y[n] = a (y[n-1] + x[n] - x[n-1]), a = RC / (RC + 1/rate), RC = 1/(2π fc).
    const double a = 1.0 / (1.0 + 2.0 * M_PI * kOffsetCornerHz / rate);
    double previousIn = samples[0];
    double out = 0;
    for (int64_t i = 0; i < count; ++i) {
        const double in = samples[i];
        out = a * (out + (in - previousIn));
        previousIn = in;
        samples[i] = static_cast<float>(out);
    }
}

}  // namespace voxtrope::analyser
