#include "note_conversion.h"

#include <new>

#include "channel_cells.h"
#include "file_read.h"
#include "frame_file.h"
#include "messages.h"
#include "note_segmentation.h"
#include "note_writer.h"

namespace voxtrope {
namespace {

ConversionResult Convert(const ConversionSettings& settings, RememberedSettings& remembered) {
    std::string bytes;
    if (const FileError failure = ReadFileBytes(settings.inputPath, kLongestFrameFile, bytes);
        failure != FileError::None) {
        return std::string(ErrorText(failure));
    }
    const auto frameCount = static_cast<int32_t>(bytes.size() / kRecordSize);
    if (ConversionResult refusal = FrameCountRefusal(frameCount); !refusal.empty()) return refusal;

    ConversionSettings run = settings;
    if (ConversionResult unit = TakeFrameUnit(run, remembered); !unit.empty()) return unit;

    std::vector<FrameRecord> records(static_cast<size_t>(frameCount));
    for (int32_t f = 0; f < frameCount; ++f) {
        records[f] = DecodeFrameRecord(reinterpret_cast<const uint8_t*>(bytes.data()) + f * kRecordSize);
    }
    const std::string text = WriteNoteText(SegmentNotes(NoteFramesOf(records)), records, run);
    return SaveTextFile(text.data(), text.size(), run.inputPath);
}

}  // namespace

std::vector<NoteFrame> NoteFramesOf(const std::vector<FrameRecord>& records) {
    std::vector<NoteFrame> frames(records.size());
    for (size_t f = 0; f < records.size(); ++f) {
        frames[f].voiced = records[f].frequencyWord != 0;
        frames[f].pitch = frames[f].voiced ? NoteValue(2.0 * records[f].frequencyWord) : 0;
        frames[f].loudness = records[f].amplitude;
    }
    return frames;
}

ConversionResult RunNoteConversion(const ConversionSettings& settings, RememberedSettings& remembered) {
    try {
        return Convert(settings, remembered);
    } catch (const std::bad_alloc&) {
        return messages::kNoMemory;
    }
}

}  // namespace voxtrope
