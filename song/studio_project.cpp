/*
 * Turns projects and songs into lines of a key and its values, and reads such lines back. Writing
 * goes from the song through each take's source, settings and notes down to single lines, and the
 * same tables of names serve both directions. Reading runs in two stages: every line is parsed
 * into the take begun last, then the takes are checked together for the channels and chip memory
 * they share. Reading a single project goes through the song reader and refuses what a project
 * cannot hold. The last two functions turn a source's path into one relative to the project's
 * folder and back.
 */
#include "studio_project.h"

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <algorithm>
#include <set>
#include <string_view>
#include <vector>

#include "frame_record.h"
#include "mml_dialect.h"

namespace voxtrope::studio {
namespace {

// The first word of the text; ReadSong refuses a text whose first line is not this word and a
// version number.
constexpr std::string_view kMagic = "voxtrope-project";

// The enumerator is kept as an int so that one pair of lookups serves both the modes and the
// chips.
struct Named {
    std::string_view name;
    int value;
};
// These words are what saved texts contain, so renaming one makes earlier texts unreadable. The
// first entry is also what NameOf falls back on.
constexpr Named kModes[] = {{"notes", static_cast<int>(ConversionMode::Notes)},
                            {"frames", static_cast<int>(ConversionMode::Frames)},
                            {"speech", static_cast<int>(ConversionMode::Speech)}};
constexpr Named kChips[] = {{"fm", static_cast<int>(SoundSource::Fm)},
                            {"psg", static_cast<int>(SoundSource::Psg)},
                            {"scc", static_cast<int>(SoundSource::Scc)}};

// A value that is not in the table gives the first name, so the written line still holds a word
// ValueOf knows.
template <size_t N>
std::string_view NameOf(const Named (&names)[N], int value) {
    for (const Named& n : names) {
        if (n.value == value) return n.name;
    }
    return names[0].name;
}

// Leaves `value` as it was where the name is not in the table.
template <size_t N>
bool ValueOf(const Named (&names)[N], std::string_view name, int& value) {
    for (const Named& n : names) {
        if (n.name == name) {
            value = n.value;
            return true;
        }
    }
    return false;
}

// A double written so that it reads back to the same value.
std::string Exact(double value) {
    // At 17 digits the longest text is a sign, the digits, a point and an exponent such as e-308:
    // 24 characters and the closing null, so 32 are enough.
    char text[32];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

// The source's bytes with "\\" and line breaks escaped, so that any name stays on its line.
std::string Escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else out += c;
    }
    return out;
}

// Undoes Escaped. Fails on a backslash at the very end, on an escape other than the three written,
// and on an empty result, so neither a source nor a take's name can be read as empty. `out` may
// hold a part of the text after a failure.
bool Unescaped(std::string_view text, std::string& out) {
    out.clear();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (++i == text.size()) return false;
        if (text[i] == '\\') out += '\\';
        else if (text[i] == 'n') out += '\n';
        else if (text[i] == 'r') out += '\r';
        else return false;
    }
    return !out.empty();
}

// Cuts at spaces alone: a run of them counts as one and a tab stays inside its word. The words are
// views into `line`, so the text behind it must outlive them.
std::vector<std::string_view> Words(std::string_view line) {
    std::vector<std::string_view> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && line[at] == ' ') ++at;
        const size_t end = line.find(' ', at);
        const size_t stop = end == std::string_view::npos ? line.size() : end;
        // After trailing spaces `at` is already at the end and `stop` equals it, so no empty word
        // is added.
        if (stop > at) words.push_back(line.substr(at, stop - at));
        at = stop;
    }
    return words;
}

// The whole word must be the number: "12x" fails, and so does a value that does not fit T. `value`
// may have been written even where the result is false.
template <typename T>
bool Number(std::string_view word, T& value) {
    // from_chars reads back exactly what %.17g or to_string wrote.
    const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
    if (word.empty() || error != std::errc() || end != word.data() + word.size()) return false;
    // from_chars also accepts "inf" and "nan", which would slip through or upset the range checks
    // made later.
    if constexpr (std::is_floating_point_v<T>) return std::isfinite(value);
    return true;
}

