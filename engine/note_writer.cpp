#include "note_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "channel_cells.h"
#include "frame_file.h"
#include "mml_dialect.h"
#include "note_sound.h"

namespace voxtrope {
namespace {

// A held note's pitch is written anew once it has moved this far from the last one written
// (semitones): finer than the ear follows in a moving voice, coarse enough to keep the text short.
constexpr double kPitchStep = 0.1;

// What the text needs of one frame.
struct FrameValues {
    double frequency;  // Hz, 0 where there is no pitch
    uint16_t registerWord;
};

// The text as it is written: the commands of one channel, remembering what is in force.
class NoteText {
public:
    NoteText(char letter, SoundSource source) : letter_(letter), source_(source) {}

    std::string& text() { return text_; }
    void startLine() { (text_ += letter_) += ' '; }
    void endLine() { text_ += mml::kLineEnd; }
    void command(char name, int64_t value) {
        text_ += name;
        text_ += std::to_string(value);
    }
    void length(int64_t ticks, int64_t defaultLength) {
        if (ticks != defaultLength) (text_ += '%') += std::to_string(ticks);
    }
    void registers(const uint8_t (&values)[3]) {
        for (int k = 0; k < 3; ++k) {
            if (values[k] == registers_[k]) continue;
            (((text_ += 'y') += mml::kRegisterDigits[k]) += ',') += std::to_string(values[k]);
            registers_[k] = values[k];
        }
    }
    void detune(int32_t value) {
        text_ += "@\\";
        text_ += std::to_string(value);
    }
    void volume(int v) {
        if (v != volume_) command('V', v);
        volume_ = v;
    }
    void octave(int note) {
        if (note / 12 != octave_) command('O', note / 12);
        octave_ = note / 12;
    }
    SoundSource source() const { return source_; }

private:
    std::string text_;
    char letter_;
    SoundSource source_;
    int registers_[3] = {-1, -1, -1};
    int volume_ = -1;
    int octave_ = -1;
};

// The value found most often among first..end (the first of equals), or `fallback` when none.
template <typename T, typename Take>
T Commonest(int32_t first, int32_t end, T fallback, Take take) {
    std::map<T, int> counts;
    for (int32_t f = first; f < end; ++f) {
        T value{};
        if (take(f, value)) ++counts[value];
    }
    T best = fallback;
    int most = 0;
    for (const auto& [value, count] : counts) {
        if (count > most) {
            best = value;
            most = count;
        }
    }
    return best;
}

// The fine pitch of a note over its frames: a piece wherever the pitch has moved kPitchStep or
// more, each with the detune of its first voiced frame.
std::vector<FinePitch> PiecesOf(const SungNote& note, int name, const std::vector<FrameValues>& frames,
                                SoundSource source) {
    std::vector<FinePitch> pieces;
    const int32_t end = note.first + note.frames;
    const int32_t known = std::min<int32_t>(end, static_cast<int32_t>(frames.size()));  // frames past the track have no pitch
    double held = -1;  // the pitch written last, semitones
    int32_t segmentStart = note.first;
    int32_t detune = 0;
    auto flush = [&](int32_t until) {
        if (until <= segmentStart) return;
        pieces.push_back({segmentStart - note.first, detune});
        segmentStart = until;
    };
    for (int32_t f = note.first; f < known; ++f) {
        if (frames[f].frequency <= 0) continue;
        const double pitch = NoteValue(frames[f].frequency);
        if (held >= 0 && std::abs(pitch - held) < kPitchStep) continue;
        flush(f);
        held = pitch;
        detune = DetuneOf(frames[f].frequency, name, source);
    }
    if (held < 0) detune = DetuneOf(mml::PitchFrequency(name), name, source);
    flush(end);
    return pieces;
}

// A note held over its pieces: tied notes of one name, each with its detune.
void WriteDetunedNote(NoteText& out, const SungNote& note, int name, const std::vector<FinePitch>& pieces,
                      int32_t tempo, int64_t defaultLength) {
    for (size_t k = 0; k < pieces.size(); ++k) {
        const int64_t from = note.first + pieces[k].frame;
        const int64_t to = k + 1 < pieces.size() ? note.first + pieces[k + 1].frame : note.first + note.frames;
        if (k > 0) out.text() += '&';
        out.detune(pieces[k].detune);
        out.text() += mml::kNoteNames[name % 12];
        out.length(NoteModeTick(to, tempo) - NoteModeTick(from, tempo), defaultLength);
    }
}

// The pieces a text said of a note, on the note and the chip it is written on now: ascending
// within the note, the first at its first frame.
std::vector<FinePitch> WrittenPieces(const SungNote& note, int name, SoundSource source) {
    std::vector<FinePitch> pieces;
    for (const FinePitch& piece : note.sound.pieces) {
        if (piece.frame >= note.frames || (!pieces.empty() && piece.frame <= pieces.back().frame)) continue;
        int32_t detune = piece.detune;
        if (note.sound.source != source) {
            // Another chip's value: the frequency it sounds, held on the note as written.
            detune = DetuneOf(FineFrequency(detune, note.sound.name, note.sound.source), note.sound.name, source);
        }
        pieces.push_back({pieces.empty() ? 0 : piece.frame, MovedDetune(detune, name - note.sound.name, source)});
    }
    return pieces;
}

}  // namespace

int64_t NoteModeTick(int64_t frame, int32_t tempo) { return (frame * tempo + 74) / 75; }

double NoteLoudness(const std::vector<FrameRecord>& records, int32_t first, int32_t end) {
    double power = 0;
    int32_t voiced = 0;
    for (int32_t f = std::max(first, 0); f < end && f < static_cast<int32_t>(records.size()); ++f) {
        if (records[f].frequencyWord == 0) continue;
        power += static_cast<double>(records[f].amplitude) * records[f].amplitude;
        ++voiced;
    }
    return voiced == 0 ? 0 : std::sqrt(power / voiced);
}

std::string WriteNoteText(const std::vector<SungNote>& notes, const std::vector<FrameRecord>& records,
                          const ConversionSettings& settings) {
    const SoundSource source = settings.soundSource;
    const int32_t tempo = settings.tempo;
    const auto frameCount = static_cast<int32_t>(records.size());

    uint32_t maximum = 0;
    for (const FrameRecord& r : records) maximum = std::max<uint32_t>(maximum, r.amplitude);
    // Amplitudes of 0 throughout say that every frame is as loud as the loudest: full scale.
    const bool flat = maximum == 0;
    std::vector<FrameValues> frames(records.size());
    for (size_t f = 0; f < records.size(); ++f) frames[f] = {2.0 * records[f].frequencyWord, records[f].registerWord};

    // The notes' MML names and lengths; the commonest length becomes the default.
    std::vector<int> names(notes.size());
    std::map<int64_t, int> lengths;
    for (size_t i = 0; i < notes.size(); ++i) {
        names[i] = std::clamp(static_cast<int>(std::lround(notes[i].pitch)), 0, mml::kHighestNote);
        ++lengths[NoteModeTick(notes[i].first + notes[i].frames, tempo) - NoteModeTick(notes[i].first, tempo)];
    }
    int64_t defaultLength = mml::kTicksPerBeat;
    int most = 0;
    for (const auto& [ticks, count] : lengths) {
        if (count > most) {
            defaultLength = ticks;
            most = count;
        }
    }

    const char letter = mml::FirstChannelLetter(source);
    NoteText out(letter, source);
    std::string& text = out.text();
    text += letter;
    text += mml::HeaderString(source);
    text += '%';
    text += std::to_string(defaultLength);
    text += mml::kLineEnd;
    text += mml::kLineEnd;

    out.startLine();
    out.command('T', tempo);
    int32_t position = 0;  // frames written
    for (size_t i = 0; i < notes.size(); ++i) {
        const SungNote& note = notes[i];
        const int32_t end = note.first + note.frames;
        if (i > 0) out.startLine();
        if (note.first > position) {
            text += 'R';
            text += '%';
            text += std::to_string(NoteModeTick(note.first, tempo) - NoteModeTick(position, tempo));
        }
        std::vector<FinePitch> pieces;  // detuned, its tied pieces
        if (note.sound.written) {
            // As a text said it: its volume, timbre and fine pitch as they were.
            out.registers(note.sound.registers);
            out.volume(note.sound.volume);
            pieces = WrittenPieces(note, names[i], source);
        } else {
            // The commonest timbre of its sounding frames, and its loudness as heard on the chip's
            // scale of volumes: a sung note is never silent.
            const int32_t known = std::min(end, frameCount);
            const uint16_t word = Commonest<uint16_t>(
                note.first, known, note.first < known ? frames[note.first].registerWord : 0, [&](int32_t f, uint16_t& w) {
                    w = frames[f].registerWord;
                    return frames[f].frequency > 0;
                });
            out.registers(RegisterValuesOf(word).value);
            const double loudness = note.loudness >= 0 ? note.loudness : NoteLoudness(records, note.first, end);
            // Normalised as the converter does.
            const double amplitude = flat ? 65535 : std::floor(loudness * 65535 / maximum);
            const ChannelCell cell =
                AnalyseCell(mml::PitchFrequency(names[i]), amplitude, settings.volumePercent, source, false);
            out.volume(std::max(1, cell.level & 15));
            if (settings.detune) pieces = PiecesOf(note, names[i], frames, source);
        }
        out.octave(names[i]);
        if (!pieces.empty()) {
            WriteDetunedNote(out, note, names[i], pieces, tempo, defaultLength);
        } else {
            text += mml::kNoteNames[names[i] % 12];
            out.length(NoteModeTick(end, tempo) - NoteModeTick(note.first, tempo), defaultLength);
        }
        out.endLine();
        position = end;
    }
    if (frameCount > position) {
        if (!notes.empty()) out.startLine();
        text += 'R';
        text += '%';
        text += std::to_string(NoteModeTick(frameCount, tempo) - NoteModeTick(position, tempo));
        out.endLine();
    }
    text += mml::kTotalLine;
    text += '%';
    text += std::to_string(NoteModeTick(frameCount, tempo));
    text += mml::kLineEnd;
    return text;
}

}  // namespace voxtrope
