// voxtrope-render: plays MML texts the converter wrote through models of their sound chips and
// writes each as a WAV file next to it (voice.txt → voice.render.wav), and with --vgm also as a VGM
// file (voice.vgm), with --midi as a Standard MIDI File (voice.mid), and with --plot or --png as a
// piano roll (voice.svg, voice.png). A project (song.vxproj) is made into its text as the studio makes
// it, every take of a song on its channels, and rendered so (song.render.wav, song.vgm …): its MIDI
// file a track a take, its pictures a colour a take, and with --stems a WAV file a take alone
// (song.lead.wav …).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "command_line.h"
#include "conversion.h"
#include "file_read.h"
#include "frame_file_job.h"
#include "error_texts.h"
#include "messages.h"
#include "png_picture.h"
#include "render_job.h"
#include "settings.h"
#include "song_exports.h"
#include "song_text.h"
#include "studio_project.h"
#include "usage_errors.h"

namespace {

using namespace voxtrope;

constexpr cli::Words kUsage = {
    "usage: voxtrope-render [--tempo TEXT] [--vgm] [--midi] [--plot] [--png] [--stems] [--rate HZ] TEXT...\n"
    "Try 'voxtrope-render --help' for more.\n",
    "使い方: voxtrope-render [--tempo TEXT] [--vgm] [--midi] [--plot] [--png] [--stems] [--rate HZ] TEXT...\n"
    "詳しくは 'voxtrope-render --help' を見て下さい\n"};

// --help's words.
constexpr cli::Words kDescription = {
    "Plays MML texts written by voxtrope-cli through models of their sound chip (FM: YM2413, PSG: AY-3-8910, SCC: "
    "K051649) and writes each as a 16-bit mono WAV file next to it. A project (.vxproj) of the studio, one take or a "
    "song of takes on several chips and channels, is made into its text as the studio makes it and rendered so.",
    "voxtrope-cli が書いた MML テキストを音源チップのモデル (FM: YM2413、PSG: AY-3-8910、SCC: K051649) で演奏し、"
    "それぞれの隣に 16 ビット モノラルの WAV ファイルとして書きます。スタジオのプロジェクト (.vxproj) は、一つのテイクでも"
    "いくつもの音源とチャンネルにテイクを置いた曲でも、スタジオと同じようにテキストにして演奏します。"};
constexpr cli::Words kTempoHelp = {
    "Tempo 75-320 the text was converted at, for a text that does not say its own (a note-mode text does): give "
    "the conversion's own, or it plays too fast or too slow (a \"/\" part is ignored)",
    "テキストを変換した時のテンポ 75-320。テンポを書いていないテキストのためのものです (ノートモードのテキストは"
    "書いています): 変換した時のテンポでないと、速過ぎたり遅過ぎたりします (\"/\" からあとは使いません)"};
constexpr cli::Words kVgmHelp = {"Also write NAME.vgm (VGM 1.71: YM2413, AY8910 or K051649 writes)",
                                 "NAME.vgm も書きます (VGM 1.71: YM2413、AY8910 か K051649 への書き込み)"};
constexpr cli::Words kMidiHelp = {
    "Also write NAME.mid, a Standard MIDI File (type 1, a track per channel) of the notes as they are played, with "
    "pitch bends for fine pitch and ties",
    "NAME.mid も書きます: 演奏される音のスタンダード MIDI ファイル (タイプ 1、チャンネルごとに1トラック)、細かな音程"
    "はピッチベンドで、タイも付けて"};
constexpr cli::Words kPlotHelp = {
    "Also write NAME.svg, the piano roll: the notes over the pitch of NAME.bin when it is there",
    "NAME.svg (ピアノロール) も書きます: 音符を、NAME.bin があればその音程に重ねて"};
constexpr cli::Words kPngHelp = {"Also write NAME.png, the same piano roll as an image",
                                 "NAME.png (同じピアノロールの画像) も書きます"};
constexpr cli::Words kStemsHelp = {
    "For a project, also write NAME.TAKE.wav for each take that sounds: the take alone at its level in the mix (added "
    "up, the stems make NAME.render.wav before its bend near full scale); a text has no takes",
    "プロジェクトでは、鳴るテイクごとに NAME.TAKE.wav も書きます: そのテイクだけをミックスの中と同じ音量で (全部を"
    "足すと、フルスケール近くで丸める前の NAME.render.wav になります)。テキストにはテイクがありません"};
constexpr cli::Words kRateHelp = {"Sample rate of the WAV file in Hz", "WAV ファイルのサンプリング周波数 (Hz)"};
constexpr cli::Words kTextHelp = {"MML texts (.txt) or projects (.vxproj) to render",
                                  "演奏する MML テキスト (.txt) かプロジェクト (.vxproj)"};

// The longest project file read: far more than a song of many takes with their edited notes.
constexpr uint64_t kLongestProject = 64ull << 20;

bool IsProject(const std::string& path) {
    const std::string ending = ".vxproj";
    if (path.size() <= ending.size()) return false;
    for (size_t i = 0; i < ending.size(); ++i) {
        char c = path[path.size() - ending.size() + i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != ending[i]) return false;
    }
    return true;
}

// A project made into its text and rendered: "" when done, else what stopped it.
std::string RenderProject(const std::string& path, const playback::RenderRequest& request, cli::Language language,
                          analyser::TimbreTableCache& tables, Workspace& workspace) {
    std::string bytes;
    if (const FileError error = ReadFileBytes(path, kLongestProject, bytes); error != FileError::None) {
        return std::string(ErrorText(error));
    }
    studio::Song song;
    if (const studio::ProjectReading reading = studio::ReadSong(bytes, song); reading.fault != studio::ProjectFault::None) {
        return texts::ErrorText(reading);
    }
    std::string text;
    std::vector<std::string> takeLetters;
    if (const studio::SongFailure failure = studio::SongText(song, path, tables, workspace, text, takeLetters)) {
        return texts::ErrorText(failure, song, language);
    }
    std::vector<std::string> inputs{path};
    for (const studio::Take& take : song.takes) inputs.push_back(studio::SourceOfProject(take.project.source, path));
    if (const playback::PlaybackError error = playback::RenderMadeTextFiles(text, path, inputs, request, picture::PngFromSvg,
                                                                            studio::SongParts(song, takeLetters))) {
        return texts::ErrorText(error, language);
    }
    return "";
}

Workspace workspace;  // the converter's working memory, for the takes of projects

}  // namespace