// Writes one of three lengths: the four numbers alone, those with the written sound, or both with
// the fine pitches. An example of the longest is "note 0 10 60 0.5 sound psg 60 12 0 0 0 fine 0:0
// 4:-3". ReadNote reads by position, so the order here and there must change together.
std::string NoteLine(const SungNote& note) {
    std::string line = "note " + std::to_string(note.first) + " " + std::to_string(note.frames) + " " +
                       Exact(note.pitch) + " " + Exact(note.loudness);
    const NoteSound& sound = note.sound;
    // The missing "sound" is what tells the reader that the note has no written sound.
    if (!sound.written) return line;
    line += " sound " + std::string(NameOf(kChips, static_cast<int>(sound.source))) + " " + std::to_string(sound.name) +
            " " + std::to_string(sound.volume);
    for (uint8_t r : sound.registers) line += " " + std::to_string(r);
    if (!sound.pieces.empty()) {
        line += " fine";
        for (const FinePitch& piece : sound.pieces) line += " " + std::to_string(piece.frame) + ":" + std::to_string(piece.detune);
    }
    return line;
}

// Reads what NoteLine writes, checking the note by itself; its place among the other notes is
// checked by ReadSong. On failure `note` may be half filled, so the caller must drop it.
bool ReadNote(const std::vector<std::string_view>& words, SungNote& note) {
    if (words.size() < 5) return false;
    if (!Number(words[1], note.first) || !Number(words[2], note.frames) || !Number(words[3], note.pitch) ||
        !Number(words[4], note.loudness)) {
        return false;
    }
    if (note.first < 0 || note.frames < 1 || note.pitch < 0 || note.pitch > mml::kHighestNote) return false;
    size_t at = 5;
    if (at == words.size()) return true;
    // Seven words are needed from here: "sound", chip, name, volume and three registers, so such a
    // note has at least 12 words.
    if (words[at] != "sound" || words.size() < at + 7) return false;
    NoteSound& sound = note.sound;
    sound.written = true;
    int chip = 0;
    if (!ValueOf(kChips, words[at + 1], chip)) return false;
    sound.source = static_cast<SoundSource>(chip);
    if (!Number(words[at + 2], sound.name) || sound.name < 0 || sound.name > mml::kHighestNote) return false;
    if (!Number(words[at + 3], sound.volume) || sound.volume < 0 || sound.volume > 15) return false;
    for (int r = 0; r < 3; ++r) {
        if (!Number(words[at + 4 + r], sound.registers[r])) return false;
    }
    at += 7;
    if (at == words.size()) return true;
    // "fine" with no piece after it is refused; NoteLine leaves the word out where there are none.
    if (words[at] != "fine" || at + 1 == words.size()) return false;
    for (++at; at < words.size(); ++at) {
        const size_t colon = words[at].find(':');
        FinePitch piece;
        if (colon == std::string_view::npos || !Number(words[at].substr(0, colon), piece.frame) ||
            !Number(words[at].substr(colon + 1), piece.detune)) {
            return false;
        }
        const int32_t after = sound.pieces.empty() ? -1 : sound.pieces.back().frame;
        // The first piece must start at frame 0 and each later one after the piece before it,
        // within the note. In a note of 10 frames "0:0 4:-3" is read, while "0:0 10:2" is refused
        // because the last frame is 9.
        if (piece.frame <= after || piece.frame >= note.frames || (sound.pieces.empty() && piece.frame != 0)) return false;
        sound.pieces.push_back(piece);
    }
    return true;
}

// What a line of settings was.
enum class SettingLine : uint8_t { Read, Unknown, Bad };

