// voxtrope-analyse: makes a frame file (.bin) from each recording, next to it: pitch, loudness and
// FM register word for every 1/60 s.
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "error_texts.h"
#include "command_line.h"
#include "frame_file_job.h"
#include "messages.h"
#include "platform_file.h"
#include "speech_file.h"

namespace {

using namespace voxtrope;

constexpr cli::Words kUsage = {
    "usage: voxtrope-analyse [-o FILE] [--from SECONDS] [--to SECONDS] [--pitch LOW-HIGH]\n"
    "                        [--timbre fit|WORD] [--speech] AUDIO...\n"
    "Try 'voxtrope-analyse --help' for more.\n",
    "使い方: voxtrope-analyse [-o FILE] [--from SECONDS] [--to SECONDS] [--pitch LOW-HIGH]\n"
    "                         [--timbre fit|WORD] [--speech] AUDIO...\n"
    "詳しくは 'voxtrope-analyse --help' を見て下さい\n"};

// --help's words.
constexpr cli::Words kDescription = {
    "Makes frame files (.bin) from recordings, written next to them: the pitch, loudness and FM register word of "
    "every 1/60 s.",
    "録音からフレームファイル (.bin) を作り、それぞれの隣に書きます: 1/60 秒ごとの音程、音量と FM のレジスタ値。"};
constexpr cli::Words kOutputHelp = {"The frame file to write (one AUDIO only)",
                                    "書き込むフレームファイル (AUDIO が1つの時だけ)"};
constexpr cli::Words kFromHelp = {"Start of the section to analyse, in seconds", "解析する区間の始まり (秒)"};
constexpr cli::Words kToHelp = {"End of the section to analyse, in seconds (default: the end)",
                                "解析する区間の終わり (秒、指定しなければ最後まで)"};
constexpr cli::Words kPitchHelp = {"The voice's pitch range LOW-HIGH in Hz, within 20-4000",
                                   "声の音域 LOW-HIGH (Hz、20-4000 の中)"};
constexpr cli::Words kTimbreHelp = {"fit: choose the FM timbre per frame; or a fixed register word 0-32767",
                                    "fit: FM の音色をフレームごとに選びます。または固定のレジスタ値 0-32767"};
constexpr cli::Words kSpeechHelp = {
    "Also write the speech file (.speech) beside the frame file: per frame the levels of harmonics 1-30, voicing "
    "and noise, for voxtrope-cli --speech",
    "フレームファイルの隣に音声ファイル (.speech) も書きます: フレームごとの第1-30倍音の強さ、有声と雑音 "
    "(voxtrope-cli --speech のため)"};
constexpr cli::Words kAudioHelp = {"Recordings: WAV, FLAC, Ogg/Vorbis, AIFF and whatever libsndfile reads",
                                   "録音: WAV、FLAC、Ogg/Vorbis、AIFF など libsndfile が読めるもの"};

// The usage errors found after parsing; the seconds' refusal follows the option's name.
constexpr cli::Words kSecondsRefused = {" takes a number of seconds (0 or more), for example 1.5",
                                        " には秒数 (0以上) を指定して下さい (例: 1.5)"};
constexpr cli::Words kPitchRefused = {
    "--pitch takes LOW-HIGH in Hz with 20 <= LOW < HIGH <= 4000, for example 55-1000",
    "--pitch には LOW-HIGH を Hz で、20 <= LOW < HIGH <= 4000 に指定して下さい (例: 55-1000)"};
constexpr cli::Words kTimbreRefused = {"--timbre takes fit or a register word from 0 to 32767 (0x7FFF)",
                                       "--timbre には fit か、0-32767 (0x7FFF) のレジスタ値を指定して下さい"};
constexpr cli::Words kOutputOfOne = {"-o names the output of one AUDIO only",
                                     "-o で出力を指定できるのは AUDIO が1つの時だけです"};

// "LOW-HIGH" in Hz, 20 ≤ LOW < HIGH ≤ 4000. False for anything else.
bool ParsePitchRange(const std::string& text, analyser::PitchRange& range) {
    const size_t dash = text.find('-', 1);
    char* end = nullptr;
    const std::string low = text.substr(0, dash), high = dash == std::string::npos ? "" : text.substr(dash + 1);
    range.low = std::strtod(low.c_str(), &end);
    const bool lowRead = !low.empty() && *end == '\0';
    range.high = std::strtod(high.c_str(), &end);
    const bool highRead = !high.empty() && *end == '\0';
    return lowRead && highRead && range.low >= 20 && range.high <= 4000 && range.low < range.high;
}

// A register word 0-32767 in decimal digits (leading zeros change nothing: "010" is ten) or in
// hexadecimal digits after 0x; no sign, space or other base. False for anything else.
bool ParseWord(const std::string& text, uint16_t& word) {
    const bool hexadecimal = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    const int base = hexadecimal ? 16 : 10;
    const size_t first = hexadecimal ? 2 : 0;
    if (text.size() == first) return false;
    int value = 0;
    for (size_t i = first; i < text.size(); ++i) {
        const char c = text[i];
        int digit = 0;
        if (c >= '0' && c <= '9') {
            digit = c - '0';
        } else if (hexadecimal && c >= 'a' && c <= 'f') {
            digit = c - 'a' + 10;
        } else if (hexadecimal && c >= 'A' && c <= 'F') {
            digit = c - 'A' + 10;
        } else {
            return false;
        }
        value = value * base + digit;  // at most 32767 × 16 + 15 before the check
        if (value > 0x7FFF) return false;
    }
    word = static_cast<uint16_t>(value);
    return true;
}

// "fit", or a register word 0-32767 (decimal, or hexadecimal after 0x). False for anything else.
bool ParseTimbre(const std::string& text, analyser::AnalysisOptions& options) {
    if (text == "fit") {
        options.fitTimbre = true;
        return true;
    }
    uint16_t word = 0;
    if (!ParseWord(text, word)) return false;
    options.fitTimbre = false;
    options.fixedWord = word;
    return true;
}

// A number of seconds, 0 or more, for --from and --to: digits with a decimal point and an exponent
// if wanted ("90", "1.5", ".5", "2e1"), read the same whatever the locale. No sign, space, comma,
// nan or infinity. False for anything else.
bool ParseSeconds(const std::string& text, double& seconds) {
    const bool startsWell = !text.empty() && ((text[0] >= '0' && text[0] <= '9') || text[0] == '.');
    if (!startsWell) return false;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, seconds);
    return error == std::errc() && stop == end && std::isfinite(seconds);
}

