/*
 * Describes a song's takes for export, one score part for each take that has letters in the song's
 * text. SongParts walks the takes in order and gets each one's title, instrument words and file
 * name stem from the other functions. Two things carry over from take to take: the running channel
 * number, which ties a part to its channels in the text, and the stems already used. The letters
 * must therefore belong to the same song, take for take.
 */
#include "song_exports.h"

#include <algorithm>
#include <filesystem>
#include <string_view>
#include <utility>

#include "midi_writer.h"
#include "mml_dialect.h"
#include "studio_stages.h"

namespace voxtrope::studio {
namespace {

// Each chip as an instrument names it.
constexpr const char* kFmWords = "FM (YM2413) user voice";
constexpr const char* kPsgWords = "PSG (AY-3-8910) square wave";
constexpr const char* kSccWords = "SCC (K051649) sine wave";
constexpr const char* kSpeechWords = "Speech: SCC (K051649) waves of the voice";
constexpr const char* kNoiseWords = ", PSG (AY-3-8910) noise";

// The chip of a channel letter; the FM for none.
SoundSource ChipOf(char letter) {
    SoundSource chip = SoundSource::Fm;
    mml::SourceOfLetter(letter, chip);
    return chip;
}

// ASCII letters only: the bytes of other UTF-8 characters pass unchanged, so É and é still count
// as different.
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool SameButCase(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return Lower(x) == Lower(y); });
}

}  // namespace

std::string TakeTitle(const Take& take, size_t index) {
    if (!take.name.empty()) return take.name;
    const std::string stem = std::filesystem::path(take.project.source).stem().string();
    return stem.empty() ? "take " + std::to_string(index + 1) : stem;
}

std::string TakeInstrument(const Take& take, const std::string& letters) {
    const StudioSettings& settings = take.project.settings;
    if (settings.mode == ConversionMode::Speech) {
        const bool noise = std::any_of(letters.begin(), letters.end(), [](char c) { return ChipOf(c) == SoundSource::Psg; });
        return std::string(kSpeechWords) + (noise ? kNoiseWords : "");
    }
    // A take without letters is named by the chip in its settings.
    const SoundSource chip = letters.empty() ? settings.chip : ChipOf(letters[0]);
    switch (chip) {
        case SoundSource::Psg: return kPsgWords;
        case SoundSource::Scc: return kSccWords;
        case SoundSource::Fm: break;
    }
    // A text sets its own registers; the converter fits them to the voice frame by frame, or
    // writes one timbre throughout (its register word, as the project file says it).
    if (SourceKindOf(take.project.source) == SourceKind::Text) return std::string(kFmWords) + ", as its text sets it";
    if (settings.fitTimbre) return std::string(kFmWords) + " fitted to the recording";
    return std::string(kFmWords) + ", timbre " + std::to_string(settings.fixedWord);
}

std::string SafeStemName(const std::string& title) {
    std::string name;
    for (const char c : title) {
        // Where char is signed, the bytes of a UTF-8 character are negative and would pass for
        // control characters below 0x20.
        const auto u = static_cast<unsigned char>(c);
        const bool unsafe = u < 0x20 || u == 0x7F || std::string_view("/\\:*?\"<>|").find(c) != std::string_view::npos;
        name += unsafe ? '_' : c;
    }
    if (name.size() > kLongestStemName) {
        // name[cut] is the first byte to be dropped. If a two-byte character lies at bytes 99 and
        // 100, byte 100 is a continuation byte, so the cut moves back to 99 and the character goes
        // whole.
        size_t cut = kLongestStemName;
        while (cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80) --cut;  // not inside a character
        name.resize(cut);
    }
    // Trimmed after the cut, since the cut can leave a space or a dot at the new end.
    const size_t first = name.find_first_not_of(" .");
    if (first == std::string::npos) return "take";
    const size_t last = name.find_last_not_of(" .");
    return name.substr(first, last - first + 1);
}

std::vector<playback::ScorePart> SongParts(const Song& song, const std::vector<std::string>& takeLetters) {
    std::vector<playback::ScorePart> parts;
    std::vector<std::string> used = {"render"};  // NAME.render.wav: the mix
    size_t channel = 0;                          // the text's channels come take after take
    for (size_t i = 0; i < song.takes.size() && i < takeLetters.size(); ++i) {
        const std::string& letters = takeLetters[i];
        // A take without letters has no channels in the text, so the channel count must not move
        // for it.
        if (letters.empty()) continue;
        const Take& take = song.takes[i];
        playback::ScorePart part;
        part.name = TakeTitle(take, i);
        part.instrument = TakeInstrument(take, letters);
        part.program = playback::MidiProgram(ChipOf(letters[0]));
        part.colour = i;
        // Takes with one letter and then two get channels 0 and then 1, 2.
        for (size_t k = 0; k < letters.size(); ++k) part.channels.push_back(channel++);
        const std::string stem = SafeStemName(part.name);
        part.stem = stem;
        // Each try is compared with all the stems so far, so "Voice" followed by "voice" gives
        // "voice 2", and a number that is itself taken is passed over.
        for (int n = 2; std::any_of(used.begin(), used.end(), [&part](const std::string& u) { return SameButCase(u, part.stem); });
             ++n) {
            part.stem = stem + " " + std::to_string(n);
        }
        used.push_back(part.stem);
        parts.push_back(std::move(part));
    }
    return parts;
}

}  // namespace voxtrope::studio
