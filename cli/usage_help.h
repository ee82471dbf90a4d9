// --help in the usage language: CLI11's own words in it (the "Usage:" line, the headings, the
// help and version flags), and the columns kept straight when a word is full-width.
#pragma once

#include <CLI/CLI.hpp>

#include "usage_language.h"

namespace voxtrope::cli {

// Gives `app` the help formatter and the words of `language`. Called once its options are added:
// they are put in the options group of that language.
void PutHelpIn(CLI::App& app, Language language);

}  // namespace voxtrope::cli
