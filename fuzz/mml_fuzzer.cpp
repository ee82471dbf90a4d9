// Fuzz harness: arbitrary text through the MML reader. A text is refused with an error that names
// its line (and a column within it), and whose words the text table has, or read into channels whose events follow each other without gaps and add up to their
// totals; read with a length limit, it is the same score or refused as too long. A text read and
// short enough becomes a MIDI file whose chunks cover it exactly, a track per channel and the
// tempo's, within its size bound; and is drawn as a piano roll over the input's own bytes taken as
// frame records: each channel keeps its notes in order, the rests lie between the notes, and the
// SVG is whole. Taken in parts (a song's takes, named from the text's own bytes), it makes a track a
// part and the tempo's, and a picture of a legend entry a part whose names add no markup.
#include <algorithm>
#include <string>
#include <vector>

#include "error_texts.h"
#include "fuzz_input.h"
#include "midi_writer.h"
#include "mml_reader.h"
#include "piano_roll.h"
#include "piano_roll_svg.h"
#include "score_file.h"

using voxtrope::fuzz::Require;
using namespace voxtrope::playback;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MmlScore score;
    const MmlError error = ReadMml(text, score);
    if (error) {
        Require(error.line >= 1 && error.column >= 0 && error.fault <= kLastMmlFault);
        Require(voxtrope::texts::ErrorText(error).rfind("line ", 0) == 0);
        return 0;
    }
    Require(!score.channels.empty());
    for (const MmlChannel& channel : score.channels) {
        Require(channel.defaultLength >= 1);
        int64_t position = 0;
        for (const MmlEvent& event : channel.events) {
            Require(event.start == position && event.ticks >= 1);
            Require(event.rest || (event.note >= 0 && event.note <= 107 && event.volume >= 0 && event.volume <= 15));
            position += event.ticks;
        }
        Require(position == channel.totalTicks);
    }

    const int tempo = 75 + data[0] % 246;
    MmlScore limited;
    const MmlError limitedError = ReadMml(text, limited, LongestScoreTicks(tempo));
    const bool tooLong = limitedError.fault == MmlFault::ChannelTooLong;
    Require(tooLong == static_cast<bool>(CheckScoreLength(score, tempo)));
    Require(tooLong ? limited.channels.empty()
                    : !limitedError && limited.channels.size() == score.channels.size());
    if (tooLong) return 0;
    PlaybackError midiError;
    const std::vector<uint8_t> midi = EncodeMidi(score, tempo, midiError);
    Require(!midiError && midi.size() >= 14 && std::equal(midi.begin(), midi.begin() + 4, "MThd"));
    Require((midi[10] << 8 | midi[11]) == static_cast<int>(score.channels.size() + 1));
    size_t events = 0;
    for (const MmlChannel& channel : score.channels) events += channel.events.size();
    // The track chunks, each ending with End of Track, that cover the file exactly.
    const auto chunksOf = [](const std::vector<uint8_t>& file) {
        size_t chunks = 0, at = 14;
        while (file.size() - at >= 8 && std::equal(file.begin() + static_cast<std::ptrdiff_t>(at),
                                                   file.begin() + static_cast<std::ptrdiff_t>(at) + 4, "MTrk")) {
            size_t length = 0;
            for (size_t k = 4; k < 8; ++k) length = length << 8 | file[at + k];
            Require(length >= 4 && file.size() - at - 8 >= length);
            at += 8 + length;
            Require(file[at - 3] == 0xFF && file[at - 2] == 0x2F && file[at - 1] == 0x00);  // End of Track
            ++chunks;
        }
        Require(at == file.size());
        return chunks;
    };
    Require(chunksOf(midi) == score.channels.size() + 1);
    Require(midi.size() <= 15 * events + 60 * (score.channels.size() + 1));
    // The same score in parts, as a song's takes: channels two at a time, named from the text's own
    // bytes (markup and control characters too), a track a part and the tempo's.
    std::vector<ScorePart> parts;
    size_t words = 0;
    for (size_t c = 0; c < score.channels.size(); c += 2) {
        ScorePart part;
        part.name = text.substr(c % size, 8);
        part.instrument = text.substr(0, c % 5);
        part.program = data[c % size];
        part.colour = c;
        part.channels = {c};
        if (c + 1 < score.channels.size()) part.channels.push_back(c + 1);
        words += part.name.size() + part.instrument.size();
        parts.push_back(part);
    }
    const std::vector<uint8_t> parted = EncodeMidi(score, tempo, parts, midiError);
    Require(!midiError && (parted[10] << 8 | parted[11]) == static_cast<int>(parts.size() + 1));
    Require(chunksOf(parted) == parts.size() + 1);
    Require(parted.size() <= 15 * events + 60 * (parts.size() + 1) + words);
    if (ScoreSeconds(score, tempo) > 120) return 0;  // keeps each run short; the drawing is the same
    const std::vector<uint8_t> frames(data, data + size);
    const PianoRoll roll = BuildPianoRoll(score, tempo, &frames);
    Require(roll.lowest <= roll.highest && roll.frames.size() == size / 16);
    Require(roll.channels.size() == score.channels.size());
    for (const RollChannel& channel : roll.channels) {
        for (size_t n = channel.firstNote; n < channel.endNote; ++n) {
            Require(roll.notes[n].start < roll.notes[n].end && roll.notes[n].end <= roll.seconds + 1e-9);
            Require(n == channel.firstNote || roll.notes[n - 1].end <= roll.notes[n].start);
            Require(roll.notes[n].pitch >= roll.lowest && roll.notes[n].pitch <= roll.highest);
        }
    }
    Require(roll.restStarts.size() == roll.restEnds.size());
    for (size_t r = 0; r < roll.restStarts.size(); ++r) {
        Require(roll.restStarts[r] < roll.restEnds[r] && roll.restEnds[r] <= roll.seconds + 1e-9);
        Require(r == 0 || roll.restEnds[r - 1] < roll.restStarts[r]);
    }
    for (const RollFrame& frame : roll.frames) Require(frame.amplitude >= 0 && frame.amplitude <= 1);
    const std::string svg = PianoRollSvg(roll);
    Require(svg.rfind("<svg ", 0) == 0 && svg.size() >= 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0);
    // Drawn in parts, each part's name in the legend as text of its own.
    PianoRoll inParts = roll;
    inParts.parts = parts;
    const std::string partedSvg = PianoRollSvg(inParts);
    Require(partedSvg.size() >= 7 && partedSvg.compare(partedSvg.size() - 7, 7, "</svg>\n") == 0);
    // Each part draws two paths (notes, volumes) and a legend entry of three tags (its square, its
    // name's text opened and closed), where each channel drew two paths and, of several, an entry.
    const auto tagsOf = [](const std::string& picture) { return std::count(picture.begin(), picture.end(), '<'); };
    const auto channels = static_cast<std::ptrdiff_t>(roll.channels.size());
    const auto partCount = static_cast<std::ptrdiff_t>(parts.size());
    Require(tagsOf(partedSvg) == tagsOf(svg) - 2 * channels - (channels > 1 ? 3 * channels : 0) + 5 * partCount);
    size_t entries = 0;
    for (size_t at = partedSvg.find("class=\"legend\""); at != std::string::npos; at = partedSvg.find("class=\"legend\"", at + 1)) {
        ++entries;
    }
    Require(entries == parts.size());
    return 0;
}
