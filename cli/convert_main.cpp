// voxtrope-cli: converts frame files to MML text files, each FILE as one press of the dialog's
// convert button, with the options given as the dialog's field texts.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "command_line.h"
#include "error_texts.h"
#include "conversion.h"
#include "note_conversion.h"
#include "settings.h"

namespace {

using voxtrope::SoundSource;

constexpr char kUsage[] =
    "usage: voxtrope-cli [--tempo TEXT] [--volume TEXT] [--correction TEXT] [--detune] [--notes]\n"
    "                    [--source fm|psg|scc] [--unit 15|20|30|60] FILE...\n"
    "       voxtrope-cli --speech [--bank 32|64|128 | --channels 1|2] FILE...\n"
    "Try 'voxtrope-cli --help' for more.\n";

// The process-wide working memory; zero until used, so it costs nothing until a run touches it.
voxtrope::Workspace workspace;

}  // namespace

int main(int argc, char** argv) {
    voxtrope::SettingsFields fields;
    fields.tempo = "120";
    fields.volume = "100";
    fields.correction = "0";
    bool detune = false;
    bool notes = false;
    std::string source = "fm";
    int unit = voxtrope::kFileFrameUnit;
    bool speech = false;
    int bank = 0;
    int channels = 0;
    std::vector<std::string> files;

    CLI::App app{"Converts frame files (.bin) into MML text files (.txt) written next to them.", "voxtrope-cli"};
    app.set_version_flag("--version", std::string("voxtrope-cli ") + VOXTROPE_VERSION);
    app.add_option("-t,--tempo", fields.tempo, "Tempo 75-320, optionally \"/\" and the measured tempo x 1000")
        ->capture_default_str();
    app.add_option("-v,--volume", fields.volume, "Volume in percent, 20-200")->capture_default_str();
    app.add_option("-c,--correction", fields.correction, "Start-timing correction in ticks, 0-191")
        ->capture_default_str();
    app.add_flag("-d,--detune", detune, "Write the fine pitch of every note");
    app.add_flag("-n,--notes", notes,
                 "Write one note per sung note (note mode) instead of one per frame; the text says its tempo");
    app.add_option("-s,--source", source, "Sound source")
        ->check(CLI::IsMember({"fm", "psg", "scc"}))
        ->capture_default_str();
    app.add_option("-u,--unit", unit, "Sounding unit, frames per second")
        ->check(CLI::IsMember({15, 20, 30, 60}))
        ->capture_default_str();
    app.add_flag("--speech", speech,
                 "Write the SCC speech text instead: a waveform of the voice's harmonics every frame, from the "
                 "frame file and the speech file beside it (voxtrope-analyse --speech); the text says its tempo");
    app.add_option("--bank", bank, "With --speech: at most this many waveforms, chosen over the whole recording")
        ->check(CLI::IsMember({32, 64, 128}));
    app.add_option("--channels", channels,
                   "With --speech: 2 adds a second SCC channel at twice the pitch with the even harmonics 16-30 "
                   "(with a waveform every frame, not with --bank)")
        ->check(CLI::IsMember({1, 2}));
    app.add_option("FILE", files, "Frame files to convert, in order")->required();

    if (const int status = voxtrope::cli::ParseArguments(app, argc, argv, kUsage); status >= 0) return status;
    if (bank != 0 && !speech) {
        std::fprintf(stderr, "voxtrope-cli: --bank goes with --speech\n%s", kUsage);
        return voxtrope::cli::kUsageError;
    }
    if (channels != 0 && !speech) {
        std::fprintf(stderr, "voxtrope-cli: --channels goes with --speech\n%s", kUsage);
        return voxtrope::cli::kUsageError;
    }
    if (channels == 2 && bank != 0) {
        std::fprintf(stderr, "voxtrope-cli: --channels 2 takes a waveform every frame, not --bank\n%s", kUsage);
        return voxtrope::cli::kUsageError;
    }
    voxtrope::cli::PrepareProcess();
    if (speech) {
        voxtrope::cli::Report report("voxtrope-cli");
        for (const std::string& file : files) {
            const voxtrope::SpeechError error = voxtrope::RunSpeechConversion(file, bank, std::max(channels, 1));
            if (error) {
                report.failed(file, voxtrope::texts::ErrorText(error));
            } else {
                report.finished(file);
            }
        }
        return report.exitStatus();
    }

    fields.detuneOff = !detune;
    fields.soundSource = source == "psg" ? SoundSource::Psg : source == "scc" ? SoundSource::Scc : SoundSource::Fm;
    fields.frameUnit = unit;

    voxtrope::RememberedSettings remembered;
    voxtrope::cli::Report report("voxtrope-cli");
    for (const std::string& file : files) {
        fields.path = file;
        const voxtrope::ConversionSettings settings = voxtrope::SettingsFromFields(fields);
        std::string message = voxtrope::ValidateSettings(settings, remembered);
        if (message.empty()) {
            message = notes ? voxtrope::RunNoteConversion(settings, remembered)
                            : voxtrope::RunConversion(settings, remembered, workspace);
        }
        if (message.empty()) {
            report.finished(file);
        } else {
            report.failed(file, message);
        }
    }
    return report.exitStatus();
}
