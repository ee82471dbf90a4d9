// Fuzz harness: arbitrary text through the MML reader. A text is refused with a message that names
// its line, or read into channels whose events follow each other without gaps and add up to their
// totals.
#include <string>

#include "fuzz_input.h"
#include "mml_reader.h"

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
    return 0;
}
