#include "score_file.h"

#include <algorithm>

#include "file_read.h"
#include "frame_record.h"
#include "mml_dialect.h"

namespace voxtrope::playback {
namespace {

constexpr uint64_t kLongestText = 16u << 20;  // far beyond any text the converter writes

}  // namespace

std::string ReadScoreFile(const std::string& path, int tempo, MmlScore& score) {
    std::string text;
    std::string message = ReadFileBytes(path, kLongestText, text);
    if (!message.empty()) return message;
    bool tooLong = false;
    const std::string error = ReadMml(text, score, LongestScoreTicks(tempo), tooLong);
    if (tooLong) return kScoreTooLong;
    return error.empty() ? std::string() : kNotMml + error;
}

int64_t LongestScoreTicks(int tempo) {
    return static_cast<int64_t>(kLongestScoreSeconds) * mml::kTicksPerBeat * std::max(1, tempo) / 60;
}

double ScoreSeconds(const MmlScore& score, int tempo) {
    int64_t ticks = 0;
    for (const MmlChannel& channel : score.channels) ticks = std::max(ticks, channel.totalTicks);
    return mml::TicksToSeconds(ticks, std::max(1, tempo));
}

std::string CheckScoreLength(const MmlScore& score, int tempo) {
    return ScoreSeconds(score, tempo) > kLongestScoreSeconds ? kScoreTooLong : "";
}

std::string ReadFrameBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string data;
    std::string message = ReadFileBytes(path, kLongestFrameFile, data);
    if (message.empty()) bytes.assign(data.begin(), data.end());
    return message;
}

std::string BesideText(const std::string& textPath, const char* ending) {
    const size_t size = textPath.size();
    if (size >= 4 && textPath[size - 4] == '.' && (textPath[size - 3] | 0x20) == 't' &&
        (textPath[size - 2] | 0x20) == 'x' && (textPath[size - 1] | 0x20) == 't') {
        return textPath.substr(0, size - 4) + ending;
    }
    return textPath + ending;
}

}  // namespace voxtrope::playback
