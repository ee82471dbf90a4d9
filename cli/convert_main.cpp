// voxtrope-cli: converts frame files to MML text files, each FILE as one press of the dialog's
// convert button, with the options given as the dialog's field texts.
#include <algorithm>
#include <string>
#include <vector>

#include "command_line.h"
#include "error_texts.h"
#include "conversion.h"
#include "note_conversion.h"
#include "settings.h"
#include "speech_conversion.h"
#include "usage_errors.h"

namespace {

using voxtrope::SoundSource;

// English stands first and Japanese second, the order In() picks from. The values here are written
// by hand, while main takes the --bank check from voxtrope::kSpeechBanks and the other lists from
// its own vectors, so a change to either needs the other.
constexpr voxtrope::cli::Words kUsage = {
    "usage: voxtrope-cli [--tempo TEXT] [--volume TEXT] [--correction TEXT] [--detune] [--notes]\n"
    "                    [--source fm|psg|scc] [--unit 15|20|30|60] FILE...\n"
    "       voxtrope-cli --speech [--bank 32|64|128 | --channels 1|2] FILE...\n"
    "Try 'voxtrope-cli --help' for more.\n",
    "使い方: voxtrope-cli [--tempo TEXT] [--volume TEXT] [--correction TEXT] [--detune] [--notes]\n"
    "                     [--source fm|psg|scc] [--unit 15|20|30|60] FILE...\n"
    "        voxtrope-cli --speech [--bank 32|64|128 | --channels 1|2] FILE...\n"
    "詳しくは 'voxtrope-cli --help' を見て下さい\n"};

// --help's words.
constexpr voxtrope::cli::Words kDescription = {
    "Converts frame files (.bin) into MML text files (.txt) written next to them.",
    "フレームファイル (.bin) を MML テキストファイル (.txt) に変換し、それぞれの隣に書きます。"};
// The range is told here but not checked while parsing: --tempo is taken as plain text and judged
// for each file by ValidateSettings.
constexpr voxtrope::cli::Words kTempoHelp = {
    "Tempo 75-320, optionally \"/\" and the measured tempo x 1000",
    "テンポ 75-320 (\"/\" に続けて、測ったテンポ x 1000 を書いてもよい)"};
constexpr voxtrope::cli::Words kVolumeHelp = {"Volume in percent, 20-200", "音量 (パーセント) 20-200"};
constexpr voxtrope::cli::Words kCorrectionHelp = {"Start-timing correction in ticks, 0-191",
                                                  "発音タイミングの補正 (ティック) 0-191"};
constexpr voxtrope::cli::Words kDetuneHelp = {"Write the fine pitch of every note", "すべての音の細かな音程を書きます"};
constexpr voxtrope::cli::Words kNotesHelp = {
    "Write one note per sung note (note mode) instead of one per frame; the text says its tempo",
    "フレームごとに1音ではなく、歌った音ごとに1音を書きます (ノートモード)。テキストはテンポも書きます"};
constexpr voxtrope::cli::Words kSourceHelp = {"Sound source", "音源"};
constexpr voxtrope::cli::Words kUnitHelp = {"Sounding unit, frames per second", "発音単位 (1秒あたりのフレーム数)"};
constexpr voxtrope::cli::Words kSpeechHelp = {
    "Write the SCC speech text instead: a waveform of the voice's harmonics every frame, from the frame file and "
    "the speech file beside it (voxtrope-analyse --speech); the text says its tempo",
    "代わりに SCC の音声テキストを書きます: フレームファイルとその隣の音声ファイル (voxtrope-analyse --speech) "
    "から、フレームごとに声の倍音の波形を作ります。テキストはテンポも書きます"};
constexpr voxtrope::cli::Words kBankHelp = {
    "With --speech: at most this many waveforms, chosen over the whole recording",
    "--speech と共に: 波形をこの数までにします (録音全体から選びます)"};
constexpr voxtrope::cli::Words kChannelsHelp = {
    "With --speech: 2 adds a second SCC channel at twice the pitch with the even harmonics 16-30 (with a "
    "waveform every frame, not with --bank); 1 keeps one. Unless given: 2 for a low voice (a "
    "man's), else 1",
    "--speech と共に: 2 で、倍の音程で 16-30 倍音のうち偶数倍音を鳴らす SCC の2つ目のチャンネルを加えます "
    "(フレームごとの波形で。--bank とは使えません)。1 は1チャンネルのみ。指定がなければ、低い声 (男声) は 2、"
    "それ以外は 1"};
constexpr voxtrope::cli::Words kFileHelp = {"Frame files to convert, in order", "変換するフレームファイル (順に変換します)"};

// A usage error found after parsing.
constexpr voxtrope::cli::Words kBankWithoutSpeech = {"--bank goes with --speech",
                                                     "--bank は --speech と共に指定して下さい"};
constexpr voxtrope::cli::Words kChannelsWithoutSpeech = {"--channels goes with --speech",
                                                         "--channels は --speech と共に指定して下さい"};
// Said for --channels 2 alone: --channels 1 together with --bank passes.
constexpr voxtrope::cli::Words kTwoChannelsWithBank = {"--channels 2 takes a waveform every frame, not --bank",
                                                       "--channels 2 はフレームごとの波形で使います (--bank とは使えません)"};

// The process-wide working memory; zero until used, so it costs nothing until a run touches it.
voxtrope::Workspace workspace;

}  // namespace

