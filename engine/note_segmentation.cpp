#include "note_segmentation.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace voxtrope {
namespace {

// The model, per 1/60 s frame. A note starts in its attack, which takes in a glide or a scoop up
// to it, settles in its stable state, where vibrato and intonation stay around its semitone, and
// ends in silence or, legato, in the attack of another note.
constexpr double kNoteStart = 0.05;     // silence → the attack of some note
constexpr double kAttackStays = 0.8;    // an attack lasts about five frames (83 ms)
constexpr double kNoteEnds = 0.01;      // stable → silence
constexpr double kLegato = 0.01;        // stable → the attack of another note
constexpr double kVoicedInNote = 0.95;  // a note's frames are voiced, but for the tracker's slips
constexpr double kVoicedInSilence = 0.1;  // breaths and noise now and then read as voiced
constexpr double kStableSpread = 0.6;   // semitones: vibrato and intonation about the note
constexpr double kAttackSpread = 3.0;   // semitones: a glide or a scoop into the note
constexpr double kStrayPitch = 0.05;    // share of voiced frames whose pitch is a tracker's error

// Notes of one pitch are two notes across this many unvoiced frames (33 ms: any consonant).
constexpr int kPartingGap = 2;
// Or across a dip in loudness to this share of the loudest frame on either side (-12 dB: a
// sustained voice wavers by up to 6 dB, more on phone recordings) ...
constexpr double kDipShare = 0.25;
// ... looked for this many frames (0.25 s) around it; each part keeps at least kShortestNote.
constexpr int kDipReach = 15;
// Notes shorter than this many frames (33 ms) are the model's leftovers, not sung notes.
constexpr int kShortestNote = 2;
// Legato neighbours whose pitches lie closer than this (semitones) are one note whose intonation
// drifted, as a voice's does while it fades; a step to another note is a semitone or more.
constexpr double kDrift = 0.7;
// A note this short (67 ms) that runs straight into the next is the glide into it.
constexpr int kGlideFrames = 4;
// A note this short (167 ms) and a quarter as loud (-12 dB) as a note it touches is the voice
// passing through a consonant, not a note of its own.
constexpr int kPassingFrames = 10;
constexpr double kPassingShare = 0.25;
constexpr int kTouching = 2;  // frames between notes that touch
// A note starts where its loudness comes within this many decibels of its peak over its first
// kOnsetReach frames (200 ms).
constexpr double kOnsetRise = 6;
constexpr int kOnsetReach = 12;
// It ends where its loudness has fallen this many decibels below its median.
constexpr double kFadeDrop = 10;
// A glide has arrived at a note's pitch within this many semitones of it; it is looked for up to
// kArrivalReach frames (150 ms) after the model's step (and a third of that before).
constexpr double kArrival = 0.5;
constexpr int kArrivalReach = 9;
// A note this share of the loudness of the take's typical note (-20 dB) is breath, the room or a
// tracker's guess in a pause, not a sung note.
constexpr double kFaintShare = 0.1;

constexpr double kImpossible = -std::numeric_limits<double>::infinity();

double LogGaussian(double x, double mean, double spread) {
    const double z = (x - mean) / spread;
    return -0.5 * z * z - std::log(spread * std::sqrt(2 * M_PI));
}

// log(e^a + e^b) without overflow.
double LogSum(double a, double b) {
    const double high = std::max(a, b), low = std::min(a, b);
    return high == kImpossible ? kImpossible : high + std::log1p(std::exp(low - high));
}

// The decoded path: per frame 0 for silence, 1 + k for the attack of pitch bin k and 1 + bins + k
// for its stable part; bin k is the semitone lowest + k.
struct Decoded {
    std::vector<int16_t> states;
    int bins = 0;
    int32_t lowest = 0;
};

Decoded Decode(const std::vector<NoteFrame>& frames) {
    Decoded decoded;
    decoded.states.assign(frames.size(), 0);
    double low = std::numeric_limits<double>::infinity(), high = -low;
    for (const NoteFrame& f : frames) {
        if (!f.voiced || !std::isfinite(f.pitch)) continue;
        low = std::min(low, f.pitch);
        high = std::max(high, f.pitch);
    }
    if (low > high) return decoded;
    // One bin per semitone over the pitches sung, with one to spare on either side; at most 120
    // (ten octaves), which any voice's pitches fit.
    low = std::clamp(low, -1000.0, 1000.0);
    high = std::clamp(high, low, low + 117);
    decoded.lowest = static_cast<int32_t>(std::floor(low)) - 1;
    const int bins = decoded.bins = static_cast<int>(std::ceil(high)) - decoded.lowest + 2;
    const int states = 1 + 2 * bins;

    const double startEach = std::log(kNoteStart / bins), silenceStays = std::log(1 - kNoteStart);
    const double attackStays = std::log(kAttackStays), attackEnds = std::log(1 - kAttackStays);
    const double noteEnds = std::log(kNoteEnds), stableStays = std::log(1 - kNoteEnds - kLegato);
    const double legatoEach = std::log(kLegato / std::max(1, bins - 1));
    const double strayEach = std::log(kStrayPitch / bins), fitting = std::log(1 - kStrayPitch);
    const double voicedNote = std::log(kVoicedInNote), unvoicedNote = std::log(1 - kVoicedInNote);
    const double voicedQuiet = std::log(kVoicedInSilence / bins), unvoicedQuiet = std::log(1 - kVoicedInSilence);

    std::vector<double> score(states, kImpossible), next(states);
    score[0] = 0;
    std::vector<int16_t> back(frames.size() * static_cast<size_t>(states));  // the state each came from
    for (size_t t = 0; t < frames.size(); ++t) {
        const NoteFrame& f = frames[t];
        const bool voiced = f.voiced && std::isfinite(f.pitch);
        int16_t* came = &back[t * static_cast<size_t>(states)];
        // The two best stable parts: legato moves into every other bin come from one of them.
        int best = 0, second = -1;
        for (int k = 1; k < bins; ++k) {
            if (score[1 + bins + k] > score[1 + bins + best]) {
                second = best;
                best = k;
            } else if (second < 0 || score[1 + bins + k] > score[1 + bins + second]) {
                second = k;
            }
        }

        const double stayQuiet = score[0] + silenceStays, endNote = score[1 + bins + best] + noteEnds;
        next[0] = std::max(stayQuiet, endNote) + (voiced ? voicedQuiet : unvoicedQuiet);
        came[0] = static_cast<int16_t>(stayQuiet >= endNote ? 0 : 1 + bins + best);

        for (int k = 0; k < bins; ++k) {
            const double semitone = decoded.lowest + k;
            double attackFit = unvoicedNote, stableFit = unvoicedNote;
            if (voiced) {
                attackFit = voicedNote + LogSum(fitting + LogGaussian(f.pitch, semitone, kAttackSpread), strayEach);
                stableFit = voicedNote + LogSum(fitting + LogGaussian(f.pitch, semitone, kStableSpread), strayEach);
            }
            // An attack comes from silence, goes on, or follows another note's stable part legato.
            const int other = best == k ? second : best;
            double a = score[0] + startEach;
            int16_t aFrom = 0;
            if (score[1 + k] + attackStays > a) {
                a = score[1 + k] + attackStays;
                aFrom = static_cast<int16_t>(1 + k);
            }
            if (other >= 0 && score[1 + bins + other] + legatoEach > a) {
                a = score[1 + bins + other] + legatoEach;
                aFrom = static_cast<int16_t>(1 + bins + other);
            }
            next[1 + k] = a + attackFit;
            came[1 + k] = aFrom;
            // A stable part goes on, or follows its attack.
            const double stay = score[1 + bins + k] + stableStays, settle = score[1 + k] + attackEnds;
            next[1 + bins + k] = std::max(stay, settle) + stableFit;
            came[1 + bins + k] = static_cast<int16_t>(stay >= settle ? 1 + bins + k : 1 + k);
        }
        score.swap(next);
    }

    int state = static_cast<int>(std::max_element(score.begin(), score.end()) - score.begin());
    for (size_t t = frames.size(); t-- > 0;) {
        decoded.states[t] = static_cast<int16_t>(state);
        state = back[t * static_cast<size_t>(states) + state];
    }
    return decoded;
}

// The median pitch of the voiced frames first..end; NaN when none is voiced.
double MedianPitch(const std::vector<NoteFrame>& frames, int32_t first, int32_t end, std::vector<double>& scratch) {
    scratch.clear();
    for (int32_t t = first; t < end; ++t) {
        if (frames[t].voiced && std::isfinite(frames[t].pitch)) scratch.push_back(frames[t].pitch);
    }
    if (scratch.empty()) return std::numeric_limits<double>::quiet_NaN();
    const auto middle = scratch.begin() + static_cast<std::ptrdiff_t>(scratch.size() / 2);
    std::nth_element(scratch.begin(), middle, scratch.end());
    return *middle;
}

// Splits the note first..end (its frames voiced at both ends) where a gap of unvoiced frames or a
// dip in loudness parts it, and appends the parts.
void SplitNote(const std::vector<NoteFrame>& frames, int32_t first, int32_t end, std::vector<SungNote>& notes) {
    std::vector<std::pair<int32_t, int32_t>> parts;
    int32_t partFirst = first;
    for (int32_t t = first; t < end;) {
        if (frames[t].voiced) {
            ++t;
            continue;
        }
        int32_t gapEnd = t;
        while (gapEnd < end && !frames[gapEnd].voiced) ++gapEnd;
        if (gapEnd - t >= kPartingGap) {
            parts.push_back({partFirst, t});
            partFirst = gapEnd;
        }
        t = gapEnd;
    }
    parts.push_back({partFirst, end});

    for (const auto& [from, to] : parts) {
        // Dips in loudness: a frame at most kDipShare of the loudest within kDipReach frames on
        // both sides, the lowest of its neighbourhood.
        int32_t start = from;
        for (int32_t t = from + kShortestNote; t + kShortestNote < to; ++t) {
            const double here = frames[t].loudness;
            if (here > frames[t - 1].loudness || here > frames[t + 1].loudness) continue;
            double before = 0, after = 0;
            for (int32_t u = std::max(start, t - kDipReach); u < t; ++u) before = std::max(before, frames[u].loudness);
            for (int32_t u = t + 1; u < std::min(to, t + 1 + kDipReach); ++u) after = std::max(after, frames[u].loudness);
            // A dip lies below both sides: where the loudness is 0 throughout (a scale the
            // frame file allows) there is none.
            if (here < before && here < after && here <= kDipShare * before && here <= kDipShare * after &&
                t - start >= kShortestNote) {
                notes.push_back({start, t - start + 1, 0});
                start = t + 1;
                t += kShortestNote;
            }
        }
        notes.push_back({start, to - start, 0});
    }
}

// The loudness of frame t in decibels (of any reference), for comparing levels.
double Level(const std::vector<NoteFrame>& frames, int32_t t) {
    return 20 * std::log10(std::max(frames[t].loudness, 1.0));
}

// A legato step from `before` to `note` is heard where the glide between them arrives: the note
// starts at the first frame whose pitch lies within kArrival of its own (or crosses it, as a
// vibrato does). The voice does not fade on the way, so the note it leaves holds until then.
// Returns the frame after the last one of `before` still within kArrival of its pitch: where its
// pitch was sung.
// Whether frame t is voiced within kArrival of `pitch`.
bool Near(const std::vector<NoteFrame>& frames, int32_t t, double pitch) {
    return frames[t].voiced && std::abs(frames[t].pitch - pitch) < kArrival;
}

// The first frame in [from, last) where the voice has arrived at the note's pitch: two frames
// within kArrival of it, or a step that crosses it (as a vibrato does); `last` when it has not.
int32_t Arrival(const std::vector<NoteFrame>& frames, const SungNote& note, int32_t from, int32_t last) {
    auto arrived = [&](int32_t t) {
        const bool crosses = t > 0 && frames[t].voiced && frames[t - 1].voiced &&
                             (frames[t].pitch - note.pitch) * (frames[t - 1].pitch - note.pitch) <= 0;
        return crosses || (Near(frames, t, note.pitch) && Near(frames, t + 1, note.pitch));
    };
    int32_t t = from;
    while (t < last && !arrived(t)) ++t;
    return t;
}

int32_t PlaceLegatoStep(const std::vector<NoteFrame>& frames, SungNote& before, SungNote& note) {
    const int32_t end = note.first + note.frames;
    const int32_t last = std::min(end - kShortestNote, note.first + kArrivalReach);
    const int32_t t = Arrival(frames, note, std::max(before.first + kShortestNote, note.first - kArrivalReach / 3), last);
    if (t < last) {
        note.first = t;
        note.frames = end - t;
    }
    before.frames = note.first - before.first;
    int32_t left = note.first;
    while (left > before.first + kShortestNote && !Near(frames, left - 1, before.pitch)) --left;
    return left;
}

// Where each note starts and ends for the ear (after the annotation practice of singing
// transcription: Molina et al., ISMIR 2014). A legato step is placed by PlaceLegatoStep. A note
// starts on its vowel: where the loudness first comes within kOnsetRise of its peak over the first
// kOnsetReach frames, rather than on the voiced consonant or the soft start the voicing already
// catches (Vos & Rasch, "The perceptual onset of musical tones", Perception & Psychophysics 29,
// 1981: a tone is heard to begin as its envelope nears its full level).
void PlaceNoteEdges(const std::vector<NoteFrame>& frames, std::vector<SungNote>& notes) {
    // Where each note's own pitch ends: before the glide out of it.
    std::vector<int32_t> pitchEnds(notes.size(), std::numeric_limits<int32_t>::max());
    for (size_t i = 0; i < notes.size(); ++i) {
        SungNote& note = notes[i];
        if (i > 0 && notes[i - 1].first + notes[i - 1].frames == note.first &&
            std::abs(notes[i - 1].pitch - note.pitch) >= kArrival) {
            pitchEnds[i - 1] = PlaceLegatoStep(frames, notes[i - 1], note);
        }
        const int32_t end = note.first + note.frames;
        double peak = -std::numeric_limits<double>::infinity();
        for (int32_t t = note.first; t < std::min(end, note.first + kOnsetReach); ++t) peak = std::max(peak, Level(frames, t));
        int32_t onset = note.first;
        while (onset + kShortestNote < end && Level(frames, onset) < peak - kOnsetRise) ++onset;
        if (i > 0 && notes[i - 1].first + notes[i - 1].frames == note.first) notes[i - 1].frames += onset - note.first;
        note.first = onset;
        note.frames = end - onset;
    }
    // A note ends where the voice fades: at its last frame within kFadeDrop of its median loudness,
    // not on the fundamental the tracker still hears after the harmonics have faded.
    std::vector<double> levels;
    for (size_t i = 0; i < notes.size(); ++i) {
        SungNote& note = notes[i];
        const int32_t end = note.first + note.frames;
        levels.clear();
        for (int32_t t = note.first; t < end; ++t) levels.push_back(Level(frames, t));
        const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
        std::nth_element(levels.begin(), middle, levels.end());
        int32_t last = end;
        while (last - kShortestNote > note.first && Level(frames, last - 1) < *middle - kFadeDrop) --last;
        note.frames = last - note.first;
        // Its pitch is the median over the frames where it was sung: its scoop and glides left out.
        const double pitch = MedianPitch(frames, note.first, std::min(last, pitchEnds[i]), levels);
        if (!std::isnan(pitch)) note.pitch = pitch;
    }
}

}  // namespace

