#include "mml_reader.h"

#include <cstdio>
#include <limits>
#include <string_view>

#include "mml_dialect.h"

namespace voxtrope::playback {
namespace {

// The character at the start of `rest` as an error quotes it: a whole UTF-8 character as it
// stands, a control character or a byte that begins no valid character as \xNN.
std::string QuotedCharacter(std::string_view rest) {
    const auto lead = static_cast<unsigned char>(rest[0]);
    size_t length = lead < 0x80 ? 1 : (lead & 0xE0) == 0xC0 ? 2 : (lead & 0xF0) == 0xE0 ? 3 : (lead & 0xF8) == 0xF0 ? 4 : 0;
    if (length > rest.size() || (lead >= 0xC0 && lead < 0xC2) || lead > 0xF4) length = 0;
    if (length >= 2) {
        // Overlong forms, surrogates and code points past U+10FFFF are no characters either.
        const auto second = static_cast<unsigned char>(rest[1]);
        if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second >= 0xA0) || (lead == 0xF0 && second < 0x90) ||
            (lead == 0xF4 && second >= 0x90)) {
            length = 0;
        }
    }
    for (size_t i = 1; i < length; ++i) {
        if ((static_cast<unsigned char>(rest[i]) & 0xC0) != 0x80) length = 0;
    }
    if (length == 0 || lead < 0x20 || lead == 0x7F) {
        char escaped[8];
        std::snprintf(escaped, sizeof escaped, "\\x%02X", lead);
        return escaped;
    }
    return std::string(rest.substr(0, length));
}

// One line at a time, with the position of every error.
class Parser {
public:
    Parser(std::string_view line, int number) : line_(line), number_(number) {}

    bool done() const { return at_ >= line_.size(); }
    char peek() const { return done() ? '\0' : line_[at_]; }
    bool take(char c) {
        if (peek() != c) return false;
        ++at_;
        return true;
    }
    bool takeText(std::string_view expected) {
        if (line_.substr(at_, expected.size()) != expected) return false;
        at_ += expected.size();
        return true;
    }
    // A decimal number with an optional "-", within [low, high].
    bool number(int64_t low, int64_t high, int64_t& value, std::string& error) {
        const size_t start = at_;
        const bool negative = take('-');
        if (peek() < '0' || peek() > '9') return fail(start, "a number is expected", error);
        int64_t magnitude = 0;
        while (peek() >= '0' && peek() <= '9') {
            if (magnitude > 1'000'000'000) return fail(start, "the number is too long", error);
            magnitude = magnitude * 10 + (line_[at_++] - '0');
        }
        value = negative ? -magnitude : magnitude;
        if (value < low || value > high) {
            return fail(start, "the number " + std::to_string(value) + " is outside " + std::to_string(low) + "-" +
                                   std::to_string(high), error);
        }
        return true;
    }
    bool fail(size_t column, const std::string& what, std::string& error) const {
        error = "line " + std::to_string(number_) + ", column " + std::to_string(column + 1) + ": " + what;
        return false;
    }
    bool failHere(const std::string& what, std::string& error) const { return fail(at_, what, error); }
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
    bool detunePending = false;
    int32_t detune = 0;
    uint8_t registers[3] = {};
    int64_t position = 0;
};

// A channel that runs past the longest allowed: the reading stops before it holds more.
bool TooLong(bool& tooLong) {
    tooLong = true;
    return false;
}

bool ReadHeader(std::string_view line, int number, MmlChannel& channel, std::string& error) {
    Parser p(line, number);
    channel.letter = p.peek();
    if (!mml::SourceOfLetter(channel.letter, channel.chip)) return p.failHere("a channel letter is expected", error);
    p.take(channel.letter);
    if (!p.takeText(mml::HeaderString(channel.chip))) {
        return p.failHere("the header of this channel's chip is expected: '" + std::string(mml::HeaderString(channel.chip)) +
                              "'", error);
    }
    int64_t length = 0;
    if (!p.take('%')) return p.failHere("'%' is expected", error);
    if (!p.number(1, 1'000'000, length, error)) return false;
    if (!p.done()) return p.failHere("the line should end here", error);
    channel.defaultLength = static_cast<int32_t>(length);
    return true;
}

bool ReadBody(std::string_view line, int number, int64_t longestTicks, MmlChannel& channel, ChannelState& state,
              std::string& error, bool& tooLong) {
    Parser p(line, number);
    p.take(channel.letter);
    if (!p.take(' ')) return p.failHere("a space is expected after the channel letter", error);
    while (!p.done()) {
        const size_t column = p.at();
        int64_t value = 0;
        const char c = p.peek();
        if (p.take('y')) {
            int index = p.take('0') ? 0 : p.take('2') ? 1 : p.take('3') ? 2 : -1;
            if (index < 0) return p.failHere("register 0, 2 or 3 is expected", error);
            if (!p.take(',')) return p.failHere("',' is expected", error);
            constexpr int64_t kLow[] = {32, 0, 0}, kHigh[] = {47, 63, 31};
            if (!p.number(kLow[index], kHigh[index], value, error)) return false;
            state.registers[index] = static_cast<uint8_t>(value);
        } else if (p.take('V')) {
            if (!p.number(0, 15, value, error)) return false;
            state.volume = static_cast<int>(value);
        } else if (p.takeText("@\\")) {
            if (!p.number(-32768, 32767, value, error)) return false;
            state.detunePending = true;
            state.detune = static_cast<int32_t>(value);
        } else if (p.take('O')) {
            if (!p.number(0, 8, value, error)) return false;
            if (p.at() - column != 2) return p.fail(column, "the octave is one digit", error);
            state.octave = static_cast<int>(value);
        } else if (p.take('R')) {
            if (!p.take('%')) return p.failHere("a rest has its length: '%' is expected", error);
            if (!p.number(1, 1'000'000, value, error)) return false;
            MmlEvent rest;
            rest.start = state.position;
            rest.ticks = static_cast<int32_t>(value);
            rest.rest = true;
            state.position += value;
            if (state.position > longestTicks) return TooLong(tooLong);
            channel.events.push_back(rest);
            if (state.detunePending) return p.fail(column, "a detune applies to a note, not a rest", error);
        } else if (c >= 'A' && c <= 'G') {
            int pitchClass = -1;
            for (int k = 11; k >= 0; --k) {
                if (p.takeText(mml::kNoteNames[k])) {
                    pitchClass = k;
                    break;
                }
            }
            if (pitchClass < 0) return p.failHere("unknown note", error);
            if (state.octave < 0) return p.fail(column, "a note before any octave", error);
            if (state.volume < 0) return p.fail(column, "a note before any volume", error);
            MmlEvent note;
            note.start = state.position;
            note.ticks = channel.defaultLength;
            if (p.take('%')) {
                if (!p.number(1, 1'000'000, value, error)) return false;
                note.ticks = static_cast<int32_t>(value);
            }
            note.note = static_cast<int16_t>(12 * state.octave + pitchClass);
            note.volume = static_cast<int8_t>(state.volume);
            note.detuned = state.detunePending;
            note.detune = state.detune;
            std::copy(state.registers, state.registers + 3, note.registers);
            state.detunePending = false;
            state.position += note.ticks;
            if (state.position > longestTicks) return TooLong(tooLong);
            channel.events.push_back(note);
        } else {
            return p.failHere("unknown command '" + QuotedCharacter(p.rest()) + "'", error);
        }
    }
    if (state.detunePending) return p.failHere("a detune without its note", error);
    return true;
}

}  // namespace

