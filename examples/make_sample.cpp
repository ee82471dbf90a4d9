// Writes the sample frame file: a short melody with a vibrato, a crescendo, a few rests and a
// change of timbre halfway, 60 frames a second.
//   make_sample OUTPUT.bin
#include <cmath>
#include <numbers>
#include <cstdint>
#include <cstdio>
#include <vector>

namespace {

struct Note {
    int semitone;  // 57 = A at 440 Hz; -1 for a rest
    int frames;
};

// Twinkle-like phrase in C major, with rests between the phrases.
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

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sample OUTPUT.bin\n");
        return 2;
    }
    std::vector<uint8_t> bytes;
    int frame = 0;
    const int total = [] {
        int sum = 0;
        for (const Note& note : kMelody) sum += note.frames;
        return sum;
    }();
    int index = 0;
    for (const Note& note : kMelody) {
        // Timbre: bits 0-3, 4-9 and 10-14 of the register word; the second half sounds brighter.
        const unsigned registerWord = index < 16 ? (5u | 10u << 4 | 3u << 10) : (6u | 12u << 4 | 3u << 10);
        for (int i = 0; i < note.frames; ++i, ++frame) {
            unsigned frequencyWord = 0;
            unsigned amplitude = 0;
            if (note.semitone >= 0 && i < note.frames - 3) {  // a short gap ends every note
                const double hertz = 440.0 * std::pow(2.0, (note.semitone - 57) / 12.0);
                // A vibrato of a fifth of a semitone at 6 Hz sets in after a third of a second.
                const double vibrato = i < 20 ? 0.0 : 0.2 * std::sin(2.0 * std::numbers::pi * 6.0 * (i - 20) / 60.0);
                frequencyWord = static_cast<unsigned>(hertz * std::pow(2.0, vibrato / 12.0) / 2.0 + 0.5);
                // A crescendo over the whole melody, and a decay within each note.
                const double swell = 0.3 + 0.7 * frame / total;
                const double decay = 1.0 - 0.4 * i / note.frames;
                amplitude = static_cast<unsigned>(20000.0 * swell * decay);
            }
            Put16(bytes, registerWord);
            Put16(bytes, 0);
            Put16(bytes, frequencyWord);
            Put16(bytes, 0);
            Put16(bytes, amplitude);
            Put16(bytes, 0);
            Put16(bytes, 0);
            Put16(bytes, 0);
        }
        ++index;
    }
    std::FILE* file = std::fopen(argv[1], "wb");
    if (file == nullptr || std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size() || std::fclose(file) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
