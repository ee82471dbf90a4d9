#include "audio_input.h"

#include <samplerate.h>
#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <memory>

#include "analyser_messages.h"
#include "messages.h"

namespace voxtrope::analyser {
namespace {

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// The converter's open messages for a path that cannot be read as a file at all.
std::string OpenFailure(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return voxtrope::messages::kCannotOpen;
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat folderStatus {};
        const bool folderExists = ::stat(folder.c_str(), &folderStatus) == 0 && S_ISDIR(folderStatus.st_mode);
        return folderExists ? voxtrope::messages::kFileNotFound : voxtrope::messages::kCannotOpen;
    }
    // Only regular files are opened: a FIFO or a device could block or never end.
    if (!S_ISREG(status.st_mode)) return voxtrope::messages::kCannotOpen;
    if (::access(path.c_str(), R_OK) != 0) return voxtrope::messages::kCannotOpen;
    return "";
}

// ceil(length × 60 / rate): the number of 1/60 s frames `length` samples cover, without overflow.
int64_t FramesCovered(int64_t length, int rate) {
    return length / rate * 60 + (length % rate * 60 + rate - 1) / rate;
}

// The section's first sample and length at the recording's own rate, or the message that refuses
// it: outside the recording, reversed, empty, or more than 18000 frames long.
std::string LocateSection(int64_t frames, int rate, const Section& section, int64_t& first, int64_t& length) {
    const double duration = static_cast<double>(frames) / rate;
    const double to = section.to < 0 ? duration : section.to;
    if (!std::isfinite(section.from) || !std::isfinite(to) || section.from < 0 || to > duration ||
        section.from >= to) {
        return messages::kSectionOutside;
    }
    first = std::min<int64_t>(frames, std::llround(section.from * rate));
    length = std::min<int64_t>(frames, std::llround(to * rate)) - first;
    if (length <= 0) return messages::kSectionOutside;
    if (FramesCovered(length, rate) > kMaxFrames) return messages::kSectionTooLong;
    return "";
}

// Appends the mono mix of `frames` interleaved frames; false on a sample that is not finite.
bool MixToMono(const float* interleaved, int64_t frames, int channels, std::vector<float>& mono) {
    for (int64_t i = 0; i < frames; ++i) {
        double sum = 0;
        const float* frame = interleaved + i * channels;
        for (int c = 0; c < channels; ++c) {
            if (!std::isfinite(frame[c])) return false;
            sum += frame[c];
        }
        mono.push_back(static_cast<float>(sum / channels));
    }
    return true;
}

// Resamples a checked section, already mono, to the analysis rate and counts its frames.
std::string Resample(std::vector<float> mono, int rate, Recording& recording) {
    const auto length = static_cast<int64_t>(mono.size());
    if (rate == kAnalysisRate) {
        recording.samples = std::move(mono);
    } else {
        const double ratio = static_cast<double>(kAnalysisRate) / rate;
        recording.samples.assign(static_cast<size_t>(std::ceil(static_cast<double>(length) * ratio)) + 16, 0.0f);
        SRC_DATA data{};
        data.data_in = mono.data();
        data.input_frames = static_cast<long>(length);
        data.data_out = recording.samples.data();
        data.output_frames = static_cast<long>(recording.samples.size());
        data.src_ratio = ratio;
        if (src_simple(&data, SRC_SINC_MEDIUM_QUALITY, 1) != 0) return messages::kNotAudio;
        // The resampler may give a few samples less than the duration asks (none at all for a
        // single input sample): the recording keeps its length, padded with silence.
        const auto expected = static_cast<long>(std::llround(static_cast<double>(length) * ratio));
        recording.samples.resize(static_cast<size_t>(std::max(data.output_frames_gen, std::max(expected, 1L))));
    }
    recording.frameCount = static_cast<int>(FramesCovered(length, rate));
    return "";
}

// Frames read at a time: 16384, fewer when the channels would make a block of more than 1 MiB of
// floats (libsndfile opens up to 1024 channels), at least one.
int64_t BlockFrames(int channels) {
    constexpr int64_t kMostFrames = 16384;
    constexpr int64_t kMostFloats = int64_t{1} << 18;
    return std::clamp<int64_t>(kMostFloats / channels, 1, kMostFrames);
}

// Reads up to `frames` frames from the file's current position, mixing them to mono as it goes
// (so that memory holds one channel and one block, whatever the file claims). Stops early at the
// file's end; `complete` says whether it did.
std::string ReadMono(SNDFILE* file, int channels, int64_t frames, std::vector<float>& mono, bool& complete) {
    const int64_t kChunk = BlockFrames(channels);
    std::vector<float> chunk(static_cast<size_t>(kChunk * channels));
    complete = false;
    while (static_cast<int64_t>(mono.size()) < frames) {
        const int64_t wanted = std::min(kChunk, frames - static_cast<int64_t>(mono.size()));
        const sf_count_t got = sf_readf_float(file, chunk.data(), wanted);
        if (sf_error(file) != SF_ERR_NO_ERROR) return voxtrope::messages::kReadError;
        if (got <= 0) {
            complete = true;
            break;
        }
        if (!MixToMono(chunk.data(), got, channels, mono)) return messages::kBadSamples;
    }
    return "";
}

}  // namespace

