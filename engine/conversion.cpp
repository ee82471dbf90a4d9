#include "conversion.h"

#include "frame_file.h"
#include "frame_loader.h"
#include "messages.h"
#include "mml_writer.h"
#include "file_save.h"
#include "output_path.h"

namespace voxtrope {
namespace {

// Empties the pool when the run ends, however it ends.
class PoolRelease {
public:
    explicit PoolRelease(BufferPool& pool) : pool_(pool) {}
    PoolRelease(const PoolRelease&) = delete;
    PoolRelease& operator=(const PoolRelease&) = delete;
    ~PoolRelease() { PoolAlloc(pool_, 0); }

private:
    BufferPool& pool_;
};

}  // namespace

ConversionResult RunConversion(const ConversionSettings& settings, RememberedSettings& remembered,
                               Workspace& workspace) {
    PoolRelease release(workspace.pool);

    uint8_t* records = nullptr;
    int32_t size = 0;
    ConversionResult status = ReadWholeFile(workspace.pool, settings.inputPath, kLoaderExtraBytes, kLongestFrameFile, records, size);
    if (!status.empty()) return status;

    const int32_t frameCount = size / kRecordSize;
    if (ConversionResult refusal = FrameCountRefusal(frameCount); !refusal.empty()) return refusal;

    const int32_t maximum = FindAmplitudeMaximum(records, frameCount);
    ClearSlotTable(workspace.tables.amplitudes);
    ClearSlotTable(workspace.tables.frequencies);

    ConversionSettings run = settings;
    if (ConversionResult unit = TakeFrameUnit(run, remembered); !unit.empty()) return unit;

    AnalyseFrames(records, frameCount, maximum, run, workspace.tables);
    MmlWriter::write(run, records, frameCount, workspace.tables.cells, workspace.output);

    return SaveTextFile(workspace.output.bytes, workspace.output.cursor, run.inputPath);
}

ConversionResult FrameCountRefusal(int64_t frameCount) {
    if (frameCount == 0) return messages::kNoData;
    if (frameCount > kMaxFrames) return messages::kTooMuchData;
    return {};
}

ConversionResult TakeFrameUnit(ConversionSettings& run, RememberedSettings& remembered) {
    if (run.frameUnit == 0) {
        run.frameUnit = remembered.frameUnit;
    } else {
        remembered.frameUnit = run.frameUnit;
    }
    if (run.frameUnit != kFileFrameUnit) {
        return std::string(messages::kWrongUnitBefore) + std::to_string(kFileFrameUnit) + messages::kWrongUnitAfter;
    }
    return {};
}

std::string SaveTextFile(const void* bytes, size_t count, const std::string& inputPath) {
    return std::string(ErrorText(SaveOutputFile(bytes, count, MakeOutputPath(inputPath), {inputPath})));
}

}  // namespace voxtrope