std::vector<SungNote> SegmentNotes(const std::vector<NoteFrame>& frames) {
    const Decoded decoded = Decode(frames);
    const auto size = static_cast<int32_t>(frames.size());
    auto binOf = [&decoded](int16_t state) { return state == 0 ? -1 : (state - 1) % decoded.bins; };
    auto isAttack = [&decoded](int16_t state) { return state >= 1 && state <= decoded.bins; };
    std::vector<double> scratch;

    // The model's notes: an attack and a stable part at one bin, up to silence or another attack.
    std::vector<SungNote> runs;
    for (int32_t t = 0; t < size;) {
        const int16_t state = decoded.states[t];
        if (state == 0) {
            ++t;
            continue;
        }
        const int bin = binOf(state);
        int32_t end = t + 1;
        while (end < size && binOf(decoded.states[end]) == bin &&
               !(isAttack(decoded.states[end]) && !isAttack(decoded.states[end - 1]))) {
            ++end;
        }
        // The pitch of its stable part, where a glide into it is over.
        int32_t stable = t;
        while (stable < end && isAttack(decoded.states[stable])) ++stable;
        double pitch = MedianPitch(frames, stable, end, scratch);
        if (std::isnan(pitch)) pitch = MedianPitch(frames, t, end, scratch);
        if (!std::isnan(pitch)) runs.push_back({t, end - t, pitch});
        t = end;
    }

    // Legato neighbours: a glide's short piece joins the note it leads into (or, at a phrase's
    // end, the one it leaves), and notes at one pitch are one.
    std::vector<SungNote> joined;
    for (size_t i = 0; i < runs.size(); ++i) {
        SungNote note = runs[i];
        const bool intoNext = i + 1 < runs.size() && runs[i + 1].first == note.first + note.frames;
        if (note.frames <= kGlideFrames && intoNext) {
            // Between two notes the glide's middle parts them; from silence it is the scoop
            // into the next.
            int32_t from = note.first;
            if (!joined.empty() && joined.back().first + joined.back().frames == note.first) {
                joined.back().frames += note.frames / 2;
                from += note.frames / 2;
            }
            runs[i + 1].frames += runs[i + 1].first - from;
            runs[i + 1].first = from;
            continue;
        }
        if (!joined.empty()) {
            SungNote& last = joined.back();
            const bool fromLast = last.first + last.frames == note.first;
            if (fromLast && (note.frames <= kGlideFrames || std::abs(last.pitch - note.pitch) < kDrift)) {
                const bool glide = note.frames <= kGlideFrames;
                last.frames += note.frames;
                if (!glide) last.pitch = MedianPitch(frames, last.first, last.first + last.frames, scratch);
                continue;
            }
        }
        joined.push_back(note);
    }

    std::vector<SungNote> notes, parts;
    for (const SungNote& note : joined) {
        // Without the unvoiced frames at its ends, parted where a gap or a dip parts it.
        int32_t first = note.first, last = note.first + note.frames;
        while (first < last && !frames[first].voiced) ++first;
        while (last > first && !frames[last - 1].voiced) --last;
        parts.clear();
        if (last > first) SplitNote(frames, first, last, parts);
        for (SungNote& part : parts) {
            part.pitch = note.pitch;
            if (parts.size() == 1) break;
            const double own = MedianPitch(frames, part.first, part.first + part.frames, scratch);
            if (!std::isnan(own)) part.pitch = own;
        }
        // The model may move to the next note's pitch a little before a gap or a dip that parts
        // them (a fading voice drifts): the piece before it is the end of the note it left.
        if (parts.size() > 1 && !notes.empty() && notes.back().first + notes.back().frames == parts[0].first &&
            std::abs(notes.back().pitch - parts[0].pitch) < kDrift) {
            notes.back().frames += parts[0].frames;
            parts.erase(parts.begin());
        }
        // A piece too short to be sung on its own, parted only by the tracker's dropout in a
        // glide, belongs to its neighbour.
        for (size_t i = 0; parts.size() > 1 && i < parts.size();) {
            if (parts[i].frames > kGlideFrames) {
                ++i;
                continue;
            }
            const size_t into = i + 1 < parts.size() ? i + 1 : i - 1;
            const int32_t from = std::min(parts[i].first, parts[into].first);
            const int32_t to = std::max(parts[i].first + parts[i].frames, parts[into].first + parts[into].frames);
            parts[into].first = from;
            parts[into].frames = to - from;
            parts.erase(parts.begin() + static_cast<std::ptrdiff_t>(i));
        }
        for (const SungNote& part : parts) {
            if (part.frames >= kShortestNote) notes.push_back(part);
        }
    }

    // Passing notes out.
    auto peak = [&frames](const SungNote& n) {
        double loudest = 0;
        for (int32_t t = n.first; t < n.first + n.frames; ++t) loudest = std::max(loudest, frames[t].loudness);
        return loudest;
    };
    std::vector<double> peaks(notes.size());
    for (size_t i = 0; i < notes.size(); ++i) peaks[i] = peak(notes[i]);
    std::vector<SungNote> kept;
    for (size_t i = 0; i < notes.size(); ++i) {
        double neighbour = 0;
        if (i > 0 && notes[i].first - (notes[i - 1].first + notes[i - 1].frames) <= kTouching) neighbour = peaks[i - 1];
        if (i + 1 < notes.size() && notes[i + 1].first - (notes[i].first + notes[i].frames) <= kTouching) {
            neighbour = std::max(neighbour, peaks[i + 1]);
        }
        if (notes[i].frames <= kPassingFrames && peaks[i] < kPassingShare * neighbour) continue;
        kept.push_back(notes[i]);
    }
    PlaceNoteEdges(frames, kept);

    // Faint notes out.
    if (kept.empty()) return kept;
    std::vector<double> loudness(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) loudness[i] = peak(kept[i]);
    std::vector<double> sorted = loudness;
    const auto middle = sorted.begin() + static_cast<std::ptrdiff_t>(sorted.size() / 2);
    std::nth_element(sorted.begin(), middle, sorted.end());
    std::vector<SungNote> sung;
    for (size_t i = 0; i < kept.size(); ++i) {
        if (loudness[i] >= kFaintShare * *middle) sung.push_back(kept[i]);
    }
    return sung;
}

}  // namespace voxtrope