std::string PrepareRecording(const float* interleaved, int64_t frames, int channels, int rate,
                             const Section& section, Recording& recording) {
    recording = {};
    if (channels < 1 || frames <= 0) return messages::kEmptyRecording;
    if (rate < kLowestRate || rate > kHighestRate) return messages::kRateOutOfRange;
    int64_t first = 0;
    int64_t length = 0;
    if (std::string refusal = LocateSection(frames, rate, section, first, length); !refusal.empty()) return refusal;
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(length));
    if (!MixToMono(interleaved + first * channels, length, channels, mono)) return messages::kBadSamples;
    return Resample(std::move(mono), rate, recording);
}

std::string ReadRecording(const std::string& path, const Section& section, Recording& recording) {
    recording = {};
    if (std::string failure = OpenFailure(path); !failure.empty()) return failure;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return messages::kNotAudio;
    if (info.frames <= 0) return messages::kEmptyRecording;
    if (info.channels < 1) return messages::kNotAudio;
    if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) return messages::kRateOutOfRange;
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const int rate = info.samplerate;
    std::vector<float> mono;
    bool complete = false;
    int64_t first = 0;
    int64_t length = 0;

    if (info.frames != SF_COUNT_MAX) {
        // The length is known: only the section is read.
        if (std::string refusal = LocateSection(info.frames, rate, section, first, length); !refusal.empty()) {
            return refusal;
        }
        if (first > 0 && sf_seek(file.get(), first, SEEK_SET) != first) return voxtrope::messages::kReadError;
        mono.reserve(static_cast<size_t>(length));
        if (std::string failure = ReadMono(file.get(), info.channels, length, mono, complete); !failure.empty()) {
            return failure;
        }
        if (static_cast<int64_t>(mono.size()) != length) return voxtrope::messages::kReadError;
        return Resample(std::move(mono), rate, recording);
    }

    // A stream that does not say its length is read to its end, but never further than a
    // section of at most 5 minutes could reach.
    const double limitSeconds = (section.to >= 0 ? section.to : section.from + kMaxFrames / 60.0) + 1.0;
    const auto limit = static_cast<int64_t>(std::min(limitSeconds, 7200.0) * rate);
    if (std::string failure = ReadMono(file.get(), info.channels, limit, mono, complete); !failure.empty()) {
        return failure;
    }
    if (mono.empty()) return messages::kEmptyRecording;
    if (!complete && section.to < 0) return messages::kSectionTooLong;
    if (std::string refusal = LocateSection(static_cast<int64_t>(mono.size()), rate, section, first, length);
        !refusal.empty()) {
        return refusal;
    }
    return Resample(std::vector<float>(mono.begin() + first, mono.begin() + first + length), rate, recording);
}

}  // namespace voxtrope::analyser
