/*
 * Writes the analysed cells as MML text: a header line for each channel, then groups of body
 * lines, one line per channel for the same run of frames, then the total lengths. For each frame
 * the channel's clock first decides how many ticks it gets. A silent frame then starts or
 * lengthens a rest, and a sounding one writes the register, volume and octave commands that differ
 * from the last ones written, then its note. Clocks, volumes and octaves are kept per channel, the
 * register values once for all of them.
 */
#include "mml_writer.h"

#include <algorithm>
#include <cassert>
#include <string_view>

#include "frame_file.h"
#include "mml_dialect.h"
#include "timing.h"

namespace voxtrope {
namespace {


// The place of a source's first channel among the channel letters.
size_t ChannelLetterOffset(SoundSource source) { return mml::kChannelLetters.find(mml::FirstChannelLetter(source)); }

}  // namespace

void MmlWriter::write(const ConversionSettings& settings, const uint8_t* records, int32_t frameCount,
                      const CellTable& cells, OutputBuffer& out) {
    assert(frameCount >= 1 && frameCount <= kMaxFrames);
    const TempoTiming timing = TempoTiming::derive(settings.tempo, settings.measuredTempo, settings.frameUnit);
    // Kept within 1-5, the size of the per-channel arrays here and of a row of cells.
    const int channels = std::clamp(settings.channelCount, 1, CellTable::kCells);
    // With a step of 0 the loop over the groups would never end.
    const int framesPerLine = std::max(settings.framesPerLine, 1);
    const bool fm = settings.soundSource == SoundSource::Fm;
    const size_t letterOffset = ChannelLetterOffset(settings.soundSource);

    out.cursor = 0;
    OutputCursor text(out);
    ChannelClock clocks[CellTable::kCells];
    // A sounding cell never has level 0, so each channel's first note writes its volume.
    int previousLevel[CellTable::kCells] = {};
    int previousOctave[CellTable::kCells] = {};

    for (int c = 0; c < channels; ++c) {
        text.byte(mml::kChannelLetters[letterOffset + static_cast<size_t>(c)]);
        text.text(mml::HeaderString(settings.soundSource));
        text.length(timing.defaultLength);
        clocks[c].start(timing, settings.startCorrection);
        text.text(mml::kLineEnd);
    }
    text.text(mml::kLineEnd);

    // No unpacked value reaches 255 (they are at most 47, 63 and 31), so the first sounding frame
    // writes all three registers.
    int previousRegisters[3] = {255, 255, 255};  // shared by all channels
    for (int32_t group = 0; group < frameCount; group += framesPerLine) {
        for (int c = 0; c < channels; ++c) {
            // A copy for the line, so that the clock's state stays in registers frame to frame.
            ChannelClock clock = clocks[c];
            text.byte(mml::kChannelLetters[letterOffset + static_cast<size_t>(c)]);
            text.byte(' ');
            int32_t restTicks = 0;     // ticks of the rest run on this line
            size_t restStart = 0;      // where the run's "R" begins
            // The last line is covered in full: with 7 frames at 5 per line it takes frames 5-9,
            // and the zero cells of 7-9 count as silence, so no record past the end is read.
            for (int32_t frame = group; frame < group + framesPerLine; ++frame) {
                const int32_t span = clock.frameSpan(timing, settings.measuredTempoGiven);
                if (span == 0) continue;  // a dropped frame; a running rest stays open
                const int32_t ticks = clock.ticksFor(timing, span);
                const ChannelCell cell = cells.cells[frame][c];
                const bool sounding = fm ? cell.level > 15 : cell.level != 0;
                if (!sounding) {
                    // For silent frames of 4 and 5 ticks, the rest written for 4 is overwritten by
                    // one for 9.
                    if (restTicks > 0) text.moveTo(restStart);  // lengthen the rest already written
                    restTicks += ticks;
                    restStart = text.position();
                    text.byte('R');
                    text.length(restTicks);
                    continue;
                }
                const uint8_t* record = RecordAt(records, frame);
                const int registers[3] = {record[kReg0ValueAt], record[kReg2ValueAt], record[kReg3ValueAt]};
                if (registers[0] != previousRegisters[0] || registers[1] != previousRegisters[1] ||
                    registers[2] != previousRegisters[2]) {
                    for (int k = 0; k < 3; ++k) {
                        if (registers[k] != previousRegisters[k]) {
                            text.byte('y');
                            text.byte(mml::kRegisterDigits[k]);
                            text.byte(',');
                            text.number(registers[k]);
                        }
                        previousRegisters[k] = registers[k];
                    }
                }
                if (cell.level != previousLevel[c]) {
                    text.byte('V');
                    // The FM mark of 16 is stripped: level 25 is written as V9.
                    text.number(cell.level & 15);
                    previousLevel[c] = cell.level;
                }
                if (settings.detune) {
                    text.text("@\\");
                    text.number(cell.pitchWord);
                }
                const int note = std::min<int>(cell.note, mml::kHighestNote);
                if (note / 12 != previousOctave[c]) {
                    text.byte('O');
                    text.number(note / 12);
                    previousOctave[c] = note / 12;
                }
                const std::string_view name = mml::kNoteNames[note % 12];  // a letter, then "+" for a sharp
                text.byte(name[0]);
                if (name.size() > 1) text.byte(name[1]);
                // The header has set the default length, so a note of that length needs no number.
                if (ticks != timing.defaultLength) text.length(ticks);
                restTicks = 0;
            }
            // The channel's next line goes on from this state, and the trailer reads its total.
            clocks[c] = clock;
            text.text(mml::kLineEnd);
        }
    }

    for (int c = 0; c < channels; ++c) {
        text.text(mml::kTotalLine);
        text.length(clocks[c].totalTicks);
        text.text(mml::kLineEnd);
    }
    text.finish();
}

}  // namespace voxtrope
