/*
 * Reads an MML text into a score, or returns the fault that stopped it. ReadMml splits the text
 * into lines and takes them in a fixed order: channel headers, wave definitions, an empty line,
 * body lines, totals. Each of these lines gets a Parser of its own, while one ChannelState per
 * channel carries octave, volume, registers and a waiting tie from one body line to the next. The
 * waves have to come before the bodies, whose wave commands are checked against their count. Each
 * total is then compared with the ticks its channel's events added up to.
 */
#include "mml_reader.h"

#include <limits>
#include <string_view>

#include "mml_dialect.h"

namespace voxtrope::playback {

// A note holds its wave number plus one, 0 meaning that its channel has named no wave, so the
// highest number plus one, kMostWaves itself, has to fit 16 bits.
static_assert(mml::kMostWaves < UINT16_MAX, "MmlEvent::wave holds every wave number + 1");

namespace {

// The character at the start of `rest`, as an error names it: a whole UTF-8 character, or no
// bytes and the lead byte alone for a control character or a byte that begins no valid character.
void TakeCharacter(std::string_view rest, MmlError& error) {
    // `rest` must not be empty. The caller fills in the fault first, because Parser::fail clears
    // the whole error and would wipe the character.
    const auto lead = static_cast<unsigned char>(rest[0]);
    // The lead byte gives the length: 0xE3 begins a character of 3 bytes, while a continuation
    // byte such as 0x80 begins none and gives 0.
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    // A character cut off by the line's end counts as none, which also keeps the reads of rest[1]
    // and beyond inside the line. 0xC0 and 0xC1 could only begin overlong forms, and bytes above
    // 0xF4 lie past U+10FFFF.
    if (length > rest.size() || (lead >= 0xC0 && lead < 0xC2) || lead > 0xF4) length = 0;
    if (length >= 2) {
        // Overlong forms, surrogates and code points past U+10FFFF are no characters either.
        const auto second = static_cast<unsigned char>(rest[1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second >= 0x90)) {
            length = 0;
        }
    }
    // Setting length to 0 also ends the loop, so one bad continuation byte is enough.
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) length = 0;
    }
    if (lead < 0x20 || lead == 0x7F) length = 0;
    error.characterBytes = static_cast<uint8_t>(length);
    error.character[0] = rest[0];
    for (size_t i = 1; i < length; ++i) error.character[i] = rest[i];
}

// One line at a time, with the position of every error.
class Parser {
public:
    // Keeps a view only, so the text has to outlive the parser.
    Parser(std::string_view line, int number) : line_(line), number_(number) {}

