/*
 * Turns a speech score into MML text, walking its cells one frame at a time. A first pass finds
 * out whether the second SCC channel and the PSG noise sound at all, because headers, bodies and
 * closing totals must agree on which channels exist. Wave definitions follow the headers, then
 * each channel's body is built through the same line-breaking writer. Commands are written only
 * when their value changes, and silent frames are gathered into one rest, so every body spans as
 * many ticks as there are cells.
 */
#include "speech_text.h"

#include <cstdio>

#include "mml_dialect.h"

namespace voxtrope {
namespace {

// Body lines of one channel: commands appended, a line broken before it grows past 100 bytes.
class Body {
public:
    Body(std::string& text, char letter) : text_(text), letter_(letter) {}
    void add(const std::string& commands) {
        // The size counts the letter and space, so more than 2 means a command is already there.
        // With 95 bytes held, 8 more would make 103, so the line is ended first; commands are
        // never split.
        if (line_.size() + commands.size() > 100 && line_.size() > 2) flush();
        if (line_.empty()) line_ = std::string{letter_, ' '};
        line_ += commands;
    }
    void rest(int frames) { add("R%" + std::to_string(frames)); }
    void flush() {
        if (line_.size() > 2) text_ += line_ + std::string(mml::kLineEnd);
        line_.clear();
    }

private:
    std::string& text_;
    char letter_;
    std::string line_;
};

std::string Hex(int8_t value) {
    char digits[3];
    // Without the step through uint8_t a negative sample would be sign-extended: -128 would print
    // as FFFFFF80 and be cut to FF instead of giving 80.
    std::snprintf(digits, sizeof digits, "%02X", static_cast<unsigned>(static_cast<uint8_t>(value)));
    return digits;
}

// What one SCC channel plays in a frame.
struct SccNote {
    int wave;  // -1 silent
    int volume;
    int16_t detune;
};

// An SCC channel's body: a note a sounding frame (placeholder name A: the period is its "@\").
template <typename NoteOf>
void WriteSccChannel(std::string& text, char letter, const std::vector<SpeechCell>& cells, bool tempo, NoteOf noteOf) {
    Body body(text, letter);
    if (tempo) body.add("T" + std::to_string(mml::kSpeechTempo));
    // No sounding note has -1, so the first one writes both its wave and its volume.
    int wave = -1, volume = -1, rests = 0;
    bool octave = false;
    for (const SpeechCell& cell : cells) {
        const SccNote note = noteOf(cell);
        if (note.wave < 0 || note.volume == 0) {
            // The wave and volume last written are kept over a rest, so the note after it repeats
            // neither if they are the same.
            ++rests;
            continue;
        }
        if (rests > 0) body.rest(rests);
        rests = 0;
        std::string commands;
        if (note.wave != wave) commands += std::string(mml::kWaveCommand) + std::to_string(note.wave);
        if (note.volume != volume) commands += "V" + std::to_string(note.volume);
        commands += "@\\" + std::to_string(note.detune);
        if (!octave) commands += "O4";
        commands += "A";
        body.add(commands);
        wave = note.wave;
        volume = note.volume;
        octave = true;
    }
    // Silence at the end has no later note to write it out; without this the channel would fall
    // short of the total.
    if (rests > 0) body.rest(rests);
    body.flush();
}

}  // namespace

std::string WriteSpeechText(const SpeechScore& score) {
    const std::string end(mml::kLineEnd);
    const int frames = static_cast<int>(score.cells.size());
    bool noise = false;
    bool upper = false;  // a second SCC channel sounds
    for (const SpeechCell& cell : score.cells) {
        noise = noise || cell.noisePeriod > 0;
        upper = upper || cell.upperWave >= 0;
    }

    std::string text = "4" + std::string(mml::HeaderString(SoundSource::Scc)) + "%1" + end;
    if (upper) text += "5" + std::string(mml::HeaderString(SoundSource::Scc)) + "%1" + end;
    if (noise) text += "1" + std::string(mml::HeaderString(SoundSource::Psg)) + "%1" + end;
    // Cells refer to waves by their index here, so the order must be kept.
    for (size_t n = 0; n < score.waves.size(); ++n) {
        text += std::string(mml::kWaveCommand) + std::to_string(n) + "=";
        for (int8_t byte : score.waves[n]) text += Hex(byte);
        text += end;
    }
    text += end;

    // Only this channel writes the tempo.
    WriteSccChannel(text, '4', score.cells, true, [](const SpeechCell& c) { return SccNote{c.wave, c.volume, c.detune}; });
    if (upper) {
        WriteSccChannel(text, '5', score.cells, false,
                        [](const SpeechCell& c) { return SccNote{c.upperWave, c.upperVolume, c.upperDetune}; });
    }
    // PSG: a noise note a consonant frame.
    if (noise) {
        Body body(text, '1');
        int period = -1, volume = -1, rests = 0;
        bool octave = false;
        for (const SpeechCell& cell : score.cells) {
            if (cell.noisePeriod == 0) {
                ++rests;
                continue;
            }
            if (rests > 0) body.rest(rests);
            rests = 0;
            std::string commands;
            // A period of 0 never gets here, so the -1 start forces the first write.
            if (cell.noisePeriod != period) commands += std::string(mml::kNoiseCommand) + std::to_string(cell.noisePeriod);
            if (cell.noiseVolume != volume) commands += "V" + std::to_string(cell.noiseVolume);
            if (!octave) commands += "O4";
            commands += "A";
            body.add(commands);
            period = cell.noisePeriod;
            volume = cell.noiseVolume;
            octave = true;
        }
        if (rests > 0) body.rest(rests);
        body.flush();
    }
    // The same frame count is given once for each header written above.
    const std::string total = std::string(mml::kTotalLine) + "%" + std::to_string(frames) + end;
    text += total;
    if (upper) text += total;
    if (noise) text += total;
    return text;
}

}  // namespace voxtrope
