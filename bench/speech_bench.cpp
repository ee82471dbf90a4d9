// How well the chip speaks: spoken digit strings and sentences made by espeak-ng, each taken through
// today's default route (FM, the timbre fitted per frame) and the speech mode (a new SCC waveform
// every frame on one channel and on two, and banks of 32, 64 and 128), then heard by pocketsphinx held to a grammar of the
// digit words, scored by STOI (tests/stoi.h) against the recording, and tracked for pitch by our own
// analyser and by SPTK's SWIPE' beside the recording, in all and voice by voice (espeak-ng's Klatt voice
// speaks at about 100-125 Hz, a low voice whose harmonics 1-15 reach only 1.5 kHz). The programs are those built here (voxtrope-analyse, voxtrope-cli,
// voxtrope-render), run in a temporary folder that is removed at the end. Prints Markdown tables
// for the README and docs/playback.md. Figures, not assertions.
//
//   speech_bench              40 digit strings in four voices, 3 English and 2 Japanese sentences
//   speech_bench --quick      8 digit strings and 2 sentences, to try the bench out
//   speech_bench --voice V    only the digit strings voice V reads (en+klatt, …), no sentences
//   speech_bench --wave-routes  only the routes with a waveform every frame (no FM, no banks)
#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "audio_input.h"
#include "bench_support.h"
#include "digit_listener.h"
#include "frame_analysis.h"
#include "reference_trackers.h"
#include "stoi.h"
#include "test_support.h"

namespace {

using namespace voxtrope;
using namespace voxtrope::analyser;
using voxtrope::bench::DigitListener;
using voxtrope::bench::DigitScore;

// ---- Material -----------------------------------------------------------------------------------

struct Utterance {
    std::string name;    // file name without extension
    std::string voice;   // espeak-ng's -v
    std::string text;    // what espeak-ng reads
    std::string digits;  // the digits said, '0'-'9'; empty for a sentence
    bool japanese = false;
};

const char* const kDigitWords[] = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};

// Digit strings of 4-7 digits, the same every run (a fixed linear congruential sequence), spread
// over the voices in turn.
std::vector<Utterance> DigitStrings(int count) {
    const char* const voices[] = {"en+m3", "en+f3", "en-us+m1", "en+klatt"};
    uint32_t state = 19;
    auto next = [&state](uint32_t range) {
        state = state * 1664525u + 1013904223u;
        return (state >> 16) % range;
    };
    std::vector<Utterance> strings;
    for (int i = 0; i < count; ++i) {
        Utterance u;
        u.voice = voices[i % 4];
        const uint32_t length = 4 + next(4);
        for (uint32_t d = 0; d < length; ++d) {
            const uint32_t digit = next(10);
            u.digits += static_cast<char>('0' + digit);
            u.text += (d > 0 ? " " : "") + std::string(kDigitWords[digit]);
        }
        char name[32];
        std::snprintf(name, sizeof name, "digits%02d", i);
        u.name = name;
        strings.push_back(u);
    }
    return strings;
}

std::vector<Utterance> Sentences(bool quick) {
    std::vector<Utterance> sentences = {
        {"en1", "en+m3", "The quick brown fox jumps over the lazy dog, and then it runs back home.", "", false},
        {"ja1", "ja", "きょうはいいてんきですね。わたしはがっこうへいきます。", "", true},
        {"en2", "en+f3", "She sells sea shells by the sea shore; the shells she sells are surely sea shells.", "", false},
        {"en3", "en-us+m1", "Voices rise and fall, and a singer holds one note for a long time, then another.", "", false},
        {"ja2", "ja+f3", "あしたのあさ、えきのまえでともだちにあいましょう。", "", true},
    };
    if (quick) sentences.resize(2);
    return sentences;
}

// ---- Routes -------------------------------------------------------------------------------------

struct Route {
    const char* label;           // the table's row
    std::vector<std::string> cli;  // voxtrope-cli's options; empty for the recording itself
    bool recording = false;
};

