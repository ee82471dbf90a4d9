#include "usage_help.h"

#include <memory>
#include <string>

namespace voxtrope::cli {
namespace {

// The words CLI11 prints on its own, by the key it looks them up with.
struct Label {
    const char* key;
    Words words;
};
constexpr Label kLabels[] = {
    {"Usage", {"Usage", "使い方"}},
    {"OPTIONS", {"OPTIONS", "オプション"}},
    {"Positionals", {"Positionals", "引数"}},
    {"REQUIRED", {"REQUIRED", "必須"}},
    {"Env", {"Env", "環境変数"}},
    {"Needs", {"Needs", "必要"}},
    {"Excludes", {"Excludes", "排他"}},
};

constexpr Words kOptionsGroup = {"Options", "オプション"};
constexpr Words kHelpFlag = {"Print this help message and exit", "このヘルプを表示して終了します"};
constexpr Words kVersionFlag = {"Display program version information and exit", "版数を表示して終了します"};

// Columns on a terminal: one for an ASCII character, two for any other (the left column holds
// option names and the labels above, whose other characters are all full-width).
size_t Columns(const std::string& text) {
    size_t columns = 0;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x80) {
            ++columns;
        } else if (byte >= 0xC0) {  // the first byte of a character of two or more
            columns += 2;
        }
    }
    return columns;
}

// CLI11's formatter, with the option column padded to its width on the terminal rather than in
// bytes.
class UsageFormatter : public CLI::Formatter {
public:
    std::string make_option(const CLI::Option* option, bool positional) const override {
        const std::string name = "  " + make_option_name(option, positional) + make_option_opts(option);
        const std::string description = make_option_desc(option);
        const size_t width = get_column_width();
        const std::string indent(width, ' ');
        const size_t columns = Columns(name);
        std::string line = name;
        if (columns < width) line.append(width - columns, ' ');
        if (!description.empty()) {
            if (columns >= width) line += "\n" + indent;
            for (const char c : description) {
                line += c;
                if (c == '\n') line += indent;
            }
        }
        return line + "\n";
    }
};

}  // namespace

void PutHelpIn(CLI::App& app, Language language) {
    auto formatter = std::make_shared<UsageFormatter>();
    for (const Label& label : kLabels) formatter->label(label.key, In(language, label.words));
    app.formatter(formatter);
    for (CLI::Option* option : app.get_options()) option->group(In(language, kOptionsGroup));
    if (CLI::Option* help = app.get_help_ptr()) help->description(In(language, kHelpFlag));
    if (CLI::Option* version = app.get_version_ptr()) version->description(In(language, kVersionFlag));
}

}  // namespace voxtrope::cli
