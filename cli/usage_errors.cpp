/*
 * Words command-line refusals in the usage language. English passes CLI11's own text and checks
 * through unchanged. For Japanese, ParseErrorText picks a helper by the type of the error, and the
 * helper finds the details again in the app as the failed parse left it, or cuts them out of
 * CLI11's text. A helper that finds nothing returns an empty string, and CLI11's text is then
 * shown after a Japanese lead. Refusals by the checks made here are already worded during parsing,
 * so they need no helper.
 */
#include "usage_errors.h"

#include <algorithm>
#include <functional>

namespace voxtrope::cli {
namespace {

// A refusal CLI11 gives no detail for that we can find: its own text follows.
constexpr char kUnreadJapanese[] = "コマンドラインを読めません: ";

std::string Joined(const std::vector<std::string>& words) {
    std::string joined;
    for (const std::string& word : words) joined += (joined.empty() ? "" : " ") + word;
    return joined;
}

// The option an error's text begins with ("--tempo: …"), as CLI11 puts it first; null when none.
const CLI::Option* LeadingOption(const CLI::App& app, const std::string& text) {
    // The name ends at the first colon or space, so "--tempo: ..." gives "--tempo". A name the app
    // does not know gives null rather than an exception.
    const std::string name = text.substr(0, text.find_first_of(": "));
    return name.empty() ? nullptr : app.get_option_no_throw(name);
}

std::string RequiredText(const CLI::App& app) {
    // Names the first required option that got no value, in the order the options were added;
    // others that are missing show up on the next try.
    for (const CLI::Option* option : app.get_options()) {
        if (option->get_required() && option->count() == 0) return option->get_name() + " を指定して下さい";
    }
    return "";
}

std::string ExtrasText(const CLI::App& app) {
    // The arguments that parsing left over, all named in one message.
    const std::vector<std::string> extras = app.remaining();
    return extras.empty() ? "" : "次の引数は使えません: " + Joined(extras);
}

// Two options given that exclude each other.
std::string ExcludesText(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        // Only options that were given count, so a pair is reported when both sides have a count
        // above 0. The first such pair ends the search.
        if (option->count() == 0) continue;
        for (const CLI::Option* other : option->get_excludes()) {
            if (other->count() > 0) return option->get_name() + " と " + other->get_name() + " は一緒に指定できません";
        }
    }
    return "";
}

// An option given without one it needs.
std::string NeedsText(const CLI::App& app) {
    for (const CLI::Option* option : app.get_options()) {
        if (option->count() == 0) continue;
        for (const CLI::Option* need : option->get_needs()) {
            // The reverse of the test for exclusion: the option was given and the one it needs has
            // a count of 0.
            if (need->count() == 0) return option->get_name() + " には " + need->get_name() + " も指定して下さい";
        }
    }
    return "";
}

// Too many values, or none after the option's name.
std::string MismatchText(const CLI::App& app, const std::string& text) {
    const CLI::Option* option = LeadingOption(app, text);
    if (option == nullptr) return "";
    // The floor of 1 covers an option that takes no values and keeps a number below zero from
    // turning huge in the unsigned cast.
    const size_t most = static_cast<size_t>(std::max(option->get_items_expected_max(), 1));
    // With a limit of 1, an option given twice has count 2 and is told that 1 is the most and 2
    // were given.
    if (option->count() > most) {
        return option->get_name() + " は" + std::to_string(most) + "回まで指定できます (" +
               std::to_string(option->count()) + "回指定されています)";
    }
    // A count of 0 although the error names the option means that its name stood there with no
    // value after it.
    if (option->count() == 0) return option->get_name() + " の後に値 (" + option->get_type_name() + ") がありません";
    return "";
}

// "Could not convert: NAME = VALUE": a value the option's type cannot hold.
std::string ConversionText(const std::string& text) {
    // In "Could not convert: --unit = abc" the colon is at 17 and " = " at 25: the name is the 6
    // characters from 19, the value all from 28. Taking the first match of each mark keeps a value
    // such as "a = b" whole.
    const size_t colon = text.find(": ");
    const size_t equals = text.find(" = ");
    if (colon == std::string::npos || equals == std::string::npos || equals < colon) return "";
    return text.substr(colon + 2, equals - colon - 2) + ": " + text.substr(equals + 3) + " は値として読めません";
}

// `check` as it is in English; in Japanese the same check, refusing a value with `refusal` and
// shown in --help as `description`.
CLI::Validator Worded(const CLI::Validator& check, Language language,
                      std::function<std::string(const std::string&)> refusal, const std::string& description) {
    // In English the refusal and the description go unused, so --help and errors keep CLI11's
    // wording.
    if (language == Language::English) return check;
    // The check and the refusal are captured by copy because the validator is used during parsing,
    // long after this function has returned.
    return CLI::Validator(
        [check, refusal](std::string& value) {
            std::string refused;
            try {
                // An empty result means accepted. The value goes in by reference, so a change the
                // check makes to it reaches the parser.
                refused = check(value);
            } catch (const CLI::ValidationError& error) {  // a value not of the members' type
                refused = error.what();
            }
            // CLI11's English reason serves only as a sign of refusal; the text shown is built
            // from the value.
            return refused.empty() ? refused : refusal(value);
        },
        description);
}

template <typename T>
CLI::Validator OneOfValues(const std::vector<T>& values, Language language) {
    const CLI::IsMember check(values);
    // One text serves both --help and the refusal, so they list the same values: 25 for --unit is
    // answered with 25 and {15,20,30,60}.
    const std::string members = check.get_description();
    return Worded(
        check, language, [members](const std::string& value) { return value + " は " + members + " のどれでもありません"; },
        members);
}

}  // namespace

