#include "sample_track.h"

#include <cmath>
#include <numbers>

namespace voxtrope::examples {
namespace {

struct Note {
    int semitone;  // 57 = A at 440 Hz; -1 for a rest
    int frames;
};

// A twinkle-like phrase in C major, with rests between the phrases.
constexpr Note kMelody[] = {
    {60, 30}, {60, 30}, {67, 30}, {67, 30}, {69, 30}, {69, 30}, {67, 50}, {-1, 10},
    {65, 30}, {65, 30}, {64, 30}, {64, 30}, {62, 30}, {62, 30}, {60, 50}, {-1, 20},
    {67, 30}, {67, 30}, {65, 30}, {65, 30}, {64, 30}, {64, 30}, {62, 50}, {-1, 10},
    {72, 40}, {71, 20}, {69, 40}, {67, 20}, {65, 30}, {64, 30}, {62, 30}, {60, 90},
};

void Put16(std::vector<uint8_t>& out, unsigned value) {
    out.push_back(static_cast<uint8_t>(value & 0xFF));
    out.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
}

}  // namespace

int SampleMelodyFrames() {
    int sum = 0;
    for (const Note& note : kMelody) sum += note.frames;
    return sum;
}

std::vector<uint8_t> SampleTrack(int frames) {
    const int total = SampleMelodyFrames();
    std::vector<uint8_t> bytes;
    bytes.reserve(static_cast<size_t>(frames) * 16);
    int frame = 0;
    while (frame < frames) {
        int index = 0;
        int melodyFrame = 0;
        for (const Note& note : kMelody) {
            // Timbre: bits 0-3, 4-9 and 10-14 of the register word; the second half sounds brighter.
            const unsigned registerWord = index < 16 ? (5u | 10u << 4 | 3u << 10) : (6u | 12u << 4 | 3u << 10);
            for (int i = 0; i < note.frames && frame < frames; ++i, ++frame, ++melodyFrame) {
                unsigned frequencyWord = 0;
                unsigned amplitude = 0;
                if (note.semitone >= 0 && i < note.frames - 3) {  // a short gap ends every note
                    const double hertz = 440.0 * std::pow(2.0, (note.semitone - 57) / 12.0);
                    // A vibrato of a fifth of a semitone at 6 Hz sets in after a third of a second.
                    const double vibrato =
                        i < 20 ? 0.0 : 0.2 * std::sin(2.0 * std::numbers::pi * 6.0 * (i - 20) / 60.0);
                    frequencyWord = static_cast<unsigned>(hertz * std::pow(2.0, vibrato / 12.0) / 2.0 + 0.5);
                    // A crescendo over the whole melody, and a decay within each note.
                    const double swell = 0.3 + 0.7 * melodyFrame / total;
                    const double decay = 1.0 - 0.4 * i / note.frames;
                    amplitude = static_cast<unsigned>(20000.0 * swell * decay);
                }
                for (unsigned word : {registerWord, 0u, frequencyWord, 0u, amplitude, 0u, 0u, 0u}) Put16(bytes, word);
            }
            ++index;
        }
    }
    return bytes;
}

}  // namespace voxtrope::examples
