/*
 * Turns the records of a frame file into channel cells of note, level and pitch word. The
 * amplitude maximum is found first; AnalyseFrames then scales the records by it in place, copies
 * amplitude and frequency into slot 0 of the tables, and derives the cells from those tables. Each
 * table carries a count of written frames, which bounds what clearing has to touch.
 */
#include "analysis.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "frame_file.h"

namespace voxtrope {
namespace {

const double kLnSemitone = std::log(1.0594630943592953);  // ln of the twelfth root of 2
const double kLn2 = std::log(2.0);

}  // namespace

// Zeroes only the rows below the mark, so whatever writes rows must raise the mark to cover them.
void ClearSlotTable(SlotTable& table) {
    std::memset(table.values, 0, sizeof(table.values[0]) * static_cast<size_t>(table.writtenFrames));
    table.writtenFrames = 0;
}

void ClearCellTable(CellTable& table) {
    std::memset(table.cells, 0, sizeof(table.cells[0]) * static_cast<size_t>(table.writtenFrames));
    table.writtenFrames = 0;
}

int32_t FindAmplitudeMaximum(const uint8_t* records, int32_t frameCount) {
    // Starts at 1 so that a file of silent frames still gives a usable divisor.
    int32_t maximum = 1;
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        const int32_t amplitude = LoadU16(RecordAt(records, frame) + kAmplitudeAt);
        if (amplitude > maximum) maximum = amplitude;
    }
    return maximum;
}

ChannelCell AnalyseCell(double frequency, double amplitude, int32_t volumePercent, SoundSource source, bool detune) {
    const bool fm = source == SoundSource::Fm;
    if (frequency == 0.0) {
        // No pitch: the note value would be minus infinity.
        return ChannelCell{static_cast<uint8_t>(detune && !fm ? 57 : 0), 0, 0};
    }
    // Semitone scale on which 440 Hz is 57 and 32.7 Hz is 12.
    const double note = std::log(frequency) / kLnSemitone - 48.376316;
    const int32_t rounded = static_cast<int32_t>(note + 0.5);

    int32_t level = static_cast<int32_t>(volumePercent * amplitude / 100);
    if (note < 12) level = 0;  // below 32.7 Hz
    // The logarithm below has no value at 0; 1 ends up as level 0 in both branches.
    if (level == 0) level = 1;
    if (source == SoundSource::Scc) {
        level >>= 12;
    } else {
        // Raw 65535 gives 31 - 16 = 15, raw 1000 gives 19 - 16 = 3, and raw 100 gives 13 - 16 =
        // -3, which becomes 0 below.
        level = static_cast<int32_t>(2 * std::log(static_cast<double>(level)) / kLn2) - 16;  // one step per √2
    }
    if (level > 15) level = 15;
    int32_t flag = fm ? 16 : 0;
    if (level < 0) {
        level = 0;
        // A level under the scale also loses FM's 16, so its cell holds plain 0 and not 16.
        flag = 0;
    }

    ChannelCell cell{};
    const int32_t whole = static_cast<int32_t>(note);
    // With detune, PSG and SCC stay on the note of 440 Hz and the pitch word carries the whole
    // distance from it.
    cell.note = static_cast<uint8_t>(detune ? (fm ? whole : 57) : rounded);
    cell.level = static_cast<uint8_t>(level + flag);
    if (fm) {
        cell.pitchWord = static_cast<uint8_t>(static_cast<int32_t>((note - whole) * 256));
    } else {
        // Offset of the tone period from that of 440 Hz, in eighths; SCC counts one step lower.
        const int32_t sourceStep = static_cast<int32_t>(source) - 1;
        // For 220 Hz the period is 508.458: PSG gets 254.229 × 8, rounded to 2034, and SCC 2026.
        cell.pitchWord = static_cast<int16_t>(static_cast<int32_t>((111860.78125 / frequency - 254.229 - sourceStep) * 8 + 0.5));
    }
    return cell;
}

// `maximum` must be at least 1 and no smaller than any amplitude in these records. The records are
// overwritten, so it has to be found before this call.
void AnalyseFrames(uint8_t* records, int32_t frameCount, int32_t maximum, const ConversionSettings& settings,
                   AnalysisTables& tables) {
    AmplitudeTable& amplitudes = tables.amplitudes;
    FrequencyTable& frequencies = tables.frequencies;
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        uint8_t* record = RecordAt(records, frame);
        // Bytes 10-11 are 0 in a well-formed file; elsewhere they are ignored, so that every
        // amplitude scales into 0-65535.
        const int64_t amplitude = LoadU16(record + kAmplitudeAt);
        // Needs 64 bits, as 65535 × 65535 overflows int32_t. Amplitude 300 under a maximum of 600
        // becomes 32767.
        StoreI32(record + kAmplitudeAt, static_cast<int32_t>(amplitude * 65535 / maximum));
    }
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        uint8_t* record = RecordAt(records, frame);
        amplitudes.values[frame][0] = LoadU16(record + kAmplitudeAt);
        frequencies.values[frame][0] = 2.0 * LoadU16(record + kFrequencyWordAt);
        UnpackRegisterWord(record);
    }
    // The mark never drops here, so rows left by a longer earlier file stay within reach of
    // ClearSlotTable.
    amplitudes.writtenFrames = std::max(amplitudes.writtenFrames, frameCount);
    frequencies.writtenFrames = std::max(frequencies.writtenFrames, frameCount);

    CellTable& cells = tables.cells;
    ClearCellTable(cells);
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        for (int c = 0; c < CellTable::kCells; ++c) {
            cells.cells[frame][c] = AnalyseCell(frequencies.values[frame][c], amplitudes.values[frame][c],
                                                settings.volumePercent, settings.soundSource, settings.detune);
        }
    }
    cells.writtenFrames = frameCount;
}

}  // namespace voxtrope
