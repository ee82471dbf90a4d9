#include "speech_analysis.h"

#include <kissfft/kiss_fftr.h>

#include <algorithm>
#include <cmath>
#include <complex>

namespace voxtrope::analyser {
namespace {

constexpr int kShortest = kAnalysisRate / 100;      // samples: 10 ms
constexpr int kLongest = kAnalysisRate * 2 / 30;    // samples: 67 ms, three periods at 45 Hz
constexpr int kNoiseLength = 1024;                  // samples: 23 ms
constexpr double kNoiseFrom = 1000, kNoiseTo = 11000;  // Hz

// The sample at `i`, 0 outside the recording.
float SampleAt(const std::vector<float>& samples, int64_t i) {
    return i >= 0 && i < static_cast<int64_t>(samples.size()) ? samples[static_cast<size_t>(i)] : 0.0f;
}

void MeasureHarmonics(const std::vector<float>& samples, double centre, double f0, speech::SpeechFrame& frame) {
    const int length = std::clamp(static_cast<int>(std::lround(3.0 * kAnalysisRate / f0)), kShortest, kLongest);
    const int64_t first = std::llround(centre - length / 2.0);
    std::vector<double> windowed(static_cast<size_t>(length));
    double weight = 0;
    for (int n = 0; n < length; ++n) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * (n + 0.5) / length);
        windowed[static_cast<size_t>(n)] = w * SampleAt(samples, first + n);
        weight += w;
    }
    for (int k = 1; k <= speech::kHarmonics; ++k) {
        const double hz = k * f0;
        if (hz >= kAnalysisRate / 2.0) {
            frame.harmonics[k - 1] = speech::kSilentLevel;
            continue;
        }
        // The rotation of one sample, applied by multiplication and renewed every 64 samples.
        const double omega = 2 * M_PI * hz / kAnalysisRate;
        std::complex<double> sum = 0;
        for (int n = 0; n < length; n += 64) {
            std::complex<double> turn = std::polar(1.0, -omega * n);
            const std::complex<double> step = std::polar(1.0, -omega);
            for (int m = n; m < std::min(length, n + 64); ++m) {
                sum += windowed[static_cast<size_t>(m)] * turn;
                turn *= step;
            }
        }
        frame.harmonics[k - 1] = speech::LevelCode(2.0 * std::abs(sum) / weight);
    }
}

// The noise of a frame from a real FFT (a plan made once for the recording): the RMS of the band
// from `fromHz` to 11 kHz and its power-weighted mean frequency.
class NoiseMeter {
public:
    NoiseMeter() : plan_(kiss_fftr_alloc(kNoiseLength, 0, nullptr, nullptr)), windowed_(kNoiseLength), bins_(kNoiseLength / 2 + 1) {}
    ~NoiseMeter() { kiss_fftr_free(plan_); }
    NoiseMeter(const NoiseMeter&) = delete;
    NoiseMeter& operator=(const NoiseMeter&) = delete;

    void measure(const std::vector<float>& samples, double centre, double fromHz, speech::SpeechFrame& frame) {
        const int64_t first = std::llround(centre - kNoiseLength / 2.0);
        double power = 0;
        for (int n = 0; n < kNoiseLength; ++n) {
            const double w = 0.5 - 0.5 * std::cos(2 * M_PI * (n + 0.5) / kNoiseLength);
            windowed_[n] = static_cast<float>(w * SampleAt(samples, first + n));
            power += w * w;
        }
        kiss_fftr(plan_, windowed_.data(), bins_.data());
        const int from = static_cast<int>(std::ceil(fromHz * kNoiseLength / kAnalysisRate));
        const int to = static_cast<int>(std::floor(kNoiseTo * kNoiseLength / kAnalysisRate));
        double energy = 0, moment = 0;
        for (int bin = from; bin <= to; ++bin) {
            const double e = static_cast<double>(bins_[bin].r) * bins_[bin].r + static_cast<double>(bins_[bin].i) * bins_[bin].i;
            energy += e;
            moment += e * bin * kAnalysisRate / kNoiseLength;
        }
        // Parseval: the band's share of the windowed power, as an RMS over the frame.
        const double rms = std::sqrt(2.0 * energy / (kNoiseLength * power));
        frame.noise = speech::LevelCode(rms);
        frame.noiseCentre = energy > 0 ? static_cast<uint16_t>(std::lround(moment / energy)) : 0;
    }

private:
    kiss_fftr_cfg plan_;
    std::vector<float> windowed_;
    std::vector<kiss_fft_cpx> bins_;
};

}  // namespace

std::vector<speech::SpeechFrame> AnalyseSpeech(const Recording& recording, const FrameTrack& track) {
    std::vector<speech::SpeechFrame> frames(track.f0.size());
    NoiseMeter noise;
    for (size_t k = 0; k < frames.size(); ++k) {
        speech::SpeechFrame& frame = frames[k];
        const double centre = (static_cast<double>(k) + 0.5) * kHop;
        const double f0 = std::min(track.f0[k], speech::kHighestPitch / 16.0);
        frame.loudness = speech::LevelCode(track.rms[k]);
        if (f0 > 0) {
            frame.pitch = static_cast<uint16_t>(std::clamp(std::lround(f0 * 16), 1L, static_cast<long>(speech::kHighestPitch)));
            MeasureHarmonics(recording.samples, centre, f0, frame);
            // What lies above the harmonics a frame holds: the voiced fricatives' hiss, and the
            // upper formants of a low voice.
            const double above = (speech::kHarmonics + 0.5) * f0;
            if (above < kNoiseTo - 1000) noise.measure(recording.samples, centre, std::max(kNoiseFrom, above), frame);
        } else {
            std::fill(std::begin(frame.harmonics), std::end(frame.harmonics), speech::kSilentLevel);
            noise.measure(recording.samples, centre, kNoiseFrom, frame);
        }
    }
    return frames;
}

}  // namespace voxtrope::analyser
