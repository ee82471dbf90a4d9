// What the analyser's benches share (bench_support.h).
#include "bench_support.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "frame_analysis.h"

namespace voxtrope::bench {

using namespace analyser;

// Makes a Recording of mono samples that are already at kAnalysisRate, with default settings for
// the preparation. The synthesised sounds take this way; espeak-ng's files are read with
// ReadRecording().
Recording Prepared(const std::vector<float>& samples) {
    Recording recording;
    PrepareRecording(samples.data(), static_cast<int64_t>(samples.size()), 1, kAnalysisRate, {}, recording);
    return recording;
}

// Writes 16-bit mono PCM behind a 44-byte header. The integers go out in the machine's own byte
// order and WAV is little-endian, so the machine must be too. One second at 44,100 Hz has 88,200
// bytes of data and 88,236 in the RIFF size, which leaves out the file's first 8 bytes.
void WriteWav(const std::string& path, const std::vector<float>& samples, int rate) {
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](uint32_t v) { out.write(reinterpret_cast<const char*>(&v), 4); };
    auto put16 = [&](uint16_t v) { out.write(reinterpret_cast<const char*>(&v), 2); };
    const auto bytes = static_cast<uint32_t>(2 * samples.size());
    out.write("RIFF", 4);
    put32(36 + bytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1);
    put16(1);
    put32(static_cast<uint32_t>(rate));
    put32(static_cast<uint32_t>(2 * rate));
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(bytes);
    // Clamping comes before the conversion so that loud samples do not wrap round: 1.5 becomes
    // 32767, and -1 becomes -32767.
    for (float x : samples) put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(std::clamp(x, -1.0f, 1.0f) * 32767))));
}

// Writes bare 32-bit floats without a header, on the scale of 16-bit samples: 0.5 goes out as
// 16384. The rate is not in the file, so TimeSptk() has to pass it.
void WriteSptkInput(const std::string& path, const std::vector<float>& samples) {
    std::ofstream out(path, std::ios::binary);
    for (float x : samples) {
        const float scaled = x * 32768.0f;
        out.write(reinterpret_cast<const char*>(&scaled), sizeof scaled);
    }
}

// The script prints the time of Praat's first frame and writes the pitches to `out`. If Praat
// fails, the track comes back with its rate, shift and time but no pitches.
test::ReferenceTrack RunPraat(const std::vector<float>& samples, const test::TempFolder& folder, int shift) {
    test::ReferenceTrack track;
    track.rate = kAnalysisRate;
    track.shift = shift;
    const std::string wav = folder.file("praat.wav"), out = folder.file("praat.txt");
    WriteWav(wav, samples, kAnalysisRate);
    char step[32];
    std::snprintf(step, sizeof step, "%.12g", static_cast<double>(shift) / kAnalysisRate);
    const auto start = std::chrono::steady_clock::now();
    const test::ProgramRun run = test::RunProgram(
        "/usr/bin/praat", {"--run", VOXTROPE_BENCH_DIR "/praat_pitch.praat", wav, out, step, "55", "1000"},
        folder.path());
    track.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (run.status != 0) return track;
    const double first = std::atof(run.out.c_str());
    // Praat's frames are shifted by `first`; put them on SPTK's grid, frame j at j · step.
    std::istringstream values(test::ReadText(out));
    std::vector<double> raw;
    double v = 0;
    while (values >> v) raw.push_back(v > 0 ? v : 0.0);
    const double stepSeconds = static_cast<double>(shift) / kAnalysisRate;
    // One frame more than the shifts needed to cover the samples: 44,100 samples at a shift of 147
    // give 301.
    const auto frames = static_cast<size_t>(std::ceil(static_cast<double>(samples.size()) / shift)) + 1;
    for (size_t j = 0; j < frames; ++j) {
        // Finds the nearest Praat frame. With a step of 1/300 s and `first` at 0.03 s, frame 9
        // takes raw[0], while frame 0 gives -9, lies outside Praat's track and becomes unvoiced.
        const long i = std::lround((j * stepSeconds - first) / stepSeconds);
        track.f0.push_back(i >= 0 && i < static_cast<long>(raw.size()) ? raw[static_cast<size_t>(i)] : 0.0);
    }
    return track;
}

