#include "audio_input.h"

#include <sndfile.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <memory>

#include "offset_removal.h"
#include "resampling.h"

namespace voxtrope::analyser {
namespace {

constexpr int kLowestRate = 8000;
constexpr int kHighestRate = 192000;

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

// Why a path cannot be read as a file at all, in the converter's terms; None when it can.
FileError OpenFailure(const std::string& path) {
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        if (errno != ENOENT) return FileError::CannotOpen;
        const size_t slash = path.rfind('/');
        const std::string folder = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
        struct stat folderStatus {};
        const bool folderExists = ::stat(folder.c_str(), &folderStatus) == 0 && S_ISDIR(folderStatus.st_mode);
        return folderExists ? FileError::NotFound : FileError::CannotOpen;
    }
    // Only regular files are opened: a FIFO or a device could block or never end.
    if (!S_ISREG(status.st_mode)) return FileError::CannotOpen;
    if (::access(path.c_str(), R_OK) != 0) return FileError::CannotOpen;
    return FileError::None;
}

// ceil(length × 60 / rate): the number of 1/60 s frames `length` samples cover, without overflow.
int64_t FramesCovered(int64_t length, int rate) {
    return length / rate * 60 + (length % rate * 60 + rate - 1) / rate;
}

// The section's first sample and length at the recording's own rate, or the message that refuses
// it: outside the recording, reversed, empty, or more than 18000 frames long.
AnalysisError LocateSection(int64_t frames, int rate, const Section& section, int64_t& first, int64_t& length) {
    const double duration = static_cast<double>(frames) / rate;
    const double to = section.to < 0 ? duration : section.to;
    if (!std::isfinite(section.from) || !std::isfinite(to) || section.from < 0 || to > duration ||
        section.from >= to) {
        return AnalysisProblem::SectionOutside;
    }
    first = std::min<int64_t>(frames, std::llround(section.from * rate));
    length = std::min<int64_t>(frames, std::llround(to * rate)) - first;
    if (length <= 0) return AnalysisProblem::SectionOutside;
    if (FramesCovered(length, rate) > kMaxFrames) return AnalysisProblem::SectionTooLong;
    return {};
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

// Takes the offset out of a checked section, already mono, resamples it to the analysis rate and
// counts its frames. The offset goes first: the resampler's edges would turn a constant into a
// rise and a fall that the high-pass lets through.
AnalysisError Resample(std::vector<float> mono, int rate, Recording& recording) {
    const auto length = static_cast<int64_t>(mono.size());
    RemoveOffset(mono.data(), length, rate);
    if (rate == kAnalysisRate) {
        recording.samples = std::move(mono);
    } else {
        // The recording keeps its length (at least one sample).
        if (!ResampleMono(mono.data(), length, rate, kAnalysisRate, recording.samples)) return AnalysisProblem::NotAudio;
    }
    recording.frameCount = static_cast<int>(FramesCovered(length, rate));
    return {};
}

// Frames read at a time: 16384, fewer when the channels would make a block of more than 1 MiB of
// floats (libsndfile opens up to 1024 channels), at least one.
int64_t BlockFrames(int channels) {
    constexpr int64_t kMostFrames = 16384;
    constexpr int64_t kMostFloats = int64_t{1} << 18;
    return std::clamp<int64_t>(kMostFloats / channels, 1, kMostFrames);
}

// The sample nearest `seconds` (finite, 0 or more) at `rate`, held below 2^62 so that sums of a
// few of them cannot overflow; no recording is that long.
int64_t SampleAt(double seconds, int rate) {
    constexpr double kFar = 4611686018427387904.0;  // 2^62
    const double sample = seconds * rate;
    return sample >= kFar ? static_cast<int64_t>(kFar) : std::llround(sample);
}

// One pass over a file from its current position, a block at a time, each block mixed to mono as
// it comes: frames before `keepFrom` are read and dropped, the mix of the next `keepAtMost` kept,
// and reading stops after `stopAfter` frames or at the file's end. Memory holds the kept frames
// and one block, however long the file is.
struct Pass {
    int64_t keepFrom = 0;
    int64_t keepAtMost = 0;
    int64_t stopAfter = 0;
    bool reserve = true;  // room for keepAtMost frames made at once; otherwise the mix grows as read
};

// What a pass found: the kept mix, the frames read (dropped ones too) and whether the file ended.
struct PassResult {
    std::vector<float> mono;
    int64_t framesRead = 0;
    bool ended = false;
};

AnalysisError ReadPass(SNDFILE* file, int channels, const Pass& pass, PassResult& result) {
    const int64_t blockFrames = BlockFrames(channels);
    std::vector<float> block(static_cast<size_t>(blockFrames * channels));
    result = {};
    if (pass.reserve) result.mono.reserve(static_cast<size_t>(std::max<int64_t>(pass.keepAtMost, 0)));
    while (result.framesRead < pass.stopAfter) {
        // A block never straddles the first kept frame, nor the last.
        const int64_t read = result.framesRead;
        const int64_t kept = static_cast<int64_t>(result.mono.size());
        int64_t wanted = pass.stopAfter - read;
        if (read < pass.keepFrom) {
            wanted = std::min(wanted, pass.keepFrom - read);
        } else if (kept < pass.keepAtMost) {
            wanted = std::min(wanted, pass.keepAtMost - kept);
        }
        wanted = std::min(wanted, blockFrames);
        const sf_count_t got = sf_readf_float(file, block.data(), wanted);
        if (sf_error(file) != SF_ERR_NO_ERROR) return FileError::ReadError;
        if (got <= 0) {
            result.ended = true;
            break;
        }
        if (read >= pass.keepFrom && kept < pass.keepAtMost &&
            !MixToMono(block.data(), got, channels, result.mono)) {
            return AnalysisProblem::BadSamples;
        }
        result.framesRead += got;
    }
    return {};
}

// The section of a file whose length libsndfile knows: refused or accepted from the length alone,
// then reached by seeking, or by reading from the start in a format libsndfile cannot seek in
// (GSM 6.10, VOX ADPCM).
AnalysisError ReadKnownLength(SNDFILE* file, const SF_INFO& info, const Section& section, std::vector<float>& mono) {
    int64_t first = 0;
    int64_t length = 0;
    if (AnalysisError refusal = LocateSection(info.frames, info.samplerate, section, first, length)) {
        return refusal;
    }
    int64_t skipped = 0;
    if (first > 0 && info.seekable) {
        if (sf_seek(file, first, SEEK_SET) != first) return FileError::ReadError;
    } else {
        skipped = first;
    }
    PassResult result;
    if (AnalysisError failure = ReadPass(file, info.channels, {skipped, length, skipped + length}, result)) {
        return failure;
    }
    if (static_cast<int64_t>(result.mono.size()) != length) return FileError::ReadError;
    mono = std::move(result.mono);
    return {};
}

// The section of a stream that does not say its length (a FLAC encoded to a pipe): read from the
// start, the frames before the section dropped, until the section's end has been passed or, with
// no end given, until the file ends or the section is known to be over 5 minutes.
AnalysisError ReadUnknownLength(SNDFILE* file, const SF_INFO& info, const Section& section, std::vector<float>& mono) {
    const int rate = info.samplerate;
    const bool toEnd = section.to < 0;
    // What LocateSection refuses whatever the length; the rest it decides once the length read is known.
    if (!std::isfinite(section.from) || section.from < 0 ||
        (!toEnd && (!std::isfinite(section.to) || !(section.to > section.from)))) {
        return AnalysisProblem::SectionOutside;
    }
    const int64_t mostFrames = int64_t{kMaxFrames} / 60 * rate;  // the longest section accepted
    Pass pass;
    pass.keepFrom = SampleAt(section.from, rate);
    if (toEnd) {
        // The stream may be a second long: memory follows what it holds, not the 5 minutes it may.
        pass.keepAtMost = mostFrames + 1;
        pass.stopAfter = pass.keepFrom + pass.keepAtMost;
        pass.reserve = false;
    } else {
        // One frame past the end's sample, so that LocateSection finds the end within what was read.
        pass.stopAfter = SampleAt(section.to, rate) + 1;
        pass.keepAtMost = std::min(pass.stopAfter - pass.keepFrom, mostFrames + 1);
    }
    PassResult result;
    if (AnalysisError failure = ReadPass(file, info.channels, pass, result)) return failure;
    if (result.ended && result.framesRead == 0) return AnalysisProblem::EmptyRecording;
    int64_t first = 0;
    int64_t length = 0;
    if (AnalysisError refusal = LocateSection(result.framesRead, rate, section, first, length)) {
        return refusal;
    }
    // An accepted section starts at the first kept frame and is at most 5 minutes long: all kept.
    if (first != pass.keepFrom || length > static_cast<int64_t>(result.mono.size())) {
        return FileError::ReadError;
    }
    mono = std::move(result.mono);
    mono.resize(static_cast<size_t>(length));
    return {};
}

}  // namespace

AnalysisError PrepareRecording(const float* interleaved, int64_t frames, int channels, int rate,
                             const Section& section, Recording& recording) {
    recording = {};
    if (channels < 1 || frames <= 0) return AnalysisProblem::EmptyRecording;
    if (rate < kLowestRate || rate > kHighestRate) return AnalysisProblem::RateOutOfRange;
    int64_t first = 0;
    int64_t length = 0;
    if (AnalysisError refusal = LocateSection(frames, rate, section, first, length)) return refusal;
    std::vector<float> mono;
    mono.reserve(static_cast<size_t>(length));
    if (!MixToMono(interleaved + first * channels, length, channels, mono)) return AnalysisProblem::BadSamples;
    return Resample(std::move(mono), rate, recording);
}

AnalysisError ReadRecording(const std::string& path, const Section& section, Recording& recording) {
    recording = {};
    if (AnalysisError failure = OpenFailure(path)) return failure;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return AnalysisProblem::NotAudio;
    if (info.frames <= 0) return AnalysisProblem::EmptyRecording;
    if (info.channels < 1) return AnalysisProblem::NotAudio;
    if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) return AnalysisProblem::RateOutOfRange;
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    std::vector<float> mono;
    const AnalysisError failure = info.frames == SF_COUNT_MAX ? ReadUnknownLength(file.get(), info, section, mono)
                                                            : ReadKnownLength(file.get(), info, section, mono);
    if (failure) return failure;
    return Resample(std::move(mono), info.samplerate, recording);
}

