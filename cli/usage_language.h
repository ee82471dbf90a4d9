// The language of the command-line programs' usage texts (--help, option descriptions, usage
// errors) and of the MML reader's detail in a report line: Japanese or English, chosen once from
// the environment as a C program chooses the language of its messages. The per-file report lines
// are otherwise Japanese whatever it says.
#pragma once

#include "language.h"

namespace voxtrope::cli {

using Language = texts::Language;

// The first of LC_ALL, LC_MESSAGES and LANG that is set and not empty decides (a null pointer is
// an unset variable): a value beginning with "ja" is Japanese; none, "C", "POSIX" or anything else
// is English.
Language LanguageOf(const char* lcAll, const char* lcMessages, const char* lang);

// LanguageOf this process's environment, read at the first call.
Language UsageLanguage();

// One usage text in both languages: its only home, so that a text and its translation never part.
struct Words {
    const char* english;
    const char* japanese;
};

inline const char* In(Language language, const Words& words) {
    return language == Language::Japanese ? words.japanese : words.english;
}

}  // namespace voxtrope::cli
