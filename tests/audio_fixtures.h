// Recordings written by the tests through libsndfile: a tone in any format libsndfile writes.
#pragma once

#include <sndfile.h>

#include <cmath>
#include <cstdint>
#include <fstream>
#include <functional>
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

// Writes a mono 16-bit FLAC of `frames` samples, sample(i) for the i-th, a block at a time (so that
// hours of it never sit in memory), then clears the sample count its STREAMINFO states, as an
// encoder writing to a pipe leaves it: libsndfile reads such a file as a stream of unknown length
// (SF_INFO.frames == SF_COUNT_MAX). Returns false when libsndfile refuses.
inline bool WriteFlacStream(const std::string& path, int64_t frames, int rate,
                            const std::function<float(int64_t)>& sample) {
    SF_INFO info{};
    info.channels = 1;
    info.samplerate = rate;
    info.format = SF_FORMAT_FLAC | SF_FORMAT_PCM_16;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    if (file == nullptr) return false;
    std::vector<float> block(65536);
    bool written = true;
    for (int64_t done = 0; done < frames && written;) {
        const int64_t count = std::min<int64_t>(static_cast<int64_t>(block.size()), frames - done);
        for (int64_t i = 0; i < count; ++i) block[static_cast<size_t>(i)] = sample(done + i);
        written = sf_writef_float(file, block.data(), count) == count;
        done += count;
    }
    if (sf_close(file) != 0 || !written) return false;
    // "fLaC", then STREAMINFO's 4-byte block header; the 36-bit sample count is the low nibble of
    // the block's byte 13 and its bytes 14-17.
    std::fstream flac(path, std::ios::in | std::ios::out | std::ios::binary);
    char head[26] = {};
    if (!flac.read(head, sizeof head) || std::string(head, 4) != "fLaC" || (head[4] & 0x7F) != 0) return false;
    head[21] = static_cast<char>(head[21] & 0xF0);
    head[22] = head[23] = head[24] = head[25] = 0;
    flac.seekp(0);
    return static_cast<bool>(flac.write(head, sizeof head));
}

}  // namespace voxtrope::test
