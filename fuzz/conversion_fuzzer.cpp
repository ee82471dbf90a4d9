// Fuzzes a whole conversion: arbitrary file bytes (up to a little over 288,016) with fuzzer-chosen
// settings, source and detune, loaded from and saved into a temporary folder; and the same frames
// converted in memory, to the same bytes.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "conversion.h"
#include "frame_file.h"
#include "fuzz_input.h"
#include "messages.h"
#include "settings.h"

using namespace voxtrope;
using fuzz::Require;

namespace {

// The folder the harness works in, made once and removed when the process ends.
struct ScratchFolder {
    ScratchFolder() : path((std::filesystem::temp_directory_path() / "voxtrope-fuzz-XXXXXX").string()) {
        Require(::mkdtemp(path.data()) != nullptr);
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
    std::string path;
};

const std::string& Folder() {
    static const ScratchFolder folder;
    return folder.path;
}

constexpr size_t kLargestFile = 288100;

Workspace workspace;
RememberedSettings remembered;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::FuzzInput input(data, size);
    const uint8_t flags = input.byte();
    ConversionSettings settings;
    settings.inputPath = Folder() + "/track.bin";
    // Mostly accepted values, so that most inputs reach the analysis and the writer.
    settings.tempo = 75 + input.word() % 246;
    settings.measuredTempoGiven = (flags & 1) != 0;
    settings.measuredTempo = settings.measuredTempoGiven ? settings.tempo * 1000 - 5000 + input.word() % 10001
                                                         : settings.tempo * 1000;
    settings.volumePercent = 20 + input.byte() % 181;
    settings.startCorrection = input.byte() % 192;
    settings.soundSource = static_cast<SoundSource>(1 + (flags >> 1) % 3);
    settings.detune = (flags & 8) != 0;
    static constexpr FrameUnit kUnits[] = {60, 60, 60, 0, 15, 20, 30, 60};
    settings.frameUnit = kUnits[(flags >> 4) % 8];
    if (flags & 0x80) settings.tempo = static_cast<int16_t>(input.word());  // now and then anything at all
    // The rest of the input is the file, repeated so that short inputs reach long files too
    // (up to a little over the 288,016 bytes of 18001 frames).
    const size_t repeats = 1 + input.word() % 20000;
    const std::string payload(reinterpret_cast<const char*>(input.rest()), input.restSize());
    std::string bytes;
    for (size_t i = 0; i < repeats && bytes.size() + payload.size() <= kLargestFile; ++i) bytes += payload;
    {
        std::ofstream file(settings.inputPath, std::ios::binary | std::ios::trunc);
        file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    const std::string outputPath = Folder() + "/track.txt";
    std::filesystem::remove(outputPath);

    if (!ValidateSettings(settings, remembered).empty()) return 0;
    const ConversionResult result = RunConversion(settings, remembered, workspace);
    Require(workspace.pool.count == 0);

    const size_t frames = bytes.size() / kRecordSize;
    if (result.empty()) {
        Require(frames >= 1 && frames <= static_cast<size_t>(kMaxFrames));
        struct stat info {};
        Require(::stat(outputPath.c_str(), &info) == 0);
        Require(static_cast<size_t>(info.st_size) == workspace.output.cursor);
        // The text is ASCII lines ending in CR LF, one body line per five frames.
        const char* text = workspace.output.bytes;
        size_t lines = 0;
        for (size_t i = 0; i < workspace.output.cursor; ++i) {
            Require(static_cast<unsigned char>(text[i]) < 0x80);
            if (text[i] == '\n') {
                Require(i > 0 && text[i - 1] == '\r');
                ++lines;
            }
        }
        Require(lines == 3 + (frames + 4) / 5);
        // The conversion in memory of the same frames writes the same bytes.
        const std::string saved(workspace.output.bytes, workspace.output.cursor);
        std::string inMemory;
        RememberedSettings again = remembered;
        Require(!ConvertFramesToText(DecodeFrames({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}),
                                     settings, again, workspace, inMemory));
        Require(inMemory == saved && workspace.pool.count == 0);
    } else {
        Require(!std::filesystem::exists(outputPath));
        if (frames == 0) Require(result == messages::kNoData);
        if (frames > static_cast<size_t>(kMaxFrames)) Require(result == messages::kTooMuchData);
    }
    return 0;
}
