/*
 * Runs the frame-by-frame conversion, from memory or from a file, over one shared core. Both
 * entries put the records into a pool block with zero bytes behind them and hand them to
 * WriteLoadedFrames, which analyses them in place and leaves the text in the workspace's output
 * buffer. The memory entry then copies that text into a string, and the file entry saves it beside
 * the input. A run stops at the first error, and the guard declared at its start empties the pool
 * on every way out. The frame unit carries over between runs through the remembered settings.
 */
#include "conversion.h"

#include <cstring>
#include <new>

#include "file_save.h"
#include "frame_file.h"
#include "frame_loader.h"
#include "mml_writer.h"
#include "output_path.h"

namespace voxtrope {
namespace {

// Empties the pool when the run ends, however it ends.
class PoolRelease {
public:
    explicit PoolRelease(BufferPool& pool) : pool_(pool) {}
    PoolRelease(const PoolRelease&) = delete;
    PoolRelease& operator=(const PoolRelease&) = delete;
    // A request for 0 bytes releases the pool instead of allocating.
    ~PoolRelease() { PoolAlloc(pool_, 0); }

private:
    BufferPool& pool_;
};

// Where both conversions meet: `frameCount` records (FrameCountError passed) in a pool block with
// kLoaderExtraBytes zero bytes behind them, analysed in place and written into the workspace's
// output buffer.
ConversionError WriteLoadedFrames(uint8_t* records, int32_t frameCount, const ConversionSettings& settings,
                                  RememberedSettings& remembered, Workspace& workspace) {
    // Must come before AnalyseFrames, which overwrites the amplitudes in the records that this
    // reads.
    const int32_t maximum = FindAmplitudeMaximum(records, frameCount);
    // The slot tables may still hold the previous run's values, and AnalyseFrames clears only the
    // cell table itself.
    ClearSlotTable(workspace.tables.amplitudes);
    ClearSlotTable(workspace.tables.frequencies);

    ConversionSettings run = settings;
    if (ConversionError unit = TakeFrameUnit(run, remembered)) return unit;

    AnalyseFrames(records, frameCount, maximum, run, workspace.tables);
    MmlWriter::write(run, records, frameCount, workspace.tables.cells, workspace.output);
    return {};
}

}  // namespace

ConversionError ConvertFramesToText(std::span<const FrameRecord> frames, const ConversionSettings& settings,
                                    RememberedSettings& remembered, Workspace& workspace, std::string& text) {
    PoolRelease release(workspace.pool);
    text.clear();
    // Checked before the narrowing cast and the size product below, which rely on at most
    // kMaxFrames frames.
    if (ConversionError refusal = FrameCountError(static_cast<int64_t>(frames.size()))) return refusal;

    // The records as the loader would hold their frame file: in one pool block, zeros behind.
    const auto frameCount = static_cast<int32_t>(frames.size());
    const auto size = static_cast<size_t>(frameCount) * kRecordSize;
    auto* records = static_cast<uint8_t*>(PoolAlloc(workspace.pool, static_cast<uint32_t>(size + kLoaderExtraBytes)));
    if (records == nullptr) return ConversionProblem::NoMemory;
    EncodeFrames(frames, records);
    std::memset(records + size, 0, kLoaderExtraBytes);

    if (ConversionError error = WriteLoadedFrames(records, frameCount, settings, remembered, workspace)) return error;
    try {
        text.assign(workspace.output.bytes, workspace.output.cursor);
    } catch (const std::bad_alloc&) {
        return ConversionProblem::NoMemory;
    }
    return {};
}

ConversionError ConvertFile(const ConversionSettings& settings, RememberedSettings& remembered,
                            Workspace& workspace) {
    PoolRelease release(workspace.pool);

    uint8_t* records = nullptr;
    int32_t size = 0;
    if (ConversionError error = ReadWholeFile(workspace.pool, settings.inputPath, kLoaderExtraBytes, kLongestFrameFile,
                                              records, size)) {
        return error;
    }
    // The division drops an incomplete record at the end; a file shorter than one record gives 0
    // and so NoData.
    const int32_t frameCount = size / kRecordSize;
    if (ConversionError refusal = FrameCountError(frameCount)) return refusal;

    if (ConversionError error = WriteLoadedFrames(records, frameCount, settings, remembered, workspace)) return error;
    return SaveTextFile(workspace.output.bytes, workspace.output.cursor, settings.inputPath);
}

ConversionResult RunConversion(const ConversionSettings& settings, RememberedSettings& remembered,
                               Workspace& workspace) {
    return ConversionMessage(ConvertFile(settings, remembered, workspace));
}

ConversionError FrameCountError(int64_t frameCount) {
    if (frameCount == 0) return ConversionProblem::NoData;
    if (frameCount > kMaxFrames) return ConversionProblem::TooMuchData;
    return {};
}

ConversionError TakeFrameUnit(ConversionSettings& run, RememberedSettings& remembered) {
    // 0 means that no unit was given. A given unit is remembered before the check, so one that is
    // refused here still stands for the next run without a unit.
    if (run.frameUnit == 0) {
        run.frameUnit = remembered.frameUnit;
    } else {
        remembered.frameUnit = run.frameUnit;
    }
    if (run.frameUnit != kFileFrameUnit) return ConversionProblem::WrongUnit;
    return {};
}

ConversionError SaveTextFile(const void* bytes, size_t count, const std::string& inputPath) {
    return ConversionError(SaveOutputFile(bytes, count, MakeOutputPath(inputPath), {inputPath}));
}

}  // namespace voxtrope
