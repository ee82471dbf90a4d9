// Accuracy and speed of the analyser beside Praat's To Pitch and SPTK's SWIPE' and RAPT, on the same
// recordings in the same run: sung phrases synthesised with their pitch known (bass, alto and
// soprano), synthesised tones, vibrato, glide, tone in noise and noise alone, and espeak-ng speech
// (judged where two other trackers agree); then the whole voxtrope-analyse process on 1 s and 60 s
// of singing beside the others' programs, with peak memory, and on 1 s and 60 s of 48 kHz speech
// with the fitted timbre beside SWIPE'. Prints Markdown tables for the README
// and docs/analyser.md. Figures, not assertions.
//
//   analyser_bench              everything
//   analyser_bench --singing    the sung phrases only
//   analyser_bench --speech     the speech only
//   analyser_bench --timbre     the timbre fit only
//   analyser_bench --speed      the whole processes only
//   analyser_bench --speech-speed  the whole processes on 48 kHz speech only
#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "fm_voice.h"
#include "frame_analysis.h"
#include "resampling.h"
#include "synthetic_voice.h"
#include "test_support.h"

namespace {

using namespace voxtrope;
using namespace voxtrope::analyser;
using namespace voxtrope::bench;

// ---- Sung phrases: against the pitch they were sung at ------------------------------------------

struct SingingFigures {
    // Voiced and unvoiced frames are counted apart because accuracy() divides by the one and
    // falseAlarm() by the other; octaveFrames and longestOctaveRun stay plain counts of frames.
    int truthVoiced = 0, truthUnvoiced = 0, correct = 0, falseAlarms = 0, octaveFrames = 0, longestOctaveRun = 0;
    // Octave errors in a row up to now. An unvoiced truth, a missed frame or a frame without an
    // octave error sets it back to 0.
    int run = 0;

