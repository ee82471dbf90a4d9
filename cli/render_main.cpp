// voxtrope-render: plays MML texts the converter wrote through models of their sound chips and
// writes each as a WAV file next to it (voice.txt → voice.render.wav), and with --vgm also as a VGM
// file (voice.vgm), and with --plot or --png as a piano roll (voice.svg, voice.png).
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "command_line.h"
#include "messages.h"
#include "mml_reader.h"
#include "file_save.h"
#include "piano_roll.h"
#include "piano_roll_svg.h"
#include "png_picture.h"
#include "renderer.h"
#include "score_file.h"
#include "settings.h"
#include "platform_file.h"
#include "vgm_writer.h"
#include "wav_file.h"

namespace {

using namespace voxtrope;

constexpr char kUsage[] =
    "usage: voxtrope-render [--tempo TEXT] [--vgm] [--plot] [--png] [--rate HZ] TEXT...\n"
    "Try 'voxtrope-render --help' for more.\n";

// The text and the frame file it was converted from: no output may replace either, however its
// path reaches them (a link named song.vgm that leads to song.txt, say).
struct Inputs {
    std::string text, frames;
    bool reached(const std::string& output) const {
        return platform::SameFile(output, text) || platform::SameFile(output, frames);
    }
};

std::string SaveOutput(const std::string& path, const Inputs& inputs, const void* bytes, size_t count) {
    if (inputs.reached(path)) return messages::kOutputIsInput;
    return SaveFile(bytes, count, path);
}

// Everything asked of one text. Returns "" or the first message; a VGM that cannot hold the text
// leaves the other files written.
std::string RenderFile(const std::string& file, int tempo, int rate, bool vgm, bool plot, bool png) {
    playback::MmlScore score;
    std::string message = playback::ReadScoreFile(file, tempo, score);
    if (message.empty()) message = playback::CheckScoreLength(score, tempo);
    if (!message.empty()) return message;
    const Inputs inputs{file, playback::BesideText(file, ".bin")};
    const std::string wavPath = playback::BesideText(file, ".render.wav");
    if (inputs.reached(wavPath)) return messages::kOutputIsInput;
    message = playback::SaveRenderedWav(score, tempo, rate, wavPath);
    if (!message.empty()) return message;
    if (plot || png) {
        // The frames the text was converted from, when the frame file lies next to it.
        std::vector<uint8_t> frameBytes;
        const bool haveFrames = playback::ReadFrameBytes(inputs.frames, frameBytes).empty();
        const std::string svg =
            playback::PianoRollSvg(playback::BuildPianoRoll(score, tempo, haveFrames ? &frameBytes : nullptr));
        if (plot) message = SaveOutput(playback::BesideText(file, ".svg"), inputs, svg.data(), svg.size());
        if (message.empty() && png) {
            std::vector<uint8_t> image;
            message = cli::PngFromSvg(svg, image);
            if (message.empty()) message = SaveOutput(playback::BesideText(file, ".png"), inputs, image.data(), image.size());
        }
        if (!message.empty()) return message;
    }
    if (vgm) {
        std::string error;
        const std::vector<uint8_t> bytes = playback::EncodeVgm(score, tempo, error);
        if (!error.empty()) return error;
        message = SaveOutput(playback::BesideText(file, ".vgm"), inputs, bytes.data(), bytes.size());
    }
    return message;
}

}  // namespace

int main(int argc, char** argv) {
    std::string tempoText = "120";
    int rate = 44100;
    bool vgm = false;
    bool plot = false;
    bool png = false;
    std::vector<std::string> files;
    CLI::App app{"Plays MML texts written by voxtrope-cli through models of their sound chip (FM: YM2413, PSG: "
                 "AY-3-8910, SCC: K051649) and writes each as a 16-bit mono WAV file next to it.",
                 "voxtrope-render"};
    app.set_version_flag("--version", std::string("voxtrope-render ") + VOXTROPE_VERSION);
    app.add_option("-t,--tempo", tempoText, "Tempo 75-320 the text was converted at, which the text does not say: give the "
                   "conversion's own, or it plays too fast or too slow (a \"/\" part is ignored)")
        ->capture_default_str();
    app.add_flag("--vgm", vgm, "Also write NAME.vgm (VGM 1.71: YM2413, AY8910 or K051649 writes)");
    app.add_flag("--plot", plot,
                 "Also write NAME.svg, the piano roll: the notes over the pitch of NAME.bin when it is there");
    app.add_flag("--png", png, "Also write NAME.png, the same piano roll as an image");
    app.add_option("--rate", rate, "Sample rate of the WAV file in Hz")
        ->check(CLI::Range(8000, 192000))
        ->capture_default_str();
    app.add_option("TEXT", files, "MML texts (.txt) to render")->required();
    if (const int status = cli::ParseArguments(app, argc, argv, kUsage); status >= 0) return status;
    cli::PrepareProcess();
    std::unique_ptr<cli::ImageDrawing> drawing;
    if (png) drawing = std::make_unique<cli::ImageDrawing>();

    const int32_t tempo = ParseTempoField(tempoText).tempo;
    cli::Report report("voxtrope-render");
    for (const std::string& file : files) {
        if (tempo < 75 || tempo > 320) {
            report.failed(file, messages::kTempoRange);
            continue;
        }
        std::string message;
        try {
            message = RenderFile(file, tempo, rate, vgm, plot, png);
        } catch (const std::bad_alloc&) {
            message = messages::kNoMemory;
        }
        if (message.empty()) {
            report.finished(file);
        } else {
            report.failed(file, message);
        }
    }
    return report.exitStatus();
}
