// Fuzz harness: arbitrary text through the MML reader. A text is refused with a message that names
// its line, or read into channels whose events follow each other without gaps and add up to their
// totals. A text read and short enough is then drawn as a piano roll over the input's own bytes
// taken as frame records: the roll keeps its shapes in order and the SVG is whole.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mml_reader.h"
#include "piano_roll.h"
#include "score_file.h"

using voxtrope::fuzz::Require;
using namespace voxtrope::playback;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    MmlScore score;
    const std::string message = ReadMml(text, score);
    if (!message.empty()) {
        Require(message.rfind("line ", 0) == 0);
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
    if (!CheckScoreLength(score, tempo).empty()) return 0;
    if (ScoreSeconds(score, tempo) > 120) return 0;  // keeps each run short; the drawing is the same
    const std::vector<uint8_t> frames(data, data + size);
    const PianoRoll roll = BuildPianoRoll(score, tempo, &frames);
    Require(roll.lowest <= roll.highest && roll.frames.size() == size / 16);
    for (size_t n = 0; n < roll.notes.size(); ++n) {
        Require(roll.notes[n].start < roll.notes[n].end && roll.notes[n].end <= roll.seconds + 1e-9);
        Require(n == 0 || roll.notes[n - 1].end <= roll.notes[n].start);
        Require(roll.notes[n].pitch >= roll.lowest && roll.notes[n].pitch <= roll.highest);
    }
    for (const RollFrame& frame : roll.frames) Require(frame.amplitude >= 0 && frame.amplitude <= 1);
    const std::string svg = PianoRollSvg(roll);
    Require(svg.rfind("<svg ", 0) == 0 && svg.size() >= 7 && svg.compare(svg.size() - 7, 7, "</svg>\n") == 0);
    return 0;
}