    // Takes one frame; a pitch of 0 or less means unvoiced in both arguments. Frames must come in
    // time order, since the octave run builds on the frame before.
    void add(double estimate, double truth) {
        if (truth <= 0) {
            ++truthUnvoiced;
            if (estimate > 0) ++falseAlarms;
            run = 0;
            return;
        }
        ++truthVoiced;
        // A voiced frame that the tracker left unvoiced gets 1e9 cents, which fails both tests
        // below. It is neither correct nor an octave error but stays in truthVoiced, so it lowers
        // the accuracy.
        const double cents = estimate > 0 ? 1200 * std::log2(estimate / truth) : 1e9;
        if (std::abs(cents) <= 50) ++correct;
        // Holds from 1100 to 1300 cents off, up or down. For a truth of 220 Hz an estimate of 440
        // is +1200 and one of 110 is -1200, both octave errors; 330 is about 702 cents off and
        // merely wrong.
        if (std::abs(std::abs(cents) - 1200) <= 100) {
            ++octaveFrames;
            longestOctaveRun = std::max(longestOctaveRun, ++run);
        } else {
            run = 0;
        }
    }
    // The divisor is at least 1, so figures without voiced frames read 0 % instead of dividing by
    // zero; falseAlarm() does likewise.
    double accuracy() const { return 100.0 * correct / std::max(1, truthVoiced); }
    double falseAlarm() const { return 100.0 * falseAlarms / std::max(1, truthUnvoiced); }
};

// Sings two recordings of 60 s for a voice type, with seeds 1 and 2, runs the trackers over the
// same samples through RunAll() and scores their frames against sung.pitchAt(). The rows by voice
// are printed first, then those over the three voices together.
void Singing(const test::TempFolder& folder) {
    struct Voice {
        const char* name;
        test::VoiceType type;
    } voices[] = {{"bass", test::VoiceType::Bass}, {"alto", test::VoiceType::Alto}, {"soprano", test::VoiceType::Soprano}};
    // `all` pools the frames of the three voices, so its percentages weigh frames, not voices.
    // `each` keeps a voice's figures at the index the voice has in `voices`, which the printing
    // loop relies on.
    std::array<SingingFigures, kTrackers> all;
    std::vector<std::array<SingingFigures, kTrackers>> each;
    for (const Voice& voice : voices) {
        std::array<SingingFigures, kTrackers> figures;
        for (unsigned seed = 1; seed <= 2; ++seed) {
            const test::SungRecording sung = test::SingPhrases(voice.type, 60.0, kAnalysisRate, seed);
            const Tracks tracks = RunAll(Prepared(sung.samples), folder);
            for (int tracker = 0; tracker < kTrackers; ++tracker) {
                for (size_t k = 0; k < tracks[tracker].size(); ++k) {
                    // Frames are 1/60 s long and are compared at their middle: frame 0 at about
                    // 8.3 ms, frame 60 at about 1.008 s. RunAll() samples the other trackers at
                    // the same times.
                    const double truth = sung.pitchAt((k + 0.5) / 60.0);
                    figures[tracker].add(tracks[tracker][k], truth);
                    all[tracker].add(tracks[tracker][k], truth);
                }
            }
        }
        each.push_back(figures);
    }
    std::printf("| Sung phrases, 2 × 60 s a voice | %s | %s | %s | %s |\n|---|---|---|---|---|\n", kNames[0], kNames[1],
                kNames[2], kNames[3]);
    // Prints one row of the pooled figures, a cell for each tracker in the order of the table's
    // head; `show` turns a tracker's figures into the text of its cell.
    auto row = [&](const std::string& what, const std::function<std::string(const SingingFigures&, int)>& show) {
        std::printf("| %s |", what.c_str());
        for (int tracker = 0; tracker < kTrackers; ++tracker) std::printf(" %s |", show(all[tracker], tracker).c_str());
        std::printf("\n");
    };
    for (size_t v = 0; v < each.size(); ++v) {
        std::printf("| %s: raw pitch accuracy (50 cents), voicing false alarm |", voices[v].name);
        for (int tracker = 0; tracker < kTrackers; ++tracker) {
            std::printf(" %s |", Format("%.2f %%, %.1f %%", each[v][tracker].accuracy(), each[v][tracker].falseAlarm()).c_str());
        }
        std::printf("\n");
    }
    row("all: raw pitch accuracy (50 cents)", [](const SingingFigures& f, int) { return Format("%.2f %%", f.accuracy()); });
    row("all: voicing false alarm", [](const SingingFigures& f, int) { return Format("%.2f %%", f.falseAlarm()); });
    // Format() takes doubles, so the integer counts are converted on the way and need %.0f, not
    // %d.
    row("all: octave errors (frames), longest held (frames)",
        [](const SingingFigures& f, int) { return Format("%.0f, %.0f", f.octaveFrames, f.longestOctaveRun); });
    // The truth does not depend on the tracker, so the first tracker's counts hold for the others
    // too.
    std::printf("\n(%d voiced and %d unvoiced frames)\n\n", all[0].truthVoiced, all[0].truthUnvoiced);
}

// ---- Speech: against frames where two other trackers agree ---------------------------------------

struct SpeechFigures {
    // The two agreed counts are the divisors of the percentages Speech() prints. They depend on
    // the judges, so they can differ between trackers.
    int agreedVoiced = 0, within = 0, agreedUnvoiced = 0, falseAlarms = 0;
    // `a` and `b` are the judges' pitches. A frame that one judge calls voiced and the other
    // unvoiced, or where they lie more than 50 cents apart, is left out. Judges at 200 and 204 Hz
    // are 34 cents apart and agree; the estimate is then held against their geometric mean, 202.0
    // Hz, which is midway in cents. An unvoiced estimate there counts as a miss.
    void add(double estimate, double a, double b) {
        if (a <= 0 && b <= 0) {
            ++agreedUnvoiced;
            if (estimate > 0) ++falseAlarms;
        } else if (a > 0 && b > 0 && test::CentsApart(a, b) <= 50) {
            ++agreedVoiced;
            if (estimate > 0 && test::CentsApart(estimate, std::sqrt(a * b)) <= 50) ++within;
        }
    }
};

// Has espeak-ng speak one text in seven voices, runs the trackers on the recordings and pools the
// voices into one set of figures per tracker. If espeak-ng fails, the whole bench ends with status
// 1.
void Speech(const test::TempFolder& folder) {
    // Each tracker is judged against the two others that are not ours-or-Praat's peers: ours and
    // Praat against SWIPE' and RAPT; SWIPE' against Praat and RAPT; RAPT against Praat and SWIPE'.
    constexpr int kJudges[kTrackers][2] = {{kSwipe, kRapt}, {kSwipe, kRapt}, {kPraat, kRapt}, {kPraat, kSwipe}};
    std::array<SpeechFigures, kTrackers> figures;
    // Scores our track under a second pair of judges, so that the result can be compared with the
    // one under SWIPE' and RAPT.
    SpeechFigures oursByPraatAndSwipe;
    // The entries go into the shell command as they stand, so some carry espeak-ng options after
    // the voice name: -p for the pitch, -s for the speed.
    for (const char* voice : {"en+m3", "en+f3", "en-us+f4 -p 80", "de+m1", "en+m7 -p 30", "fr+f2", "en+m1 -s 120"}) {
        const std::string wav = folder.file("speech.wav");
        const std::string command = std::string("espeak-ng -v ") + voice + " -w " + wav +
                                    " 'The quick brown fox jumps over the lazy dog. Voices rise and fall, and a "
                                    "singer holds one note for a long time, then another.'";
        if (std::system(command.c_str()) != 0) std::exit(1);
        Recording recording;
        ReadRecording(wav, {}, recording);
        const Tracks tracks = RunAll(recording, folder);
        // RunAll() gives the tracks one length, that of our own frames, so a single index serves
        // the tracker and its judges.
        for (size_t k = 0; k < tracks[kOurs].size(); ++k) {
            for (int tracker = 0; tracker < kTrackers; ++tracker) {
                figures[tracker].add(tracks[tracker][k], tracks[kJudges[tracker][0]][k], tracks[kJudges[tracker][1]][k]);
            }
            oursByPraatAndSwipe.add(tracks[kOurs][k], tracks[kPraat][k], tracks[kSwipe][k]);
        }
    }
    std::printf("| espeak-ng speech, 7 voices | %s | %s | %s | %s |\n|---|---|---|---|---|\n", kNames[0], kNames[1],
                kNames[2], kNames[3]);
    std::printf("| judged by | SWIPE', RAPT | SWIPE', RAPT | Praat, RAPT | Praat, SWIPE' |\n");
    std::printf("| raw pitch accuracy (50 cents) where the judges agree |");
    for (const SpeechFigures& f : figures) std::printf(" %.2f %% of %d |", 100.0 * f.within / std::max(1, f.agreedVoiced), f.agreedVoiced);
    std::printf("\n| voicing false alarm where both judges say unvoiced |");
    for (const SpeechFigures& f : figures) std::printf(" %.2f %% of %d |", 100.0 * f.falseAlarms / std::max(1, f.agreedUnvoiced), f.agreedUnvoiced);
    std::printf("\n\n(ours judged by Praat and SWIPE' instead: %.2f %% raw pitch accuracy, %.2f %% voicing false alarm)\n\n",
                100.0 * oursByPraatAndSwipe.within / std::max(1, oursByPraatAndSwipe.agreedVoiced),
                100.0 * oursByPraatAndSwipe.falseAlarms / std::max(1, oursByPraatAndSwipe.agreedUnvoiced));
}

// ---- Known tones --------------------------------------------------------------------------------

struct ToneFigures {
    // A gross error is taken as a share of the frames the tracker called voiced, a voicing error
    // as a share of the frames compared.
    int frames = 0, voiced = 0, gross = 0, voicingErrors = 0;
    std::vector<double> cents;  // |error| on voiced frames without a gross error
    // A frame that only one side calls voiced is a voicing error and has no error in cents.
    // Against 440 Hz an estimate of 330 is 25 % off and gross; one of 430 is about 40 cents off
    // and joins `cents`.
    void add(double estimate, double reference) {
        ++frames;
        if ((estimate > 0) != (reference > 0)) ++voicingErrors;
        if (estimate > 0) ++voiced;
        if (reference <= 0 || estimate <= 0) return;
        if (std::abs(estimate / reference - 1) > 0.2) {
            ++gross;
        } else {
            cents.push_back(std::abs(1200 * std::log2(estimate / reference)));
        }
    }
    // Sorts `cents` in place, so it cannot be const and the printing takes its rows by non-const
    // reference. An even count gives the upper of the two middle values; an empty one gives NAN,
    // which prints as nan.
    double median() {
        if (cents.empty()) return NAN;
        std::sort(cents.begin(), cents.end());
        return cents[cents.size() / 2];
    }
    double rms() const {
        double sum = 0;
        for (double c : cents) sum += c * c;
        return cents.empty() ? NAN : std::sqrt(sum / static_cast<double>(cents.size()));
    }
    double grossPercent() const { return 100.0 * gross / std::max(1, voiced); }
    double voicingPercent() const { return 100.0 * voicingErrors / std::max(1, frames); }
    double voicedPercent() const { return 100.0 * voiced / std::max(1, frames); }
};

// Runs the trackers on tones whose pitch is a known function of time: the same function shapes the
// tone and serves as its reference. Tones of one kind are pooled in one row.
void Tones(const test::TempFolder& folder) {
    using Row = std::array<ToneFigures, kTrackers>;
    auto add = [&](Row& row, const std::vector<float>& samples, const std::function<double(double)>& reference) {
        const Tracks tracks = RunAll(Prepared(samples), folder);
        const int frames = static_cast<int>(tracks[kOurs].size());
        // Leaves out six frames, 0.1 s, at either end, so that the start and the end of the sound
        // do not count. A sound of twelve frames or fewer would add nothing.
        for (int k = 6; k < frames - 6; ++k) {
            for (int tracker = 0; tracker < kTrackers; ++tracker) row[tracker].add(tracks[tracker][k], reference((k + 0.5) / 60.0));
        }
    };
    Row clean, vibrato, glide, noisy, noise;
    for (double f : {55.0, 82.4, 110.0, 196.0, 261.6, 440.0, 659.3, 880.0, 1000.0}) {
        auto constant = [f](double) { return f; };
        add(clean, test::HarmonicTone(2.0, kAnalysisRate, constant), constant);
        // 110, 196, 261.6 and 440 Hz pass, so the noisy row pools four tones and the clean row
        // nine.
        if (f >= 110 && f <= 440) add(noisy, test::WithNoise(test::HarmonicTone(2.0, kAnalysisRate, constant), 10.0, 7), constant);
    }
    // Swings 100 cents either side of 220 Hz, from about 207.7 to 233.1 Hz, 5.5 times a second.
    auto wobble = [](double t) { return 220.0 * std::exp2(100.0 / 1200.0 * std::sin(2 * M_PI * 5.5 * t)); };
    add(vibrato, test::HarmonicTone(4.0, kAnalysisRate, wobble), wobble);
    // Doubles in half a second: 110 Hz at the start, 220 Hz at 0.5 s and 880 Hz at the end of the
    // 1.5 s.
    auto rising = [](double t) { return 110.0 * std::exp2(2.0 * t); };
    add(glide, test::HarmonicTone(1.5, kAnalysisRate, rising), rising);
    // A reference of 0 marks the noise as unvoiced throughout, so here the share of voiced frames
    // is also the share of voicing errors.
    add(noise, test::WhiteNoise(10.0, kAnalysisRate, 0.1, 11), [](double) { return 0.0; });

    std::printf("| Tones (figure) | %s | %s | %s | %s |\n|---|---|---|---|---|\n", kNames[0], kNames[1], kNames[2], kNames[3]);
    auto print = [](const char* what, Row& row, const std::function<std::string(ToneFigures&)>& show) {
        std::printf("| %s |", what);
        for (ToneFigures& f : row) std::printf(" %s |", show(f).c_str());
        std::printf("\n");
    };
    print("clean tones 55-1000 Hz (gross errors %, median cents)", clean,
          [](ToneFigures& f) { return Format("%.1f %%, %.2f", f.grossPercent(), f.median()); });
    print("vibrato 5.5 Hz ±100 cents (RMS cents)", vibrato, [](ToneFigures& f) { return Format("%.1f", f.rms()); });
    print("glide 2 octaves/s (median cents)", glide, [](ToneFigures& f) { return Format("%.1f", f.median()); });
    print("tone in white noise, 10 dB SNR (gross %, voicing errors %)", noisy,
          [](ToneFigures& f) { return Format("%.1f %%, %.1f %%", f.grossPercent(), f.voicingPercent()); });
    print("white noise alone (frames voiced %)", noise, [](ToneFigures& f) { return Format("%.1f %%", f.voicedPercent()); });
    std::printf("\n");
}

// ---- Timbre: two-operator tones of known multiple and total level ----------------------------------

void Timbre() {
    // Serves twice: it tells which of the 25 tones to try, and AnalyseRecording() fits the timbre
    // with it.
    const TimbreTable table = BuildTimbreTable();
    int frames = 0, recovered = 0, tones = 0;
    for (int multiple : {1, 2, 3, 4, 5}) {
        for (int level : {8, 16, 24, 32, 40}) {
            const double f = 196.0, beta = fm::ModulationIndex(level);
            // Only words the chip plays as tabulated at this pitch may be chosen.
            const auto word = fm::PackWord({static_cast<uint8_t>(multiple), static_cast<uint8_t>(level), 0});
            const auto at = std::find(table.words.begin(), table.words.end(), word) - table.words.begin();
            // highestPitch() takes the word's index in the table, hence the search above. `tones`
            // counts the tones that remain, for the printed line.
            if (table.highestPitch(static_cast<int>(at)) < f) continue;
            ++tones;
            std::vector<float> samples(static_cast<size_t>(0.5 * kAnalysisRate));
            for (size_t i = 0; i < samples.size(); ++i) {
                const double t = static_cast<double>(i) / kAnalysisRate;
                // A sine at f whose phase is swung by up to beta radians by a second sine at the
                // multiple's factor times f; with a factor of 2 the modulator runs at 392 Hz.
                samples[i] = static_cast<float>(
                    0.5 * std::sin(2 * M_PI * f * t + beta * std::sin(2 * M_PI * fm::kMultipleFactor[multiple] * f * t)));
            }
            FrameTrack track;
            AnalyseRecording(Prepared(samples), AnalysisOptions{}, &table, track);
            for (int k = 6; k < static_cast<int>(track.words.size()) - 6; ++k) {
                const fm::VoiceWord voice = fm::UnpackWord(track.words[k]);
                ++frames;
                // Compares factors, not the codes of the multiples, so codes sharing a factor
                // would count as the same timbre. The total level may be one step off: for 24 the
                // fit may give 23, 24 or 25.
                if (fm::kMultipleFactor[voice.modulatorMultiple] == fm::kMultipleFactor[multiple] &&
                    std::abs(voice.totalLevel - level) <= 1) {
                    ++recovered;
                }
            }
        }
    }
    std::printf("Timbre fit, two-operator tones at 196 Hz (multiples 1-5 × TL 8-40, the %d of 25 the chip plays as "
                "tabulated there): multiple and TL ±1 recovered in %.1f %% of %d frames\n\n",
                tones, 100.0 * recovered / std::max(1, frames), frames);
}

// ---- Whole processes ----------------------------------------------------------------------------

void Speed(const test::TempFolder& folder) {
    const test::SungRecording sung = test::SingPhrases(test::VoiceType::Alto, 60.0, kAnalysisRate, 7);
    // The first second is copied merely to give the vector its length of kAnalysisRate samples;
    // the copy below overwrites it.
    std::vector<float> second(sung.samples.begin(), sung.samples.begin() + kAnalysisRate);
    // The second in the middle of a phrase: from 2 s on.
    std::copy(sung.samples.begin() + 2 * kAnalysisRate, sung.samples.begin() + 3 * kAnalysisRate, second.begin());
    std::printf("| Whole process, alto singing at 44.1 kHz | 1 s: seconds | 60 s: seconds | 60 s: peak memory |\n"
                "|---|---|---|---|\n");
    // Index 0 holds the figures for 1 s of sound, index 1 those for 60 s; the printed rows rely on
    // this order.
    std::array<ProcessFigures, 2> ours, praat, swipe, rapt;
    for (int which = 0; which < 2; ++which) {
        const std::vector<float>& samples = which == 0 ? second : sung.samples;
        // Both counts are odd, so the median that TimeProgram() takes is the exact middle time.
        const int runs = which == 0 ? 9 : 5;
        // The second pass overwrites these files, so a pass must finish its timing before the next
        // one writes. Both hold the same sound: the WAV for voxtrope-analyse and Praat, the raw
        // floats for SPTK.
        const std::string wav = folder.file("speed.wav"), raw = folder.file("speed.f32");
        WriteWav(wav, samples, kAnalysisRate);
        WriteSptkInput(raw, samples);
        ours[which] = TimeProgram(VOXTROPE_ANALYSE_PATH, {"-o", folder.file("speed.bin"), wav}, folder, "", runs);
        praat[which] = TimePraat(wav, kAnalysisRate, kShift, folder, runs);
        // The first argument is the number for SPTK's -a option: 0 for RAPT, 1 for SWIPE'.
        rapt[which] = TimeSptk(0, raw, kAnalysisRate, kShift, folder, runs);
        swipe[which] = TimeSptk(1, raw, kAnalysisRate, kShift, folder, runs);
    }
    // The memory shown is that of the 60 s runs, brought from kilobytes to MiB: 51200 prints as
    // 50.0.
    auto row = [](const char* what, const std::array<ProcessFigures, 2>& f) {
        std::printf("| %s | %.3f | %.2f | %.1f MiB |\n", what, f[0].seconds, f[1].seconds, f[1].peakKilobytes / 1024.0);
    };
    row("voxtrope-analyse (pitch and timbre, frame file written)", ours);
    row("Praat To Pitch (praat --run)", praat);
    row("SPTK SWIPE' (pitch -a 1)", swipe);
    row("SPTK RAPT (pitch -a 0)", rapt);
    // The other's time over ours, so a figure above 1 means voxtrope-analyse was faster: 3.0 s
    // against 1.5 s prints 2.00.
    std::printf("\nvoxtrope-analyse on 60 s: %.2f× as fast as SWIPE'\n\n", swipe[1].seconds / ours[1].seconds);
}

// 48 kHz speech, the rate recordings mostly come at: espeak-ng's voices one after another, read at
// its 22,050 Hz and brought to 48 kHz by the analyser's own resampler (through 44.1 kHz), 60 s of
// it and the second from 2 s. voxtrope-analyse with its defaults (pitch and fitted timbre) and
// without the timbre beside SWIPE' on the same samples, over the analyser's range 55-1000 Hz and
// over SPTK's default range 60-240 Hz.
void SpeechSpeed(const test::TempFolder& folder) {
    constexpr int kRate = 48000;
    std::vector<float> speech;
    const char* const voices[] = {"en+m3", "en+f3", "en-us+m1", "en+f2", "de+m1", "fr+f2"};
    // Goes round the six voices until 2,880,000 samples are there. The last utterance may run past
    // that, and the resize() below cuts it off.
    for (int v = 0; speech.size() < static_cast<size_t>(60 * kRate); v = (v + 1) % 6) {
        const std::string wav = folder.file("voice.wav");
        const std::string command = std::string("espeak-ng -v ") + voices[v] + " -w " + wav +
                                    " 'The quick brown fox jumps over the lazy dog while the morning sun rises slowly "
                                    "above the quiet hills. Seven ships sailed into the harbour before noon, carrying "
                                    "wool, grain and iron for the market.'";
        if (std::system(command.c_str()) != 0) std::exit(1);
        Recording recording;
        ReadRecording(wav, {}, recording);
        std::vector<float> resampled;
        // The recording's samples are at kAnalysisRate and must be brought to kRate before they
        // are joined, because kRate is what the WAV header and SPTK are told below.
        ResampleMono(recording.samples.data(), static_cast<int64_t>(recording.samples.size()), kAnalysisRate, kRate, resampled);
        speech.insert(speech.end(), resampled.begin(), resampled.end());
    }
    speech.resize(static_cast<size_t>(60 * kRate));
    const std::vector<float> second(speech.begin() + 2 * kRate, speech.begin() + 3 * kRate);
    std::printf("| Whole process, espeak-ng speech at 48 kHz | 1 s: seconds | 60 s: seconds | 60 s: CPU seconds | 60 s: peak memory |\n"
                "|---|---|---|---|---|\n");
    // `fixed` is for the runs with --timbre 0, `swipeNarrow` for those over SPTK's default range.
    // Index 0 is 1 s and index 1 is 60 s, as in Speed().
    std::array<ProcessFigures, 2> fitted, fixed, swipe, swipeNarrow;
    for (int which = 0; which < 2; ++which) {
        const std::vector<float>& samples = which == 0 ? second : speech;
        const int runs = which == 0 ? 9 : 5;
        const std::string wav = folder.file("speech48.wav"), raw = folder.file("speech48.f32");
        WriteWav(wav, samples, kRate);
        WriteSptkInput(raw, samples);
        fitted[which] = TimeProgram(VOXTROPE_ANALYSE_PATH, {"-o", folder.file("speech48.bin"), wav}, folder, "", runs);
        fixed[which] = TimeProgram(VOXTROPE_ANALYSE_PATH, {"--timbre", "0", "-o", folder.file("speech48.bin"), wav}, folder,
                                   "", runs);
        const int shift = kRate / 300;  // 1/300 s, as above
        swipe[which] = TimeSptk(1, raw, kRate, shift, folder, runs);
        // The last argument makes TimeSptk() leave out -L and -H, so SPTK falls back on its own
        // range.
        swipeNarrow[which] = TimeSptk(1, raw, kRate, shift, folder, runs, true);
    }
    // Wall time and CPU time part where a program works on several threads, so both are shown for
    // the 60 s.
    auto row = [](const char* what, const std::array<ProcessFigures, 2>& f) {
        std::printf("| %s | %.3f | %.2f | %.2f | %.1f MiB |\n", what, f[0].seconds, f[1].seconds, f[1].cpuSeconds,
                    f[1].peakKilobytes / 1024.0);
    };
    row("voxtrope-analyse (defaults: pitch and fitted timbre, frame file written)", fitted);
    row("voxtrope-analyse --timbre 0 (pitch only)", fixed);
    row("SPTK SWIPE' (pitch -a 1), 55-1000 Hz", swipe);
    row("SPTK SWIPE' (pitch -a 1), its default 60-240 Hz", swipeNarrow);
    std::printf("\nvoxtrope-analyse with the fitted timbre on 60 s of 48 kHz speech: %.2f× as fast as SWIPE' over "
                "55-1000 Hz, %.2f× over 60-240 Hz (in CPU time %.2f× and %.2f×)\n\n",
                swipe[1].seconds / fitted[1].seconds, swipeNarrow[1].seconds / fitted[1].seconds,
                swipe[1].cpuSeconds / fitted[1].cpuSeconds, swipeNarrow[1].cpuSeconds / fitted[1].cpuSeconds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::string only = argc > 1 ? argv[1] : "";
    // Checked before any work, since a program that fails later ends the process from within
    // Speech() or TimeProgram() and the remaining parts would not run.
    if (test::SptkPitchProgram() == nullptr || std::system("command -v espeak-ng >/dev/null") != 0 ||
        std::system("command -v praat >/dev/null") != 0) {
        std::fprintf(stderr, "analyser_bench needs sptk, praat and espeak-ng (scripts/setup.sh installs them)\n");
        return 1;
    }
    // Shared by the parts, which put their recordings and the programs' output in it, so it must
    // outlive them.
    const test::TempFolder folder;
    if (only.empty() || only == "--singing") Singing(folder);
    if (only.empty() || only == "--speech") Speech(folder);
    if (only.empty()) Tones(folder);
    if (only.empty() || only == "--timbre") Timbre();
    if (only.empty() || only == "--speed") Speed(folder);
    // --speed runs both whole-process parts, --speech-speed this one alone.
    if (only.empty() || only == "--speed" || only == "--speech-speed") SpeechSpeed(folder);
    return 0;
}
