// Recordings written by the tests through libsndfile: a tone in any format libsndfile writes.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <string>
#include <vector>

namespace voxtrope::test {

// Writes interleaved float samples as the given format; returns false when libsndfile refuses.
inline bool WriteAudio(const std::string& path, const std::vector<float>& samples, int channels, int rate,
                       int format) {
    SF_INFO info{};
    info.channels = channels;
    info.samplerate = rate;
    info.format = format;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    const sf_count_t frames = static_cast<sf_count_t>(samples.size()) / channels;
    const bool written = sf_writef_float(file, samples.data(), frames) == frames;
    return sf_close(file) == 0 && written;
}

// A harmonic tone at f0 Hz (harmonics 1/k up to 4 kHz), `seconds` long, the same on every channel.
inline std::vector<float> Tone(double f0, double seconds, int channels, int rate, double level = 0.4) {
    const auto frames = static_cast<size_t>(seconds * rate);
    std::vector<float> samples(frames * channels);
    for (size_t i = 0; i < frames; ++i) {
        double value = 0;
        for (int k = 1; k * f0 < std::min(4000.0, rate / 2.5); ++k) value += std::sin(2 * M_PI * k * f0 * i / rate) / k;
        for (int c = 0; c < channels; ++c) samples[i * channels + c] = static_cast<float>(level * 0.5 * value);
    }
    return samples;
}

}  // namespace voxtrope::test