// Must be called with the app still as the failed parse left it, since the helpers read its option
// counts and leftover arguments.
std::string ParseErrorText(const CLI::App& app, const CLI::ParseError& error, Language language) {
    const std::string text = error.what();
    if (language == Language::English) return text;
    std::string japanese;
    if (dynamic_cast<const CLI::RequiredError*>(&error) != nullptr) {
        japanese = RequiredText(app);
    } else if (dynamic_cast<const CLI::ExtrasError*>(&error) != nullptr) {
        japanese = ExtrasText(app);
    } else if (dynamic_cast<const CLI::ValidationError*>(&error) != nullptr) {
        // This holds for options checked with OneOf or Within. A bare CLI11 check would bring its
        // English refusal through here, as a text that is not empty skips the fallback.
        japanese = text;  // "NAME: " and the refusal of one of the checks below, already in Japanese
    } else if (dynamic_cast<const CLI::ArgumentMismatch*>(&error) != nullptr) {
        japanese = MismatchText(app, text);
    } else if (dynamic_cast<const CLI::ConversionError*>(&error) != nullptr) {
        japanese = ConversionText(text);
    } else if (dynamic_cast<const CLI::ExcludesError*>(&error) != nullptr) {
        japanese = ExcludesText(app);
    } else if (dynamic_cast<const CLI::RequiresError*>(&error) != nullptr) {
        japanese = NeedsText(app);
    }
    // Reached with an empty text when the error is of another type or its helper found no culprit;
    // CLI11's wording then still tells the user something.
    return japanese.empty() ? kUnreadJapanese + text : japanese;
}

std::string UnknownOptionLines(const std::string& program, const std::string& word, Language language) {
    constexpr Words kTakenAsOption = {"' was taken as an option, and there is no such option.",
                                      "' をオプションとして読みましたが、そのようなオプションはありません"};
    constexpr Words kPutDashesFirst = {
        "to give a file whose name begins with '-', put '--' before the file names: ",
        "'-' で始まる名前のファイルを渡すには、ファイル名の前に '--' を置いて下さい: "};
    // For the word "-a.bin" the second line ends in "voxtrope-cli -- -a.bin", a form the user can
    // copy.
    return program + ": '" + word + In(language, kTakenAsOption) + "\n" + program + ": " +
           In(language, kPutDashesFirst) + program + " -- " + word + "\n";
}

CLI::Validator OneOf(const std::vector<std::string>& values, Language language) {
    return OneOfValues(values, language);
}

CLI::Validator OneOf(const std::vector<int>& values, Language language) { return OneOfValues(values, language); }

// Both ends are accepted: Within(8000, 192000) takes 8000 and 192000 and refuses 7999. The
// bracketed form is what --help shows in Japanese.
CLI::Validator Within(int low, int high, Language language) {
    const std::string range = std::to_string(low) + "-" + std::to_string(high);
    return Worded(
        CLI::Range(low, high), language,
        [range](const std::string& value) { return value + " は " + range + " の整数ではありません"; },
        "[" + std::to_string(low) + " - " + std::to_string(high) + "]");
}

}  // namespace voxtrope::cli