    bool done() const { return at_ >= line_.size(); }
    // '\0' can stand for the end because ReadMml refuses lines with a NUL in them; the loops over
    // blanks and digits stop on it without a test of their own.
    char peek() const { return done() ? '\0' : line_[at_]; }
    // Passes over spaces and tabs, as a person puts them between commands.
    void skipBlanks() {
        while (peek() == ' ' || peek() == '\t') ++at_;
    }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    // Takes all of `expected` or nothing, so after a mismatch the caller can try another command
    // at the same place.
    bool takeText(std::string_view expected) {
        if (line_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    // A decimal number with an optional "-", within [low, high].
    bool number(int64_t low, int64_t high, int64_t& value, MmlError& error) {
        // Faults point at the number's first character, its sign included: for "V-1" the column is
        // that of the "-".
        const size_t start = at_;
        const bool negative = take('-');
        if (peek() < '0' || peek() > '9') return fail(start, MmlFault::NumberExpected, error);
        int64_t magnitude = 0;
        while (peek() >= '0' && peek() <= '9') {
            // Tested before the multiplication, so the magnitude stays below about ten thousand
            // million and cannot overflow 64 bits, however many digits follow.
            if (magnitude > 1'000'000'000) return fail(start, MmlFault::NumberTooLong, error);
            magnitude = magnitude * 10 + (line_[at_++] - '0');
        }
        value = negative ? -magnitude : magnitude;
        if (value < low || value > high) {
            // The numbers go in after this call, since fail clears the error before filling it.
            fail(start, MmlFault::NumberOutside, error);
            error.value = value;
            error.low = low;
            error.high = high;
            return false;
        }
        return true;
    }
    // Returns false in every case, so that a caller can report and leave in one statement.
    // `column` counts bytes from 0 and the error's column from 1.
    bool fail(size_t column, MmlFault fault, MmlError& error) const {
        error = {};
        error.fault = fault;
        error.line = number_;
        error.column = static_cast<int32_t>(column + 1);
        return false;
    }
    bool failHere(MmlFault fault, MmlError& error) const { return fail(at_, fault, error); }
    size_t at() const { return at_; }
    std::string_view rest() const { return line_.substr(at_); }

private:
    std::string_view line_;
    int number_;
    size_t at_ = 0;
};

// Per channel while its body lines are read.
struct ChannelState {
    int octave = -1;  // none yet
    int volume = -1;
    // Tells whether a detune waits for its note. `detune` keeps its old number after that note, so
    // an event's detune means something only where its `detuned` is set.
    bool detunePending = false;
    // Unlike a detune, a tie may wait past the end of a line; the channel's total line is where
    // one left over is refused.
    bool tiePending = false;
    bool afterNote = false;  // the channel's last event is a note
    int16_t detune = 0;
    uint16_t wave = 0;   // MmlEvent::wave
    uint8_t noise = 0;   // MmlEvent::noise
    uint8_t registers[3] = {};
    // Ticks of all events so far, which is also where the next one starts.
    int64_t position = 0;
};

// A command of another chip's channel.
bool OtherChip(const Parser& p, size_t column, SoundSource chip, MmlError& error) {
    p.fail(column, MmlFault::OtherChipCommand, error);
    error.chip = chip;
    return false;
}

// Capitals only: "a" to "f" give -1 like any other character.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "@Wn=" and 64 hexadecimal digits: wave n, which must be the next one.
bool ReadWave(std::string_view line, int number, std::vector<SccWave>& waves, MmlError& error) {
    Parser p(line, number);
    p.takeText(mml::kWaveCommand);
    int64_t index = 0;
    if (!p.number(0, mml::kMostWaves - 1, index, error)) return false;
    // Waves are numbered by their place in the list. With two read, "@W2=" must follow; "@W3=" is
    // refused with value 3 and high 2.
    if (index != static_cast<int64_t>(waves.size())) {
        p.fail(mml::kWaveCommand.size(), MmlFault::WaveOutOfOrder, error);
        error.value = index;
        error.high = static_cast<int64_t>(waves.size());
        return false;
    }
    if (!p.take('=')) return p.failHere(MmlFault::WaveBytesExpected, error);
    const std::string_view digits = p.rest();
    SccWave wave{};
    // All digits are checked before any is decoded, so the -1 of HexDigit never reaches the shifts
    // below.
    for (size_t i = 0; i < 2 * wave.size(); ++i) {
        if (i >= digits.size() || HexDigit(digits[i]) < 0) return p.fail(p.at() + i, MmlFault::WaveBytesExpected, error);
    }
    for (size_t i = 0; i < wave.size(); ++i) {
        // Two digits make a byte, the high one first, read as a signed sample: "7F" is 127, "80"
        // is -128 and "FF" is -1.
        wave[i] = static_cast<int8_t>(static_cast<uint8_t>(HexDigit(digits[2 * i]) << 4 | HexDigit(digits[2 * i + 1])));
    }
    // Nothing may follow the digits, not even the blanks a body line allows.
    if (digits.size() > 2 * wave.size()) return p.fail(p.at() + 2 * wave.size(), MmlFault::LineShouldEnd, error);
    waves.push_back(wave);
    return true;
}

// A fault of a whole line.
MmlError LineFault(size_t number, MmlFault fault, char letter = 0) {
    MmlError error;
    error.fault = fault;
    error.line = static_cast<int32_t>(number);
    error.letter = letter;
    return error;
}

// A channel that runs past the longest allowed: the reading stops before it holds more.
bool TooLong(int number, char letter, int64_t longestTicks, MmlError& error) {
    error = LineFault(static_cast<size_t>(number), MmlFault::ChannelTooLong, letter);
    error.high = longestTicks;
    return false;
}

// The letter decides the chip, and the chip decides which header string must follow. The length
// given here is what the channel's notes take when they name none; it is at least 1, so no note is
// empty.
bool ReadHeader(std::string_view line, int number, MmlChannel& channel, MmlError& error) {
    Parser p(line, number);
    channel.letter = p.peek();
    if (!mml::SourceOfLetter(channel.letter, channel.chip)) return p.failHere(MmlFault::ChannelLetterExpected, error);
    p.take(channel.letter);
    if (!p.takeText(mml::HeaderString(channel.chip))) {
        p.failHere(MmlFault::HeaderExpected, error);
        error.chip = channel.chip;
        return false;
    }
    int64_t length = 0;
    if (!p.take('%')) return p.failHere(MmlFault::PercentExpected, error);
    if (!p.number(1, 1'000'000, length, error)) return false;
    if (!p.done()) return p.failHere(MmlFault::LineShouldEnd, error);
    channel.defaultLength = static_cast<int32_t>(length);
    return true;
}

bool ReadBody(std::string_view line, int number, int64_t longestTicks, MmlChannel& channel, ChannelState& state,
              int* tempo, int64_t waveCount, MmlError& error) {
    Parser p(line, number);
    p.take(channel.letter);
    // A line holding the letter alone fails here too, as peek gives '\0' at its end.
    if (p.peek() != ' ' && p.peek() != '\t') return p.failHere(MmlFault::SpaceExpected, error);
    // Blanks may stand between commands and at the line's end, never inside a command: a blank
    // that parts a command from its number or length leaves something no command begins with.
    for (p.skipBlanks(); !p.done(); p.skipBlanks()) {
        // Kept so that a fault of the whole command can point at its start after the parser has
        // moved on.
        const size_t column = p.at();
        int64_t value = 0;
        const char c = p.peek();
        if (p.take('y')) {
            int index = p.take('0') ? 0 : p.take('2') ? 1 : p.take('3') ? 2 : -1;
            if (index < 0) return p.failHere(MmlFault::RegisterExpected, error);
            if (!p.take(',')) return p.failHere(MmlFault::CommaExpected, error);
            // Indexed like `registers`, by place and not by register number: "y2,40" is checked
            // against 0-63 and stored in registers[1].
            constexpr int64_t kLow[] = {32, 0, 0}, kHigh[] = {47, 63, 31};
            if (!p.number(kLow[index], kHigh[index], value, error)) return false;
            state.registers[index] = static_cast<uint8_t>(value);
        } else if (p.take('V')) {
            if (!p.number(0, 15, value, error)) return false;
            state.volume = static_cast<int>(value);
        } else if (p.takeText(mml::kWaveCommand)) {
            if (channel.chip != SoundSource::Scc) return OtherChip(p, column, SoundSource::Scc, error);
            if (!p.number(0, mml::kMostWaves - 1, value, error)) return false;
            // The count is final by now, since no wave can be defined after the empty line that
            // precedes the bodies.
            if (value >= waveCount) {
                p.fail(column, MmlFault::UndefinedWave, error);
                error.value = value;
                error.high = waveCount;
                return false;
            }
            state.wave = static_cast<uint16_t>(value + 1);
        } else if (p.takeText(mml::kNoiseCommand)) {
            if (channel.chip != SoundSource::Psg) return OtherChip(p, column, SoundSource::Psg, error);
            if (!p.number(0, mml::kHighestNoisePeriod, value, error)) return false;
            state.noise = static_cast<uint8_t>(value);
        } else if (p.takeText("@\\")) {
            if (!p.number(-32768, 32767, value, error)) return false;
            // A second detune before the note simply replaces the first.
            state.detunePending = true;
            state.detune = static_cast<int16_t>(value);
        } else if (p.take('T')) {
            if (!p.number(mml::kLowestTempo, mml::kHighestTempo, value, error)) return false;
            // One tempo serves all channels, 0 standing for none read yet. Repeating the same
            // tempo is allowed, on any channel.
            if (*tempo != 0 && *tempo != value) {
                p.fail(column, MmlFault::TempoChange, error);
                error.value = value;
                error.high = *tempo;
                return false;
            }
            *tempo = static_cast<int>(value);
        } else if (p.take('&')) {
            if (!state.afterNote || state.tiePending) return p.fail(column, MmlFault::TieWithoutNote, error);
            state.tiePending = true;
        } else if (p.take('O')) {
            if (!p.number(0, 8, value, error)) return false;
            // The letter and one digit are 2 characters. "O04" passes the range as 4 but takes 3,
            // and is refused here.
            if (p.at() - column != 2) return p.fail(column, MmlFault::OctaveOneDigit, error);
            state.octave = static_cast<int>(value);
        } else if (p.take('R')) {
            if (!p.take('%')) return p.failHere(MmlFault::RestLengthExpected, error);
            if (!p.number(1, 1'000'000, value, error)) return false;
            MmlEvent rest;
            rest.start = state.position;
            rest.ticks = static_cast<int32_t>(value);
            rest.rest = true;
            state.position += value;
            // Tested before the event is added, so a channel never holds more than longestTicks;
            // ending exactly on the limit is allowed.
            if (state.position > longestTicks) return TooLong(number, channel.letter, longestTicks, error);
            channel.events.push_back(rest);
            if (state.detunePending) return p.fail(column, MmlFault::DetuneOnRest, error);
            if (state.tiePending) return p.fail(column, MmlFault::TieOnRest, error);
            state.afterNote = false;
        } else if (c >= 'A' && c <= 'G') {
            int pitchClass = -1;
            // The first match wins, so where one note name begins another, the longer has to stand
            // at the higher index, or its last character would be left over as an unknown command.
            for (int k = 11; k >= 0; --k) {
                if (p.takeText(mml::kNoteNames[k])) {
                    pitchClass = k;
                    break;
                }
            }
            if (pitchClass < 0) return p.failHere(MmlFault::UnknownNote, error);
            if (state.octave < 0) return p.fail(column, MmlFault::NoteBeforeOctave, error);
            if (state.volume < 0) return p.fail(column, MmlFault::NoteBeforeVolume, error);
            MmlEvent note;
            note.start = state.position;
            note.ticks = channel.defaultLength;
            if (p.take('%')) {
                if (!p.number(1, 1'000'000, value, error)) return false;
                note.ticks = static_cast<int32_t>(value);
            }
            // Semitones from O0C: O4A is 12 × 4 + 9 = 57. The highest, O8 with pitch class 11, is
            // 107.
            note.note = static_cast<int16_t>(12 * state.octave + pitchClass);
            note.volume = static_cast<int8_t>(state.volume);
            note.detuned = state.detunePending;
            note.detune = state.detune;
            note.wave = state.wave;
            note.noise = state.noise;
            note.tied = state.tiePending;
            std::copy(state.registers, state.registers + 3, note.registers);
            // Detune and tie serve one note only; octave, volume, wave, noise and registers stay
            // for the notes after it.
            state.detunePending = false;
            state.tiePending = false;
            state.afterNote = true;
            state.position += note.ticks;
            if (state.position > longestTicks) return TooLong(number, channel.letter, longestTicks, error);
            channel.events.push_back(note);
        } else {
            p.failHere(MmlFault::UnknownCommand, error);
            TakeCharacter(p.rest(), error);
            return false;
        }
    }
    // A detune has to meet its note on the same line.
    if (state.detunePending) return p.failHere(MmlFault::DetuneWithoutNote, error);
    return true;
}

}  // namespace

// A text is accepted only when the returned error is empty. After a fault the score may hold the
// part read so far, so go by the error and not by the score.
MmlError ReadMml(std::string_view text, MmlScore& score, int64_t longestTicks) {
    score = {};
    // A byte order mark, as some editors save UTF-8, is no part of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Lines: CR LF or LF; the text ends with a line end. Each is read where it stands in the text.
    std::vector<std::string_view> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        if (end == std::string_view::npos) return LineFault(lines.size() + 1, MmlFault::NoLineEnd);
        std::string_view line = text.substr(from, end - from);
        // Takes off one CR only; a second one before the line end is refused as stray.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos) {
            return LineFault(lines.size() + 1, MmlFault::StrayControl);
        }
        lines.push_back(line);
        from = end + 1;
    }
    if (lines.empty()) return LineFault(1, MmlFault::EmptyText);

