#include "score_file.h"

#include <algorithm>

#include "file_read.h"
#include "frame_record.h"
#include "mml_dialect.h"

namespace voxtrope::playback {
namespace {

constexpr uint64_t kLongestText = 16u << 20;  // far beyond any text the converter writes

}  // namespace

PlaybackError ReadScoreFile(const std::string& path, int tempo, MmlScore& score) {
    std::string text;
    if (const FileError failure = ReadFileBytes(path, kLongestText, text); failure != FileError::None) return failure;
    // The text may say its own tempo, known only once it is read: the reading stops past the hour
    // at the fastest tempo, and the length is checked at the tempo it plays at.
    PlaybackError error;
    error.mml = ReadMml(text, score, LongestScoreTicks(mml::kHighestTempo));
    if (error.mml.fault == MmlFault::ChannelTooLong) return PlaybackProblem::ScoreTooLong;
    if (error.mml) {
        error.problem = PlaybackProblem::NotMml;
        return error;
    }
    if (PlaybackError tooLong = CheckScoreLength(score, PlayingTempo(score, tempo))) {
        score = {};
        return tooLong;
    }
    return {};
}

int PlayingTempo(const MmlScore& score, int tempo) { return score.tempo != 0 ? score.tempo : tempo; }

int64_t LongestScoreTicks(int tempo) {
    return static_cast<int64_t>(kLongestScoreSeconds) * mml::kTicksPerBeat * std::max(1, tempo) / 60;
}

double ScoreSeconds(const MmlScore& score, int tempo) {
    int64_t ticks = 0;
    for (const MmlChannel& channel : score.channels) ticks = std::max(ticks, channel.totalTicks);
    return mml::TicksToSeconds(ticks, std::max(1, tempo));
}

PlaybackError CheckScoreLength(const MmlScore& score, int tempo) {
    if (ScoreSeconds(score, tempo) > kLongestScoreSeconds) return PlaybackProblem::ScoreTooLong;
    return {};
}

FileError ReadFrameBytes(const std::string& path, std::vector<uint8_t>& bytes) {
    std::string data;
    const FileError failure = ReadFileBytes(path, kLongestFrameFile, data);
    if (failure == FileError::None) bytes.assign(data.begin(), data.end());
    return failure;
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