// The outputs this run has written: a later recording that would write one of them (take.wav and
// take.flac both give take.bin) is refused, not let replace the earlier one's.
struct Written {
    std::string audio, output;  // as named on the command line, and a file derived from it
};

// Why a recording's frame file `target` and speech file `speechTarget` ("" without --speech) may
// not be written, or "": neither may replace an output of an earlier recording, the speech file
// may not be the frame file (a link voice.speech -> voice.bin, or -o voice.speech), and neither
// may be one of the run's recordings. Links are followed, to files not there yet too.
std::string OutputsClash(const std::string& target, const std::string& speechTarget,
                         const std::vector<std::string>& recordings, const std::vector<Written>& written) {
    std::vector<std::string> outputs{target};
    if (!speechTarget.empty()) outputs.push_back(speechTarget);
    for (const std::string& output : outputs) {
        for (const Written& entry : written) {
            if (platform::SameSaveTarget(entry.output, output)) return texts::OutputOfEarlierText(output, entry.audio);
        }
    }
    if (!speechTarget.empty() && platform::SameSaveTarget(speechTarget, target)) {
        return texts::SpeechFileIsFrameFileText(speechTarget, target);
    }
    for (const std::string& output : outputs) {
        for (const std::string& recording : recordings) {
            if (platform::SameFile(output, recording)) return messages::kOutputIsInput;
        }
    }
    return {};
}

}  // namespace

int main(int argc, char** argv) {
    std::string output;
    std::string fromText = "0";
    std::optional<std::string> toText;
    std::string pitch = "55-1000";
    std::string timbre = "fit";
    bool writeSpeech = false;
    std::vector<std::string> files;

    const cli::Language language = cli::UsageLanguage();
    const auto in = [language](const cli::Words& words) { return cli::In(language, words); };
    const std::string usage = in(kUsage);
    CLI::App app{in(kDescription), "voxtrope-analyse"};
    app.set_version_flag("--version", std::string("voxtrope-analyse ") + VOXTROPE_VERSION);
    app.add_option("-o,--output", output, in(kOutputHelp));
    app.add_option("--from", fromText, in(kFromHelp))->type_name("SECONDS");
    app.add_option("--to", toText, in(kToHelp))->type_name("SECONDS");
    app.add_option("--pitch", pitch, in(kPitchHelp))->capture_default_str();
    app.add_option("--timbre", timbre, in(kTimbreHelp))->capture_default_str();
    app.add_flag("--speech", writeSpeech, in(kSpeechHelp));
    app.add_option("AUDIO", files, in(kAudioHelp))->required();
    if (const int status = cli::ParseArguments(app, argc, argv, usage, language); status >= 0) return status;

    analyser::Section section;
    analyser::AnalysisOptions options;
    if (!ParseSeconds(fromText, section.from)) {
        return cli::UsageError(app, std::string("--from") + in(kSecondsRefused), usage);
    }
    if (toText && !ParseSeconds(*toText, section.to)) {
        return cli::UsageError(app, std::string("--to") + in(kSecondsRefused), usage);
    }
    if (!ParsePitchRange(pitch, options.pitch)) return cli::UsageError(app, in(kPitchRefused), usage);
    if (!ParseTimbre(timbre, options)) return cli::UsageError(app, in(kTimbreRefused), usage);
    if (!output.empty() && files.size() != 1) return cli::UsageError(app, in(kOutputOfOne), usage);
    cli::PrepareProcess();

    const bool showProgress = ::isatty(STDERR_FILENO) == 1;
    analyser::TimbreTableCache tables;  // built once, for the first file that needs it
    cli::Report report("voxtrope-analyse");
    std::vector<Written> written;
    for (const std::string& audio : files) {
        const std::string target = output.empty() ? analyser::FrameFilePath(audio) : output;
        const std::string speechTarget = writeSpeech ? speech::SpeechFilePath(target) : std::string();
        if (const std::string clash = OutputsClash(target, speechTarget, files, written); !clash.empty()) {
            report.failed(audio, clash);
            continue;
        }
        analyser::Progress progress;
        if (showProgress) {
            progress = [&audio](double done) {
                std::fprintf(stderr, "\r%s: %3d%%", audio.c_str(), static_cast<int>(done * 100));
                return true;
            };
        }
        const analyser::FrameFileOutcome outcome =
            analyser::MakeFrameFile(audio, target, section, options, tables, progress, speechTarget);
        if (showProgress) std::fprintf(stderr, "\r\033[K");
        if (outcome.error) {
            report.failed(audio, texts::ErrorText(outcome.error));
            continue;
        }
        written.push_back({audio, target});
        if (writeSpeech) written.push_back({audio, speechTarget});
        report.finished(audio);
        if (outcome.voicedFrames == 0) report.note(audio, texts::kNoVoicedFrame);
    }
    return report.exitStatus();
}
