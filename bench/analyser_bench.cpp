// Speed and accuracy of the analyser beside SPTK's RAPT and SWIPE' on the same recordings in the
// same run: synthesised tones, vibrato, glide, tone in noise and noise alone (known answers), and
// espeak-ng speech. Prints two Markdown tables for docs/analyser.md. Figures, not assertions.
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "frame_analysis.h"
#include "reference_trackers.h"
#include "synthetic_voice.h"
#include "test_support.h"

namespace {

using namespace voxtrope;
using namespace voxtrope::analyser;

constexpr int kShift = 147;  // SPTK frame shift at 44.1 kHz: 1/300 s

double Seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

Recording Prepared(const std::vector<float>& samples) {
    Recording recording;
    PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording);
    return recording;
}

// One tracker's pitch per frame of ours.
using Track = std::vector<double>;

struct Tracks {
    Track ours, rapt, swipe;
};

Tracks RunAll(const Recording& recording) {
    AnalysisOptions options;
    options.fitTimbre = false;
    FrameTrack frames;
    AnalyseRecording(recording, options, nullptr, frames);
    Tracks tracks{frames.f0, {}, {}};
    const auto rapt = test::RunSptk(recording.samples, kAnalysisRate, test::SptkAlgorithm::Rapt, 55, 1000, kShift);
    const auto swipe = test::RunSptk(recording.samples, kAnalysisRate, test::SptkAlgorithm::Swipe, 55, 1000, kShift);
    for (size_t k = 0; k < frames.f0.size(); ++k) {
        const double t = (k + 0.5) / 60.0;
        tracks.rapt.push_back(rapt.at(t));
        tracks.swipe.push_back(swipe.at(t));
    }
    return tracks;
}

// Error figures of one tracker against a known pitch curve (0 = unvoiced everywhere).
struct Figures {
    int frames = 0, referenceVoiced = 0, voiced = 0, gross = 0, voicingErrors = 0;
    std::vector<double> cents;  // |error| on voiced frames without a gross error

    void add(double estimate, double reference) {
        ++frames;
        if ((estimate > 0) != (reference > 0)) ++voicingErrors;
        if (estimate > 0) ++voiced;
        if (reference <= 0) return;
        ++referenceVoiced;
        if (estimate <= 0) return;
        if (std::abs(estimate / reference - 1) > 0.2) {
            ++gross;
        } else {
            cents.push_back(std::abs(1200 * std::log2(estimate / reference)));
        }
    }
    double median() {
        if (cents.empty()) return NAN;
        std::sort(cents.begin(), cents.end());
        return cents[cents.size() / 2];
    }
    double rms() const {
        double sum = 0;
        for (double c : cents) sum += c * c;
        return cents.empty() ? NAN : std::sqrt(sum / cents.size());
    }
    double grossPercent() const { return 100.0 * gross / std::max(1, voiced); }
    double voicingPercent() const { return 100.0 * voicingErrors / std::max(1, frames); }
    double voicedPercent() const { return 100.0 * voiced / std::max(1, frames); }
};

struct Row {
    Figures ours, rapt, swipe;
    void add(const Tracks& tracks, const std::function<double(double)>& reference) {
        const int frames = static_cast<int>(tracks.ours.size());
        for (int k = 6; k < frames - 6; ++k) {
            const double truth = reference((k + 0.5) / 60.0);
            ours.add(tracks.ours[k], truth);
            rapt.add(tracks.rapt[k], truth);
            swipe.add(tracks.swipe[k], truth);
        }
    }
};

void PrintRow(const char* what, Row& row, const std::function<std::string(Figures&)>& show) {
    std::printf("| %s | %s | %s | %s |\n", what, show(row.ours).c_str(), show(row.rapt).c_str(),
                show(row.swipe).c_str());
}