const std::vector<Route> kRoutes = {
    {"the recording itself (reference)", {}, true},
    {"FM, fitted timbre per frame (today's default)", {"--tempo", "120"}},
    {"the speech mode's default (`--speech`)", {"--speech"}},
    {"one SCC channel, a new waveform every frame (`--speech --channels 1`)", {"--speech", "--channels", "1"}},
    {"two SCC channels, f0 and 2·f0 (`--speech --channels 2`)", {"--speech", "--channels", "2"}},
    {"a bank of 32 waveforms (`--speech --bank 32`)", {"--speech", "--bank", "32"}},
    {"a bank of 64 waveforms (`--speech --bank 64`)", {"--speech", "--bank", "64"}},
    {"a bank of 128 waveforms (`--speech --bank 128`)", {"--speech", "--bank", "128"}},
};

void Run(const std::string& program, const std::vector<std::string>& words, const test::TempFolder& folder) {
    const test::ProgramRun run = test::RunProgram(program, words, folder.path());
    if (run.status != 0) {
        std::fprintf(stderr, "%s failed (%d): %s\n", program.c_str(), run.status, run.err.c_str());
        std::exit(1);
    }
}

// The route's render of the recording NAME.wav (analysed into NAME.bin and NAME.speech), at the
// renderer's 44.1 kHz, as the analyser reads it (mono, offset removed).
std::vector<float> Render(const Utterance& u, size_t route, const test::TempFolder& folder) {
    const std::string base = u.name + "_route" + std::to_string(route);
    namespace fs = std::filesystem;
    fs::copy_file(folder.file(u.name + ".bin"), folder.file(base + ".bin"), fs::copy_options::overwrite_existing);
    fs::copy_file(folder.file(u.name + ".speech"), folder.file(base + ".speech"), fs::copy_options::overwrite_existing);
    std::vector<std::string> words = kRoutes[route].cli;
    words.push_back(base + ".bin");
    Run(VOXTROPE_CLI_PATH, words, folder);
    // A frame-by-frame FM text does not say its tempo; the speech text does.
    if (kRoutes[route].cli.front() == "--speech") {
        Run(VOXTROPE_RENDER_PATH, {base + ".txt"}, folder);
    } else {
        Run(VOXTROPE_RENDER_PATH, {"--tempo", "120", base + ".txt"}, folder);
    }
    Recording rendered;
    if (ReadRecording(folder.file(base + ".render.wav"), {}, rendered) != AnalysisError{}) {
        std::fprintf(stderr, "cannot read %s.render.wav\n", base.c_str());
        std::exit(1);
    }
    return rendered.samples;
}

// ---- Measures -----------------------------------------------------------------------------------

constexpr int kEnvelopeHop = kAnalysisRate / 300;  // 147 samples, 1/300 s
constexpr int kLongestLag = 90;                    // hops: 300 ms either way

// RMS over 3 hops (10 ms) every hop.
std::vector<double> Envelope(const std::vector<float>& samples) {
    std::vector<double> envelope;
    for (size_t start = 0; start + 3 * kEnvelopeHop <= samples.size(); start += kEnvelopeHop) {
        double sum = 0;
        for (size_t i = start; i < start + 3 * kEnvelopeHop; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        envelope.push_back(std::sqrt(sum / (3 * kEnvelopeHop)));
    }
    return envelope;
}

// The render moved in time to lie over the recording: the lag (in samples, positive when the
// render is late) at which their envelopes correlate best, taken out; cut or padded with silence to
// the recording's length.
std::vector<float> Aligned(const std::vector<float>& recording, const std::vector<float>& render, int& lagSamples) {
    const std::vector<double> a = Envelope(recording), b = Envelope(render);
    double best = -1e300;
    int bestLag = 0;
    for (int lag = -kLongestLag; lag <= kLongestLag; ++lag) {
        double sum = 0;
        for (int i = 0; i < static_cast<int>(a.size()); ++i) {
            const int j = i + lag;
            if (j >= 0 && j < static_cast<int>(b.size())) sum += a[i] * b[j];
        }
        if (sum > best) {
            best = sum;
            bestLag = lag;
        }
    }
    lagSamples = bestLag * kEnvelopeHop;
    std::vector<float> aligned(recording.size(), 0.0f);
    for (size_t i = 0; i < aligned.size(); ++i) {
        const int64_t j = static_cast<int64_t>(i) + lagSamples;
        if (j >= 0 && j < static_cast<int64_t>(render.size())) aligned[i] = render[static_cast<size_t>(j)];
    }
    return aligned;
}

std::vector<float> ToListenerRate(const std::vector<float>& samples) {
    const double ratio = static_cast<double>(bench::kListenerRate) / kAnalysisRate;
    std::vector<float> out(static_cast<size_t>(std::ceil(samples.size() * ratio)) + 16);
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = static_cast<long>(samples.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = ratio;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) std::exit(1);
    out.resize(static_cast<size_t>(data.output_frames_gen));
    return out;
}

std::vector<double> PitchTrack(const std::vector<float>& samples) {
    Recording recording;
    PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording);
    AnalysisOptions options;
    options.fitTimbre = false;
    FrameTrack track;
    AnalyseRecording(recording, options, nullptr, track);
    return track.f0;
}

