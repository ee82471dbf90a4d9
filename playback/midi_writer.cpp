#include "midi_writer.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "mml_dialect.h"
#include "score_file.h"
#include "timeline.h"

namespace voxtrope::playback {
namespace {

constexpr int kMidiKeyA4 = 69;                     // mml::kA4Hz
constexpr int kBendCentre = 8192;                  // 14-bit pitch bend, no bend
constexpr uint32_t kLongestQuantity = 0x0FFFFFFF;  // four bytes of a variable-length quantity
constexpr int kNoteOff = 0x80, kNoteOn = 0x90, kControl = 0xB0, kProgram = 0xC0, kBend = 0xE0;
constexpr int kReleaseVelocity = 64;  // a note-off's, "none given"

// Bytes of a file in the making; numbers big-endian, as in every chunk.
class Bytes {
public:
    explicit Bytes(std::vector<uint8_t>& out) : out_(out) {}
    void byte(unsigned value) { out_.push_back(static_cast<uint8_t>(value)); }
    void text(const std::string& value) { out_.insert(out_.end(), value.begin(), value.end()); }
    void number(uint32_t value, int count) {
        for (int shift = 8 * (count - 1); shift >= 0; shift -= 8) byte(value >> shift & 0xFF);
    }
    // Seven bits a byte, the highest first, every byte but the last with bit 7 set.
    void quantity(uint32_t value) {
        value = std::min(value, kLongestQuantity);  // never reached: EncodeMidi bounds the times
        int shift = 21;
        while (shift > 0 && (value >> shift) == 0) shift -= 7;
        for (; shift > 0; shift -= 7) byte(0x80 | (value >> shift & 0x7F));
        byte(value & 0x7F);
    }
    size_t size() const { return out_.size(); }
    void patch(size_t at, uint32_t value) {
        for (int k = 0; k < 4; ++k) out_[at + k] = static_cast<uint8_t>(value >> (8 * (3 - k)) & 0xFF);
    }

private:
    std::vector<uint8_t>& out_;
};

// One track chunk: its events with delta times from absolute MIDI ticks, its length filled in at
// the end.
class Track {
public:
    explicit Track(Bytes& bytes) : bytes_(bytes) {
        bytes_.text("MTrk");
        lengthAt_ = bytes_.size();
        bytes_.number(0, 4);
    }
    void at(int64_t tick) {
        tick = std::max(tick, now_);
        bytes_.quantity(static_cast<uint32_t>(std::min<int64_t>(tick - now_, kLongestQuantity)));
        now_ = tick;
    }
    // A channel message: its status byte (kind | channel) and data bytes, each 0-127.
    void message(int64_t tick, std::initializer_list<int> message) {
        at(tick);
        for (const int value : message) bytes_.byte(static_cast<unsigned>(value));
    }
    void meta(int64_t tick, uint8_t type, const std::string& data) {
        at(tick);
        bytes_.byte(0xFF);
        bytes_.byte(type);
        bytes_.quantity(static_cast<uint32_t>(data.size()));
        bytes_.text(data);
    }
    void end(int64_t tick) {
        meta(tick, 0x2F, "");
        bytes_.patch(lengthAt_, static_cast<uint32_t>(bytes_.size() - lengthAt_ - 4));
    }

private:
    Bytes& bytes_;
    size_t lengthAt_ = 0;
    int64_t now_ = 0;
};

// The MIDI key, fractional, of a frequency; the lowest key for none.
double PitchOf(double frequency) {
    if (!(frequency > 0)) return 0;
    return std::clamp(kMidiKeyA4 + 12 * std::log2(frequency / mml::kA4Hz), 0.0, 127.0);
}

// The 14-bit bend for `semitones` off the key, within the range.
int BendOf(double semitones) {
    const double steps = std::round(semitones * kBendCentre / kMidiBendRange);
    return static_cast<int>(std::clamp(kBendCentre + steps, 0.0, 16383.0));
}

// A message of a track at its MIDI tick, kept until a part's channels are merged in time.
struct Timed {
    int64_t tick;
    bool off;  // a note-off, which goes first among the messages of its tick
    uint8_t bytes[3];
};

// A channel's notes as timed messages, `perTick` MIDI ticks to a player tick. Where `bends`, fine
// pitch and the pitch of tied notes bend the key; else each note sounds at its nearest key.
// Returns the MIDI tick the channel ends at.
int64_t ChannelMessages(const MmlChannel& channel, int tempo, int64_t perTick, int midiChannel, bool bends,
                        std::vector<Timed>& out) {
    const auto message = [&](int64_t tick, int kind, int a, int b) {
        out.push_back({tick, kind == kNoteOff,
                       {static_cast<uint8_t>(kind | midiChannel), static_cast<uint8_t>(a), static_cast<uint8_t>(b)}});
    };
    const int64_t endTick = TimelineTicks(channel, tempo);
    const auto tickOf = [&](const MmlEvent& e) {
        return std::min(PlayerTickOf(std::clamp<int64_t>(e.start, 0, channel.totalTicks), tempo), endTick);
    };
    const auto pitchOf = [&channel](const MmlEvent& e) {
        return e.detuned ? PitchOf(SoundingFrequency(e, channel.chip)) : static_cast<double>(MidiKey(e.note));
    };
    // The key of a sung note is where it dwells: the middle of the pitches of the events tied from
    // `first` on, by the time each is heard; a scoop or a fall at its ends is bent to, not keyed.
    const auto GroupPitch = [&](size_t first, double firstPitch) {
        std::vector<std::pair<double, int64_t>> heard;  // pitch, player ticks
        for (size_t j = first; j < channel.events.size() && (j == first || channel.events[j].tied); ++j) {
            const int64_t from = tickOf(channel.events[j]);
            const int64_t to = j + 1 < channel.events.size() ? tickOf(channel.events[j + 1]) : endTick;
            if (to > from) heard.push_back({pitchOf(channel.events[j]), to - from});
        }
        if (heard.empty()) return firstPitch;
        std::sort(heard.begin(), heard.end());
        int64_t total = 0, passed = 0;
        for (const auto& h : heard) total += h.second;
        for (const auto& [p, ticks] : heard) {
            passed += ticks;
            if (2 * passed >= total) return p;
        }
        return heard.back().first;
    };
    bool held = false;  // a key is down
    int key = 0;
    int bend = kBendCentre;
    bool newNote = true;  // an untied note or a rest went by unheard: the next note starts afresh
    for (size_t i = 0; i < channel.events.size(); ++i) {
        const MmlEvent& event = channel.events[i];
        // An event landing on the next one's player tick is never heard: the player writes both
        // at once, the later last.
        const int64_t from = tickOf(event);
        const int64_t to = i + 1 < channel.events.size() ? tickOf(channel.events[i + 1]) : endTick;
        if (to <= from) {
            if (event.rest || !event.tied) newNote = true;
            continue;
        }
        const int64_t time = from * perTick;
        if (event.rest) {
            if (held) message(time, kNoteOff, key, kReleaseVelocity);
            held = false;
            continue;
        }
        const double pitch = pitchOf(event);
        const int nearest = static_cast<int>(std::lround(pitch));
        const bool goesOn = event.tied && !newNote && held &&
                            (bends ? std::abs(pitch - key) <= kMidiBendRange : nearest == key);
        newNote = false;
        if (!goesOn) {
            if (held) message(time, kNoteOff, key, kReleaseVelocity);
            if (bends) {
                key = static_cast<int>(std::lround(GroupPitch(i, pitch)));
                if (std::abs(pitch - key) > kMidiBendRange) key = nearest;
            } else {
                key = nearest;
            }
        }
        if (const int b = BendOf(pitch - key); bends && b != bend) {
            message(time, kBend, b & 0x7F, b >> 7);
            bend = b;
        }
        if (!goesOn) message(time, kNoteOn, key, MidiVelocity(event.volume));
        held = true;
    }
    if (held) message(endTick * perTick, kNoteOff, key, kReleaseVelocity);
    return endTick * perTick;
}

// A part's channels into its track on one MIDI channel: its name, its instrument's, its program,
// the bend range where its first channel bends, then the notes of all its channels in time (at one
// tick the note-offs first, so that a key another channel strikes again stays down), `perTick`
// MIDI ticks to a player tick. Only the first channel bends: a MIDI channel has one pitch bend.
void PartTrack(const MmlScore& score, const ScorePart& part, int tempo, int64_t perTick, int midiChannel, Track& track) {
    const auto status = [midiChannel](int kind) { return kind | midiChannel; };
    track.meta(0, 0x03, part.name);
    if (!part.instrument.empty()) track.meta(0, 0x04, part.instrument);
    track.message(0, {status(kProgram), std::clamp(part.program, 0, 127)});
    std::vector<Timed> messages;
    int64_t end = 0;
    for (size_t k = 0; k < part.channels.size(); ++k) {
        if (part.channels[k] >= score.channels.size()) continue;
        const MmlChannel& channel = score.channels[part.channels[k]];
        const bool bends = k == 0 && std::any_of(channel.events.begin(), channel.events.end(),
                                                 [](const MmlEvent& e) { return e.detuned || e.tied; });
        if (bends) {
            // RPN 0 (pitch bend sensitivity): kMidiBendRange semitones, 0 cents; then no RPN selected.
            const int rpn[][2] = {{101, 0}, {100, 0}, {6, kMidiBendRange}, {38, 0}, {101, 127}, {100, 127}};
            for (const auto& [controller, value] : rpn) track.message(0, {status(kControl), controller, value});
        }
        end = std::max(end, ChannelMessages(channel, tempo, perTick, midiChannel, k == 0, messages));
    }
    // One channel's messages are in time already, a tick's note-off first.
    if (part.channels.size() > 1) {
        std::stable_sort(messages.begin(), messages.end(), [](const Timed& a, const Timed& b) {
            return a.tick != b.tick ? a.tick < b.tick : a.off && !b.off;
        });
    }
    for (const Timed& m : messages) track.message(m.tick, {m.bytes[0], m.bytes[1], m.bytes[2]});
    track.end(end);
}

}  // namespace

int MidiKey(int note) { return note - mml::kNoteA4 + kMidiKeyA4; }

int MidiVelocity(int volume) {
    const int steps = 15 - std::clamp(volume, 0, 15);
    return static_cast<int>(std::lround(127 * std::pow(10.0, -3.0 * steps / 40.0)));
}

int MidiProgram(SoundSource chip) {
    switch (chip) {
        case SoundSource::Fm: return 54;
        case SoundSource::Psg: return 80;
        case SoundSource::Scc: return 79;
    }
    return 0;
}

std::vector<uint8_t> EncodeMidi(const MmlScore& score, int tempo, PlaybackError& error) {
    // A track a channel, named by its letter and chip: "9 FM".
    std::vector<ScorePart> parts(score.channels.size());
    for (size_t i = 0; i < score.channels.size(); ++i) {
        const MmlChannel& channel = score.channels[i];
        parts[i].name = std::string(1, channel.letter) + " " + std::string(mml::SourceName(channel.chip));
        parts[i].program = MidiProgram(channel.chip);
        parts[i].channels = {i};
    }
    return EncodeMidi(score, tempo, parts, error);
}

std::vector<uint8_t> EncodeMidi(const MmlScore& score, int tempo, const std::vector<ScorePart>& parts,
                                PlaybackError& error) {
    tempo = std::clamp(tempo, mml::kLowestTempo, mml::kHighestTempo);
    // Within the hour every time fits a quantity: 216,000 player ticks × 320 MIDI ticks < 2^28.
    if ((error = CheckScoreLength(score, tempo))) return {};
    std::vector<uint8_t> out;
    Bytes bytes(out);
    bytes.text("MThd");
    bytes.number(6, 4);
    bytes.number(1, 2);  // format 1: tracks played together
    bytes.number(static_cast<uint32_t>(parts.size() + 1), 2);
    bytes.number(kMidiDivision, 2);

    int64_t songTicks = 0;
    for (const MmlChannel& channel : score.channels) songTicks = std::max(songTicks, TimelineTicks(channel, tempo));
    // A quarter note is kMidiDivision (3600) MIDI ticks and 3600 / tempo player ticks.
    const int64_t perTick = tempo;  // MIDI ticks a player tick
    const auto quarter = static_cast<uint32_t>(std::lround(60'000'000.0 / tempo));  // µs
    {
        Track conductor(bytes);
        conductor.meta(0, 0x51, {static_cast<char>(quarter >> 16), static_cast<char>(quarter >> 8 & 0xFF),
                                 static_cast<char>(quarter & 0xFF)});
        conductor.end(songTicks * perTick);
    }
    for (size_t i = 0; i < parts.size(); ++i) {
        Track track(bytes);
        const int midiChannel = static_cast<int>(std::min<size_t>(i < 9 ? i : i + 1, 15));  // past 10, the drums
        PartTrack(score, parts[i], tempo, perTick, midiChannel, track);
    }
    return out;
}

}  // namespace voxtrope::playback
