// The two languages the programs speak: the command line chooses one from the environment
// (cli/usage_language.h), the studio from its catalogue; texts given in both take it.
#pragma once

namespace voxtrope::texts {

enum class Language { English, Japanese };

}  // namespace voxtrope::texts
