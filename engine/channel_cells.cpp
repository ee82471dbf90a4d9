#include "channel_cells.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>

#include "frame_file.h"

namespace voxtrope {
namespace {

const double kLnSemitone = std::log(1.0594630943592953);  // ln of the twelfth root of 2
const double kLn2 = std::log(2.0);
// PSG and SCC periods as the cells count them: the tone period of a frequency is kPeriodBase / f,
// and a pitch word is its offset from kA4Period (440 Hz) in eighths.
constexpr double kPeriodBase = 111860.78125;
constexpr double kA4Period = 254.229;

}  // namespace

double NoteValue(double frequency) { return std::log(frequency) / kLnSemitone - 48.376316; }

namespace {

// The level scale by its steps: firstRaw[k] is the smallest raw level whose scale reaches k.
// Found by evaluating the scale itself, so the table gives exactly what the formula gives.
struct LevelThresholds {
    static constexpr int32_t kLimit = 1 << 18;  // beyond any raw level: 200 % of 65535 is 131070
    static constexpr int kSteps = 36;           // 2 × log2(kLimit) = 36

    LevelThresholds() {
        for (int k = 0; k < kSteps; ++k) {
            int32_t low = 1, high = kLimit;  // the first raw level in [low, high] reaching k
            while (low < high) {
                const int32_t middle = low + (high - low) / 2;
                if (Formula(middle) >= k) high = middle; else low = middle + 1;
            }
            firstRaw[k] = low;
        }
    }

    static int32_t Formula(int32_t raw) { return static_cast<int32_t>(2 * std::log(static_cast<double>(raw)) / kLn2); }

    int32_t firstRaw[kSteps];
};

const LevelThresholds kLevelThresholds;

ChannelCell SilentCell(SoundSource source, bool detune) {
    // No pitch: the note value would be minus infinity.
    return ChannelCell{static_cast<uint8_t>(detune && source != SoundSource::Fm ? 57 : 0), 0, 0};
}

// What a cell takes from its frequency alone.
struct Pitch {
    uint8_t note;
    int16_t pitchWord;
    bool audible;  // note value 12 or more (32.7 Hz and up)
};

// The pitch of a frequency in Hz other than 0.
Pitch PitchOf(double frequency, SoundSource source, bool detune) {
    const double note = NoteValue(frequency);
    const bool fm = source == SoundSource::Fm;
    const int32_t rounded = static_cast<int32_t>(note + 0.5);
    const int32_t whole = static_cast<int32_t>(note);
    Pitch pitch{};
    pitch.note = static_cast<uint8_t>(detune ? (fm ? whole : 57) : rounded);
    pitch.audible = !(note < 12);
    if (fm) {
        pitch.pitchWord = static_cast<uint8_t>(static_cast<int32_t>((note - whole) * 256));
    } else {
        // Offset of the tone period from that of 440 Hz, in eighths; SCC counts one step lower.
        const int32_t sourceStep = static_cast<int32_t>(source) - 1;
        pitch.pitchWord =
            static_cast<int16_t>(static_cast<int32_t>((kPeriodBase / frequency - kA4Period - sourceStep) * 8 + 0.5));
    }
    return pitch;
}

// The cell of a sounding frequency's pitch at a raw level (volume percent × amplitude / 100).
ChannelCell CellOf(const Pitch& pitch, int32_t level, SoundSource source) {
    if (!pitch.audible) level = 0;
    if (level == 0) level = 1;
    level = source == SoundSource::Scc ? level >> 12 : LevelSteps(level) - 16;
    if (level > 15) level = 15;
    int32_t flag = source == SoundSource::Fm ? 16 : 0;
    if (level < 0) {
        level = 0;
        flag = 0;
    }
    return ChannelCell{pitch.note, static_cast<uint8_t>(level + flag), pitch.pitchWord};
}

// Pitches of recently seen frequencies: a track repeats few of them.
class PitchCache {
public:
    PitchCache(SoundSource source, bool detune) : source_(source), detune_(detune) {}

    const Pitch& pitch(double frequency) {
        const auto key = static_cast<uint32_t>(frequency);  // 2 × a 16-bit word: a whole number
        Entry& entry = entries_[(key >> 1) & (kEntries - 1)];
        if (entry.key != key) {
            entry.key = key;
            entry.pitch = PitchOf(frequency, source_, detune_);
        }
        return entry.pitch;
    }

private:
    static constexpr int kEntries = 256;
    struct Entry {
        uint32_t key = 0;  // 0: empty (frequency 0 never comes here)
        Pitch pitch{};
    };
    SoundSource source_;
    bool detune_;
    Entry entries_[kEntries];
};

}  // namespace

int32_t LevelSteps(int32_t raw) {
    if (raw < 1) raw = 1;  // the scale has no value below 1; the analysis never asks for one
    if (raw >= LevelThresholds::kLimit) return LevelThresholds::Formula(raw);
    // 2 × floor(log2 raw) + 1 is the highest the scale can be; rounding may leave it one or two lower.
    int k = 2 * (std::bit_width(static_cast<uint32_t>(raw)) - 1) + 1;
    while (k > 0 && raw < kLevelThresholds.firstRaw[k]) --k;
    return k;
}

void ClearSlotTable(SlotTable& table) {
    for (int slot = 0; slot < SlotTable::kSlots; ++slot) {
        std::memset(table.values[slot], 0, sizeof(double) * static_cast<size_t>(table.writtenFrames[slot]));
        table.writtenFrames[slot] = 0;
    }
}

void ClearCellsFrom(CellTable& table, int32_t from) {
    if (table.writtenFrames > from) {
        std::memset(table.cells[from], 0, sizeof(table.cells[0]) * static_cast<size_t>(table.writtenFrames - from));
        table.writtenFrames = from;
    }
}

int32_t FindAmplitudeMaximum(const uint8_t* records, int32_t frameCount) {
    int32_t maximum = 1;
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        const int32_t amplitude = LoadU16(RecordAt(records, frame) + kAmplitudeAt);
        if (amplitude > maximum) maximum = amplitude;
    }
    return maximum;
}