Tracks RunAll(const Recording& recording, const test::TempFolder& folder) {
    const std::vector<float>& samples = recording.samples;
    AnalysisOptions options;
    // Pitch alone is compared, and without the fit no timbre table is needed, hence the null
    // below.
    options.fitTimbre = false;
    FrameTrack frames;
    AnalyseRecording(recording, options, nullptr, frames);
    Tracks tracks;
    tracks[kOurs] = frames.f0;
    const auto praat = RunPraat(samples, folder);
    const auto swipe = test::RunSptk(samples, kAnalysisRate, test::SptkAlgorithm::Swipe, kLow, kHigh, kShift);
    const auto rapt = test::RunSptk(samples, kAnalysisRate, test::SptkAlgorithm::Rapt, kLow, kHigh, kShift);
    // The other tracks have their own step, so they are read at the middle of our 1/60 s frames.
    // This gives the four tracks one length, which the callers' loops rely on.
    for (size_t k = 0; k < frames.f0.size(); ++k) {
        const double t = (k + 0.5) / 60.0;
        tracks[kPraat].push_back(praat.at(t));
        tracks[kSwipe].push_back(swipe.at(t));
        tracks[kRapt].push_back(rapt.at(t));
    }
    return tracks;
}

// Times whole processes, start-up included. `runs` must be at least 1, as the medians are read
// from the lists. A failing run ends the bench, so that its time cannot enter the figures.
ProcessFigures TimeProgram(const std::string& program, const std::vector<std::string>& words,
                           const test::TempFolder& folder, const std::string& standardOutput, int runs) {
    std::vector<double> times, cpuTimes;
    ProcessFigures figures;
    for (int r = 0; r < runs; ++r) {
        test::RunOptions options;
        options.standardOutput = standardOutput;
        const auto start = std::chrono::steady_clock::now();
        const test::ProgramRun run = test::RunProgram(program, words, folder.path(), options);
        times.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (run.status != 0) {
            std::fprintf(stderr, "%s failed (%d): %s\n", program.c_str(), run.status, run.err.c_str());
            std::exit(1);
        }
        figures.peakKilobytes = std::max(figures.peakKilobytes, run.peakKilobytes);
        cpuTimes.push_back(run.cpuSeconds);
    }
    // Sorted apart, so the two medians may come from different runs; nine runs give index 4. The
    // peak memory is the highest of the runs.
    std::sort(times.begin(), times.end());
    std::sort(cpuTimes.begin(), cpuTimes.end());
    figures.seconds = times[times.size() / 2];
    figures.cpuSeconds = cpuTimes[cpuTimes.size() / 2];
    return figures;
}

// Uses the same script and the same 55 to 1000 Hz as RunPraat(), so the speed belongs to the
// tracks judged for accuracy.
ProcessFigures TimePraat(const std::string& wav, int rate, int shift, const test::TempFolder& folder, int runs) {
    char step[32];
    std::snprintf(step, sizeof step, "%.12g", static_cast<double>(shift) / rate);
    return TimeProgram("/usr/bin/praat",
                       {"--run", VOXTROPE_BENCH_DIR "/praat_pitch.praat", wav, folder.file("praat.txt"), step, "55", "1000"},
                       folder, "", runs);
}

ProcessFigures TimeSptk(int algorithm, const std::string& raw, int rate, int shift, const test::TempFolder& folder,
                        int runs, bool defaultRange) {
    // SPTK takes the rate in kilohertz, 44.1 for 44,100 Hz, but the shift in samples.
    char kilohertz[32];
    std::snprintf(kilohertz, sizeof kilohertz, "%g", rate / 1000.0);
    std::vector<std::string> words = {"-a", std::to_string(algorithm), "-s", kilohertz, "-p", std::to_string(shift)};
    if (!defaultRange) words.insert(words.end(), {"-L", "55", "-H", "1000"});
    words.insert(words.end(), {"-o", "1", raw});
    return TimeProgram(test::SptkPitchProgram(), words, folder, folder.file("sptk.out"), runs);
}

// Text beyond 95 characters is cut off. Both values are passed even if `format` uses just the
// first; the conversions must be for doubles.
std::string Format(const char* format, double a, double b) {
    char text[96];
    std::snprintf(text, sizeof text, format, a, b);
    return text;
}

}  // namespace voxtrope::bench
