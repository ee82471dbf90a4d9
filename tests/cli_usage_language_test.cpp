// The command-line programs' usage texts in the locale's language: the choice from LC_ALL,
// LC_MESSAGES and LANG, CLI11's refusals worded in it, the usage errors and --help of voxtrope-cli,
// voxtrope-analyse and voxtrope-render in Japanese and in English, and the per-file lines that stay
// as they are.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "messages.h"
#include "test_support.h"
#include "usage_errors.h"
#include "usage_language.h"

namespace voxtrope {
namespace {

using cli::Language;

// Calls the rule directly with the three values, so no environment has to be changed. A null
// pointer stands for an unset variable and "" for one set to nothing, and both let the next
// variable decide. C or POSIX is a real value and ends the search: LC_ALL=C with LANG=ja_JP.UTF-8
// gives English. The last two rows check that a Japanese setting of lower rank does not win.
TEST(CliUsageLanguage, ChosenFromTheEnvironmentAsACProgramChoosesIt) {
    struct Case {
        const char* lcAll;
        const char* lcMessages;
        const char* lang;
        Language language;
    } cases[] = {
        {nullptr, nullptr, nullptr, Language::English},
        {"", "", "", Language::English},
        {nullptr, nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, nullptr, "ja", Language::Japanese},
        {nullptr, nullptr, "ja_JP.eucJP", Language::Japanese},
        {nullptr, nullptr, "C", Language::English},
        {nullptr, nullptr, "POSIX", Language::English},
        {nullptr, nullptr, "C.UTF-8", Language::English},
        {nullptr, nullptr, "en_US.UTF-8", Language::English},
        {nullptr, nullptr, "de_DE.UTF-8", Language::English},
        {nullptr, nullptr, "JA_JP.UTF-8", Language::English},  // locale names are case-sensitive
        {nullptr, nullptr, "en_JP.UTF-8", Language::English},
        // LC_ALL before LC_MESSAGES before LANG; an empty one counts as unset.
        {"C", nullptr, "ja_JP.UTF-8", Language::English},
        {"ja_JP.UTF-8", nullptr, "C", Language::Japanese},
        {"", nullptr, "ja_JP.UTF-8", Language::Japanese},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", Language::Japanese},
        {nullptr, "C", "ja_JP.UTF-8", Language::English},
        {"", "", "ja_JP.UTF-8", Language::Japanese},
        {"en_GB.UTF-8", "ja_JP.UTF-8", "ja_JP.UTF-8", Language::English},
        {"POSIX", "ja_JP.UTF-8", nullptr, Language::English},
    };
    // Building a std::string from a null pointer is undefined, so null is shown in words. The
    // quotes keep an empty value visible and distinct from an unset one.
    auto shown = [](const char* value) { return value == nullptr ? std::string("(unset)") : "'" + std::string(value) + "'"; };
    for (const Case& c : cases) {
        EXPECT_EQ(cli::LanguageOf(c.lcAll, c.lcMessages, c.lang), c.language)
            << "LC_ALL " << shown(c.lcAll) << ", LC_MESSAGES " << shown(c.lcMessages) << ", LANG " << shown(c.lang);
    }
}

// Every kind of refusal CLI11 throws, in both languages, on an application made here: English as
// CLI11 words it, Japanese with the same details.
TEST(CliUsageLanguage, ParseErrorsKeepTheirDetailsInJapanese) {
    // The words are made to fail in one way each. In "f --n" the option comes last, so no value
    // can follow it; in "-ax" the flag -a is known and only x is left over, which is why the
    // message names -x and not the whole word.
    struct Case {
        std::vector<std::string> words;
        std::string japanese, english;
    } cases[] = {
        {{}, "FILE を指定して下さい", "FILE is required"},
        {{"--a", "--b", "f"}, "--a と --b は一緒に指定できません", "--a excludes --b"},
        {{"--c", "f"}, "--c には --a も指定して下さい", "--c requires --a"},
        {{"--n", "12", "f"}, "--n: 12 は 1-9 の整数ではありません", "--n: Value 12 not in range 1 to 9"},
        {{"--s", "r", "f"}, "--s: r は {p,q} のどれでもありません", "--s: r not in {p,q}"},
        {{"--k", "7", "f"}, "--k: 7 は {2,4} のどれでもありません", "--k: 7 not in {2,4}"},
        {{"f", "--n"}, "--n の後に値 (INT:[1 - 9]) がありません", "--n: 1 required INT:INT in [1 - 9] missing"},
        {{"--n", "1", "--n", "2", "f"}, "--n は1回まで指定できます (2回指定されています)",
         "--n: At Most 1 required but received 2"},
        {{"--a=maybe", "f"}, "--a: maybe は値として読めません", "Could not convert: --a = maybe"},
        {{"-ax", "f"}, "次の引数は使えません: -x", "The following argument was not expected: -x"},
    };
    for (const Case& c : cases) {
        for (const Language language : {Language::Japanese, Language::English}) {
            // A new application is made for every pair of case and language, because the language
            // is given to the checks when they are attached and so cannot be switched afterwards.
            CLI::App app{"", "made"};
            bool flags[3] = {};
            CLI::Option* a = app.add_flag("-a,--a", flags[0]);
            // The exclusion is attached to --a and the need to --c. That gives the first two
            // option rows their messages: --a with --b is a conflict, and --c without --a lacks
            // its partner.
            a->excludes(app.add_flag("--b", flags[1]));
            app.add_flag("--c", flags[2])->needs(a);
            int n = 0, k = 0;
            std::string text;
            std::vector<std::string> files;
            // Within and OneOf receive the language themselves, since the wording of a failed
            // check is made there and not only in ParseErrorText.
            app.add_option("--n", n)->check(cli::Within(1, 9, language));
            app.add_option("--s", text)->check(cli::OneOf(std::vector<std::string>{"p", "q"}, language));
            app.add_option("--k", k)->check(cli::OneOf(std::vector<int>{2, 4}, language));
            app.add_option("FILE", files)->required();
            // The first entry is the program's name, as in main, and parsing starts after it. The
            // pointers refer to strings in c.words, which outlive the call.
            std::vector<const char*> argv = {"made"};
            for (const std::string& word : c.words) argv.push_back(word.c_str());
            // If nothing is thrown, this text stays and fails the comparison, so a command line
            // that is wrongly accepted shows up as "(parsed)".
            std::string said = "(parsed)";
            try {
                // Throws before the end for every row. All of CLI11's parse errors derive from
                // CLI::ParseError, so the one handler receives each kind.
                app.parse(static_cast<int>(argv.size()), argv.data());
            } catch (const CLI::ParseError& error) {
                said = cli::ParseErrorText(app, error, language);
            }
            EXPECT_EQ(said, language == Language::Japanese ? c.japanese : c.english)
                << (c.words.empty() ? "(none)" : c.words.front());
        }
    }
    // A refusal with no details to find keeps CLI11's text after a Japanese lead.
    const CLI::App app{"", "made"};
    // The error is constructed directly, not provoked by parsing, and the application has no
    // options of its own to look up. Japanese adds its lead before the text "odd"; English returns
    // the text alone.
    EXPECT_EQ(cli::ParseErrorText(app, CLI::HorribleError("odd"), Language::Japanese), "コマンドラインを読めません: odd");
    EXPECT_EQ(cli::ParseErrorText(app, CLI::HorribleError("odd"), Language::English), "odd");
}

const char* const kCli = VOXTROPE_CLI_PATH;
const char* const kAnalyse = VOXTROPE_ANALYSE_PATH;
const char* const kRender = VOXTROPE_RENDER_PATH;

// The locale settings of a run, each variable said (an empty value is an unset one).
const std::vector<std::string> kJapanese = {"LC_ALL=", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"};
// LC_ALL has to win here, for the other two variables both say C. All the lists in this group give
// all three variables, so the result does not depend on the locale of the machine that runs the
// tests.
const std::vector<std::string> kJapaneseAll = {"LC_ALL=ja_JP.UTF-8", "LC_MESSAGES=C", "LANG=C"};
// LC_MESSAGES decides over an English LANG. The locale names EUC-JP, yet the cases that use it
// expect the same strings as under UTF-8: only the language part counts.
const std::vector<std::string> kJapaneseMessages = {"LC_ALL=", "LC_MESSAGES=ja_JP.eucJP", "LANG=en_US.UTF-8"};
const std::vector<std::string> kNoLocale = {"LC_ALL=", "LC_MESSAGES=", "LANG="};
// The C in LC_ALL is a value and not an absence, so the Japanese LANG below it is never consulted.
const std::vector<std::string> kCOverJapanese = {"LC_ALL=C", "LC_MESSAGES=", "LANG=ja_JP.UTF-8"};
// The same rule one step lower: LC_ALL is empty and passed over, then POSIX in LC_MESSAGES settles
// on English before LANG is reached.
const std::vector<std::string> kPosix = {"LC_ALL=", "LC_MESSAGES=POSIX", "LANG=ja_JP.UTF-8"};
const std::vector<std::string> kEnglish = {"LC_ALL=en_US.UTF-8", "LC_MESSAGES=", "LANG="};

// Reduces the built program's full path to its last part, which is the name its messages and usage
// lines begin with.
std::string Name(const std::string& program) { return std::filesystem::path(program).filename(); }

// A usage error: status 2, nothing on standard output or in the folder, and on standard error
// the error's lines and the usage lines in the language. The files named are never looked at.
TEST(CliUsageLanguage, UsageErrorsInTheLanguageOfTheLocale) {
    // The Japanese rows and the English ones share many command lines, so a refusal can be
    // compared between the two. Each row also picks one of the locale lists, which spreads the
    // ways of choosing a language over the three real programs. The japanese flag is stated
    // separately and not worked out from the environment, so the test does not repeat the rule it
    // checks.
    struct Case {
        const char* program;
        std::vector<std::string> words;
        std::vector<std::string> environment;
        bool japanese;
        std::vector<std::string> fragments;  // in this order on standard error
    } cases[] = {
        // Japanese, each kind of refusal with its details.
        {kCli, {}, kJapanese, true, {"voxtrope-cli: FILE を指定して下さい\n"}},
        {kCli, {"--source", "opl", "a.bin"}, kJapanese, true,
         {"voxtrope-cli: --source: opl は {fm,psg,scc} のどれでもありません\n"}},
        {kCli, {"--unit", "45", "a.bin"}, kJapaneseAll, true,
         {"voxtrope-cli: --unit: 45 は {15,20,30,60} のどれでもありません\n"}},
        {kCli, {"--unit", "x", "a.bin"}, kJapanese, true,
         {"voxtrope-cli: --unit: x は {15,20,30,60} のどれでもありません\n"}},
        {kCli, {"--speech", "--bank", "50", "a.bin"}, kJapanese, true,
         {"voxtrope-cli: --bank: 50 は {32,64,128} のどれでもありません\n"}},
        {kCli, {"--tempo"}, kJapanese, true, {"voxtrope-cli: --tempo の後に値 (TEXT) がありません\n"}},
        {kCli, {"-t", "90", "--tempo", "100", "a.bin"}, kJapaneseMessages, true,
         {"voxtrope-cli: --tempo は1回まで指定できます (2回指定されています)\n"}},
        {kCli, {"--detune=maybe", "a.bin"}, kJapanese, true, {"voxtrope-cli: --detune: maybe は値として読めません\n"}},
        {kCli, {"-dx", "a.bin"}, kJapanese, true, {"voxtrope-cli: 次の引数は使えません: -x\n"}},
        {kCli, {"--bank", "64", "a.bin"}, kJapanese, true, {"voxtrope-cli: --bank は --speech と共に指定して下さい\n"}},
        {kCli, {"-x.bin"}, kJapanese, true,
         {"voxtrope-cli: '-x.bin' をオプションとして読みましたが、そのようなオプションはありません\n",
          "voxtrope-cli: '-' で始まる名前のファイルを渡すには、ファイル名の前に '--' を置いて下さい: "
          "voxtrope-cli -- -x.bin\n"}},
        {kRender, {}, kJapaneseAll, true, {"voxtrope-render: TEXT を指定して下さい\n"}},
        {kRender, {"--rate", "4000", "a.txt"}, kJapanese, true,
         {"voxtrope-render: --rate: 4000 は 8000-192000 の整数ではありません\n"}},
        {kRender, {"--rate", "fast", "a.txt"}, kJapanese, true,
         {"voxtrope-render: --rate: fast は 8000-192000 の整数ではありません\n"}},
        {kAnalyse, {}, kJapanese, true, {"voxtrope-analyse: AUDIO を指定して下さい\n"}},
        {kAnalyse, {"--from", "1,5", "a.wav"}, kJapaneseMessages, true,
         {"voxtrope-analyse: --from には秒数 (0以上) を指定して下さい (例: 1.5)\n"}},
        {kAnalyse, {"--to", "-1", "a.wav"}, kJapanese, true,
         {"voxtrope-analyse: --to には秒数 (0以上) を指定して下さい (例: 1.5)\n"}},
        {kAnalyse, {"--pitch", "1000-55", "a.wav"}, kJapanese, true,
         {"voxtrope-analyse: --pitch には LOW-HIGH を Hz で、20 <= LOW < HIGH <= 4000 に指定して下さい (例: 55-1000)\n"}},
        {kAnalyse, {"--timbre", "fitt", "a.wav"}, kJapanese, true,
         {"voxtrope-analyse: --timbre には fit か、0-32767 (0x7FFF) のレジスタ値を指定して下さい\n"}},
        {kAnalyse, {"-o", "x.bin", "a.wav", "b.wav"}, kJapanese, true,
         {"voxtrope-analyse: -o で出力を指定できるのは AUDIO が1つの時だけです\n"}},
        {kAnalyse, {"--bogus", "a.wav"}, kJapanese, true,
         {"voxtrope-analyse: '--bogus' をオプションとして読みましたが", "voxtrope-analyse -- --bogus\n"}},

        // English: CLI11's own words and ours, as they have always been.
        {kCli, {}, kNoLocale, false, {"voxtrope-cli: FILE is required\n"}},
        {kCli, {"--source", "opl", "a.bin"}, kCOverJapanese, false, {"voxtrope-cli: --source: opl not in {fm,psg,scc}\n"}},
        {kCli, {"--unit", "x", "a.bin"}, kEnglish, false, {"voxtrope-cli: --unit: x\n"}},
        {kCli, {"--tempo"}, kPosix, false, {"voxtrope-cli: --tempo: 1 required TEXT missing\n"}},
        {kCli, {"-t", "90", "--tempo", "100", "a.bin"}, kNoLocale, false,
         {"voxtrope-cli: --tempo: At Most 1 required but received 2\n"}},
        {kCli, {"--detune=maybe", "a.bin"}, kNoLocale, false, {"voxtrope-cli: Could not convert: --detune = maybe\n"}},
        {kCli, {"-dx", "a.bin"}, kCOverJapanese, false, {"voxtrope-cli: The following argument was not expected: -x\n"}},
        {kCli, {"--bank", "64", "a.bin"}, kNoLocale, false, {"voxtrope-cli: --bank goes with --speech\n"}},
        {kCli, {"-x.bin"}, kEnglish, false,
         {"voxtrope-cli: '-x.bin' was taken as an option, and there is no such option.\n",
          "voxtrope-cli: to give a file whose name begins with '-', put '--' before the file names: "
          "voxtrope-cli -- -x.bin\n"}},
        {kRender, {"--rate", "4000", "a.txt"}, kPosix, false,
         {"voxtrope-render: --rate: Value 4000 not in range 8000 to 192000\n"}},
        {kAnalyse, {}, kCOverJapanese, false, {"voxtrope-analyse: AUDIO is required\n"}},
        {kAnalyse, {"--from", "1,5", "a.wav"}, kNoLocale, false,
         {"voxtrope-analyse: --from takes a number of seconds (0 or more), for example 1.5\n"}},
        {kAnalyse, {"--pitch", "1000-55", "a.wav"}, kEnglish, false,
         {"voxtrope-analyse: --pitch takes LOW-HIGH in Hz with 20 <= LOW < HIGH <= 4000, for example 55-1000\n"}},
    };
    for (const Case& c : cases) {
        const std::string program = Name(c.program);
        // The command line and the settings are joined into one label, which googletest prints
        // with any failure in this pass of the loop.
        std::string shown = program;
        for (const std::string& word : c.words) shown += " " + word;
        for (const std::string& setting : c.environment) shown += ", " + setting;
        SCOPED_TRACE(shown);
        // Each case has its own empty folder, so the check at the end of the loop sees only what
        // this run left.
        const test::TempFolder folder;
        const test::ProgramRun run = test::RunProgram(c.program, c.words, folder.path(), {.environment = c.environment});
        EXPECT_EQ(run.status, 2);
        EXPECT_EQ(run.out, "");
        size_t at = 0;
        for (const std::string& fragment : c.fragments) {
            // The search starts where the previous fragment was found, so a later fragment cannot
            // match earlier text. For '-x.bin' the advice about '--' must therefore follow the
            // refusal.
            at = run.err.find(fragment, at);
            // ASSERT leaves the whole test function, so the cases after a missing fragment are not
            // run.
            ASSERT_NE(at, std::string::npos) << "no \"" << fragment << "\" in:\n" << run.err;
        }
        EXPECT_EQ(run.err.rfind(program + ": ", 0), 0u) << run.err;
        // The leading newline demands that the usage starts a line of its own, below at least one
        // line of error text. The bracket after the name fits both [OPTIONS] and its Japanese
        // counterpart.
        const std::string usage = (c.japanese ? "\n使い方: " : "\nusage: ") + program + " [";
        const std::string more = c.japanese ? "詳しくは '" + program + " --help' を見て下さい\n"
                                            : "Try '" + program + " --help' for more.\n";
        EXPECT_NE(run.err.find(usage), std::string::npos) << run.err;
        // Compares the end of the output with the closing hint. The min matters when the output is
        // shorter than the hint: 10 bytes against 40 would make the unsigned subtraction wrap and
        // substr throw, whereas 10 - 10 starts at 0 and gives an ordinary failed comparison.
        EXPECT_EQ(run.err.substr(run.err.size() - std::min(run.err.size(), more.size())), more);
        // The other language's heading must not appear, which catches a text that is only partly
        // translated.
        EXPECT_EQ(run.err.find(c.japanese ? "usage:" : "使い方"), std::string::npos) << run.err;
        EXPECT_EQ(test::FolderEntries(folder.path()), std::vector<std::string>{});
    }
}

// --help in the language, with the description column straight whatever the labels' width.
TEST(CliUsageLanguage, HelpInTheLanguageOfTheLocale) {
    // The expected lines contain their exact blanks, so they check the column too. 必須 is two
    // characters but four columns wide: its label fills 20 columns and takes 10 blanks, while the
    // label with REQUIRED fills 24 and takes 6, and both descriptions start at column 30. A label
    // too long for that, such as the one of --source, puts its description on the next line at the
    // same column.
    struct Case {
        const char* program;
        std::vector<std::string> environment;
        std::vector<std::string> lines;  // whole lines of standard output, in this order
    } cases[] = {
        {kCli,
         kJapanese,
         {"フレームファイル (.bin) を MML テキストファイル (.txt) に変換し、それぞれの隣に書きます。",
          "使い方: voxtrope-cli [オプション] FILE...", "", "引数:",
          "  FILE TEXT ... 必須          変換するフレームファイル (順に変換します)", "", "オプション:",
          "  -h,--help                   このヘルプを表示して終了します",
          "  --version                   版数を表示して終了します",
          "  -d,--detune                 すべての音の細かな音程を書きます", "  -s,--source TEXT:{fm,psg,scc}=fm",
          "                              音源"}},
        {kAnalyse,
         kJapaneseMessages,
         {"使い方: voxtrope-analyse [オプション] AUDIO...", "  AUDIO TEXT ... 必須         録音: WAV、FLAC、Ogg/Vorbis、AIFF "
                                                          "など libsndfile が読めるもの",
          "  --from SECONDS              解析する区間の始まり (秒)"}},
        {kRender,
         kJapaneseAll,
         {"使い方: voxtrope-render [オプション] TEXT...", "  --png                       NAME.png (同じピアノロールの画像) も書きます",
          "  --rate INT:[8000 - 192000]=44100", "                              WAV ファイルのサンプリング周波数 (Hz)"}},
        {kCli,
         kCOverJapanese,
         {"Converts frame files (.bin) into MML text files (.txt) written next to them.",
          "Usage: voxtrope-cli [OPTIONS] FILE...", "", "Positionals:",
          "  FILE TEXT ... REQUIRED      Frame files to convert, in order", "", "Options:",
          "  -h,--help                   Print this help message and exit",
          "  --version                   Display program version information and exit",
          "  -d,--detune                 Write the fine pitch of every note", "  -s,--source TEXT:{fm,psg,scc}=fm",
          "                              Sound source"}},
        {kRender,
         kNoLocale,
         {"Usage: voxtrope-render [OPTIONS] TEXT...", "  --rate INT:INT in [8000 - 192000]=44100",
          "                              Sample rate of the WAV file in Hz"}},
    };
    for (const Case& c : cases) {
        std::string shown = Name(c.program);
        for (const std::string& setting : c.environment) shown += ", " + setting;
        SCOPED_TRACE(shown);
        const test::TempFolder folder;
        const test::ProgramRun run = test::RunProgram(c.program, {"--help"}, folder.path(), {.environment = c.environment});
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        std::vector<std::string> printed;
        // Cuts the output at each newline. The condition also sets end, and text after the last
        // newline would not be kept, so every expected line must be a finished one.
        for (size_t start = 0, end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1) {
            printed.push_back(run.out.substr(start, end - start));
        }
        auto at = printed.begin();
        for (const std::string& line : c.lines) {
            // Lines not listed may stand between the expected ones, but the order must hold
            // because the search never goes back.
            at = std::find(at, printed.end(), line);
            ASSERT_NE(at, printed.end()) << "no line \"" << line << "\" in:\n" << run.out;
            // Moves past the line just found, so the two empty strings in a row's list need two
            // different empty lines. The ASSERT above keeps this from stepping beyond the end.
            ++at;
        }
    }
}

// The per-file lines are Japanese in every locale.
TEST(CliUsageLanguage, ReportLinesAreTheSameInEveryLocale) {
    // One Japanese environment and two English ones, one without any locale and one with en_US,
    // must give identical lines.
    for (const std::vector<std::string>& environment : {kJapanese, kNoLocale, kEnglish}) {
        SCOPED_TRACE(environment.front() + ", " + environment.back());
        // With a new folder for each environment, good.bin is converted from the same starting
        // state every time, with no good.txt from the run before.
        const test::TempFolder folder;
        test::WriteBytes(folder.file("good.bin"), test::Records({{0x0C5A, 220, 900}, {0, 0, 0}}));
        // One good file and one missing file bring out both kinds of line in a single run, the
        // success on standard output and the failure on standard error. The command line itself is
        // valid, so the status is 1 and no usage text is expected.
        const test::ProgramRun run =
            test::RunProgram(kCli, {"good.bin", "missing.bin"}, folder.path(), {.environment = environment});
        EXPECT_EQ(run.status, 1);
        EXPECT_EQ(run.out, std::string("good.bin: ") + messages::kFinished + "\n");
        EXPECT_EQ(run.err, std::string("missing.bin: ") + messages::kFileNotFound + "\n");
    }
}

}  // namespace
}  // namespace voxtrope
