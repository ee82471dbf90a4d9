#include "note_writer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>

#include "channel_cells.h"
#include "frame_file.h"
#include "mml_dialect.h"

namespace voxtrope {
namespace {

// A held note's pitch is written anew once it has moved this far from the last one written
// (semitones): finer than the ear follows in a moving voice, coarse enough to keep the text short.
constexpr double kPitchStep = 0.1;

// What the text needs of one frame.
struct FrameValues {
    double frequency;  // Hz, 0 where there is no pitch
    int volume;        // V 0-15 as the frame-by-frame text would write it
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
    void registers(uint16_t word) {
        const RegisterValues values = RegisterValuesOf(word);
        for (int k = 0; k < 3; ++k) {
            if (values.value[k] == registers_[k]) continue;
            (((text_ += 'y') += mml::kRegisterDigits[k]) += ',') += std::to_string(values.value[k]);
            registers_[k] = values.value[k];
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

// The detune of a frequency held on `note`, as "@\" takes it: FM in 1/256 semitone from the note,
// PSG and SCC the tone period's offset as the frame-by-frame text writes it.
int32_t DetuneOf(double frequency, int note, SoundSource source) {
    double word = 0;
    if (source == SoundSource::Fm) {
        word = std::round((NoteValue(frequency) - note) * 256);
    } else {
        word = AnalyseCell(frequency, 0, 100, source, true).pitchWord;
    }
    return static_cast<int32_t>(std::clamp(word, -32768.0, 32767.0));
}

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

// A note of `ticks` with the pitch movement of its frames as tied notes of one name, each with its
// detune, where the pitch has moved kPitchStep or more.
void WriteDetunedNote(NoteText& out, const SungNote& note, int name, const std::vector<FrameValues>& frames,
                      int32_t tempo, int64_t defaultLength) {
    const int32_t end = note.first + note.frames;
    double held = -1;  // the pitch written last, semitones
    int32_t segmentStart = note.first;
    int32_t detune = 0;
    auto flush = [&](int32_t until) {
        if (until <= segmentStart) return;
        if (segmentStart > note.first) out.text() += '&';
        out.detune(detune);
        out.text() += mml::kNoteNames[name % 12];
        out.length(NoteModeTick(until, tempo) - NoteModeTick(segmentStart, tempo), defaultLength);
        segmentStart = until;
    };
    for (int32_t f = note.first; f < end; ++f) {
        if (frames[f].frequency <= 0) continue;
        const double pitch = NoteValue(frames[f].frequency);
        if (held >= 0 && std::abs(pitch - held) < kPitchStep) continue;
        flush(f);
        held = pitch;
        detune = DetuneOf(frames[f].frequency, name, out.source());
    }
    if (held < 0) detune = DetuneOf(440 * std::exp2((name - 57) / 12.0), name, out.source());
    flush(end);
}

}  // namespace

int64_t NoteModeTick(int64_t frame, int32_t tempo) { return (frame * tempo + 74) / 75; }

std::string WriteNoteText(const std::vector<SungNote>& notes, const std::vector<FrameRecord>& records,
                          const ConversionSettings& settings) {
    const SoundSource source = settings.soundSource;
    const int32_t tempo = settings.tempo;
    const auto frameCount = static_cast<int32_t>(records.size());

    uint32_t maximum = 1;
    for (const FrameRecord& r : records) maximum = std::max<uint32_t>(maximum, r.amplitude);
    std::vector<FrameValues> frames(records.size());
    for (size_t f = 0; f < records.size(); ++f) {
        const FrameRecord& r = records[f];
        const double frequency = 2.0 * r.frequencyWord;
        const double amplitude = r.amplitude * 65535u / maximum;  // normalised as the converter does
        const ChannelCell cell = AnalyseCell(frequency, amplitude, settings.volumePercent, source, false);
        frames[f] = {frequency, cell.level & 15, r.registerWord};
    }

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
        out.registers(Commonest<uint16_t>(note.first, end, frames[note.first].registerWord,
                                          [&](int32_t f, uint16_t& word) {
                                              word = frames[f].registerWord;
                                              return frames[f].frequency > 0;
                                          }));
        out.volume(Commonest<int>(note.first, end, frames[note.first].volume, [&](int32_t f, int& v) {
            v = frames[f].volume;
            return frames[f].frequency > 0;
        }));
        out.octave(names[i]);
        if (settings.detune) {
            WriteDetunedNote(out, note, names[i], frames, tempo, defaultLength);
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
