// The SCC model's cost and cleanness: the CPU seconds it takes to render 120 s of SCC at 44.1 kHz
// (a melody of held notes, and a speech-mode text made from espeak-ng by voxtrope-analyse --speech
// and voxtrope-cli --speech), and the strongest image line of held notes across the range (the
// strongest spectral line off every harmonic of the note, in dB below the strongest line), beside
// the same note point-sampled without any band limit, with the CPU seconds of 120 s of each held
// note. Prints Markdown tables for docs/playback.md.
// Figures, not assertions.
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "chip_clocks.h"
#include "mml_reader.h"
#include "renderer.h"
#include "signal_measures.h"
#include "test_support.h"
#include "timeline.h"

namespace {

using namespace voxtrope;

constexpr int kRate = 44100;

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

bool Read(const std::string& text, playback::MmlScore& score) {
    if (playback::ReadMml(text, score)) {
        std::fprintf(stderr, "the bench's text does not read\n");
        return false;
    }
    return true;
}

// The least CPU time of three renders, and the seconds rendered.
struct Timing {
    double cpu = 0, seconds = 0;
};
Timing TimeRender(const playback::MmlScore& score, int tempo) {
    Timing timing{1e9, 0};
    for (int run = 0; run < 3; ++run) {
        const double start = CpuSeconds();
        const std::vector<float> samples = playback::RenderScore(score, tempo, kRate);
        timing.cpu = std::min(timing.cpu, CpuSeconds() - start);
        timing.seconds = static_cast<double>(samples.size()) / kRate;
    }
    return timing;
}

// 120 s of a melody on one SCC channel: quarter notes at T120 (%24) walking O2C-O6B and back.
std::string Melody() {
    std::string body;
    const char* names[] = {"C", "D", "E", "F", "G", "A", "B"};
    for (int k = 0; k < 480; ++k) {
        const int step = k % 70 < 35 ? k % 70 : 70 - k % 70;
        body += "O" + std::to_string(2 + step / 7) + names[step % 7] + "%24";
    }
    return "4 @00L%2\n\n4 T120V15" + body + "\n  ;TOTAL R%11520\n";
}

void Run(const std::string& program, const std::vector<std::string>& words, const test::TempFolder& folder) {
    const test::ProgramRun run = test::RunProgram(program, words, folder.path());
    if (run.status != 0) {
        std::fprintf(stderr, "%s failed (%d): %s\n", program.c_str(), run.status, run.err.c_str());
        std::exit(1);
    }
}

// A speech-mode text of about 120 s: espeak-ng (en+m3, as examples/spoken.wav) reading the
// example's sentence again and again, taken through the speech mode's programs.
std::string SpeechText(const test::TempFolder& folder) {
    std::string said;
    for (int i = 0; i < 41; ++i) said += "Seven, three, nine. The chip can speak these words. ";
    test::WriteText(folder.file("spoken.said"), said);
    const std::string command = "cd '" + folder.path().string() + "' && espeak-ng -v en+m3 -s 140 -w spoken.wav -f spoken.said";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "%s failed (scripts/setup.sh installs espeak-ng)\n", command.c_str());
        std::exit(1);
    }
    Run(VOXTROPE_ANALYSE_PATH, {"--speech", "spoken.wav"}, folder);
    Run(VOXTROPE_CLI_PATH, {"--speech", "spoken.bin"}, folder);
    return test::ReadText(folder.file("spoken.txt"));
}

// The 32 bytes of a waveform row's text, and a name.
struct Wave {
    const char* name;
    std::string definition;  // "" for the header's @00
    int8_t bytes[32];
};

Wave Square() {
    Wave wave{"square", "@W0=", {}};
    for (int i = 0; i < 32; ++i) {
        wave.definition += i < 16 ? "7F" : "80";
        wave.bytes[i] = static_cast<int8_t>(i < 16 ? 127 : -128);
    }
    return wave;
}

// The chip's staircase taken one value per output sample, without any band limit: what a model
// without a filter would give.
std::vector<float> PointSampled(const int8_t (&bytes)[32], int period, size_t count) {
    std::vector<float> out(count);
    for (size_t i = 0; i < count; ++i) {
        const double clocks = static_cast<double>(i) * playback::kMsxClock / kRate;
        const auto step = static_cast<int64_t>(clocks / (period + 1));
        out[i] = static_cast<float>(bytes[step & 31] / 128.0);
    }
    return out;
}

}  // namespace

int main() {
    const test::TempFolder folder;
    playback::MmlScore melody, speech;
    if (!Read(Melody(), melody) || !Read(SpeechText(folder), speech)) return 1;
    // The SCC's channels alone (the PSG's noise is not timed here).
    std::erase_if(speech.channels, [](const playback::MmlChannel& c) { return c.chip != SoundSource::Scc; });
    const Timing notes = TimeRender(melody, 120), spoken = TimeRender(speech, 120);
    std::printf("| 120 s of SCC at 44.1 kHz | CPU seconds |\n|---|---|\n");
    std::printf("| a melody of held notes, O2C-O6B | %.3f |\n", notes.cpu * 120 / notes.seconds);
    std::printf("| speech mode (espeak-ng en+m3, %zu SCC channels, %.1f s rendered) | %.3f |\n\n", speech.channels.size(),
                spoken.seconds, spoken.cpu * 120 / spoken.seconds);

    // The header's @00 as the reader defines it, and a square wave.
    Wave sine{"sine (@00)", "", {}};
    std::copy(playback::SccSineWaveform(), playback::SccSineWaveform() + 32, sine.bytes);
    const Wave waves[] = {sine, Square()};
    const char* notes_[] = {"O2A", "O4A", "O5C", "O6C", "O7C", "O8C", "O8A"};
    std::printf("| held note, V15 | period | strongest image, dB | point-sampled, dB | CPU seconds, 120 s |\n"
                "|---|---|---|---|---|\n");
    double worst = -1000;
    for (const Wave& wave : waves) {
        for (const char* note : notes_) {
            playback::MmlScore score;
            const std::string header = "4 @00L%2\n" + (wave.definition.empty() ? "" : wave.definition + "\n");
            const std::string use = wave.definition.empty() ? "" : "@W0";
            if (!Read(header + "\n4 " + use + "V15" + note + "%192\n  ;TOTAL R%192\n", score)) return 1;
            const std::vector<float> samples = playback::RenderScore(score, 120, kRate);
            const int octave = note[1] - '0', semitone = note[2] == 'A' ? 9 : 0;
            const int period = playback::SccPeriodOf(playback::NoteFrequency(12 * octave + semitone));
            const double frequency = playback::SccPeriodFrequency(period);
            const double image = test::SpuriousLineDb(samples, kRate / 10, frequency, kRate);
            const double naive =
                test::SpuriousLineDb(PointSampled(wave.bytes, period, samples.size()), kRate / 10, frequency, kRate);
            worst = std::max(worst, image);
            playback::MmlScore held;
            if (!Read(header + "\n4 " + use + "V15" + note + "%11520\n  ;TOTAL R%11520\n", held)) return 1;
            const Timing timing = TimeRender(held, 120);
            std::printf("| %s %s (%.0f Hz) | %d | %.1f | %.1f | %.3f |\n", wave.name, note, frequency, period, image, naive,
                        timing.cpu * 120 / timing.seconds);
        }
    }
    std::printf("\nstrongest image of all: %.1f dB\n", worst);
    return 0;
}
