/*
 * Converts whole runs of frame records to and from a frame file's bytes, placing record f at f
 * times kRecordSize.
 */
#include "frame_record.h"

namespace voxtrope {

std::vector<FrameRecord> DecodeFrames(std::span<const uint8_t> bytes) {
    // The integer division drops a partial last record: 40 bytes give 2 records, fewer than 16
    // none.
    std::vector<FrameRecord> records(bytes.size() / kRecordSize);
    for (size_t f = 0; f < records.size(); ++f) records[f] = DecodeFrameRecord(bytes.data() + f * kRecordSize);
    return records;
}

void EncodeFrames(std::span<const FrameRecord> records, uint8_t* bytes) {
    for (size_t f = 0; f < records.size(); ++f) EncodeFrameRecord(records[f], bytes + f * kRecordSize);
}

std::vector<uint8_t> EncodeFrames(std::span<const FrameRecord> records) {
    std::vector<uint8_t> bytes(records.size() * kRecordSize);
    EncodeFrames(records, bytes.data());
    return bytes;
}

}  // namespace voxtrope