struct PitchFigures {
    int recordingVoiced = 0;  // frames the recording is voiced in
    int bothVoiced = 0;       // … and the render too
    int within = 0;           // … within 50 cents of each other
    void add(const std::vector<double>& recording, const std::vector<double>& render) {
        for (size_t k = 0; k < recording.size() && k < render.size(); ++k) {
            if (recording[k] <= 0) continue;
            ++recordingVoiced;
            if (render[k] <= 0) continue;
            ++bothVoiced;
            if (std::abs(1200 * std::log2(render[k] / recording[k])) <= 50) ++within;
        }
    }
};

// SWIPE' (SPTK's pitch -a 1) on the recording and on the render: the recording's voiced frames, and
// those the render is voiced in within 50 cents of the recording's pitch.
constexpr int kSwipeShift = 147;  // 1/300 s at 44.1 kHz
constexpr double kSwipeLow = 55, kSwipeHigh = 1000;

std::vector<double> SwipeTrack(const std::vector<float>& samples) {
    return test::RunSptk(samples, kAnalysisRate, test::SptkAlgorithm::Swipe, kSwipeLow, kSwipeHigh, kSwipeShift).f0;
}

struct SwipeFigures {
    int recordingVoiced = 0, within = 0;
    void add(const std::vector<double>& recording, const std::vector<double>& render) {
        for (size_t k = 0; k < recording.size(); ++k) {
            if (recording[k] <= 0) continue;
            ++recordingVoiced;
            if (k < render.size() && render[k] > 0 && std::abs(1200 * std::log2(render[k] / recording[k])) <= 50) ++within;
        }
    }
    double share() const { return 100.0 * within / std::max(1, recordingVoiced); }
};

double Median(std::vector<double> values) {
    values.erase(std::remove_if(values.begin(), values.end(), [](double v) { return !(v > 0); }), values.end());
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct RouteFigures {
    DigitScore digits;
    SwipeFigures swipe;
    SwipeFigures praat;  // the same by Praat's To Pitch
    std::vector<double> stoiDigits, stoiEnglish, stoiJapanese;
    PitchFigures pitch;
    std::vector<int> lags;
};

double Mean(const std::vector<double>& values) {
    double sum = 0;
    for (double v : values) sum += v;
    return values.empty() ? NAN : sum / static_cast<double>(values.size());
}

}  // namespace

