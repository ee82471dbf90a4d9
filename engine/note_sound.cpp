/*
 * Turns frequencies into fine-pitch values and back, and carries those values over when a note is
 * moved, renamed or cut. FM values count from the note's name; for the other sources the name
 * plays no part.
 */
#include "note_sound.h"

#include <algorithm>
#include <cmath>

#include "channel_cells.h"
#include "mml_dialect.h"

namespace voxtrope {
namespace {

// Clamped while still a double: casting an out-of-range one to an integer is undefined.
int32_t HeldInRange(double word) { return static_cast<int32_t>(std::clamp(word, -32768.0, 32767.0)); }

}  // namespace

int32_t DetuneOf(double frequency, int name, SoundSource source) {
    if (source == SoundSource::Fm) return HeldInRange(std::round((NoteValue(frequency) - name) * 256));
    return AnalyseCell(frequency, 0, 100, source, true).pitchWord;
}

double FineFrequency(int32_t detune, int name, SoundSource source) {
    if (source == SoundSource::Fm) return mml::PitchFrequency(name + detune / 256.0);
    return PitchWordFrequency(detune, source);
}

int32_t MovedDetune(int32_t detune, int semitones, SoundSource source) {
    // FM's value counts from the note, and moves with it; the PSG's and the SCC's is a period.
    if (source == SoundSource::Fm || semitones == 0) return detune;
    // The 0 is a filler, as neither call reads the name off FM.
    return DetuneOf(FineFrequency(detune, 0, source) * std::exp2(semitones / 12.0), 0, source);
}

int32_t DetuneOnNote(int32_t detune, int from, int to, SoundSource source) {
    if (source != SoundSource::Fm) return detune;
    // From 57 to 58, detune 0 becomes -256, the same pitch.
    return HeldInRange(detune + (static_cast<double>(from) - to) * 256);
}

std::vector<FinePitch> PiecesWithin(const std::vector<FinePitch>& pieces, int32_t from, int32_t end) {
    std::vector<FinePitch> within;
    if (pieces.empty()) return within;
    size_t k = 0;
    while (k + 1 < pieces.size() && pieces[k + 1].frame <= from) ++k;
    // Pieces at 0, 10 and 20 cut to 12..25 start at 0 and 8: the one from 10 still sounds at 12.
    within.push_back({0, pieces[k].detune});
    for (++k; k < pieces.size() && pieces[k].frame < end; ++k) within.push_back({pieces[k].frame - from, pieces[k].detune});
    return within;
}

}  // namespace voxtrope
