// The speech file: what is written reads back field for field, and bytes that are no speech file
// of this version are refused with the fault that says why.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "speech_file.h"

namespace voxtrope::speech {
namespace {

// Two frames: a voiced one with falling harmonics, an unvoiced one with noise.
std::vector<SpeechFrame> TwoFrames() {
    SpeechFrame voiced;
    voiced.pitch = 1600;  // 100 Hz
    voiced.loudness = 1200;
    for (int k = 0; k < kHarmonics; ++k) voiced.harmonics[k] = static_cast<uint16_t>(600 * k + 7);
    SpeechFrame unvoiced;
    unvoiced.loudness = 3000;
    unvoiced.noise = 3100;
    unvoiced.noiseCentre = 5400;
    for (uint16_t& level : unvoiced.harmonics) level = kSilentLevel;
    return {voiced, unvoiced};
}

TEST(SpeechFile, WrittenFramesReadBack) {
    const std::vector<SpeechFrame> frames = TwoFrames();
    const std::vector<uint8_t> bytes = EncodeSpeechFile(frames);
    ASSERT_EQ(bytes.size(), 16u + 2 * 68);
    // The header as documented: magic, version 1, 16, 30, 68, two frames; the first f0 at 16.
    const uint8_t header[16] = {'V', 'X', 'S', 'P', 1, 0, 16, 0, 30, 0, 68, 0, 2, 0, 0, 0};
    EXPECT_EQ(std::memcmp(bytes.data(), header, 16), 0);
    EXPECT_EQ(bytes[16] | bytes[17] << 8, 1600);
    EXPECT_EQ(bytes[16 + 8 + 2] | bytes[16 + 8 + 3] << 8, 607);  // harmonic 2
    std::vector<SpeechFrame> read;
    ASSERT_EQ(DecodeSpeechFile(bytes.data(), bytes.size(), read), SpeechFileFault::None);
    EXPECT_EQ(read, frames);
}

TEST(SpeechFile, LevelCodesAreHundredthsOfADecibel) {
    EXPECT_EQ(LevelCode(1.0), 0);
    EXPECT_EQ(LevelCode(0.1), 2000);
    EXPECT_EQ(LevelCode(std::sqrt(0.5)), 301);  // a full-scale sine's RMS
    EXPECT_EQ(LevelCode(0.0), kSilentLevel);
    EXPECT_EQ(LevelCode(2.0), 0);               // above full scale: full scale
    EXPECT_EQ(LevelCode(1e-40), kSilentLevel - 1);  // the quietest level kept
    EXPECT_EQ(LevelOf(kSilentLevel), 0.0);
    EXPECT_NEAR(LevelOf(2000), 0.1, 1e-12);
}

TEST(SpeechFile, WhatIsNoSpeechFileOfThisVersionIsRefused) {
    const std::vector<uint8_t> good = EncodeSpeechFile(TwoFrames());
    struct Case {
        const char* what;
        size_t at;       // byte changed …
        uint8_t value;   // … to this
        int64_t resize;  // then the length changed by this many bytes
        SpeechFileFault fault;
    } cases[] = {
        {"another magic", 0, 'v', 0, SpeechFileFault::NotSpeechFile},
        {"shorter than the header", 0, 'V', -(16 + 2 * 68) + 15, SpeechFileFault::NotSpeechFile},
        {"version 2", 4, 2, 0, SpeechFileFault::OtherVersion},
        {"version 0", 4, 0, 0, SpeechFileFault::OtherVersion},
        {"another header length", 6, 20, 0, SpeechFileFault::OtherLayout},
        {"29 harmonics", 8, 29, 0, SpeechFileFault::OtherLayout},
        {"another record length", 10, 70, 0, SpeechFileFault::OtherLayout},
        {"no frames", 12, 0, 0, SpeechFileFault::FrameCount},
        {"18001 frames", 14, 0x01, 0, SpeechFileFault::FrameCount},  // 2 + 65536
        {"a byte short", 0, 'V', -1, SpeechFileFault::LengthMismatch},
        {"a byte over", 0, 'V', 1, SpeechFileFault::LengthMismatch},
        {"three frames said", 12, 3, 0, SpeechFileFault::LengthMismatch},
        {"f0 of 4000.0625 Hz", 17, 0xFA, 0, SpeechFileFault::PitchOutside},  // 1600 = 0x0640 → 0xFA40 = 64064
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bytes = good;
        bytes[c.at] = c.value;
        bytes.resize(static_cast<size_t>(static_cast<int64_t>(bytes.size()) + c.resize));
        std::vector<SpeechFrame> read(1);
        EXPECT_EQ(DecodeSpeechFile(bytes.data(), bytes.size(), read), c.fault) << c.what;
        EXPECT_TRUE(read.empty()) << c.what;
    }
}

TEST(SpeechFile, SitsBesideTheFrameFile) {
    EXPECT_EQ(SpeechFilePath("take.bin"), "take.speech");
    EXPECT_EQ(SpeechFilePath("songs.d/take"), "songs.d/take.speech");
    EXPECT_EQ(SpeechFilePath("/a/.bin"), "/a/.bin.speech");
}

}  // namespace
}  // namespace voxtrope::speech
