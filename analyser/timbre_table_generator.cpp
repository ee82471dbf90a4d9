// A build step: computes the timbre table (timbre_table.h) and writes it for
// stored_timbre_table.cpp. `timbre_table_generator LEVELS SOURCE` writes LEVELS, each level as a
// 16-bit step of kStoredLevelStep below 0 dB and then each word's highest pitch in Hz, in this
// machine's byte order, and SOURCE, a C++ file
// whose assembler statement puts LEVELS' bytes into the program with their count beside them.
#include <cstdio>
#include <string>
#include <vector>

#include "timbre_table.h"

int main(int argc, char** argv) {
    using namespace voxtrope::analyser;
    if (argc != 3) {
        std::fprintf(stderr, "usage: timbre_table_generator LEVELS SOURCE\n");
        return 2;
    }
    const std::string levelsPath = argv[1], sourcePath = argv[2];
    if (levelsPath.find_first_of("\"\\\n") != std::string::npos) {
        std::fprintf(stderr, "timbre_table_generator: the path %s cannot stand in an assembler string\n", argv[1]);
        return 2;
    }
    const std::vector<uint16_t> stored = ComputeTimbreTable().computed;

    std::FILE* out = std::fopen(levelsPath.c_str(), "wb");
    if (out == nullptr) return 1;
    const bool levelsWritten = std::fwrite(stored.data(), sizeof stored[0], stored.size(), out) == stored.size();
    if (std::fclose(out) != 0 || !levelsWritten) return 1;

    out = std::fopen(sourcePath.c_str(), "w");
    if (out == nullptr) return 1;
    std::fprintf(out,
                 "// Made by timbre_table_generator: the timbre table's levels, read by stored_timbre_table.cpp.\n"
                 "#include <cstddef>\n#include <cstdint>\n\n"
                 "asm(\".section .rodata\\n\"\n"
                 "    \".balign 16\\n\"\n"
                 "    \".globl voxtrope_stored_timbre_levels\\n\"\n"
                 "    \".type voxtrope_stored_timbre_levels, @object\\n\"\n"
                 "    \"voxtrope_stored_timbre_levels:\\n\"\n"
                 "    \".incbin \\\"%s\\\"\\n\"\n"
                 "    \".size voxtrope_stored_timbre_levels, %zu\\n\"\n"
                 "    \".previous\\n\");\n\n"
                 "extern \"C\" const std::size_t voxtrope_stored_timbre_level_count = %zu;\n",
                 levelsPath.c_str(), stored.size() * sizeof stored[0], stored.size());
    return std::fclose(out) == 0 ? 0 : 1;
}