// Parsing and the checks between options come first and end with status 2 before a file is
// touched. After that each file succeeds or fails on its own, and the report's status, 0 or 1, is
// the program's.
int main(int argc, char** argv) {
    voxtrope::SettingsFields fields;
    // These texts must be set before the options are added, because capture_default_str copies the
    // value of that moment into --help.
    fields.tempo = "120";
    fields.volume = "100";
    fields.correction = "0";
    bool detune = false;
    bool notes = false;
    std::string source = "fm";
    int unit = voxtrope::kFileFrameUnit;
    bool speech = false;
    // 0 stands for "not given", here and in channels. The tests after parsing and
    // RunSpeechConversion both rely on it, so 0 must stay out of the values the two options
    // accept.
    int bank = 0;
    int channels = 0;
    std::vector<std::string> files;

    // Settled before the app is built, since the description, the option helps and the checks are
    // all worded as they are added.
    const voxtrope::cli::Language language = voxtrope::cli::UsageLanguage();
    const auto in = [language](const voxtrope::cli::Words& words) { return voxtrope::cli::In(language, words); };
    const std::string usage = in(kUsage);
    CLI::App app{in(kDescription), "voxtrope-cli"};
    app.set_version_flag("--version", std::string("voxtrope-cli ") + VOXTROPE_VERSION);
    // CLI11 keeps references to these variables and fills them during parsing, so they must
    // outlive the app's use. Tempo, volume and correction stay texts: one that ValidateSettings
    // refuses becomes a message for each file and status 1, not a usage error.
    app.add_option("-t,--tempo", fields.tempo, in(kTempoHelp))->capture_default_str();
    app.add_option("-v,--volume", fields.volume, in(kVolumeHelp))->capture_default_str();
    app.add_option("-c,--correction", fields.correction, in(kCorrectionHelp))->capture_default_str();
    app.add_flag("-d,--detune", detune, in(kDetuneHelp));
    app.add_flag("-n,--notes", notes, in(kNotesHelp));
    // The check makes another word a usage error, which lets the choice of SoundSource below treat
    // whatever is left as "fm".
    app.add_option("-s,--source", source, in(kSourceHelp))
        ->check(voxtrope::cli::OneOf(std::vector<std::string>{"fm", "psg", "scc"}, language))
        ->capture_default_str();
    app.add_option("-u,--unit", unit, in(kUnitHelp))
        ->check(voxtrope::cli::OneOf(std::vector<int>{15, 20, 30, 60}, language))
        ->capture_default_str();
    app.add_flag("--speech", speech, in(kSpeechHelp));
    // No capture_default_str here or for --channels: --help would show the 0 that means "not
    // given" as if it were a value to pass.
    app.add_option("--bank", bank, in(kBankHelp))->check(voxtrope::cli::OneOf(std::vector<int>(std::begin(voxtrope::kSpeechBanks), std::end(voxtrope::kSpeechBanks)), language));
    app.add_option("--channels", channels, in(kChannelsHelp))->check(voxtrope::cli::OneOf(std::vector<int>{1, 2}, language));
    // Being required, it refuses a command line without files during parsing, so the loops below
    // have at least one file.
    app.add_option("FILE", files, in(kFileHelp))->required();

    // The test is >= 0 and not != 0 because --help and --version end with status 0; -1 alone means
    // go on.
    if (const int status = voxtrope::cli::ParseArguments(app, argc, argv, usage, language); status >= 0) return status;
    // These rules join two options that may come in either order, so they can be tested only once
    // parsing is over.
    if (bank != 0 && !speech) return voxtrope::cli::UsageError(app, in(kBankWithoutSpeech), usage);
    if (channels != 0 && !speech) return voxtrope::cli::UsageError(app, in(kChannelsWithoutSpeech), usage);
    // For example, --speech --bank 64 --channels 2 ends here with status 2, while --speech --bank
    // 64 with --channels 1 or without --channels goes on.
    if (channels == 2 && bank != 0) return voxtrope::cli::UsageError(app, in(kTwoChannelsWithBank), usage);
    voxtrope::cli::PrepareProcess();
    // Speech has its own loop and return. Only the file, bank and channels reach the conversion,
    // so tempo, volume, correction, detune, notes, source and unit have no effect with --speech.
    if (speech) {
        voxtrope::cli::Report report("voxtrope-cli");
        for (const std::string& file : files) {
            // An error that tests true is a failure. A bank or channels of 0 is handed on as it
            // is, which leaves the choice for an option not given to the conversion.
            const voxtrope::SpeechError error = voxtrope::RunSpeechConversion(file, bank, channels);
            if (error) {
                // A failure does not end the loop: when the second of three files fails, the third
                // is still converted and the status is 1.
                report.failed(file, voxtrope::texts::ErrorText(error));
            } else {
                report.finished(file);
            }
        }
        return report.exitStatus();
    }

    // The option turns detune on but the field says off, hence the negation: without --detune,
    // detuneOff is true.
    fields.detuneOff = !detune;
    fields.soundSource = source == "psg" ? SoundSource::Psg : source == "scc" ? SoundSource::Scc : SoundSource::Fm;
    fields.frameUnit = unit;

    // Made once, outside the loop, so that the files share it as successive presses of the button
    // in one dialog would. Making it anew for each file would cut that link.
    voxtrope::RememberedSettings remembered;
    voxtrope::cli::Report report("voxtrope-cli");
    for (const std::string& file : files) {
        fields.path = file;
        // Built again for each file because the path is one of the fields; the others keep the
        // values set above.
        const voxtrope::ConversionSettings settings = voxtrope::SettingsFromFields(fields);
        // An empty message means no objection, both here and from the conversions.
        std::string message = voxtrope::ValidateSettings(settings, remembered);
        if (message.empty()) {
            // Reached only with settings that passed, so a refused file is not converted. The
            // message is replaced by the run's own, and may be empty again.
            message = notes ? voxtrope::RunNoteConversion(settings, remembered)
                            : voxtrope::RunConversion(settings, remembered, workspace);
        }
        // Tested a second time because the message may now come from the validation or from the
        // run.
        if (message.empty()) {
            report.finished(file);
        } else {
            report.failed(file, message);
        }
    }
    return report.exitStatus();
}
