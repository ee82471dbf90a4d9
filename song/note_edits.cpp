#include "note_edits.h"

#include <algorithm>
#include <cmath>

namespace voxtrope::studio {
namespace {

constexpr int kLowestNote = 0;     // O0C
constexpr int kHighestNote = 107;  // O8B

bool Selected(const Selection& which, size_t index) { return std::binary_search(which.begin(), which.end(), index); }

// A note given frames [first, end) (frames after its old first): what a text said of its fine
// pitch kept where it still lies, the piece sounding at its new start stretched back to it.
void Reframe(SungNote& note, int32_t first, int32_t end) {
    if (!note.sound.pieces.empty()) note.sound.pieces = PiecesWithin(note.sound.pieces, first, end);
    note.first += first;
    note.frames = end - first;
}

}  // namespace

int NoteRow(const SungNote& note) {
    return std::clamp(static_cast<int>(std::lround(note.pitch)), kLowestNote, kHighestNote);
}

Notes Transpose(const Notes& notes, const Selection& which, int semitones) {
    Notes out = notes;
    for (size_t i : which) {
        if (i >= out.size()) continue;
        // The fraction of a sung pitch is kept, so that its rounding stays where it was.
        const double fraction = out[i].pitch - NoteRow(out[i]);
        const int row = std::clamp(NoteRow(out[i]) + semitones, kLowestNote, kHighestNote);
        out[i].pitch = row + fraction;
    }
    return out;
}

Notes Resize(const Notes& notes, size_t index, int32_t first, int32_t end, int32_t frameCount) {
    if (index >= notes.size()) return notes;
    const int32_t low = index == 0 ? 0 : notes[index - 1].first + notes[index - 1].frames;
    const int32_t high = index + 1 < notes.size() ? notes[index + 1].first : frameCount;
    first = std::clamp(first, low, high - 1);
    end = std::clamp(end, first + 1, high);
    Notes out = notes;
    Reframe(out[index], first - notes[index].first, end - notes[index].first);
    return out;
}

Notes Split(const Notes& notes, size_t index, int32_t at) {
    if (index >= notes.size()) return notes;
    const SungNote note = notes[index];
    if (at <= note.first || at >= note.first + note.frames) return notes;
    // Both parts sound as the note did: its loudness, volume and timbre stay, and each keeps
    // its own stretch of the fine pitch.
    Notes out = notes;
    Reframe(out[index], 0, at - note.first);
    SungNote second = note;
    Reframe(second, at - note.first, note.frames);
    out.insert(out.begin() + static_cast<std::ptrdiff_t>(index) + 1, second);
    return out;
}

Notes Merge(const Notes& notes, const Selection& which) {
    if (which.size() < 2 || which.back() >= notes.size()) return notes;
    const size_t first = which.front(), last = which.back();
    size_t longest = first;
    for (size_t i : which) {
        if (notes[i].frames > notes[longest].frames) longest = i;
    }
    // The longest note's pitch, loudness, volume and timbre; the fine pitch of each note it
    // takes in goes on sounding where it was, now on the merged note.
    SungNote merged = notes[longest];
    merged.first = notes[first].first;
    merged.frames = notes[last].first + notes[last].frames - merged.first;
    if (merged.sound.written) {
        const int name = NoteRow(merged);
        merged.sound.name = name;
        merged.sound.pieces.clear();
        for (size_t i = first; i <= last; ++i) {
            const NoteSound& sound = notes[i].sound;
            if (!sound.written || sound.source != merged.sound.source) continue;
            const int row = NoteRow(notes[i]);
            for (const FinePitch& piece : sound.pieces) {
                const int32_t detune = MovedDetune(piece.detune, row - sound.name, sound.source);
                merged.sound.pieces.push_back(
                    {notes[i].first - merged.first + piece.frame, DetuneOnNote(detune, row, name, sound.source)});
            }
        }
    }
    Notes out;
    out.reserve(notes.size());
    out.insert(out.end(), notes.begin(), notes.begin() + static_cast<std::ptrdiff_t>(first));
    out.push_back(merged);
    out.insert(out.end(), notes.begin() + static_cast<std::ptrdiff_t>(last) + 1, notes.end());
    return out;
}

Notes Remove(const Notes& notes, const Selection& which) {
    Notes out;
    out.reserve(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) {
        if (!Selected(which, i)) out.push_back(notes[i]);
    }
    return out;
}

size_t NoteAt(const Notes& notes, int32_t frame, int semitone) {
    const auto after = std::upper_bound(notes.begin(), notes.end(), frame,
                                        [](int32_t f, const SungNote& note) { return f < note.first; });
    if (after == notes.begin()) return notes.size();
    const auto note = std::prev(after);
    if (frame >= note->first + note->frames || NoteRow(*note) != semitone) return notes.size();
    return static_cast<size_t>(note - notes.begin());
}

Selection NotesWithin(const Notes& notes, int32_t first, int32_t end, int lowest, int highest) {
    Selection within;
    for (size_t i = 0; i < notes.size(); ++i) {
        const SungNote& note = notes[i];
        if (note.first >= end || note.first + note.frames <= first) continue;
        const int row = NoteRow(note);
        if (row >= lowest && row <= highest) within.push_back(i);
    }
    return within;
}

}  // namespace voxtrope::studio
