// Speed of a whole conversion in-process (load, analysis, writer, save) against an I/O baseline
// that reads the same input bytes and writes an output of the same size as the conversion's text.
// Prints the ratio conversion / baseline for each input after the table. Also note mode: the
// segmentation of 5 minutes of frames, and a whole note-mode conversion.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "conversion.h"
#include "note_conversion.h"
#include "sample_track.h"

namespace {

using voxtrope::SoundSource;

voxtrope::Workspace workspace;

// Inputs in a folder of their own, made once: a full 18000-frame track and a 1-frame one.
struct Inputs {
    Inputs() : folder((std::filesystem::temp_directory_path() / "voxtrope-bench-XXXXXX").string()) {
        if (::mkdtemp(folder.data()) == nullptr) std::abort();
        for (int frames : {1, 18000}) {
            const auto bytes = voxtrope::examples::SampleTrack(frames);
            std::ofstream(path(frames), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        }
    }
    ~Inputs() { std::filesystem::remove_all(folder); }
    std::string path(int frames) const { return folder + "/track" + std::to_string(frames) + ".bin"; }
    std::string folder;
};

const Inputs& TheInputs() {
    static const Inputs inputs;
    return inputs;
}

voxtrope::ConversionSettings Settings(int frames, SoundSource source, bool detune) {
    voxtrope::ConversionSettings settings;
    settings.inputPath = TheInputs().path(frames);
    settings.tempo = 120;
    settings.measuredTempo = 120000;
    settings.volumePercent = 100;
    settings.soundSource = source;
    settings.detune = detune;
    settings.frameUnit = 60;
    return settings;
}

// args: frames, source (1 PSG, 3 FM), detune
void Conversion(benchmark::State& state) {
    const auto settings = Settings(static_cast<int>(state.range(0)), static_cast<SoundSource>(state.range(1)),
                                   state.range(2) != 0);
    voxtrope::RememberedSettings remembered;
    for (auto _ : state) {
        const auto result = voxtrope::RunConversion(settings, remembered, workspace);
        if (!result.empty()) state.SkipWithError(result.c_str());
    }
    state.counters["text_bytes"] = static_cast<double>(workspace.output.cursor);
}

// args: frames, source, detune (only to size the output as the conversion's text)
void IoBaseline(benchmark::State& state) {
    const auto settings = Settings(static_cast<int>(state.range(0)), static_cast<SoundSource>(state.range(1)),
                                   state.range(2) != 0);
    voxtrope::RememberedSettings remembered;
    voxtrope::RunConversion(settings, remembered, workspace);
    const std::vector<char> text(workspace.output.bytes, workspace.output.bytes + workspace.output.cursor);
    const std::string output = TheInputs().folder + "/baseline.txt";
    std::vector<char> input(std::filesystem::file_size(settings.inputPath) + 4096);
    for (auto _ : state) {
        const int in = ::open(settings.inputPath.c_str(), O_RDONLY);
        const ssize_t got = ::read(in, input.data(), input.size());
        ::close(in);
        const int out = ::open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
        const ssize_t put = ::write(out, text.data(), text.size());
        ::close(out);
        benchmark::DoNotOptimize(got + put);
    }
}

void Arguments(benchmark::internal::Benchmark* bench) {
    bench->ArgNames({"frames", "source", "detune"});
    for (int frames : {18000, 1}) {
        for (int source : {3, 1}) {
            for (int detune : {0, 1}) bench->Args({frames, source, detune});
        }
    }
    bench->Unit(benchmark::kMicrosecond);
}

BENCHMARK(Conversion)->Apply(Arguments);
BENCHMARK(IoBaseline)->Apply(Arguments);

// Note mode: the segmentation alone on 5 minutes of frames, and the whole note-mode conversion.
void NoteSegmentation(benchmark::State& state) {
    const auto bytes = voxtrope::examples::SampleTrack(18000);
    const std::vector<voxtrope::FrameRecord> records = voxtrope::DecodeFrames(bytes);
    const std::vector<voxtrope::NoteFrame> frames = voxtrope::NoteFramesOf(records);
    size_t notes = 0;
    for (auto _ : state) {
        const auto found = voxtrope::SegmentNotes(frames);
        notes = found.size();
        benchmark::DoNotOptimize(found.data());
    }
    state.counters["notes"] = static_cast<double>(notes);
}
BENCHMARK(NoteSegmentation)->Unit(benchmark::kMillisecond);

// args: frames, source, detune
void NoteConversion(benchmark::State& state) {
    const auto settings = Settings(static_cast<int>(state.range(0)), static_cast<SoundSource>(state.range(1)),
                                   state.range(2) != 0);
    voxtrope::RememberedSettings remembered;
    for (auto _ : state) {
        const auto result = voxtrope::RunNoteConversion(settings, remembered);
        if (!result.empty()) state.SkipWithError(result.c_str());
    }
}
BENCHMARK(NoteConversion)->Args({18000, 3, 0})->Args({18000, 3, 1})->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time (the median when runs are repeated) so that the ratios can be
// printed after the table.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    RatioReporter() : ConsoleReporter(::isatty(STDOUT_FILENO) ? OO_ColorTabular : OO_Tabular) {}

    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
            if (run.run_type == Run::RT_Iteration || median) times_[run.run_name.str()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void PrintRatios() const {
        std::printf("\nconversion / I/O baseline (real time)\n");
        for (const auto& [name, time] : times_) {
            if (name.rfind("Conversion/", 0) != 0) continue;
            const auto baseline = times_.find("IoBaseline/" + name.substr(std::string("Conversion/").size()));
            if (baseline == times_.end() || baseline->second <= 0) continue;
            std::printf("  %-40s %6.2f\n", name.c_str() + std::string("Conversion/").size(), time / baseline->second);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    reporter.PrintRatios();
    benchmark::Shutdown();
    return 0;
}
