/*
 * Turns a prepared recording into loudness, pitch and a register word per frame, then packs them
 * into bytes. The passes run in that order because each feeds the next: loudness decides which
 * frames the pitch tracker is told are silent, and the refined pitch sets how many harmonics the
 * timbre fit measures. Tracker and fitter take in all frames before decoding, so a cancelled run
 * leaves the track incomplete.
 */
#include "frame_analysis.h"

#include <algorithm>
#include <cmath>

#include "harmonic_meter.h"
#include "timbre_fit.h"

namespace voxtrope::analyser {
namespace {

constexpr double kTimbreTopHz = 5000;  // harmonics fitted up to about here
constexpr double kQuietBelowPeakDb = 60;  // frames this far below the loudest are silence to the pitch tracker

// Copies `length` samples centred on `centre` (samples from the start); zeros outside the recording.
void CentredWindow(const std::vector<float>& samples, double centre, int length, std::vector<float>& window) {
    window.assign(length, 0.0f);
    // With centre 367.5 and length 2048, first is -657, so sample 0 lands at window[657] and zeros
    // precede it.
    const auto first = static_cast<int64_t>(std::llround(centre - length / 2.0));
    const int64_t size = static_cast<int64_t>(samples.size());
    const int64_t from = std::max<int64_t>(first, 0), to = std::min<int64_t>(first + length, size);
    for (int64_t i = from; i < to; ++i) window[i - first] = samples[i];
}

}  // namespace

AnalysisError AnalyseRecording(const Recording& recording, const AnalysisOptions& options, const TimbreTable* table,
                               FrameTrack& track, const Progress& progress) {
    const int frames = recording.frameCount;
    track = {};
    track.f0.assign(frames, 0.0);
    track.rms.assign(frames, 0.0);
    auto centreOf = [](int frame) { return (frame + 0.5) * kHop; };
    std::vector<float> window;

    // Loudness: the RMS of each frame's own 1/60 s.
    for (int k = 0; k < frames; ++k) {
        CentredWindow(recording.samples, centreOf(k), kHop, window);
        double sum = 0;
        for (float x : window) sum += static_cast<double>(x) * x;
        track.rms[k] = std::sqrt(sum / kHop);
    }
    const double loudest = *std::max_element(track.rms.begin(), track.rms.end());
    // 60 dB down is a factor of 0.001: with a loudest RMS of 0.5, frames at 0.0005 or less count
    // as silent.
    const double quiet = loudest * std::pow(10.0, -kQuietBelowPeakDb / 20.0);

    // Pitch.
    PitchTracker tracker(kAnalysisRate, kHop, options.pitch, frames);
    for (int k = 0; k < frames; ++k) {
        CentredWindow(recording.samples, centreOf(k), tracker.windowLength(), window);
        tracker.addFrame(window.data(), !(track.rms[k] > quiet) || loudest <= 0);
        if (progress && k % 256 == 0 && !progress(0.5 * k / frames)) return AnalysisProblem::Cancelled;
    }
    track.f0 = tracker.decode();
    // Refining comes before the voiced count and the timbre fit, so both use the final pitches.
    RefineAtFrameCentres(recording.samples, kAnalysisRate, kHop, track.f0);
    track.voicedFrames = static_cast<int>(std::count_if(track.f0.begin(), track.f0.end(), [](double f) { return f > 0; }));

    // Timbre.
    if (!options.fitTimbre || table == nullptr) {
        track.words.assign(frames, static_cast<uint16_t>(options.fixedWord & 0x7FFF));
    } else {
        HarmonicMeter meter(kAnalysisRate);
        TimbreFitter fitter(*table, options.changeCost);
        float harmonics[kTableHarmonics];
        for (int k = 0; k < frames; ++k) {
            const double f0 = track.f0[k];
            int count = 0;
            if (f0 > 0) {
                // At 200 Hz this asks for 25 harmonics, capped at what the table holds; above 5000
                // Hz the clamp still leaves one.
                count = std::clamp(static_cast<int>(kTimbreTopHz / f0), 1, kTableHarmonics);
                CentredWindow(recording.samples, centreOf(k), meter.windowLength(), window);
                meter.measure(window.data(), f0, count, harmonics);
            }
            // Unvoiced frames go in too, with count 0, so that the words stay one per frame.
            fitter.addFrame(f0, harmonics, count);
            if (progress && k % 64 == 0 && !progress(0.5 + 0.5 * k / frames)) return AnalysisProblem::Cancelled;
        }
        track.words = fitter.decode(static_cast<uint16_t>(options.fixedWord & 0x7FFF));
    }
    if (progress) progress(1.0);
    return {};
}

std::vector<uint8_t> EncodeFrameFile(const FrameTrack& track) {
    // rms and words must be as long as f0, as they are after a completed analysis.
    const size_t frames = track.f0.size();
    std::vector<uint8_t> bytes(frames * kRecordSize, 0);
    const double loudest = track.rms.empty() ? 0 : *std::max_element(track.rms.begin(), track.rms.end());
    for (size_t k = 0; k < frames; ++k) {
        const uint16_t word = static_cast<uint16_t>(track.words[k] & 0x7FFF);
        // The lower bound of 1 keeps a voiced frame from being written as 0, which means unvoiced;
        // 220.6 Hz becomes 110.
        const double half = track.f0[k] > 0 ? std::clamp(std::round(track.f0[k] / 2.0), 1.0, 65535.0) : 0.0;
        const auto frequency = static_cast<uint16_t>(half);
        // An RMS of 0.25 against a loudest of 0.5 gives 32768; an all-silent track skips the
        // division and gives 0.
        const double level = loudest > 0 ? std::round(track.rms[k] / loudest * 65535.0) : 0.0;
        const auto amplitude = static_cast<uint16_t>(std::clamp(level, 0.0, 65535.0));
        EncodeFrameRecord({word, frequency, amplitude}, bytes.data() + k * kRecordSize);
    }
    return bytes;
}

}  // namespace voxtrope::analyser
