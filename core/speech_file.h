// The speech file (".speech", beside the frame file): what a voice says in each 1/60 s frame, the
// one definition the analyser writes and the speech converter reads. Little-endian throughout: a
// 16-byte header, then one 68-byte record a frame, the same frames as the frame file's.
//
//   header: 0-3 "VXSP", 4-5 version (1), 6-7 header bytes (16), 8-9 harmonics a record (30),
//           10-11 record bytes (68), 12-15 frames (1-18000)
//   record: 0-1 f0 in 1/16 Hz (0: unvoiced; at most 64000, 4000 Hz), 2-3 the frame's loudness,
//           4-5 its noise level: the RMS from 1 kHz (unvoiced frames) or from harmonic 30.5 (voiced
//           frames; kSilentLevel where that is above 10 kHz) to 11 kHz, 6-7 the noise's centre in Hz
//           (its power-weighted mean frequency in that band; 0 with no noise), 8-67 harmonics 1-30
//           of f0 (kSilentLevel beyond half the rate and in unvoiced frames)
//
// Levels are attenuations in 1/100 dB below full scale: the loudness and the noise are RMS values
// against 1 (a full-scale sine's loudness is 301), a harmonic's the amplitude of its sine against 1.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "frame_record.h"

namespace voxtrope::speech {

inline constexpr char kMagic[4] = {'V', 'X', 'S', 'P'};
inline constexpr uint16_t kVersion = 1;
inline constexpr int kHarmonics = 30;
inline constexpr size_t kHeaderBytes = 16;
inline constexpr size_t kRecordBytes = 8 + 2 * kHarmonics;
inline constexpr uint16_t kHighestPitch = 64000;  // 1/16 Hz: 4000 Hz, the analyser's top
inline constexpr uint16_t kSilentLevel = 65535;   // nothing there
// The longest file read: every frame of the longest frame file.
inline constexpr uint64_t kLongestSpeechFile = kHeaderBytes + uint64_t{kMaxFrames} * kRecordBytes;

struct SpeechFrame {
    uint16_t pitch = 0;                    // f0 in 1/16 Hz, 0 where unvoiced; ≤ kHighestPitch
    uint16_t loudness = kSilentLevel;      // 1/100 dB below full scale, the frame's RMS
    uint16_t noise = kSilentLevel;         // 1/100 dB below full scale, RMS of the band above (header)
    uint16_t noiseCentre = 0;              // Hz, 0 with no noise
    uint16_t harmonics[kHarmonics] = {};   // 1/100 dB below full scale, harmonic k + 1 of f0

    bool voiced() const { return pitch != 0; }
    bool operator==(const SpeechFrame&) const = default;
};

// Why bytes are no speech file this program reads.
enum class SpeechFileFault : uint8_t {
    None,
    NotSpeechFile,    // shorter than its header, or another magic
    OtherVersion,     // a version this program does not read
    OtherLayout,      // header, record or harmonic counts other than this version's
    FrameCount,       // no frames, or more than 18000
    LengthMismatch,   // the length is not the header and its frames' records
    PitchOutside,     // a record's f0 above 4000 Hz
};
inline constexpr SpeechFileFault kLastSpeechFileFault = SpeechFileFault::PitchOutside;  // keep last

// A level code (1/100 dB below full scale) for a linear level (1 is full scale); 0 and below
// give kSilentLevel, a level above full scale 0, any other level at most kSilentLevel − 1.
uint16_t LevelCode(double level);
// The linear level of a code; kSilentLevel gives 0.
double LevelOf(uint16_t code);

// The file's bytes for 1-18000 frames.
std::vector<uint8_t> EncodeSpeechFile(const std::vector<SpeechFrame>& frames);

// Reads `size` bytes into `frames`, or says why they are refused (frames left empty).
SpeechFileFault DecodeSpeechFile(const uint8_t* bytes, size_t size, std::vector<SpeechFrame>& frames);

// The speech file beside a frame file: its extension replaced by ".speech" ("voice.bin" gives
// "voice.speech"); a name without one gains ".speech".
std::string SpeechFilePath(const std::string& frameFile);

}  // namespace voxtrope::speech