ChannelCell AnalyseCell(double frequency, double amplitude, int32_t volumePercent, SoundSource source, bool detune) {
    if (frequency == 0.0) return SilentCell(source, detune);
    const auto level = static_cast<int32_t>(volumePercent * amplitude / 100);
    return CellOf(PitchOf(frequency, source, detune), level, source);
}

double PitchWordFrequency(int32_t pitchWord, SoundSource source) {
    // PitchOf rounds half up above the period of 440 Hz and truncates towards it below: a word
    // below 0 takes eighths from (w - 1.5) to (w - 0.5), 0 those from -1.5 to 0.5.
    const int32_t sourceStep = static_cast<int32_t>(source) - 1;
    const double eighths = pitchWord > 0 ? pitchWord : pitchWord < 0 ? pitchWord - 1.0 : -0.5;
    return kPeriodBase / std::max(1.0, kA4Period + sourceStep + eighths / 8);
}

int32_t RawLevel(int32_t volumePercent, int32_t amplitude) {
    // v × a is a whole number below 2^24, so the double quotient never rounds up to the next
    // whole number: truncating it is the integer quotient.
    return static_cast<int32_t>(int64_t{volumePercent} * amplitude / 100);
}

namespace {

// amplitude × 65535 / maximum in whole numbers, for the maximum of a run (1-65535), without a
// division per frame: with m = ceil(2^48 / maximum) = (2^48 + r) / maximum, r < maximum, the
// product n × m / 2^48 exceeds n / maximum by less than n / 2^48 < 2^-16, less than the 1 / maximum
// by which a quotient that is not whole stays below the next whole number. So its whole part is
// the quotient's, for every amplitude.
class AmplitudeScale {
public:
    explicit AmplitudeScale(int32_t maximum)
        : maximum_(static_cast<uint32_t>(maximum)),
          multiplier_(maximum >= 1 && maximum <= 65535 ? ((uint64_t{1} << 48) + maximum_ - 1) / maximum_ : 0) {}

    uint32_t operator()(uint32_t amplitude) const {
        const uint32_t scaled = amplitude * 65535u;  // below 2^32: both are 16-bit
        if (multiplier_ == 0) return scaled / maximum_;
        return static_cast<uint32_t>((static_cast<unsigned __int128>(scaled) * multiplier_) >> 48);
    }

private:
    uint32_t maximum_;
    uint64_t multiplier_;  // 0: divide
};

}  // namespace

void AnalyseFrames(uint8_t* records, int32_t frameCount, int32_t maximum, const ConversionSettings& settings,
                   AnalysisTables& tables) {
    const AmplitudeScale scale(maximum);
    double* amplitudes = tables.amplitudes.values[0];
    double* frequencies = tables.frequencies.values[0];
    // Each record is normalised, entered in the tables and unpacked in one visit: the steps touch
    // no other record, so this is the same as one pass over all records per step.
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        uint8_t* record = RecordAt(records, frame);
        // Bytes 10-11 are 0 in a well-formed file; elsewhere they are ignored, so that every
        // amplitude scales into 0-65535. The product needs 32 unsigned bits: 65535 × 65535 < 2^32.
        const uint32_t amplitude = LoadU16(record + kAmplitudeAt);
        StoreI32(record + kAmplitudeAt, static_cast<int32_t>(scale(amplitude)));
        amplitudes[frame] = LoadU16(record + kAmplitudeAt);
        frequencies[frame] = 2.0 * LoadU16(record + kFrequencyWordAt);
        UnpackRegisterWord(record);
    }
    tables.amplitudes.writtenFrames[0] = std::max(tables.amplitudes.writtenFrames[0], frameCount);
    tables.frequencies.writtenFrames[0] = std::max(tables.frequencies.writtenFrames[0], frameCount);

    // Every cell of the file's frames is written below; of the rest, only frames an earlier file
    // wrote need clearing for the whole table to be clear.
    CellTable& cells = tables.cells;
    ClearCellsFrom(cells, frameCount);
    // Slots 1-4 are never written and hold 0: their cells are all the silent cell.
    const ChannelCell silent = SilentCell(settings.soundSource, settings.detune);
    PitchCache pitches(settings.soundSource, settings.detune);
    for (int32_t frame = 0; frame < frameCount; ++frame) {
        const double frequency = frequencies[frame];
        // Amplitudes in the table are whole numbers 0-65535, as normalised.
        cells.cells[frame][0] =
            frequency == 0.0 ? silent
                             : CellOf(pitches.pitch(frequency),
                                      RawLevel(settings.volumePercent, static_cast<int32_t>(amplitudes[frame])),
                                      settings.soundSource);
        for (int c = 1; c < CellTable::kCells; ++c) cells.cells[frame][c] = silent;
    }
    cells.writtenFrames = frameCount;
}

}  // namespace voxtrope
