/*
 * Takes one recording through to its saved frame file, and to a speech file when a target for one
 * is given. Path checks come first, then reading, analysis, encoding and saving, and the first
 * failure ends the run with its error in the outcome. The timbre table is built on first need and
 * shared by later jobs that use the same cache.
 */
#include "frame_file_job.h"

#include <new>

#include "file_save.h"
#include "platform_file.h"
#include "speech_analysis.h"

namespace voxtrope::analyser {

const TimbreTable& TimbreTableCache::get() {
    // If the build throws, call_once leaves the flag unset and the next call tries again.
    std::call_once(built_, [this] { table_ = std::make_unique<TimbreTable>(BuildTimbreTable()); });
    return *table_;
}

std::string FrameFilePath(const std::string& audio) {
    const size_t slash = audio.rfind('/');
    const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
    const size_t dot = audio.rfind('.');
    // A dot in a folder name does not count: a.b/take becomes a.b/take.bin, and .wav becomes
    // .wav.bin.
    if (dot == std::string::npos || dot <= nameAt) return audio + ".bin";  // no extension, or a dot file
    return audio.substr(0, dot) + ".bin";
}

namespace {

FrameFileOutcome Make(const std::string& audio, const std::string& target, const Section& section,
                      const AnalysisOptions& options, TimbreTableCache& tables, const Progress& progress,
                      const std::string& speechTarget) {
    FrameFileOutcome outcome;
    // Checked before anything is read or written, since saving would replace the recording itself.
    if (platform::SameFile(target, audio) || (!speechTarget.empty() && platform::SameFile(speechTarget, audio))) {
        outcome.error = FileError::OutputIsInput;
        return outcome;
    }
    Recording recording;
    outcome.error = ReadRecording(audio, section, recording);
    if (outcome.error) return outcome;
    const TimbreTable* table = options.fitTimbre ? &tables.get() : nullptr;
    FrameTrack track;
    outcome.error = AnalyseRecording(recording, options, table, track, progress);
    if (outcome.error) return outcome;
    const std::vector<uint8_t> bytes = EncodeFrameFile(track);
    outcome.error = SaveFile(bytes.data(), bytes.size(), target);
    outcome.voicedFrames = track.voicedFrames;
    if (outcome.error || speechTarget.empty()) return outcome;
    const std::vector<uint8_t> speechBytes = speech::EncodeSpeechFile(AnalyseSpeech(recording, track));
    // The frame file is already saved by now and is not removed here if this save fails.
    outcome.error = SaveFile(speechBytes.data(), speechBytes.size(), speechTarget);
    return outcome;
}

}  // namespace

FrameFileOutcome MakeFrameFile(const std::string& audio, const std::string& target, const Section& section,
                               const AnalysisOptions& options, TimbreTableCache& tables, const Progress& progress,
                               const std::string& speechTarget) {
    try {
        return Make(audio, target, section, options, tables, progress, speechTarget);
    } catch (const std::bad_alloc&) {
        return {AnalysisProblem::NoMemory, 0};
    }
}

}  // namespace voxtrope::analyser