std::string Format(const char* format, double a, double b = 0) {
    char text[64];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    const bool speedOnly = argc > 1 && std::string(argv[1]) == "--speed";
    if (test::SptkPitchProgram() == nullptr || std::system("command -v espeak-ng >/dev/null") != 0) {
        std::fprintf(stderr, "analyser_bench needs sptk and espeak-ng (scripts/setup.sh installs them)\n");
        return 1;
    }

    // Accuracy on known answers.
    Row clean, vibrato, glide, noisy, noise;
    for (double f : {55.0, 82.4, 110.0, 196.0, 261.6, 440.0, 659.3, 880.0, 1000.0}) {
        if (speedOnly) break;
        auto constant = [f](double) { return f; };
        clean.add(RunAll(Prepared(test::HarmonicTone(2.0, kAnalysisRate, constant))), constant);
        if (f >= 110 && f <= 440) {
            noisy.add(RunAll(Prepared(test::WithNoise(test::HarmonicTone(2.0, kAnalysisRate, constant), 10.0, 7))),
                      constant);
        }
    }
    auto wobble = [](double t) { return 220.0 * std::exp2(100.0 / 1200.0 * std::sin(2 * M_PI * 5.5 * t)); };
    if (!speedOnly) vibrato.add(RunAll(Prepared(test::HarmonicTone(4.0, kAnalysisRate, wobble))), wobble);
    auto rising = [](double t) { return 110.0 * std::exp2(2.0 * t); };
    if (!speedOnly) glide.add(RunAll(Prepared(test::HarmonicTone(1.5, kAnalysisRate, rising))), rising);
    if (!speedOnly) noise.add(RunAll(Prepared(test::WhiteNoise(10.0, kAnalysisRate, 0.1, 11))), [](double) { return 0.0; });

    // Speech: agreement with the consensus of the other two, and octave errors.
    const test::TempFolder folder;
    test::SpeechComparison speech;
    std::vector<float> longSpeech;
    for (const char* voice : {"en+m3", "en+f3", "en-us+f4 -p 80", "de+m1", "en+m7 -p 30"}) {
        const std::string wav = folder.file("speech.wav");
        const std::string command = std::string("espeak-ng -v ") + voice + " -w " + wav +
                                    " 'The quick brown fox jumps over the lazy dog. Voices rise and fall, and a "
                                    "singer holds one note for a long time, then another.'";
        if (std::system(command.c_str()) != 0) return 1;
        Recording recording;
        ReadRecording(wav, {}, recording);
        if (speedOnly) {
            longSpeech.insert(longSpeech.end(), recording.samples.begin(), recording.samples.end());
            continue;
        }
        const Tracks tracks = RunAll(recording);
        for (size_t k = 0; k < tracks.ours.size(); ++k) speech.add(tracks.ours[k], tracks.rapt[k], tracks.swipe[k]);
        longSpeech.insert(longSpeech.end(), recording.samples.begin(), recording.samples.end());
    }

    if (!speedOnly) {
    std::printf("| Recording (figure) | voxtrope-analyse | RAPT | SWIPE' |\n|---|---|---|---|\n");
    PrintRow("clean tones 55-1000 Hz (gross errors %, median cents)", clean,
             [](Figures& f) { return Format("%.1f %%, %.2f", f.grossPercent(), f.median()); });
    PrintRow("vibrato 5.5 Hz ±100 cents (RMS cents)", vibrato, [](Figures& f) { return Format("%.1f", f.rms()); });
    PrintRow("glide 2 octaves/s (median cents)", glide, [](Figures& f) { return Format("%.1f", f.median()); });
    PrintRow("tone in white noise, 10 dB SNR (gross %, voicing errors %)", noisy,
             [](Figures& f) { return Format("%.1f %%, %.1f %%", f.grossPercent(), f.voicingPercent()); });
    PrintRow("white noise alone (frames voiced %)", noise, [](Figures& f) { return Format("%.1f %%", f.voicedPercent()); });
    std::printf("| espeak-ng speech, 5 voices: octave errors (frames) | %d | %d | %d |\n", speech.octaveOurs,
                speech.octaveRapt, speech.octaveSwipe);
    std::printf("| espeak-ng speech: ours within 50 cents where RAPT and SWIPE' agree | %.1f %% of %d | | |\n\n",
                100.0 * speech.oursWithin / std::max(1, speech.agreed), speech.agreed);
    }

    // Speed: 5 minutes of the speech, repeated; one core each (SPTK is single-threaded; ours runs
    // the analysis on one thread, the table build on two).
    std::vector<float> five;
    while (five.size() < static_cast<size_t>(299.5 * kAnalysisRate)) five.insert(five.end(), longSpeech.begin(), longSpeech.end());
    five.resize(static_cast<size_t>(299.5 * kAnalysisRate));
    const Recording recording = Prepared(five);
    const double duration = static_cast<double>(five.size()) / kAnalysisRate;
    TimbreTable table;
    const double tableSeconds = Seconds([&] { table = BuildTimbreTable(); });
    FrameTrack frames;
    AnalysisOptions pitchOnly;
    pitchOnly.fitTimbre = false;
    const double pitchSeconds = Seconds([&] { AnalyseRecording(recording, pitchOnly, nullptr, frames); });
    const double bothSeconds = Seconds([&] { AnalyseRecording(recording, AnalysisOptions{}, &table, frames); });
    const auto rapt = test::RunSptk(five, kAnalysisRate, test::SptkAlgorithm::Rapt, 55, 1000, kShift);
    const auto swipe = test::RunSptk(five, kAnalysisRate, test::SptkAlgorithm::Swipe, 55, 1000, kShift);
    std::printf("| %.0f s of speech at 44.1 kHz | seconds | × real time |\n|---|---|---|\n", duration);
    std::printf("| voxtrope-analyse: pitch | %.2f | %.0f |\n", pitchSeconds, duration / pitchSeconds);
    std::printf("| voxtrope-analyse: pitch and timbre | %.2f | %.0f |\n", bothSeconds, duration / bothSeconds);
    std::printf("| voxtrope-analyse: timbre table, once per process (2 threads) | %.2f | |\n", tableSeconds);
    std::printf("| SPTK RAPT | %.2f | %.0f |\n", rapt.seconds, duration / rapt.seconds);
    std::printf("| SPTK SWIPE' | %.2f | %.0f |\n", swipe.seconds, duration / swipe.seconds);
    return 0;
}
