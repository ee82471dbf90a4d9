// Feeds saved inputs to a fuzz harness without libFuzzer, so that any compiler can replay a
// corpus: replay FILE_OR_FOLDER...
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

// Defined by the harness this is linked with, so one main serves them all.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size);

namespace {

void Replay(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // still reaches the harness, with size 0.
    const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

}  // namespace

int main(int argc, char** argv) {
    int count = 0;
    for (int i = 1; i < argc; ++i) {
        const std::filesystem::path path = argv[i];
        if (std::filesystem::is_directory(path)) {
            // Subfolders are not entered.
            for (const auto& entry : std::filesystem::directory_iterator(path)) {
                if (entry.is_regular_file()) Replay(entry.path()), ++count;
            }
        } else {
            Replay(path), ++count;
        }
    }
    std::printf("replayed %d inputs\n", count);
    // Having replayed nothing counts as failure, so an empty corpus folder cannot pass for a good
    // run.
    return count > 0 ? 0 : 1;
}