// A line of settings ("tempo 120") read into `s`: Unknown where its key names no setting, Bad where
// its value cannot be read.
SettingLine ReadSettingLine(const std::vector<std::string_view>& words, StudioSettings& s) {
    // An empty line counts as Unknown, which also keeps words[0] valid below.
    if (words.empty()) return SettingLine::Unknown;
    const std::string_view key = words[0];
    int value = 0;
    if (key == "mode" || key == "chip") {
        const bool mode = key == "mode";
        if (words.size() != 2 || !(mode ? ValueOf(kModes, words[1], value) : ValueOf(kChips, words[1], value))) return SettingLine::Bad;
        if (mode) s.mode = static_cast<ConversionMode>(value);
        else s.chip = static_cast<SoundSource>(value);
    } else if (key == "tempo" || key == "volume" || key == "start-correction" || key == "bank" ||
               key == "speech-channels") {
        if (words.size() != 2 || !Number(words[1], value)) return SettingLine::Bad;
        // Only the number's form is checked here; the callers check its range with
        // SettingsInRange.
        int& into = key == "tempo" ? s.tempo
                    : key == "volume" ? s.volumePercent
                    : key == "start-correction" ? s.startCorrection
                    : key == "bank" ? s.bank
                                    : s.speechChannels;
        into = value;
    } else if (key == "detune") {
        if (words.size() != 2 || (words[1] != "yes" && words[1] != "no")) return SettingLine::Bad;
        s.detune = words[1] == "yes";
    } else if (key == "section") {
        if (words.size() != 3 || !Number(words[1], s.sectionFrom)) return SettingLine::Bad;
        // A negative end stands for "up to the end", so a negative number in the text is refused
        // rather than taken for it.
        if (words[2] == "end") s.sectionTo = -1;
        else if (!Number(words[2], s.sectionTo) || s.sectionTo < 0) return SettingLine::Bad;
    } else if (key == "pitch-range") {
        if (words.size() != 3 || !Number(words[1], s.lowestHz) || !Number(words[2], s.highestHz)) return SettingLine::Bad;
    } else if (key == "timbre") {
        if (words.size() != 2) return SettingLine::Bad;
        // With "fit" the fixed word keeps the value it had in `s`.
        s.fitTimbre = words[1] == "fit";
        if (!s.fitTimbre && !Number(words[1], s.fixedWord)) return SettingLine::Bad;
    } else {
        return SettingLine::Unknown;
    }
    return SettingLine::Read;
}

// A take's lines after the version: its source, settings and notes.
std::string TakeLines(const Project& project) {
    std::string text = "source " + Escaped(project.source) + "\n";
    text += WriteSettings(project.settings);
    for (const SungNote& note : project.notes) text += NoteLine(note) + "\n";
    return text;
}

// The channels of a chip in the text, and where its letters start in mml::kChannelLetters.
size_t LetterIndex(SoundSource chip) { return mml::kChannelLetters.find(mml::FirstChannelLetter(chip)); }
int ChannelsOf(SoundSource chip) {
    int count = 0;
    // Counted from the letters themselves, so the limit ReadSong checks against follows
    // kChannelLetters.
    for (char letter : mml::kChannelLetters) {
        SoundSource of = SoundSource::Fm;
        if (mml::SourceOfLetter(letter, of) && of == chip) ++count;
    }
    return count;
}

// The SCC channels a speech take's text uses.
// The SCC channels a speech take's text may use: with a waveform every frame two, the second
// for the voice at 2·f0 (speech-channels 2) or for the buzz an s sounds as (speech_waves.h) with
// either; with a bank one.
int SpeechSccChannels(const StudioSettings& settings) { return settings.bank == 0 ? mml::kSpeechSccChannels : 1; }

}  // namespace

