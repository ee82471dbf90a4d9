// Fuzz harness: arbitrary file bytes read as a recording through libsndfile (every format it
// knows), from a file in a temporary folder. A file is either refused with a message or gives a
// finite recording of 1 to 18000 frames.
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "audio_input.h"
#include "fuzz_input.h"

using voxtrope::fuzz::Require;
using namespace voxtrope::analyser;

namespace {

// The folder the input is written into, removed with it when the process ends.
struct InputFolder {
    std::string folder, path;
    InputFolder() {
        char name[] = "/tmp/voxtrope-fuzz-XXXXXX";
        Require(::mkdtemp(name) != nullptr);
        folder = name;
        path = folder + "/input";
    }
    ~InputFolder() {
        ::unlink(path.c_str());
        ::rmdir(folder.c_str());
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const InputFolder input;
    const std::string& path = input.path;
    std::FILE* file = std::fopen(path.c_str(), "wb");
    Require(file != nullptr);
    Require(std::fwrite(data, 1, size, file) == size);
    Require(std::fclose(file) == 0);

    Recording recording;
    if (!ReadRecording(path, {}, recording)) {
        Require(recording.frameCount >= 1 && recording.frameCount <= voxtrope::kMaxFrames);
        Require(!recording.samples.empty());
        for (float x : recording.samples) Require(std::isfinite(x));
    } else {
        Require(recording.frameCount == 0 && recording.samples.empty());
    }
    return 0;
}
