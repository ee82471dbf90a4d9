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

// The section's first sample and length at the recording's own rate, or the message that refuses
// it: outside the recording, reversed, empty, or more than 18000 frames long.
std::string LocateSection(int64_t frames, int rate, const Section& section, int64_t& first, int64_t& length) {
    const double duration = static_cast<double>(frames) / rate;
    const double to = section.to < 0 ? duration : section.to;
    if (!std::isfinite(section.from) || !std::isfinite(to) || section.from < 0 || to > duration ||
        section.from >= to) {
        return messages::kSectionOutside;
    }
    first = std::llround(section.from * rate);
    length = std::min<int64_t>(frames, std::llround(to * rate)) - first;
    if (length <= 0) return messages::kSectionOutside;
    // ceil(length × 60 / rate) in integers: the number of 1/60 s frames the section covers.
    if ((length * 60 + rate - 1) / rate > kMaxFrames) return messages::kSectionTooLong;
    return "";
}

// Mixes, resamples and counts the frames of a section already checked.
std::string Finish(const float* interleaved, int64_t length, int channels, int rate, Recording& recording) {
    std::vector<float> mono(static_cast<size_t>(length));
    for (int64_t i = 0; i < length; ++i) {
        double sum = 0;
        const float* frame = interleaved + i * channels;
        for (int c = 0; c < channels; ++c) {
            if (!std::isfinite(frame[c])) return messages::kBadSamples;
            sum += frame[c];
        }
        mono[static_cast<size_t>(i)] = static_cast<float>(sum / channels);
    }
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
    recording.frameCount = static_cast<int>((length * 60 + rate - 1) / rate);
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
    return Finish(interleaved + first * channels, length, channels, rate, recording);
}

std::string ReadRecording(const std::string& path, const Section& section, Recording& recording) {
    recording = {};
    if (std::string failure = OpenFailure(path); !failure.empty()) return failure;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return messages::kNotAudio;
    if (info.frames <= 0) return messages::kEmptyRecording;
    if (info.channels < 1 || info.channels > 256) return messages::kNotAudio;
    if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) return messages::kRateOutOfRange;
    int64_t first = 0;
    int64_t length = 0;
    if (std::string refusal = LocateSection(info.frames, info.samplerate, section, first, length); !refusal.empty()) {
        return refusal;
    }
    // Only the section is read.
    if (first > 0 && sf_seek(file.get(), first, SEEK_SET) != first) return voxtrope::messages::kReadError;
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    std::vector<float> interleaved(static_cast<size_t>(length) * static_cast<size_t>(info.channels));
    const sf_count_t got = sf_readf_float(file.get(), interleaved.data(), length);
    if (got != length || sf_error(file.get()) != SF_ERR_NO_ERROR) return voxtrope::messages::kReadError;
    return Finish(interleaved.data(), length, info.channels, info.samplerate, recording);
}

}  // namespace voxtrope::analyser
