#include "command_line.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "messages.h"
#include "platform_signals.h"
#include "usage_errors.h"
#include "usage_help.h"

namespace voxtrope::cli {
namespace {

// The option a word names ("--tempo", "--tempo=90", "-t", "-t90"), or null when it names none.
const CLI::Option* OptionNamed(const CLI::App& app, const std::string& word) {
    for (const CLI::Option* option : app.get_options()) {
        if (word.rfind("--", 0) == 0) {
            const std::string name = word.substr(2, word.find('=') == std::string::npos ? std::string::npos
                                                                                         : word.find('=') - 2);
            for (const std::string& longName : option->get_lnames()) {
                if (longName == name) return option;
            }
        } else {
            for (const std::string& shortName : option->get_snames()) {
                if (word.compare(1, shortName.size(), shortName) == 0) return option;
            }
        }
    }
    return nullptr;
}

// The first word before "--" that looks like an option but names none, or "".
std::string UnknownOptionWord(const CLI::App& app, int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const std::string word = argv[i];
        if (word == "--") break;
        if (word.size() < 2 || word[0] != '-') continue;
        const CLI::Option* option = OptionNamed(app, word);
        if (option == nullptr) return word;
        // A value given as the next word is not an option, whatever it begins with.
        const bool valueAttached = word.find('=') != std::string::npos ||
                                   (word[1] != '-' && word.size() > 2);
        if (option->get_type_size_max() > 0 && !valueAttached) ++i;
    }
    return "";
}

// The words as CLI11 is to see them: an option word with "=" and nothing after it ("--from=")
// becomes the option and an empty value, as getopt reads it; CLI11 would take the next word (a
// file name) as the value instead.
std::vector<std::string> EmptyValuesApart(const CLI::App& app, int argc, char** argv) {
    std::vector<std::string> words(argv, argv + argc);
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string word = words[i];
        if (word == "--") break;
        if (word.size() < 2 || word[0] != '-') continue;
        const CLI::Option* option = OptionNamed(app, word);
        if (option == nullptr || option->get_type_size_max() == 0) continue;
        if (word.rfind("--", 0) == 0 && word.find('=') == word.size() - 1) {
            words[i].pop_back();
            words.insert(words.begin() + static_cast<std::ptrdiff_t>(i) + 1, "");
            ++i;
            continue;
        }
        // A value given as the next word is not an option, whatever it begins with.
        const bool valueAttached = word.find('=') != std::string::npos || (word[1] != '-' && word.size() > 2);
        if (!valueAttached) ++i;
    }
    return words;
}

bool WriteLine(std::FILE* stream, const std::string& line) {
    return std::fwrite(line.data(), 1, line.size(), stream) == line.size() && std::fflush(stream) == 0;
}

}  // namespace

int ParseArguments(CLI::App& app, int argc, char** argv, const std::string& usage, Language language) {
    PutHelpIn(app, language);
    app.failure_message([argc, argv, usage, language](const CLI::App* parsed, const CLI::Error& error) {
        const std::string name = parsed->get_name();
        const std::string unknown = UnknownOptionWord(*parsed, argc, argv);
        const auto* parseError = dynamic_cast<const CLI::ParseError*>(&error);
        if (!unknown.empty()) return UnknownOptionLines(name, unknown, language) + usage;
        return name + ": " + (parseError != nullptr ? ParseErrorText(*parsed, *parseError, language) : error.what()) +
               "\n" + usage;
    });
    const std::vector<std::string> words = EmptyValuesApart(app, argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& word : words) pointers.push_back(word.c_str());
    try {
        app.parse(static_cast<int>(pointers.size()), pointers.data());
    } catch (const CLI::CallForHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        app.exit(e);  // the failure message above
        return kUsageError;
    }
    return -1;
}

int UsageError(const CLI::App& app, const std::string& text, const std::string& usage) {
    WriteLine(stderr, app.get_name() + ": " + text + "\n" + usage);
    return kUsageError;
}

void PrepareProcess() { platform::InstallSaveSignalHandling(); }

void Report::finished(const std::string& file) {
    errno = 0;
    if (!WriteLine(stdout, file + ": " + messages::kFinished + "\n") && outputError_ == 0) {
        outputError_ = errno != 0 ? errno : EIO;
    }
}

void Report::failed(const std::string& file, const std::string& message) {
    anyFailed_ = true;
    WriteLine(stderr, file + ": " + message + "\n");
}

void Report::note(const std::string& file, const std::string& text) { WriteLine(stderr, file + ": " + text + "\n"); }

int Report::exitStatus() {
    if (outputError_ != 0) {
        WriteLine(stderr, program_ + ": " + messages::kReportNotWritten + " (" + std::strerror(outputError_) + ")\n");
        return kSomeFailed;
    }
    return anyFailed_ ? kSomeFailed : kAllDone;
}

}  // namespace voxtrope::cli