std::string ReadMml(std::string_view text, MmlScore& score) {
    bool tooLong = false;
    return ReadMml(text, score, kUnlimitedTicks, tooLong);
}

std::string ReadMml(std::string_view text, MmlScore& score, int64_t longestTicks, bool& tooLong) {
    score = {};
    tooLong = false;
    // A byte order mark, as some editors save UTF-8, is no part of the text.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    // Lines: CR LF or LF; the text ends with a line end. Each is read where it stands in the text.
    std::vector<std::string_view> lines;
    size_t from = 0;
    while (from < text.size()) {
        const size_t end = text.find('\n', from);
        if (end == std::string_view::npos) {
            return "line " + std::to_string(lines.size() + 1) + ": the text ends without a line end";
        }
        std::string_view line = text.substr(from, end - from);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find('\r') != std::string_view::npos || line.find('\0') != std::string_view::npos) {
            return "line " + std::to_string(lines.size() + 1) + ": a stray control character";
        }
        lines.push_back(line);
        from = end + 1;
    }
    if (lines.empty()) return "line 1: the text is empty";

    std::string error;
    size_t at = 0;
    while (at < lines.size() && !lines[at].empty()) {
        MmlChannel channel;
        if (!ReadHeader(lines[at], static_cast<int>(at + 1), channel, error)) return error;
        for (const MmlChannel& other : score.channels) {
            if (other.letter == channel.letter) return "line " + std::to_string(at + 1) + ": a second header for channel " + channel.letter;
        }
        score.channels.push_back(channel);
        ++at;
    }
    if (score.channels.empty()) return "line 1: a header line is expected";
    if (at == lines.size()) return "line " + std::to_string(at + 1) + ": an empty line is expected after the headers";
    ++at;  // the empty line

    std::vector<ChannelState> states(score.channels.size());
    size_t trailer = 0;
    for (; at < lines.size(); ++at) {
        const std::string_view line = lines[at];
        const int number = static_cast<int>(at + 1);
        if (line.substr(0, mml::kTotalLine.size()) == mml::kTotalLine) {
            if (trailer >= score.channels.size()) return "line " + std::to_string(number) + ": more totals than channels";
            Parser p(line, number);
            p.takeText(mml::kTotalLine);
            int64_t total = 0;
            if (!p.take('%')) {
                p.failHere("'%' is expected", error);
                return error;
            }
            if (!p.number(0, std::numeric_limits<int32_t>::max(), total, error)) return error;
            if (!p.done()) {
                p.failHere("the line should end here", error);
                return error;
            }
            MmlChannel& channel = score.channels[trailer];
            channel.totalTicks = total;
            if (states[trailer].position != total) {
                return "line " + std::to_string(number) + ": channel " + channel.letter + " adds up to " +
                       std::to_string(states[trailer].position) + " ticks, not its total " + std::to_string(total);
            }
            ++trailer;
            continue;
        }
        if (trailer > 0) return "line " + std::to_string(number) + ": only totals may follow a total";
        size_t index = 0;
        while (index < score.channels.size() && (line.empty() || score.channels[index].letter != line[0])) ++index;
        if (index == score.channels.size()) {
            Parser(line, number).failHere("a body line of a declared channel is expected", error);
            return error;
        }
        if (!ReadBody(line, number, longestTicks, score.channels[index], states[index], error, tooLong)) {
            if (tooLong) {
                score = {};
                return "line " + std::to_string(number) + ": channel " + std::string(1, line[0]) +
                       " lasts longer than " + std::to_string(longestTicks) + " ticks";
            }
            return error;
        }
    }
    if (trailer != score.channels.size()) {
        return "line " + std::to_string(lines.size()) + ": the total of every channel is expected at the end";
    }
    return "";
}

}  // namespace voxtrope::playback