    MmlError error;
    size_t at = 0;
    while (at < lines.size() && !lines[at].empty()) {
        if (!score.channels.empty() && lines[at].substr(0, mml::kWaveCommand.size()) == mml::kWaveCommand) {
            if (!ReadWave(lines[at], static_cast<int>(at + 1), score.waves, error)) return error;
            ++at;
            continue;
        }
        // After the first wave only waves may follow up to the empty line, so a late channel
        // header is refused at its first column.
        if (!score.waves.empty()) {
            Parser(lines[at], static_cast<int>(at + 1)).failHere(MmlFault::WaveBytesExpected, error);
            return error;
        }
        MmlChannel channel;
        if (!ReadHeader(lines[at], static_cast<int>(at + 1), channel, error)) return error;
        // Body lines find their channel by its letter, so a letter may stand for one channel only.
        for (const MmlChannel& other : score.channels) {
            if (other.letter == channel.letter) return LineFault(at + 1, MmlFault::SecondHeader, channel.letter);
        }
        score.channels.push_back(channel);
        ++at;
    }
    if (score.channels.empty()) return LineFault(1, MmlFault::HeaderLineExpected);
    if (at == lines.size()) return LineFault(at + 1, MmlFault::EmptyLineExpected);
    ++at;  // the empty line

