// The engine against a second, deliberately plain model of the conversion rules (file bytes and
// settings in, text out), on random files and settings. Any change that alters one output byte
// of a whole conversion shows up here.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "conversion.h"
#include "test_support.h"

namespace voxtrope {
namespace {

// Random tracks and settings go through the engine's RunConversion and through ModelText, and the
// two texts must match byte for byte. Params carries one round's settings to both sides. ModelText
// first turns each 16-byte record into a note, level and fine pitch, then walks the frames in
// order, carrying timing and the last written registers, volume and octave forward. Because of
// that carried state, one differing frame can change all the text after it.
struct Params {
    int tempo = 120;
    int measured = 120000;
    bool given = false;
    int volume = 100;
    int correction = 0;
    int source = 3;  // 1 PSG, 2 SCC, 3 FM
    bool detune = false;
};

// Little-endian: bytes 34 12 (hex) give 0x1234. The caller must keep at + 1 inside the vector.
int U16(const std::vector<uint8_t>& b, size_t at) { return b[at] | b[at + 1] << 8; }

std::string ModelText(std::vector<uint8_t> file, const Params& p) {
    const int frames = static_cast<int>(file.size() / 16);

    // Amplitudes scaled so that the loudest is 65535; register words unpacked.
    int max = 1;
    // Starting from 1 keeps the scaling below from dividing by zero when the whole track is
    // silent.
    for (int i = 0; i < frames; ++i) max = std::max(max, U16(file, i * 16 + 8));
    // The five spare cells let the last group of five read past the final frame. The register
    // vectors need none, since they are read for sounding frames only and the padding has level 0.
    std::vector<double> amplitude(frames + 5, 0.0), frequency(frames + 5, 0.0);
    std::vector<int> reg0(frames), reg2(frames), reg3(frames);
    for (int i = 0; i < frames; ++i) {
        amplitude[i] = static_cast<double>(static_cast<long long>(U16(file, i * 16 + 8)) * 65535 / max);
        frequency[i] = 2.0 * U16(file, i * 16 + 4);
        const int w = U16(file, i * 16);
        reg0[i] = (w & 15) + 32;
        reg2[i] = (w >> 4) & 63;
        reg3[i] = (w >> 10) & 31;
    }

    // One cell per frame; frames past the end stay silent.
    std::vector<int> note(frames + 5, 0), level(frames + 5, 0), pitch(frames + 5, 0);
    for (int i = 0; i < frames; ++i) {
        const double f = frequency[i];
        // Zero would break the logarithm and the division below. The level stays 0, so the frame
        // becomes a rest.
        if (f == 0) {
            note[i] = (p.detune && p.source != 3) ? 57 : 0;
            continue;
        }
        // Semitones above O0C: 440 Hz gives 105.3763 - 48.3763 = 57, which is octave 4, name 9
        // (A).
        const double n = std::log(f) / std::log(1.0594630943592953) - 48.376316;
        int l = static_cast<int>(p.volume * amplitude[i] / 100);
        if (n < 12) l = 0;
        // Avoids log(0). A 1 still ends as level 0 on each source: 1 / 4096 is 0, and 0 - 16 is
        // clamped.
        if (l == 0) l = 1;
        // SCC is linear, the others take two steps per doubling: 65535 gives 15 either way, while
        // 32767 gives 7 on SCC and 29 - 16 = 13 elsewhere.
        l = p.source == 2 ? l / 4096 : static_cast<int>(2 * std::log(static_cast<double>(l)) / std::log(2.0)) - 16;
        if (l > 15) l = 15;
        // Bit 16 marks an FM note as sounding, so FM can play V0 (level 16) while a level below
        // the range (0) is a rest.
        int flag = p.source == 3 ? 16 : 0;
        if (l < 0) l = 0, flag = 0;
        // Detuned FM truncates because the pitch holds the remaining fraction in 256ths; detuned
        // PSG and SCC always name A4 and put the whole distance into the pitch.
        note[i] = p.detune ? (p.source == 3 ? static_cast<int>(n) : 57) : static_cast<int>(n + 0.5);
        note[i] &= 0xFF;
        level[i] = l + flag;
        if (p.source == 3) {
            pitch[i] = static_cast<int>((n - static_cast<int>(n)) * 256) & 0xFF;
        } else {
            // Eighths of a period step away from A4: 220 Hz on PSG gives (508.458 - 254.229) * 8,
            // rounded to 2034.
            pitch[i] = static_cast<int16_t>(static_cast<int>((111860.78125 / f - 254.229 - (p.source - 1)) * 8 + 0.5));
        }
    }

    // Timing.
    const int perWhole = 14400 / p.tempo;
    const double perTick = perWhole / 192.0;
    const int deflen = static_cast<int>(96.0 / 60 * 120.0 / perWhole + 0.5);
    const double step = 1.0 - (p.tempo * 1000.0) / p.measured;
    double drift = 0.0;
    // The extra millionth settles exact ties without adding a tick, where rounding error could
    // otherwise tip them.
    double carry = p.correction * perTick + 0.500001;
    carry -= static_cast<int>(carry);
    int total = 0;

    const std::string letter = p.source == 1 ? "1" : p.source == 2 ? "4" : "9";
    const std::string header = p.source == 1 ? " L" : p.source == 2 ? " @00L" : " @15Q0L";
    const char* names[12] = {"C", "C+", "D", "D+", "E", "F", "F+", "G", "G+", "A", "A+", "B"};
    std::string text = letter + header + "%" + std::to_string(deflen) + "\r\n\r\n";
    int prevReg[3] = {255, 255, 255};
    int prevLevel = 0, prevOctave = 0;
    for (int g = 0; g < frames; g += 5) {
        text += letter + " ";
        int rest = 0;
        size_t restAt = 0;
        for (int f = g; f < g + 5; ++f) {
            drift += step;
            int span = 1;
            // Drift moves only if measured and nominal tempo differ: 120 against 121000 adds about
            // 0.0083 a frame, so roughly every 121st frame is dropped.
            if (drift > 1.0) drift -= 1.0, span -= p.given ? 1 : 0;
            if (drift < -1.0) drift += 1.0, span += p.given ? 1 : 0;
            if (span == 0) continue;
            int q = static_cast<int>(span * 192.0 / perWhole);
            for (int k = 0; k < 100; ++k) {
                // Adds ticks until they cover the frame. At tempo 120 a tick is 0.625 frames, so
                // with no correction the first five frames take 1, 2, 1, 2, 2 ticks: 8 in all,
                // exactly five frames.
                if (span > q * perTick + carry) q++;
                else break;
            }
            const double s = q * perTick + carry;
            carry = s - static_cast<int>(s);
            total += q;
            const bool sounding = p.source == 3 ? level[f] > 15 : level[f] != 0;
            if (!sounding) {
                // Neighbouring rests on one line merge by rewriting the last one: R%1 followed by
                // 2 ticks becomes R%3. A new line starts its own rest.
                if (rest > 0) text.resize(restAt);
                rest += q;
                restAt = text.size();
                text += "R%" + std::to_string(rest);
                continue;
            }
            const int regs[3] = {reg0[f], reg2[f], reg3[f]};
            const char* digits[3] = {"0", "2", "3"};
            // The initial 255 lies outside each register's range, so the first sounding note
            // writes all three.
            for (int k = 0; k < 3; ++k) {
                if (regs[k] != prevReg[k]) text += std::string("y") + digits[k] + "," + std::to_string(regs[k]);
                prevReg[k] = regs[k];
            }
            if (level[f] != prevLevel) text += "V" + std::to_string(level[f] & 15), prevLevel = level[f];
            if (p.detune) text += "@\\" + std::to_string(pitch[f]);
            // 107 is O8B, the highest note written.
            const int m = std::min(note[f], 107);
            if (m / 12 != prevOctave) text += "O" + std::to_string(m / 12), prevOctave = m / 12;
            text += names[m % 12];
            if (q != deflen) text += "%" + std::to_string(q);
            rest = 0;
        }
        text += "\r\n";
    }
    return text + "  ;TOTAL R%" + std::to_string(total) + "\r\n";
}

// A random track with the runs, silences and repeats real tracks have.
std::vector<uint8_t> RandomTrack(std::mt19937& random, int frames) {
    std::vector<test::FrameSpec> specs;
    const int loudest = std::uniform_int_distribution<int>(0, 65535)(random);
    test::FrameSpec current{};
    for (int i = 0; i < frames; ++i) {
        // Of ten values, 0-3 renew everything, 4-6 only the amplitude, and 7-9 repeat the frame.
        const int change = std::uniform_int_distribution<int>(0, 9)(random);
        if (change < 4 || i == 0) {
            current.registerWord = static_cast<uint16_t>(random());
            const int kind = std::uniform_int_distribution<int>(0, 9)(random);
            current.frequencyWord = kind == 0 ? 0 : kind == 1 ? static_cast<uint16_t>(random())
                                                              : static_cast<uint16_t>(std::uniform_int_distribution<int>(10, 2200)(random));
        }
        if (change < 7 || i == 0) current.amplitude = static_cast<uint16_t>(std::uniform_int_distribution<int>(0, loudest)(random));
        specs.push_back(current);
    }
    std::vector<uint8_t> bytes = test::Records(specs);
    bytes.resize(bytes.size() + std::uniform_int_distribution<int>(0, 15)(random), 0x5A);  // a partial record
    return bytes;
}

Params RandomParams(std::mt19937& random) {
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    Params p;
    p.tempo = pick(75, 320);
    p.given = pick(0, 2) == 0;
    // Without a given tempo the two agree exactly, so the model's drift stays zero.
    p.measured = p.given ? p.tempo * 1000 + pick(-5000, 5000) : p.tempo * 1000;
    p.volume = pick(20, 200);
    p.correction = pick(0, 191);
    p.source = pick(1, 3);
    p.detune = pick(0, 1) == 1;
    return p;
}

TEST(ReferenceModel, RandomFilesAndSettingsGiveTheSameText) {
    test::TempFolder folder;
    auto workspace = test::NewWorkspace();
    // Shared by all rounds, like the workspace, so state leaking from one conversion into the next
    // would show as a mismatch.
    RememberedSettings remembered;
    std::mt19937 random(20261216);
    const std::string path = folder.file("track.bin");
    for (int round = 0; round < 300; ++round) {
        // Six of the 300 rounds run 18000 frames, five minutes at 60 frames a second, where small
        // timing errors have room to add up.
        const int frames = round % 50 == 0 ? 18000 : std::uniform_int_distribution<int>(1, 1500)(random);
        const std::vector<uint8_t> file = RandomTrack(random, frames);
        const Params p = RandomParams(random);
        test::WriteBytes(path, file);

        ConversionSettings settings;
        settings.inputPath = path;
        settings.tempo = p.tempo;
        settings.measuredTempo = p.measured;
        settings.measuredTempoGiven = p.given;
        settings.volumePercent = p.volume;
        settings.startCorrection = p.correction;
        settings.soundSource = static_cast<SoundSource>(p.source);
        settings.detune = p.detune;
        settings.frameUnit = 60;
        ASSERT_EQ(ValidateSettings(settings, remembered), "");
        ASSERT_EQ(RunConversion(settings, remembered, *workspace), "");
        ASSERT_EQ(test::ReadText(folder.file("track.txt")), ModelText(file, p))
            << "round " << round << ": " << frames << " frames, tempo " << p.tempo << "/" << p.measured
            << (p.given ? " (given)" : "") << " volume " << p.volume << " correction " << p.correction << " source "
            << p.source << (p.detune ? " detune" : "");
    }
}

}  // namespace
}  // namespace voxtrope