int main(int argc, char** argv) {
    bool quick = false, waveRoutes = false;
    std::string onlyVoice;
    for (int a = 1; a < argc; ++a) {
        const std::string word = argv[a];
        if (word == "--quick") {
            quick = true;
        } else if (word == "--wave-routes") {
            waveRoutes = true;
        } else if (word == "--voice" && a + 1 < argc) {
            onlyVoice = argv[++a];
        } else {
            std::fprintf(stderr, "usage: speech_bench [--quick] [--voice V] [--wave-routes]\n");
            return 2;
        }
    }
    // The routes measured: all, or the recording and those with a waveform every frame.
    std::vector<bool> measured(kRoutes.size(), true);
    for (size_t route = 0; route < kRoutes.size() && waveRoutes; ++route) {
        const std::vector<std::string>& cli = kRoutes[route].cli;
        measured[route] = kRoutes[route].recording ||
                          (!cli.empty() && cli.front() == "--speech" && std::find(cli.begin(), cli.end(), "--bank") == cli.end());
    }
    if (std::system("command -v espeak-ng >/dev/null") != 0) {
        std::fprintf(stderr, "speech_bench needs espeak-ng (scripts/setup.sh installs it)\n");
        return 1;
    }
    DigitListener listener;
    if (!listener.ready()) {
        std::fprintf(stderr, "speech_bench needs pocketsphinx and its en-us model (scripts/setup.sh installs them)\n");
        return 1;
    }
    const test::TempFolder folder;
    const int strings = quick ? 8 : 40;
    std::vector<Utterance> material = DigitStrings(strings);
    if (onlyVoice.empty()) {
        for (const Utterance& sentence : Sentences(quick)) material.push_back(sentence);
    } else {
        material.erase(std::remove_if(material.begin(), material.end(), [&](const Utterance& u) { return u.voice != onlyVoice; }),
                       material.end());
    }

    std::vector<RouteFigures> figures(kRoutes.size());
    std::vector<std::string> voices;                         // in order of first use
    std::vector<std::vector<RouteFigures>> byVoice;          // [voice][route]
    std::vector<std::vector<double>> voicePitch;             // the recordings' SWIPE' f0, per voice
    std::vector<std::string> heardOnRecording;
    for (const Utterance& u : material) {
        const std::string wav = u.name + ".wav";
        test::WriteText(folder.file(u.name + ".said"), u.text);
        const std::string command = "cd '" + folder.path().string() + "' && espeak-ng -v " + u.voice + " -w " + wav +
                                    " -f " + u.name + ".said";
        if (std::system(command.c_str()) != 0) {
            std::fprintf(stderr, "%s failed\n", command.c_str());
            return 1;
        }
        Run(VOXTROPE_ANALYSE_PATH, {"--speech", wav}, folder);
        Recording recording;
        if (ReadRecording(folder.file(wav), {}, recording) != AnalysisError{}) return 1;
        const std::vector<double> recordingPitch = PitchTrack(recording.samples);
        const std::vector<double> recordingSwipe = SwipeTrack(recording.samples);
        const std::vector<double> recordingPraat = bench::RunPraat(recording.samples, folder).f0;
        const size_t v = static_cast<size_t>(std::find(voices.begin(), voices.end(), u.voice) - voices.begin());
        if (v == voices.size()) {
            voices.push_back(u.voice);
            byVoice.emplace_back(kRoutes.size());
            voicePitch.emplace_back();
        }
        voicePitch[v].insert(voicePitch[v].end(), recordingSwipe.begin(), recordingSwipe.end());
        std::fprintf(stderr, "%s (%s):", u.name.c_str(), u.voice.c_str());
        for (size_t route = 0; route < kRoutes.size(); ++route) {
            if (!measured[route]) continue;
            RouteFigures& f = figures[route];
            int lag = 0;
            const std::vector<float> render =
                kRoutes[route].recording ? recording.samples : Aligned(recording.samples, Render(u, route, folder), lag);
            f.lags.push_back(lag);
            const double stoi = test::Stoi(recording.samples, render, kAnalysisRate);
            (u.digits.empty() ? (u.japanese ? f.stoiJapanese : f.stoiEnglish) : f.stoiDigits).push_back(stoi);
            const std::vector<double> renderPitch = kRoutes[route].recording ? recordingPitch : PitchTrack(render);
            f.pitch.add(recordingPitch, renderPitch);
            const std::vector<double> renderSwipe = kRoutes[route].recording ? recordingSwipe : SwipeTrack(render);
            f.swipe.add(recordingSwipe, renderSwipe);
            byVoice[v][route].swipe.add(recordingSwipe, renderSwipe);
            const std::vector<double> renderPraat = kRoutes[route].recording ? recordingPraat : bench::RunPraat(render, folder).f0;
            f.praat.add(recordingPraat, renderPraat);
            byVoice[v][route].praat.add(recordingPraat, renderPraat);
            byVoice[v][route].pitch.add(recordingPitch, renderPitch);
            std::string heard;
            if (!u.digits.empty()) {
                heard = listener.hear(ToListenerRate(render));
                const DigitScore score = bench::ScoreDigits(u.digits, heard);
                f.digits += score;
                byVoice[v][route].digits += score;
                byVoice[v][route].stoiDigits.push_back(stoi);
            }
            std::fprintf(stderr, " [%zu] %s STOI %.3f lag %d", route, heard.c_str(), stoi, lag);
        }
        std::fprintf(stderr, " (said %s)\n", u.digits.c_str());
    }

    const double reference = figures[0].digits.accuracy(), referenceHits = figures[0].digits.hits;
    std::printf("| route | digits recognised, relative to the original | STOI (0-1) | pitch within 50 cents | "
                "original's voiced frames voiced and within 50 cents on the render (SWIPE') |\n|---|---|---|---|---|\n");
    for (size_t route = 0; route < kRoutes.size(); ++route) {
        if (!measured[route]) continue;
        const RouteFigures& f = figures[route];
        std::vector<double> all = f.stoiDigits;
        all.insert(all.end(), f.stoiEnglish.begin(), f.stoiEnglish.end());
        all.insert(all.end(), f.stoiJapanese.begin(), f.stoiJapanese.end());
        std::printf("| %s | %.2f | %.2f | %.1f %% | %.1f %% |\n", kRoutes[route].label, f.digits.accuracy() / reference,
                    Mean(all), 100.0 * f.pitch.within / std::max(1, f.pitch.bothVoiced), f.swipe.share());
    }
    std::printf("\n| route | digit accuracy (hits, subst., del., ins.) | hits relative | STOI digits / English / Japanese | "
                "recording's voiced frames voiced in the render | lag (ms, median) |\n|---|---|---|---|---|---|\n");
    for (size_t route = 0; route < kRoutes.size(); ++route) {
        if (!measured[route]) continue;
        RouteFigures f = figures[route];
        std::sort(f.lags.begin(), f.lags.end());
        std::printf("| %s | %.1f %% (%d, %d, %d, %d of %d) | %.2f | %.2f / %.2f / %.2f | %.1f %% of %d | %.1f |\n",
                    kRoutes[route].label, 100 * f.digits.accuracy(), f.digits.hits, f.digits.substitutions,
                    f.digits.deletions, f.digits.insertions, f.digits.said, f.digits.hits / referenceHits,
                    Mean(f.stoiDigits), Mean(f.stoiEnglish), Mean(f.stoiJapanese),
                    100.0 * f.pitch.bothVoiced / std::max(1, f.pitch.recordingVoiced), f.pitch.recordingVoiced,
                    1000.0 * f.lags[f.lags.size() / 2] / kAnalysisRate);
    }
    std::printf("\n| voice (median f0 by SWIPE') | route | digit accuracy | relative to the original | STOI | voiced and within 50 "
                "cents (SWIPE') | … (Praat) | recording's voiced frames voiced (ours) |\n|---|---|---|---|---|---|---|---|\n");
    for (size_t v = 0; v < voices.size(); ++v) {
        const double voiceReference = byVoice[v][0].digits.accuracy();
        for (size_t route = 0; route < kRoutes.size(); ++route) {
            if (!measured[route]) continue;
            const RouteFigures& f = byVoice[v][route];
            std::printf("| %s (%.0f Hz) | %s | %.1f %% | %.2f | %.2f | %.1f %% of %d | %.1f %% | %.1f %% |\n", voices[v].c_str(),
                        Median(voicePitch[v]), kRoutes[route].label, 100 * f.digits.accuracy(),
                        f.digits.said > 0 ? f.digits.accuracy() / voiceReference : NAN, Mean(f.stoiDigits), f.swipe.share(),
                        f.swipe.recordingVoiced, f.praat.share(),
                        100.0 * f.pitch.bothVoiced / std::max(1, f.pitch.recordingVoiced));
        }
    }
    const auto sentences = std::count_if(material.begin(), material.end(), [](const Utterance& u) { return u.digits.empty(); });
    std::printf("\n(%zu digit strings of 4-7 digits in the voices %s; %td sentences; digit "
                "accuracy = (said − substituted − deleted − inserted) / said after aligning the heard digits to the "
                "said ones, relative to the same on the recordings; STOI over all utterances; pitch over frames "
                "voiced in both)\n",
                material.size() - static_cast<size_t>(sentences),
                onlyVoice.empty() ? "en+m3, en+f3, en-us+m1 and en+klatt" : onlyVoice.c_str(), sentences);
    return 0;
}