// Writes each key once, as ReadSong refuses a key repeated within a take. A new setting needs its
// line here and its branch in ReadSettingLine, or the reader reports the line as unknown.
std::string WriteSettings(const StudioSettings& s) {
    std::string text;
    text += "mode " + std::string(NameOf(kModes, static_cast<int>(s.mode))) + "\n";
    text += "chip " + std::string(NameOf(kChips, static_cast<int>(s.chip))) + "\n";
    text += "tempo " + std::to_string(s.tempo) + "\n";
    text += "volume " + std::to_string(s.volumePercent) + "\n";
    text += "start-correction " + std::to_string(s.startCorrection) + "\n";
    text += std::string("detune ") + (s.detune ? "yes" : "no") + "\n";
    text += "bank " + std::to_string(s.bank) + "\n";
    text += "speech-channels " + std::to_string(s.speechChannels) + "\n";
    text += "section " + Exact(s.sectionFrom) + " " + (s.sectionTo < 0 ? std::string("end") : Exact(s.sectionTo)) + "\n";
    text += "pitch-range " + Exact(s.lowestHz) + " " + Exact(s.highestHz) + "\n";
    // Where the timbre is fitted the fixed word is not written, so it does not survive saving and
    // reading.
    text += "timbre " + (s.fitTimbre ? std::string("fit") : std::to_string(s.fixedWord)) + "\n";
    return text;
}

std::string WriteProject(const Project& project) {
    return std::string(kMagic) + " " + std::to_string(kProjectVersion) + "\n" + TakeLines(project);
}

std::string WriteSong(const Song& song) {
    // One unnamed take with the default placement loses nothing in the project form, so it is
    // written as a plain project.
    if (song.takes.size() == 1 && song.takes[0].name.empty() && song.takes[0].placement == Placement{}) {
        return WriteProject(song.takes[0].project);
    }
    std::string text = std::string(kMagic) + " " + std::to_string(kSongVersion) + "\n";
    for (const Take& take : song.takes) {
        // Unescaped refuses an empty name, so an unnamed take is written, and later read back, as
        // "take".
        text += "take " + Escaped(take.name.empty() ? std::string("take") : take.name) + "\n";
        text += TakeLines(take.project);
        const Placement& p = take.placement;
        // Without this line the reader counts the take on the letters OwnChannels gives.
        if (!p.channels.empty()) {
            text += "channel";
            for (char letter : p.channels) {
                SoundSource chip = SoundSource::Fm;
                if (!mml::SourceOfLetter(letter, chip)) continue;
                // The number counts from 1 within the chip: the chip's first letter is 1, the one
                // after it in kChannelLetters is 2.
                text += " " + std::string(NameOf(kChips, static_cast<int>(chip))) + " " +
                        std::to_string(mml::kChannelLetters.find(letter) - LetterIndex(chip) + 1);
            }
            text += "\n";
        }
        text += "transpose " + std::to_string(p.transpose) + "\n";
        text += "offset " + std::to_string(p.offset) + "\n";
        text += "volume-scale " + std::to_string(p.volumeScale) + "\n";
        text += std::string("mute ") + (p.mute ? "yes" : "no") + "\n";
        text += std::string("solo ") + (p.solo ? "yes" : "no") + "\n";
    }
    return text;
}

// The letters a take plays on where its placement names none. For speech the SCC letters come
// first and the PSG letter last, the order ReadSong asks of a speech take's channels.
std::string OwnChannels(const StudioSettings& settings) {
    if (settings.mode != ConversionMode::Speech) return std::string(1, mml::FirstChannelLetter(settings.chip));
    const char scc = mml::FirstChannelLetter(SoundSource::Scc);
    std::string letters(1, scc);
    // Counts on the SCC's letters following one another in the character set.
    if (SpeechSccChannels(settings) == 2) letters += static_cast<char>(scc + 1);
    return letters + mml::FirstChannelLetter(SoundSource::Psg);
}

