// The usage errors in the usage language: what CLI11 refused on parsing, a word taken for an
// unknown option, and the checks of fixed values whose refusals CLI11 words. English is CLI11's own
// wording, as it has always been printed; Japanese keeps its details (the option, the value, the
// values allowed).
#pragma once

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

#include "usage_language.h"

namespace voxtrope::cli {

// The sentence after "PROGRAM: " for a usage error CLI11 threw while parsing `app`, by its kind.
std::string ParseErrorText(const CLI::App& app, const CLI::ParseError& error, Language language);

// The two lines said of `word`, which begins with "-" and names no option, each beginning with
// "PROGRAM: ": that it was taken as an option, and that "--" before the file names passes it.
std::string UnknownOptionLines(const std::string& program, const std::string& word, Language language);

// CLI::IsMember and CLI::Range with their refusals in `language`.
CLI::Validator OneOf(const std::vector<std::string>& values, Language language);
CLI::Validator OneOf(const std::vector<int>& values, Language language);
CLI::Validator Within(int low, int high, Language language);

}  // namespace voxtrope::cli
