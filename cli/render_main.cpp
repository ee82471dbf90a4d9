// voxtrope-render: plays MML texts the converter wrote through models of their sound chips and
// writes each as a WAV file next to it (voice.txt → voice.render.wav), and with --vgm also as a VGM
// file (voice.vgm), and with --plot as a piano roll (voice.svg).
#include <cstdint>
#include <string>
#include <vector>

#include "command_line.h"
#include "frame_loader.h"
#include "messages.h"
#include "mml_reader.h"
#include "output_file.h"
#include "piano_roll.h"
#include "renderer.h"
#include "settings.h"
#include "vgm_writer.h"
#include "wav_writer.h"

namespace {

using namespace voxtrope;

constexpr char kUsage[] =
    "usage: voxtrope-render [--tempo TEXT] [--vgm] [--plot] [--rate HZ] TEXT...\n"
    "Try 'voxtrope-render --help' for more.\n";

constexpr char kNotMml[] = "MMLとして読めません: ";  // followed by the reader's line and column
constexpr uint64_t kLongestText = 16u << 20;       // far beyond any text the converter writes

// An output's name: ".txt" (any case) replaced by `ending` (".render.wav", ".vgm"); any other name
// gains it. The render never lands on voice.wav, the recording the analyser read.
std::string OutputPath(const std::string& text, const char* ending) {
    const size_t size = text.size();
    if (size >= 4 && text[size - 4] == '.' && (text[size - 3] | 0x20) == 't' && (text[size - 2] | 0x20) == 'x' &&
        (text[size - 1] | 0x20) == 't') {
        return text.substr(0, size - 4) + ending;
    }
    return text + ending;
}

// The whole text file, with the converter's messages for a file that cannot be read.
std::string ReadText(const std::string& path, std::string& text) {
    BufferPool pool{};
    uint8_t* buffer = nullptr;
    int32_t size = 0;
    std::string message = ReadWholeFile(pool, path, 0, kLongestText, buffer, size);
    if (message.empty()) text.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(size));
    PoolAlloc(pool, 0);
    return message;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tempoText = "120";
    int rate = 44100;
    bool vgm = false;
    bool plot = false;
    std::vector<std::string> files;
    CLI::App app{"Plays MML texts written by voxtrope-cli through models of their sound chip (FM: YM2413, PSG: "
                 "AY-3-8910, SCC: K051649) and writes each as a 16-bit mono WAV file next to it.",
                 "voxtrope-render"};
    app.set_version_flag("--version", std::string("voxtrope-render ") + VOXTROPE_VERSION);
    app.add_option("-t,--tempo", tempoText, "Tempo 75-320 the text was converted at (a \"/\" part is ignored)")
        ->capture_default_str();
    app.add_flag("--vgm", vgm, "Also write NAME.vgm (VGM 1.71: YM2413, AY8910 or K051649 writes)");
    app.add_flag("--plot", plot,
                 "Also write NAME.svg, the piano roll: the notes over the pitch of NAME.bin when it is there");
    app.add_option("--rate", rate, "Sample rate of the WAV file in Hz")
        ->check(CLI::Range(8000, 192000))
        ->capture_default_str();
    app.add_option("TEXT", files, "MML texts (.txt) to render")->required();
    if (const int status = cli::ParseArguments(app, argc, argv, kUsage); status >= 0) return status;
    cli::PrepareProcess();

    const int32_t tempo = ParseTempoField(tempoText).tempo;
    cli::Report report("voxtrope-render");
    for (const std::string& file : files) {
        if (tempo < 75 || tempo > 320) {
            report.failed(file, messages::kTempoRange);
            continue;
        }
        std::string text;
        std::string message = ReadText(file, text);
        playback::MmlScore score;
        if (message.empty()) {
            const std::string error = playback::ReadMml(text, score);
            if (!error.empty()) message = kNotMml + error;
        }
        std::vector<uint8_t> vgmBytes;
        if (message.empty() && vgm) {
            std::string error;
            vgmBytes = playback::EncodeVgm(score, tempo, error);
            if (!error.empty()) message = kNotMml + error;
        }
        if (message.empty()) {
            const std::vector<uint8_t> wav = playback::EncodeWav16(playback::RenderScore(score, tempo, rate), rate);
            message = SaveTextFile(reinterpret_cast<const char*>(wav.data()), wav.size(), OutputPath(file, ".render.wav"));
        }
        if (message.empty() && vgm) {
            message = SaveTextFile(reinterpret_cast<const char*>(vgmBytes.data()), vgmBytes.size(), OutputPath(file, ".vgm"));
        }
        if (message.empty() && plot) {
            // The frames the text was converted from, when the frame file lies next to it.
            std::string frames;
            const bool haveFrames = ReadText(OutputPath(file, ".bin"), frames).empty();
            const std::vector<uint8_t> frameBytes(frames.begin(), frames.end());
            const std::string svg =
                playback::PianoRollSvg(playback::BuildPianoRoll(score, tempo, haveFrames ? &frameBytes : nullptr));
            message = SaveTextFile(svg.data(), svg.size(), OutputPath(file, ".svg"));
        }
        if (message.empty()) {
            report.finished(file);
        } else {
            report.failed(file, message);
        }
    }
    return report.exitStatus();
}
