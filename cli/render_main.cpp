// voxtrope-render: plays MML texts the converter wrote through models of their sound chips and
// writes each as a WAV file next to it (voice.txt → voice.render.wav), and with --vgm also as a VGM
// file (voice.vgm), with --midi as a Standard MIDI File (voice.mid), and with --plot or --png as a
// piano roll (voice.svg, voice.png).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "error_texts.h"
#include "messages.h"
#include "png_picture.h"
#include "render_job.h"
#include "settings.h"

namespace {

using namespace voxtrope;

constexpr char kUsage[] =
    "usage: voxtrope-render [--tempo TEXT] [--vgm] [--midi] [--plot] [--png] [--rate HZ] TEXT...\n"
    "Try 'voxtrope-render --help' for more.\n";

}  // namespace

int main(int argc, char** argv) {
    std::string tempoText = "120";
    int rate = 44100;
    bool vgm = false;
    bool midi = false;
    bool plot = false;
    bool png = false;
    std::vector<std::string> files;
    CLI::App app{"Plays MML texts written by voxtrope-cli through models of their sound chip (FM: YM2413, PSG: "
                 "AY-3-8910, SCC: K051649) and writes each as a 16-bit mono WAV file next to it.",
                 "voxtrope-render"};
    app.set_version_flag("--version", std::string("voxtrope-render ") + VOXTROPE_VERSION);
    app.add_option("-t,--tempo", tempoText, "Tempo 75-320 the text was converted at, for a text that does not say its own (a "
                   "note-mode text does): give the conversion's own, or it plays too fast or too slow (a \"/\" "
                   "part is ignored)")
        ->capture_default_str();
    app.add_flag("--vgm", vgm, "Also write NAME.vgm (VGM 1.71: YM2413, AY8910 or K051649 writes)");
    app.add_flag("--midi", midi,
                 "Also write NAME.mid, a Standard MIDI File (type 1, a track per channel) of the notes as they "
                 "are played, with pitch bends for fine pitch and ties");
    app.add_flag("--plot", plot,
                 "Also write NAME.svg, the piano roll: the notes over the pitch of NAME.bin when it is there");
    app.add_flag("--png", png, "Also write NAME.png, the same piano roll as an image");
    app.add_option("--rate", rate, "Sample rate of the WAV file in Hz")
        ->check(CLI::Range(8000, 192000))
        ->capture_default_str();
    app.add_option("TEXT", files, "MML texts (.txt) to render")->required();
    if (const int status = cli::ParseArguments(app, argc, argv, kUsage); status >= 0) return status;
    cli::PrepareProcess();
    std::unique_ptr<picture::ImageDrawing> drawing;
    if (png) drawing = std::make_unique<picture::ImageDrawing>();

    const int32_t tempo = ParseTempoField(tempoText).tempo;
    cli::Report report("voxtrope-render");
    for (const std::string& file : files) {
        if (tempo < 75 || tempo > 320) {
            report.failed(file, messages::kTempoRange);
            continue;
        }
        if (const playback::PlaybackError error =
                playback::RenderTextFiles(file, tempo, {rate, vgm, plot, png, midi}, picture::PngFromSvg)) {
            report.failed(file, texts::ErrorText(error));
        } else {
            report.finished(file);
        }
    }
    return report.exitStatus();
}
