#include "test_support.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <sstream>
#include <stdexcept>

namespace voxtrope::test {

std::vector<uint8_t> Record(const FrameSpec& frame) {
    std::vector<uint8_t> record(16, 0);
    record[0] = static_cast<uint8_t>(frame.registerWord);
    record[1] = static_cast<uint8_t>(frame.registerWord >> 8);
    record[4] = static_cast<uint8_t>(frame.frequencyWord);
    record[5] = static_cast<uint8_t>(frame.frequencyWord >> 8);
    record[8] = static_cast<uint8_t>(frame.amplitude);
    record[9] = static_cast<uint8_t>(frame.amplitude >> 8);
    return record;
}

std::vector<uint8_t> Records(const std::vector<FrameSpec>& frames) {
    std::vector<uint8_t> bytes;
    for (const FrameSpec& frame : frames) {
        const std::vector<uint8_t> record = Record(frame);
        bytes.insert(bytes.end(), record.begin(), record.end());
    }
    return bytes;
}

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "voxtrope-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

void WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
}

void WriteText(const std::string& path, const std::string& text) {
    WriteBytes(path, std::vector<uint8_t>(text.begin(), text.end()));
}

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream contents;
    contents << in.rdbuf();
    return contents.str();
}

std::vector<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    return names;
}

std::unique_ptr<Workspace> NewWorkspace() { return std::make_unique<Workspace>(); }

}  // namespace voxtrope::test
