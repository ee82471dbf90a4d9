/*
 * Chooses the usage language from the environment: the first of LC_ALL, LC_MESSAGES and LANG that
 * is set and not empty decides alone, and the answer is kept for the whole run.
 */
#include "usage_language.h"

#include <cstdlib>
#include <cstring>
#include <initializer_list>

namespace voxtrope::cli {

Language LanguageOf(const char* lcAll, const char* lcMessages, const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || *value == '\0') continue;
        // Only the first two letters count, so "ja_JP.UTF-8" is Japanese; LC_ALL=C gives English
        // whatever LANG says.
        return std::strncmp(value, "ja", 2) == 0 ? Language::Japanese : Language::English;
    }
    return Language::English;
}

Language UsageLanguage() {
    static const Language language =
        LanguageOf(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return language;
}

}  // namespace voxtrope::cli
