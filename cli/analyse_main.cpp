// voxtrope-analyse: makes a frame file (.bin) from each recording, next to it: pitch, loudness and
// FM register word for every 1/60 s.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "analyser_messages.h"
#include "audio_input.h"
#include "command_line.h"
#include "frame_analysis.h"
#include "output_file.h"
#include "timbre_table.h"

namespace {

using namespace voxtrope;

constexpr char kUsage[] =
    "usage: voxtrope-analyse [-o FILE] [--from SECONDS] [--to SECONDS] [--pitch LOW-HIGH]\n"
    "                        [--timbre fit|WORD] AUDIO...\n"
    "Try 'voxtrope-analyse --help' for more.\n";

// "LOW-HIGH" in Hz, 20 ≤ LOW < HIGH ≤ 4000.
std::string ParsePitchRange(const std::string& text, analyser::PitchRange& range) {
    const size_t dash = text.find('-', 1);
    char* end = nullptr;
    const std::string low = text.substr(0, dash), high = dash == std::string::npos ? "" : text.substr(dash + 1);
    range.low = std::strtod(low.c_str(), &end);
    const bool lowRead = !low.empty() && *end == '\0';
    range.high = std::strtod(high.c_str(), &end);
    const bool highRead = !high.empty() && *end == '\0';
    if (!lowRead || !highRead || !(range.low >= 20) || !(range.high <= 4000) || !(range.low < range.high)) {
        return "--pitch takes LOW-HIGH in Hz with 20 <= LOW < HIGH <= 4000, for example 55-1000";
    }
    return "";
}

// "fit", or a register word 0-32767 (decimal, or hexadecimal after 0x).
std::string ParseTimbre(const std::string& text, analyser::AnalysisOptions& options) {
    if (text == "fit") {
        options.fitTimbre = true;
        return "";
    }
    char* end = nullptr;
    const long word = std::strtol(text.c_str(), &end, 0);
    if (text.empty() || *end != '\0' || word < 0 || word > 0x7FFF) {
        return "--timbre takes fit or a register word from 0 to 32767 (0x7FFF)";
    }
    options.fitTimbre = false;
    options.fixedWord = static_cast<uint16_t>(word);
    return "";
}

// The recording's name with its extension replaced by ".bin" ("voice.wav" gives "voice.bin").
std::string FrameFilePath(const std::string& audio) {
    const size_t slash = audio.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = audio.rfind('.');
    if (dot == std::string::npos || dot <= nameAt) return audio + ".bin";  // no extension, or a dot file
    return audio.substr(0, dot) + ".bin";
}

bool SameFile(const std::string& a, const std::string& b) {
    if (a == b) return true;
    struct stat first {}, second {};
    return ::stat(a.c_str(), &first) == 0 && ::stat(b.c_str(), &second) == 0 && first.st_dev == second.st_dev &&
           first.st_ino == second.st_ino;
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    double from = 0;
    std::optional<double> to;
    std::string pitch = "55-1000";
    std::string timbre = "fit";
    std::vector<std::string> files;

    CLI::App app{"Makes frame files (.bin) from recordings, written next to them: the pitch, loudness and FM "
                 "register word of every 1/60 s.",
                 "voxtrope-analyse"};
    app.set_version_flag("--version", std::string("voxtrope-analyse ") + VOXTROPE_VERSION);
    app.add_option("-o,--output", output, "The frame file to write (one AUDIO only)");
    app.add_option("--from", from, "Start of the section to analyse, in seconds")->check(CLI::NonNegativeNumber);
    app.add_option("--to", to, "End of the section to analyse, in seconds (default: the end)")
        ->check(CLI::NonNegativeNumber);
    app.add_option("--pitch", pitch, "The voice's pitch range LOW-HIGH in Hz, within 20-4000")->capture_default_str();
    app.add_option("--timbre", timbre, "fit: choose the FM timbre per frame; or a fixed register word 0-32767")
        ->capture_default_str();
    app.add_option("AUDIO", files, "Recordings: WAV, FLAC, Ogg/Vorbis, AIFF and whatever libsndfile reads")
        ->required();
    if (const int status = cli::ParseArguments(app, argc, argv, kUsage); status >= 0) return status;

    analyser::AnalysisOptions options;
    std::string usage = ParsePitchRange(pitch, options.pitch);
    if (usage.empty()) usage = ParseTimbre(timbre, options);
    if (usage.empty() && !output.empty() && files.size() != 1) usage = "-o names the output of one AUDIO only";
    if (!usage.empty()) {
        std::fprintf(stderr, "voxtrope-analyse: %s\n%s", usage.c_str(), kUsage);
        return cli::kUsageError;
    }
    cli::PrepareProcess();

    const analyser::Section section{from, to.value_or(-1.0)};
    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    std::optional<analyser::TimbreTable> table;  // built once, for the first file that needs it
    cli::Report report("voxtrope-analyse");
    for (const std::string& audio : files) {
        const std::string target = output.empty() ? FrameFilePath(audio) : output;
        if (SameFile(target, audio)) {
            report.failed(audio, analyser::messages::kOutputIsInput);
            continue;
        }
        analyser::Recording recording;
        std::string message = analyser::ReadRecording(audio, section, recording);
        analyser::FrameTrack track;
        if (message.empty()) {
            if (options.fitTimbre && !table) table = analyser::BuildTimbreTable();
            analyser::Progress progress;
            if (showProgress) {
                progress = [&audio](double done) {
                    std::fprintf(stderr, "\r%s: %3d%%", audio.c_str(), static_cast<int>(done * 100));
                    return true;
                };
            }
            message = analyser::AnalyseRecording(recording, options, table ? &*table : nullptr, track, progress);
            if (showProgress) std::fprintf(stderr, "\r\033[K");
        }
        if (message.empty()) {
            const std::vector<uint8_t> bytes = analyser::EncodeFrameFile(track);
            message = SaveTextFile(reinterpret_cast<const char*>(bytes.data()), bytes.size(), target);
        }
        if (!message.empty()) {
            report.failed(audio, message);
            continue;
        }
        report.finished(audio);
        if (track.voicedFrames == 0) report.note(audio, analyser::messages::kNoVoicedFrame);
    }
    return report.exitStatus();
}
