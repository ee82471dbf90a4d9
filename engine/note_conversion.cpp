/*
 * Converts frames into notes rather than frame by frame: the frame count and unit are checked, the
 * frames are reduced to voicing, pitch and loudness, cut into notes, and written as text. The
 * in-memory entry hands back both notes and text; the file entry reads and decodes a frame file,
 * goes through the in-memory one and saves only the text. Running out of memory is caught at both
 * entries and becomes NoMemory.
 */
#include "note_conversion.h"

#include <new>

#include "channel_cells.h"
#include "file_read.h"
#include "note_segmentation.h"
#include "note_writer.h"

namespace voxtrope {
namespace {

ConversionError ConvertInMemory(const std::vector<FrameRecord>& frames, const ConversionSettings& settings,
                                RememberedSettings& remembered, std::vector<SungNote>& notes, std::string& text) {
    if (ConversionError refusal = FrameCountError(static_cast<int64_t>(frames.size()))) return refusal;

    ConversionSettings run = settings;
    if (ConversionError unit = TakeFrameUnit(run, remembered)) return unit;

    notes = SegmentNotes(NoteFramesOf(frames));
    // Each note's loudness is kept with it through the studio's edits.
    for (SungNote& note : notes) note.loudness = NoteLoudness(frames, note.first, note.first + note.frames);
    text = WriteNoteText(notes, frames, run);
    return {};
}

ConversionError ConvertNoteFile(const ConversionSettings& settings, RememberedSettings& remembered) {
    std::string bytes;
    if (const FileError failure = ReadFileBytes(settings.inputPath, kLongestFrameFile, bytes);
        failure != FileError::None) {
        // These two get the problem values that the frame-by-frame conversion uses, so both
        // conversions show the same message for them.
        if (failure == FileError::TooLarge) return ConversionProblem::TooMuchData;
        if (failure == FileError::NoMemory) return ConversionProblem::NoMemory;
        return ConversionError(failure);
    }
    const std::vector<FrameRecord> frames =
        DecodeFrames({reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()});
    std::vector<SungNote> notes;
    std::string text;
    if (ConversionError error = ConvertNotesToText(frames, settings, remembered, notes, text)) return error;
    return SaveTextFile(text.data(), text.size(), settings.inputPath);
}

}  // namespace

std::vector<NoteFrame> NoteFramesOf(const std::vector<FrameRecord>& records) {
    std::vector<NoteFrame> frames(records.size());
    for (size_t f = 0; f < records.size(); ++f) {
        frames[f].voiced = records[f].frequencyWord != 0;
        // The word counts steps of 2 Hz: 220 is 440 Hz, about note 57. NoteValue needs a frequency
        // above 0, so an unvoiced frame gets pitch 0 instead.
        frames[f].pitch = frames[f].voiced ? NoteValue(2.0 * records[f].frequencyWord) : 0;
        frames[f].loudness = records[f].amplitude;
    }
    return frames;
}

ConversionError ConvertNotesToText(const std::vector<FrameRecord>& frames, const ConversionSettings& settings,
                                   RememberedSettings& remembered, std::vector<SungNote>& notes, std::string& text) {
    notes.clear();
    text.clear();
    try {
        return ConvertInMemory(frames, settings, remembered, notes, text);
    } catch (const std::bad_alloc&) {
        // The notes may already be filled when writing the text runs out of memory.
        notes.clear();
        text.clear();
        return ConversionProblem::NoMemory;
    }
}

ConversionResult RunNoteConversion(const ConversionSettings& settings, RememberedSettings& remembered) {
    // Decoding the file allocates outside the catch in ConvertNotesToText, so it needs this one.
    try {
        return ConversionMessage(ConvertNoteFile(settings, remembered));
    } catch (const std::bad_alloc&) {
        return ConversionMessage(ConversionProblem::NoMemory);
    }
}

}  // namespace voxtrope