int main(int argc, char** argv) {
    std::string tempoText = "120";
    int rate = 44100;
    bool vgm = false;
    bool midi = false;
    bool plot = false;
    bool png = false;
    bool stems = false;
    std::vector<std::string> files;
    const cli::Language language = cli::UsageLanguage();
    const auto in = [language](const cli::Words& words) { return cli::In(language, words); };
    CLI::App app{in(kDescription), "voxtrope-render"};
    app.set_version_flag("--version", std::string("voxtrope-render ") + VOXTROPE_VERSION);
    app.add_option("-t,--tempo", tempoText, in(kTempoHelp))->capture_default_str();
    app.add_flag("--vgm", vgm, in(kVgmHelp));
    app.add_flag("--midi", midi, in(kMidiHelp));
    app.add_flag("--plot", plot, in(kPlotHelp));
    app.add_flag("--png", png, in(kPngHelp));
    app.add_flag("--stems", stems, in(kStemsHelp));
    app.add_option("--rate", rate, in(kRateHelp))->check(cli::Within(8000, 192000, language))->capture_default_str();
    app.add_option("TEXT", files, in(kTextHelp))->required();
    if (const int status = cli::ParseArguments(app, argc, argv, in(kUsage), language); status >= 0) return status;
    cli::PrepareProcess();
    std::unique_ptr<picture::ImageDrawing> drawing;
    if (png) drawing = std::make_unique<picture::ImageDrawing>();

    const int32_t tempo = ParseTempoField(tempoText).tempo;
    cli::Report report("voxtrope-render");
    analyser::TimbreTableCache tables;
    for (const std::string& file : files) {
        if (IsProject(file)) {
            // A project plays at its own tempo, its first take's.
            if (const std::string why = RenderProject(file, {rate, vgm, plot, png, midi, stems}, language, tables, workspace);
                !why.empty()) {
                report.failed(file, why);
            } else {
                report.finished(file);
            }
            continue;
        }
        if (tempo < 75 || tempo > 320) {
            report.failed(file, messages::kTempoRange);
            continue;
        }
        if (const playback::PlaybackError error =
                playback::RenderTextFiles(file, tempo, {rate, vgm, plot, png, midi}, picture::PngFromSvg)) {
            report.failed(file, texts::ErrorText(error, language));  // the reader's detail in the usage language
        } else {
            report.finished(file);
        }
    }
    return report.exitStatus();
}
