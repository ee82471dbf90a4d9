// Fuzz harness: arbitrary bytes as a speech file. Bytes are refused with one of the reader's faults,
// or give frames that encode back to the same bytes; those frames become the SCC speech text (a
// wave a frame on one or two channels, or a bank, chosen by the last byte), whose waves and cells stay in their ranges and
// which the MML reader reads back with one SCC channel a tick a frame.
#include <string>
#include <vector>

#include "fuzz_input.h"
#include "mml_reader.h"
#include "speech_file.h"
#include "speech_text.h"
#include "speech_waves.h"

using voxtrope::fuzz::Require;
using namespace voxtrope;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<speech::SpeechFrame> frames;
    const speech::SpeechFileFault fault = speech::DecodeSpeechFile(data, size, frames);
    if (fault != speech::SpeechFileFault::None) {
        Require(fault <= speech::kLastSpeechFileFault && frames.empty());
        return 0;
    }
    Require(!frames.empty() && frames.size() <= kMaxFrames);
    Require(speech::EncodeSpeechFile(frames) == std::vector<uint8_t>(data, data + size));

    constexpr int kBanks[] = {0, 32, 64, 128};
    const int bank = kBanks[data[size - 1] % 4];
    const int channels = bank == 0 && data[size - 1] % 8 >= 4 ? 2 : 1;
    const SpeechScore score = BuildSpeech(frames, bank, channels);
    Require(score.cells.size() == frames.size());
    Require(bank == 0 || score.waves.size() <= static_cast<size_t>(bank));
    for (const SpeechCell& cell : score.cells) {
        Require(cell.wave >= -1 && cell.wave < static_cast<int>(score.waves.size()));
        Require(cell.wave < 0 || (cell.volume >= 1 && cell.volume <= 15));
        Require(cell.upperWave >= -1 && cell.upperWave < static_cast<int>(score.waves.size()));
        // The second channel: the upper harmonics beside a wave (two channels), or an s's buzz alone.
        Require(cell.upperWave < 0 || (cell.upperVolume >= 1 && cell.upperVolume <= 15));
        Require(cell.upperWave < 0 || bank == 0);
        Require(cell.upperWave < 0 || cell.wave < 0 || channels == 2);
        Require(cell.noisePeriod >= 0 && cell.noisePeriod <= 31 && cell.noiseVolume >= 0 && cell.noiseVolume <= 15);
    }

    const std::string text = WriteSpeechText(score);
    playback::MmlScore read;
    Require(!playback::ReadMml(text, read));
    Require(!read.channels.empty());
    return 0;
}