// `song` is assigned only once everything has been read and checked, so a failure leaves it as it
// was. The result carries the fault, the line it is reported at (0 where there is none to point
// to) and the word or take name concerned.
ProjectReading ReadSong(const std::string& text, Song& song) {
    // A take together with what is needed only while reading. The keys seen are kept per take, so
    // each take may set them all again; channelLine stays 0 where there is no channel line.
    struct Reading {
        Take take;
        std::set<std::string, std::less<>> seen;
        bool haveSource = false;
        int channelLine = 0;
    };
    // One take exists from the start, so takes.back() is valid and a text without "take" lines has
    // somewhere to go.
    std::vector<Reading> takes(1);
    int lineNumber = 0, version = 0;
    bool first = true;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        // The last line may lack its line break; `at` then steps past the end and the loop stops.
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        at = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        const std::vector<std::string_view> words = Words(line);
        // The version must be on the very first line: blank lines and # comments are skipped only
        // after it.
        if (first) {
            first = false;
            if (words.size() != 2 || words[0] != kMagic || !Number(words[1], version) || version < 1) {
                return {ProjectFault::NotAProject, 1, ""};
            }
            if (version > kSongVersion) return {ProjectFault::NewerVersion, 1, ""};
            takes.back().take.line = 2;
            continue;
        }
        if (words.empty() || words[0].front() == '#') continue;
        const std::string_view key = words[0];
        const ProjectReading bad{ProjectFault::BadValue, lineNumber, std::string(key)};
        Reading& r = takes.back();
        Project& read = r.take.project;
        // Handled before the check for repeated keys, since a take has many notes.
        if (key == "note") {
            SungNote note;
            if (!ReadNote(words, note)) return bad;
            // Written as a subtraction because first + frames could overflow for large numbers in
            // the text. Notes must come in order without overlap: after a note at 0 of 10 frames,
            // the next may start at 10 but not at 9.
            if (note.first > kMaxFrames - note.frames ||
                (!read.notes.empty() && note.first < read.notes.back().first + read.notes.back().frames)) {
                return {ProjectFault::NotesOverlap, lineNumber, "note"};
            }
            read.notes.push_back(note);
            continue;
        }
        // Any key, name or note already read into the current take makes this line begin another
        // one.
        if (version >= kSongVersion && key == "take") {
            // A take's block: the first one names the take begun by the version line.
            Reading& into = r.seen.empty() && r.take.name.empty() && read.notes.empty() ? r : takes.emplace_back();
            // emplace_back may have moved the takes, so `r` and `read` must not be used from here
            // on. The name is cut from the line, not from the words, so that the spaces inside it
            // are kept.
            const size_t start = line.find_first_not_of(' ', line.find("take") + 4);
            if (start == std::string_view::npos || !Unescaped(line.substr(start), into.take.name)) return bad;
            into.take.line = lineNumber;
            continue;
        }
        // Refuses a second line with the same key in one take, so that a later line cannot
        // silently replace or, for channels, extend an earlier one.
        if (!r.seen.insert(std::string(key)).second) return {ProjectFault::Repeated, lineNumber, std::string(key)};
        Placement& p = r.take.placement;
        if (key == "source") {
            // The rest of the line is taken whole, as a path may contain spaces.
            const size_t from = line.find("source") + 6;
            const size_t start = line.find_first_not_of(' ', from);
            if (start == std::string_view::npos || !Unescaped(line.substr(start), read.source)) return bad;
            r.haveSource = true;
        } else if (version >= kSongVersion && key == "channel") {
            if (words.size() < 2) return bad;
            for (size_t w = 1; w < words.size(); ++w) {
                SoundSource chip = SoundSource::Fm;
                // A channel may be given by its letter alone or, as WriteSong does, by chip and
                // number.
                if (words[w].size() == 1 && mml::SourceOfLetter(words[w][0], chip)) {
                    p.channels += words[w][0];
                    continue;
                }
                int value = 0, number = 0;
                if (!ValueOf(kChips, words[w], value) || w + 1 == words.size() || !Number(words[w + 1], number) || number < 1) {
                    return bad;
                }
                chip = static_cast<SoundSource>(value);
                if (number > ChannelsOf(chip)) {
                    return {ProjectFault::OverChipLimit, lineNumber, std::string(words[w]) + " " + std::string(words[w + 1])};
                }
                // For "psg 2" this is the letter one after the PSG's first, so a chip's letters
                // must stand together in kChannelLetters.
                p.channels += static_cast<char>(mml::kChannelLetters[LetterIndex(chip) + static_cast<size_t>(number) - 1]);
                // Steps over the number, which was read along with its chip.
                ++w;
            }
            r.channelLine = lineNumber;
        } else if (version >= kSongVersion &&
                   (key == "transpose" || key == "offset" || key == "volume-scale")) {
            int value = 0;
            if (words.size() != 2 || !Number(words[1], value)) return bad;
            // The placement's ranges are checked here, as SettingsInRange below sees only the
            // settings.
            const bool ok = key == "transpose"  ? value >= -kMostTranspose && value <= kMostTranspose
                            : key == "offset"   ? value >= 0 && value <= kMaxFrames
                                                : value >= 0 && value <= kMostVolumeScale;
            if (!ok) return bad;
            (key == "transpose" ? p.transpose : key == "offset" ? p.offset : p.volumeScale) = value;
        } else if (version >= kSongVersion && (key == "mute" || key == "solo")) {
            if (words.size() != 2 || (words[1] != "yes" && words[1] != "no")) return bad;
            (key == "mute" ? p.mute : p.solo) = words[1] == "yes";
        } else if (const SettingLine kind = ReadSettingLine(words, read.settings); kind == SettingLine::Bad) {
            return bad;
        } else if (kind == SettingLine::Unknown) {
            // Placement keys in a text older than kSongVersion end here too, because their
            // branches above ask for that version.
            return {ProjectFault::UnknownLine, lineNumber, std::string(key)};
        }
        // Checked after every line, so the fault is reported at the line that caused it; settings
        // not read yet count with their defaults.
        if (!SettingsInRange(read.settings)) return bad;
    }
    // Still true only where the text is empty.
    if (first) return {ProjectFault::NotAProject, 0, ""};
    for (const Reading& r : takes) {
        if (!r.haveSource) {
            if (version < kSongVersion) return {ProjectFault::NoSource, 0, "source"};
            return {ProjectFault::NoSource, r.take.line, r.take.name};
        }
    }
    if (version >= kSongVersion) {
        // The chips' limits, take after take.
        std::string used;            // the letters taken so far
        // Runs parallel to `used`: owners[k] is the take that holds the letter used[k].
        std::vector<size_t> owners;  // the take of each
        // The first FM take that is not speech; later ones are compared with it.
        const Project* instrument = nullptr;
        // Muted takes count as well, so switching mute or solo cannot bring up a conflict.
        for (size_t i = 0; i < takes.size(); ++i) {
            const Reading& r = takes[i];
            const StudioSettings& s = r.take.project.settings;
            const int line = r.channelLine != 0 ? r.channelLine : r.take.line;
            // Default letters take part too: two PSG takes without channel lines both want the
            // PSG's first letter, and the second is refused.
            const std::string letters = r.take.placement.channels.empty() ? OwnChannels(s) : r.take.placement.channels;
            const auto chipOf = [](char letter) {
                SoundSource chip = SoundSource::Fm;
                mml::SourceOfLetter(letter, chip);
                return chip;
            };
            if (s.mode == ConversionMode::Speech) {
                const auto scc = static_cast<size_t>(SpeechSccChannels(s));
                // The size is compared first, so back() and the loop below stay within the
                // letters. With two SCC channels "scc 1 scc 2 psg 1" fits, while "psg 1 scc 1 scc
                // 2" does not.
                bool fits = letters.size() == scc + 1 && chipOf(letters.back()) == SoundSource::Psg;
                for (size_t k = 0; k < scc && fits; ++k) fits = chipOf(letters[k]) == SoundSource::Scc;
                if (!fits) return {ProjectFault::SpeechChannels, line, r.take.name};
            } else if (letters.size() != 1 || chipOf(letters[0]) != s.chip) {
                return {ProjectFault::OtherChip, line, r.take.name};
            }
            for (char letter : letters) {
                // Letters are added one by one, so this also finds a letter given twice in the
                // same channel line.
                if (used.find(letter) != std::string::npos) return {ProjectFault::ChannelTaken, line, std::string(1, letter)};
                used += letter;
                owners.push_back(i);
            }
            if (s.mode != ConversionMode::Speech && s.chip == SoundSource::Fm) {
                // The YM2413 holds one user instrument: FM takes share it only as one fixed timbre.
                if (instrument == nullptr) {
                    instrument = &r.take.project;
                } else if (instrument->settings.fitTimbre || s.fitTimbre || instrument->settings.fixedWord != s.fixedWord) {
                    return {ProjectFault::UserInstrument, line, r.take.name};
                }
            }
        }
        // The K051649's channels 4 and 5 play one waveform memory: a speech take's waves change it.
        const char shared[2] = {static_cast<char>(mml::FirstChannelLetter(SoundSource::Scc) + 3),
                                static_cast<char>(mml::FirstChannelLetter(SoundSource::Scc) + 4)};
        // Each letter is in `used` at most once, so its position leads to exactly one owner.
        const size_t a = used.find(shared[0]), b = used.find(shared[1]);
        if (a != std::string::npos && b != std::string::npos) {
            const size_t ta = owners[a], tb = owners[b];
            // One speech take among the two is enough, and both channels may belong to the same
            // take.
            if (takes[ta].take.project.settings.mode == ConversionMode::Speech ||
                takes[tb].take.project.settings.mode == ConversionMode::Speech) {
                const Reading& later = takes[std::max(ta, tb)];
                return {ProjectFault::SharedWaveform, later.channelLine != 0 ? later.channelLine : later.take.line,
                        later.take.name};
            }
        }
    }
    Song read;
    for (Reading& r : takes) read.takes.push_back(std::move(r.take));
    song = std::move(read);
    return {};
}

