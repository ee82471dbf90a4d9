// The converter's channel cells: each frame's note, level and pitch word for PSG, SCC or FM, made
// from the loaded records (their amplitudes normalised and register words unpacked in place).
#pragma once

#include <cstdint>

#include "settings.h"

namespace voxtrope {

// Doubles per channel slot and frame, 8 slots × 60000 frames. The analysis writes slot 0 of the
// file's frames only; each slot's frames lie together, so a short file touches little of it.
struct SlotTable {
    static constexpr int32_t kFrames = 60000;
    static constexpr int kSlots = 8;
    double values[kSlots][kFrames];   // values[slot][frame]
    int32_t writtenFrames[kSlots];    // per slot: frames at or past this hold zero
};

struct AmplitudeTable : SlotTable {};  // normalised amplitude, 0-65535
struct FrequencyTable : SlotTable {};  // sounding frequency in Hz, 2 × the frequency word

// One frame of one output channel, as the MML writer reads it.
struct ChannelCell {
    uint8_t note;       // semitones, 57 = A at 440 Hz; the octave is note / 12
    uint8_t level;      // bits 0-3: volume 0-15; +16 for a sounding FM frame; 0 = silent
    int16_t pitchWord;  // FM: 1/256 semitone above the note, 0-255; PSG/SCC: period offset in 1/8 steps
};
static_assert(sizeof(ChannelCell) == 4);

// Cells of every frame and channel slot; frames past the file's end are all zero (silent).
struct CellTable {
    static constexpr int32_t kFrames = 48000;
    static constexpr int kCells = 5;
    ChannelCell cells[kFrames][kCells];
    int32_t writtenFrames;  // frames at or past this hold all-zero cells
};

// The process-wide tables of the analysis, reused by every conversion.
struct AnalysisTables {
    AmplitudeTable amplitudes;
    FrequencyTable frequencies;
    CellTable cells;
};

// Sets every slot of the table to zero, touching only what was written.
void ClearSlotTable(SlotTable& table);

// Sets every cell from frame `from` on to zero, touching only the frames that were written.
void ClearCellsFrom(CellTable& table, int32_t from);

// Note value of a frequency in Hz (above 0): 12 per octave, 440 Hz giving 57.0000006.
double NoteValue(double frequency);

// The largest amplitude (bytes 8-9) of the records, at least 1.
int32_t FindAmplitudeMaximum(const uint8_t* records, int32_t frameCount);

// The cell for a frequency in Hz and a normalised amplitude at `volumePercent` (20-200).
ChannelCell AnalyseCell(double frequency, double amplitude, int32_t volumePercent, SoundSource source, bool detune);

// The frequency in Hz a PSG or SCC pitch word (with detune) stands for: the middle of the
// frequencies AnalyseCell gives that word.
double PitchWordFrequency(int32_t pitchWord, SoundSource source);

// trunc(v × a / 100) for a volume percent v (20-200) and a normalised amplitude a (0-65535),
// computed in integers: the same as the double quotient truncated.
int32_t RawLevel(int32_t volumePercent, int32_t amplitude);

// trunc(2 × ln(raw) / ln(2)) for a raw level of 1 or more: one step per factor √2.
int32_t LevelSteps(int32_t raw);

// Normalises and unpacks the records in place, fills slot 0 of both slot tables and all cells of
// every frame. The slot tables must be clear; the cell table is cleared here. A buffer is analysed
// once: a second pass would unpack bytes that are already unpacked.
void AnalyseFrames(uint8_t* records, int32_t frameCount, int32_t maximum, const ConversionSettings& settings,
                   AnalysisTables& tables);

}  // namespace voxtrope
