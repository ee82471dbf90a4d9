// Speed of the renderer: a 5-minute text (18000 frames of a changing melody, converted by the
// engine) played through each chip's model at 44.1 kHz on one thread, and its VGM encoding.
// Prints a Markdown table for docs/playback.md. Figures, not assertions.
#include <chrono>
#include <cstdio>
#include <string>

#include "conversion.h"
#include "mml_reader.h"
#include "renderer.h"
#include "test_support.h"
#include "vgm_writer.h"

// Writes one synthetic frame file, then for each of the three chips converts it to text, parses
// that text into a score, and times rendering and VGM encoding separately. The workspace and
// temporary folder are shared by the passes, which run one after another. A failed conversion or
// parse ends the run with status 1, leaving the table cut short.
int main() {
    using namespace voxtrope;
    const test::TempFolder folder;
    std::vector<test::FrameSpec> frames;
    for (int i = 0; i < 18000; ++i) {
        // Blocks of 40 frames, every sixth one silent: frames 200 to 239 give 5 and get a zero
        // below.
        const bool sounding = (i / 40) % 6 != 5;
        // The last value peaks at 20000 + 49 * 800 = 59200, so it fits 16 bits without wrapping.
        frames.push_back({static_cast<uint16_t>(0x0C12 + (i / 300) % 7 * 16), static_cast<uint16_t>(sounding ? 110 + (i / 20) % 24 * 9 : 0),
                          static_cast<uint16_t>(20000 + (i % 50) * 800)});
    }
    test::WriteBytes(folder.file("song.bin"), test::Records(frames));
    auto workspace = test::NewWorkspace();
    std::printf("| 300 s text (18000 frames) | render seconds | × real time | VGM seconds |\n|---|---|---|---|\n");
    for (SoundSource source : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        if (!test::ConvertFrameFile(folder.file("song.bin"), source, source != SoundSource::Fm, "120", *workspace).empty()) {
            return 1;
        }
        playback::MmlScore score;
        if (playback::ReadMml(test::ReadText(folder.file("song.txt")), score)) return 1;
        // The clock starts after conversion and parsing, so neither counts as render time.
        auto start = std::chrono::steady_clock::now();
        const std::vector<float> samples = playback::RenderScore(score, 120, 44100);
        const double render = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        start = std::chrono::steady_clock::now();
        playback::PlaybackError error;
        const std::vector<uint8_t> vgm = playback::EncodeVgm(score, 120, error);
        const double encode = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        // Taken from the samples produced, not the nominal 300 s, so the real-time factor reflects
        // the actual output length.
        const double seconds = static_cast<double>(samples.size()) / 44100;
        const char* name = source == SoundSource::Fm ? "FM (YM2413)" : source == SoundSource::Psg ? "PSG (AY-3-8910), detune" : "SCC, detune";
        std::printf("| %s | %.3f | %.0f | %.4f |\n", name, render, seconds / render, encode);
    }
    return 0;
}