    // Shares its indexes with score.channels, which no longer grows from here on.
    std::vector<ChannelState> states(score.channels.size());
    // The channel whose total comes next: total lines carry no letter and follow the order of the
    // headers.
    size_t trailer = 0;
    for (; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        const int number = static_cast<int>(at + 1);
        if (line.substr(0, mml::kTotalLine.size()) == mml::kTotalLine) {
            if (trailer >= score.channels.size()) return LineFault(at + 1, MmlFault::MoreTotals);
            Parser p(line, number);
            p.takeText(mml::kTotalLine);
            int64_t total = 0;
            if (!p.take('%')) {
                p.failHere(MmlFault::PercentExpected, error);
                return error;
            }
            if (!p.number(0, std::numeric_limits<int32_t>::max(), total, error)) return error;
            if (!p.done()) {
                p.failHere(MmlFault::LineShouldEnd, error);
                return error;
            }
            MmlChannel& channel = score.channels[trailer];
            channel.totalTicks = total;
            if (states[trailer].tiePending) return LineFault(at + 1, MmlFault::TieAtEnd, channel.letter);
            // For lengths adding up to 96 against a total of 90, the error holds value 96 and high
            // 90. A channel without events needs a total of 0.
            if (states[trailer].position != total) {
                error = LineFault(at + 1, MmlFault::TotalMismatch, channel.letter);
                error.value = states[trailer].position;
                error.high = total;
                return error;
            }
            ++trailer;
            continue;
        }
        // No body line can follow a total, so a channel's position is final when it is compared.
        if (trailer > 0) return LineFault(at + 1, MmlFault::OnlyTotals);
        // An empty line matches no channel and is refused like one with an unknown letter.
        size_t index = 0;
        while (index < score.channels.size() && (line.empty() || score.channels[index].letter != line[0])) ++index;
        if (index == score.channels.size()) {
            Parser(line, number).failHere(MmlFault::BodyLineExpected, error);
            return error;
        }
        if (!ReadBody(line, number, longestTicks, score.channels[index], states[index], &score.tempo,
                      static_cast<int64_t>(score.waves.size()), error)) {
            if (error.fault == MmlFault::ChannelTooLong) score = {};
            return error;
        }
    }
    if (trailer != score.channels.size()) return LineFault(lines.size(), MmlFault::TotalsExpected);
    return {};
}

}  // namespace voxtrope::playback