AnalysisError ReadWholeRecording(const std::string& path, Recording& recording, WholeKept* kept,
                                 int64_t longestSeconds) {
    recording = {};
    if (AnalysisError failure = OpenFailure(path)) return failure;
    SF_INFO info{};
    std::unique_ptr<SNDFILE, SndfileCloser> file(sf_open(path.c_str(), SFM_READ, &info));
    if (!file) return AnalysisProblem::NotAudio;
    if (info.channels < 1) return AnalysisProblem::NotAudio;
    if (info.samplerate < kLowestRate || info.samplerate > kHighestRate) return AnalysisProblem::RateOutOfRange;
    sf_command(file.get(), SFC_SET_NORM_FLOAT, nullptr, SF_TRUE);
    const int64_t most = std::max<int64_t>(longestSeconds, 1) * info.samplerate;
    const bool known = info.frames != SF_COUNT_MAX;
    Pass pass;
    // A stream that does not say its length is read a frame past what is kept, to know whether it goes on.
    pass.keepAtMost = most;
    pass.stopAfter = most + 1;
    pass.reserve = known;
    if (known) pass.keepAtMost = pass.stopAfter = std::min<int64_t>(most, info.frames);
    PassResult result;
    if (AnalysisError failure = ReadPass(file.get(), info.channels, pass, result)) return failure;
    if (result.mono.empty()) return AnalysisProblem::EmptyRecording;
    if (kept != nullptr) {
        *kept = {};
        kept->cut = known ? info.frames > most : result.framesRead > most;
        if (known) kept->seconds = static_cast<double>(info.frames) / info.samplerate;
    }
    return Resample(std::move(result.mono), info.samplerate, recording);
}

}  // namespace voxtrope::analyser
