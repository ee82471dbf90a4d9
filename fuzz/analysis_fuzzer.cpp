// Fuzz harness: arbitrary sample data through the preparation (checks, mix, section, resampling)
// and the whole analysis, with fuzzer-chosen rate, channels, section, pitch range and timbre mode.
// Checks the frame count, the pitch range, the words and the encoded file.
#include <cmath>
#include <cstring>
#include <vector>

#include "audio_input.h"
#include "frame_analysis.h"
#include "fuzz_input.h"
#include "timbre_table.h"

using voxtrope::fuzz::FuzzInput;
using voxtrope::fuzz::Require;
using namespace voxtrope::analyser;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const TimbreTable table = BuildTimbreTable();
    FuzzInput input(data, size);
    constexpr int kRates[] = {8000, 11025, 16000, 22050, 44100, 48000, 96000, 192000, 7999, 192001};
    const int rate = kRates[input.byte() % 10];
    const int channels = 1 + input.byte() % 4;
    const uint8_t flags = input.byte();
    Section section;
    section.from = input.byte() / 100.0;
    section.to = (flags & 1) ? -1.0 : input.byte() / 50.0;
    AnalysisOptions options;
    options.pitch.low = 20 + input.word() % 1000;
    options.pitch.high = std::min(4000.0, options.pitch.low + 1 + input.word() % 3000);
    options.fitTimbre = (flags & 2) != 0;
    options.fixedWord = input.word();

    // The rest as 16-bit samples, or as raw 32-bit floats (NaN and infinities included).
    std::vector<float> samples;
    if (flags & 4) {
        samples.resize(input.restSize() / 4);
        std::memcpy(samples.data(), input.rest(), samples.size() * 4);
    } else {
        for (size_t i = 0; i + 1 < input.restSize(); i += 2) {
            const auto value = static_cast<int16_t>(input.rest()[i] | input.rest()[i + 1] << 8);
            samples.push_back(value / 32768.0f);
        }
    }
    const int64_t frames = static_cast<int64_t>(samples.size()) / channels;

    Recording recording;
    if (PrepareRecording(samples.data(), frames, channels, rate, section, recording)) {
        Require(recording.frameCount == 0);
        return 0;
    }
    Require(recording.frameCount >= 1 && recording.frameCount <= voxtrope::kMaxFrames);
    for (float x : recording.samples) Require(std::isfinite(x));

    FrameTrack track;
    Require(!AnalyseRecording(recording, options, &table, track));
    Require(static_cast<int>(track.f0.size()) == recording.frameCount);
    Require(track.words.size() == track.f0.size() && track.rms.size() == track.f0.size());
    int voiced = 0;
    for (double f0 : track.f0) {
        if (f0 == 0) continue;
        ++voiced;
        // Within the range, give or take the half bin and the alignment to the frame's time.
        Require(f0 >= options.pitch.low * 0.5 && f0 <= options.pitch.high * 2.0);
    }
    Require(voiced == track.voicedFrames);
    for (uint16_t word : track.words) Require(word <= 0x7FFF);
    const std::vector<uint8_t> bytes = EncodeFrameFile(track);
    Require(bytes.size() == track.f0.size() * 16);
    return 0;
}