// A successful ReadSong gives at least one take, so front() is valid. A name, a placement other
// than the default or a second take is refused, as a Project has no place for them; `project` then
// stays unchanged.
ProjectReading ReadProject(const std::string& text, Project& project) {
    Song song;
    if (const ProjectReading reading = ReadSong(text, song); reading.fault != ProjectFault::None) return reading;
    const Take& take = song.takes.front();
    if (song.takes.size() != 1 || !take.name.empty() || !(take.placement == Placement{})) {
        return {ProjectFault::SeveralTakes, 0, ""};
    }
    project = take.project;
    return {};
}

// More lenient than ReadSong: a line that is unknown, malformed or out of range is skipped and the
// settings so far are kept.
StudioSettings ReadSettings(const std::string& lines, StudioSettings settings) {
    for (size_t at = 0; at < lines.size();) {
        size_t end = lines.find('\n', at);
        if (end == std::string::npos) end = lines.size();
        // Each line is tried on a copy, because ReadSettingLine may have changed a part of it
        // before it fails, such as the start of a section whose end is bad.
        StudioSettings read = settings;
        if (ReadSettingLine(Words(std::string_view(lines).substr(at, end - at)), read) == SettingLine::Read &&
            SettingsInRange(read)) {
            settings = read;
        }
        at = end + 1;
    }
    return settings;
}

// With the project in /music/songs and the source at /music/rec/a.wav this gives ../rec/a.wav. The
// paths are compared as text, without following links on the disk.
std::string SourceForProject(const std::string& sourcePath, const std::string& projectPath) {
    namespace fs = std::filesystem;
    std::error_code error;
    const fs::path folder = fs::absolute(fs::path(projectPath), error).parent_path();
    const fs::path source = fs::absolute(fs::path(sourcePath), error);
    if (error) return sourcePath;
    const fs::path relative = source.lexically_normal().lexically_relative(folder.lexically_normal());
    // There is no relative path between different roots, such as two Windows drives; the source
    // then keeps its path as given.
    return relative.empty() ? sourcePath : relative.string();
}

// The way back: ../rec/a.wav for a project in /music/songs becomes /music/rec/a.wav. An absolute
// source is returned untouched, and a relative projectPath gives a relative result.
std::string SourceOfProject(const std::string& source, const std::string& projectPath) {
    namespace fs = std::filesystem;
    const fs::path path(source);
    if (path.is_absolute()) return source;
    return (fs::path(projectPath).parent_path() / path).lexically_normal().string();
}

}  // namespace voxtrope::studio
