// What the renderer plays, measured on the samples: the length of a text at its tempo, the pitch
// of held notes on each chip, silent rests, each chip's volume law, the FM voice's harmonics
// against the two-operator formula, and the WAV encoding.
#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <string>

#include "chip_clocks.h"
#include "chip_levels.h"
#include "chip_model.h"
#include "error_printing.h"
#include "fm_voice.h"
#include "mml_reader.h"
#include "renderer.h"
#include "signal_measures.h"
#include "timeline.h"
#include "wav_writer.h"

namespace voxtrope::playback {
namespace {

constexpr int kRate = 44100;

std::vector<float> Render(const std::string& text, int tempo = 120) {
    MmlScore score;
    EXPECT_EQ(texts::ErrorText(ReadMml(text, score)), "") << text;
    return RenderScore(score, tempo, kRate);
}

// The header of a channel of the chip, and its letter.
std::string Header(SoundSource chip) {
    return chip == SoundSource::Fm ? "9 @15Q0L%2\n\n9 " : chip == SoundSource::Psg ? "1 L%2\n\n1 " : "4 @00L%2\n\n4 ";
}

double MeasuredFrequency(const std::vector<float>& samples, size_t from, size_t to) {
    return test::ZeroCrossingFrequency(samples, static_cast<int64_t>(from), static_cast<int64_t>(to), kRate);
}

double Rms(const std::vector<float>& samples, size_t from, size_t to) {
    return test::Rms(samples, static_cast<int64_t>(from), static_cast<int64_t>(to));
}

double Db(double ratio) { return 20 * std::log10(ratio); }

TEST(Renderer, LengthIsTheTotalAtTheTempoWithinOnePlayerTick) {
    for (int tempo : {75, 120, 137, 320}) {
        for (int total : {1, 192, 1000, 4999}) {
            const std::string text = "9 @15Q0L%2\n\n9 R%" + std::to_string(total) + "\n  ;TOTAL R%" + std::to_string(total) + "\n";
            const double seconds = static_cast<double>(Render(text, tempo).size()) / kRate;
            const double expected = total * 60.0 / (48.0 * tempo);
            EXPECT_NEAR(seconds, expected, 1.0 / 60) << tempo << " " << total;
        }
    }
}

TEST(Renderer, HeldNotesSoundAtTheirFrequency) {
    // FM within 5 cents; PSG and SCC within one step of their 12-bit period.
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        for (int octave = 2; octave <= 6; ++octave) {
            for (const char* name : {"C", "A"}) {
                const std::string text = Header(chip) + "y0,33y2,63y3,0V15O" + std::to_string(octave) + name +
                                         "%192\n  ;TOTAL R%192\n";
                const std::vector<float> samples = Render(text);
                const double measured = MeasuredFrequency(samples, kRate / 10, samples.size() - kRate / 10);
                const int note = 12 * octave + (name[0] == 'C' ? 0 : 9);
                const double wanted = NoteFrequency(note);
                const std::string what = std::string(chip == SoundSource::Fm ? "FM" : chip == SoundSource::Psg ? "PSG" : "SCC") +
                                         " O" + std::to_string(octave) + name;
                if (chip == SoundSource::Fm) {
                    EXPECT_NEAR(1200 * std::log2(measured / wanted), 0.0, 5.0) << what;
                } else {
                    // One period step either way, in frequency.
                    const double period = kPeriodBase / wanted;
                    const double step = kPeriodBase / (period - 1) - kPeriodBase / period;
                    EXPECT_NEAR(measured, wanted, step) << what;
                }
            }
        }
    }
}

TEST(Renderer, DetunedNotesTakeTheirFinePitch) {
    // FM: @\128 is half a semitone above the note. PSG: @\-16 is two period steps below 440 Hz's.
    std::vector<float> samples = Render("9 @15Q0L%2\n\n9 y0,33y2,63y3,0V15@\\128O4A%192\n  ;TOTAL R%192\n");
    EXPECT_NEAR(1200 * std::log2(MeasuredFrequency(samples, 4410, samples.size() - 4410) / 440.0), 50.0, 5.0);
    samples = Render("1 L%2\n\n1 V15@\\-16O4A%192\n  ;TOTAL R%192\n");
    EXPECT_NEAR(MeasuredFrequency(samples, 4410, samples.size() - 4410), kPeriodBase / 252, 0.5);
}

TEST(Renderer, RestsAreSilentAndVolumeStepsFollowEachChip) {
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        // A second of note, a second of rest (at 120: 96 ticks each); the rest measured from 10 ms
        // after the key-off.
        const std::vector<float> samples =
            Render(Header(chip) + "y0,33y2,63y3,0V15O4A%96R%96\n  ;TOTAL R%192\n");
        const double note = Rms(samples, 4410, kRate - 4410);
        const double rest = Rms(samples, kRate + 441, samples.size());
        EXPECT_LT(Db(rest / note), -60.0) << static_cast<int>(chip);
    }
    // V15 against V12 and V6.
    auto levelOf = [](SoundSource chip, int volume) {
        const std::vector<float> samples = Render(Header(chip) + "y0,33y2,63y3,0V" + std::to_string(volume) +
                                                  "O4A%96\n  ;TOTAL R%96\n");
        return Rms(samples, 2205, samples.size() - 2205);
    };
    for (int volume : {12, 6}) {
        EXPECT_NEAR(Db(levelOf(SoundSource::Fm, volume) / levelOf(SoundSource::Fm, 15)), -3.0 * (15 - volume), 0.5) << volume;
        // PSG: the measured AY levels (0x9204 and 0x15B0 of 0xFFFF).
        const double psg = volume == 12 ? 0x9204 / 65535.0 : 0x15B0 / 65535.0;
        EXPECT_NEAR(Db(levelOf(SoundSource::Psg, volume) / levelOf(SoundSource::Psg, 15)), Db(psg), 0.2) << volume;
        // SCC: linear in the volume (floor(sample · V / 16) loses a little).
        EXPECT_NEAR(levelOf(SoundSource::Scc, volume) / levelOf(SoundSource::Scc, 15), volume / 15.0, 0.02) << volume;
    }
}

// Switching chips keeps the loudness: a held note at full volume has the same RMS on each chip
// (FM a carrier without modulation, the PSG's square, the SCC's @00 sine), within 1 dB of FM's.
TEST(Renderer, HeldNotesAtFullVolumeAreEquallyLoudOnEveryChip) {
    auto levelOf = [](SoundSource chip) {
        const std::vector<float> samples = Render(Header(chip) + "y0,33y2,63y3,0V15O4A%96\n  ;TOTAL R%96\n");
        return Rms(samples, 2205, samples.size() - 2205);
    };
    const double fm = levelOf(SoundSource::Fm);
    EXPECT_NEAR(Db(levelOf(SoundSource::Psg) / fm), 0.0, 1.0) << "PSG";
    EXPECT_NEAR(Db(levelOf(SoundSource::Scc) / fm), 0.0, 1.0) << "SCC";
}

// The largest 16-bit sample of a render, and whether it is left as the channels sum it (the
// same render without the bend near full scale would be the same).
struct Loudest {
    int peak = 0;
    bool runsAtFullScale = false;  // two equal samples in a row at ±32767
};

Loudest LoudestOf(const std::vector<float>& samples) {
    Loudest loudest;
    int16_t before = 0;
    for (float sample : samples) {
        const int16_t pcm = Pcm16Sample(sample);
        loudest.peak = std::max(loudest.peak, std::abs(static_cast<int>(pcm)));
        if (std::abs(static_cast<int>(pcm)) >= 32767 && pcm == before) loudest.runsAtFullScale = true;
        before = pcm;
    }
    return loudest;
}

// No text can go past full scale: one channel of any chip at its loudest stays below the mix's
// knee (so is rendered as its chip makes it), and every channel a text can hold, all at full
// volume, bends below full scale without a flat top.
TEST(Renderer, NoSumOfChannelsReachesFullScale) {
    std::string square = "@W0=";  // 16 bytes of 127, 16 of −128
    for (const char* half : {"7F", "80"}) {
        for (int i = 0; i < 16; ++i) square += half;
    }
    const std::string fm = "y0,33y2,63y3,0V15O4A%96\n", psg = "V15O4A%96\n", noise = "@N1V15O4A%96\n";
    const std::string scc = "@W0V15O2C%96\n", total = "  ;TOTAL R%96\n";
    std::string all = "9 @15Q0L%2\na @15Q0L%2\nb @15Q0L%2\nc @15Q0L%2\nd @15Q0L%2\n1 L%2\n2 L%2\n3 L%2\n"
                      "4 @00L%2\n5 @00L%2\n6 @00L%2\n7 @00L%2\n8 @00L%2\n" + square + "\n\n";
    for (const char* letter : {"9 ", "a ", "b ", "c ", "d "}) all += letter + fm;
    all += "1 " + noise + "2 " + psg + "3 " + psg;
    for (const char* letter : {"4 ", "5 ", "6 ", "7 ", "8 "}) all += letter + scc;
    for (int channel = 0; channel < 13; ++channel) all += total;
    const struct {
        const char* what;
        std::string text;
        bool alone;  // one channel: no bend
    } rows[] = {
        {"FM", "9 @15Q0L%2\n\n9 " + fm + total, true},
        {"PSG tone", "1 L%2\n\n1 " + psg + total, true},
        {"PSG noise", "1 L%2\n\n1 " + noise + total, true},
        {"SCC square wave", "4 @00L%2\n" + square + "\n\n4 " + scc + total, true},
        {"every channel at full volume", all, false},
    };
    for (const auto& row : rows) {
        const Loudest loudest = LoudestOf(Render(row.text));
        EXPECT_GT(loudest.peak, 10000) << row.what;
        EXPECT_LT(loudest.peak, 32767) << row.what;
        EXPECT_FALSE(loudest.runsAtFullScale) << row.what;
        if (row.alone) {
            EXPECT_LE(loudest.peak, std::lround(kMixKnee * 32767)) << row.what;
        }
    }
}

// A held SCC note, written as a converter writes it (a note every frame, with and without its fine
// pitch), has no lines off its harmonics, on the @00 sine and on a square (the waveform with the
// strongest high harmonics) up to O8C. The chip's staircase taken one value per output sample
// folds back as lines 17-47 dB below the note (scc_bench's point-sampled figures); averaged over
// four sub-samples and low-passed at the output rate, as the model once was, the sine's were at
// -68 dB and the square's at -36 dB (O7C, its harmonic 11 in the filter's transition above half
// the output rate); as band-limited steps every row measures -96 dB or lower (O2A's is the
// window's own floor).
TEST(Renderer, HeldSccNotesHaveNoSpuriousLines) {
    std::string square = "@W0=";
    for (int i = 0; i < 32; ++i) square += i < 16 ? "7F" : "80";
    struct Row {
        bool square;        // else the header's @00 sine
        const char* frame;  // one frame's note, repeated for two seconds at T75 (a tick a frame)
        int period;         // the period it sounds
    };
    const Row rows[] = {
        {false, "O4A%1", 253},
        {false, "@\\8O4A%1", 255},      // detuned, the same fine pitch every frame
        {false, "@\\-40O4A%1", 249},
        {false, "O2A%1", 1016},
        {false, "O5C%1", 213},
        {false, "@\\-1200O5C%1", 104},  // 1.07 kHz: 34 kHz steps
        {false, "O7C%1", 52},
        {true, "O2A%1", 1016},
        {true, "O4A%1", 253},
        {true, "O6C%1", 106},
        {true, "O7C%1", 52},
        {true, "O8C%1", 26},              // 4.1 kHz: 132 kHz steps
    };
    for (const Row& row : rows) {
        std::string text = "4 @00L%1\n" + (row.square ? square + "\n" : "") + "\n4 T75V15" + (row.square ? "@W0" : "");
        for (int k = 0; k < 120; ++k) text += row.frame;
        text += "\n  ;TOTAL R%120\n";
        const std::vector<float> samples = Render(text, 75);
        EXPECT_LT(test::SpuriousLineDb(samples, kRate / 10, SccPeriodFrequency(row.period), kRate), -90.0)
            << (row.square ? "square " : "sine ") << row.frame;
    }
}

// The SCC model keeps the levels, pitch and onsets it had when it low-passed four sub-samples a
// sample (the RMS below measured on that model, 2 s of a held note at V15, from 0.1 s), and the
// chip's halt: a period of 8 or less holds the byte it stands on. Written to the chip model
// directly, at every period from 27 Hz to 8.6 kHz.
TEST(Renderer, SccNotesKeepTheLevelPitchAndOnsetOfTheSubSampledModel) {
    int8_t square[32];
    for (int i = 0; i < 32; ++i) square[i] = static_cast<int8_t>(i < 16 ? 127 : -128);
    struct Row {
        bool square;
        int period;
        double rms;  // measured on the sub-sampled model; for P ≤ 8 the held byte's level
    };
    const Row rows[] = {
        {false, 4000, 0.50063}, {false, 1016, 0.50030}, {false, 253, 0.50000}, {false, 106, 0.49956},
        {false, 26, 0.49912},   {false, 12, 0.49762},   {true, 4000, 0.70805}, {true, 1016, 0.70746},
        {true, 253, 0.70513},   {true, 106, 0.70084},   {true, 26, 0.67952},   {true, 12, 0.63517},
        {true, 8, kSccGain * (127 * 15 >> 4) / 128.0},   {false, 0, 0.0},
    };
    for (const Row& row : rows) {
        const std::string what = std::string(row.square ? "square" : "sine") + " P " + std::to_string(row.period);
        std::unique_ptr<ChipModel> chip = MakeChipModel(SoundSource::Scc, kRate);
        const int8_t* wave = row.square ? square : SccSineWaveform();
        for (uint16_t i = 0; i < 32; ++i) chip->write(i, static_cast<uint8_t>(wave[i]));
        chip->write(0x100, static_cast<uint8_t>(row.period & 0xFF));
        chip->write(0x101, static_cast<uint8_t>(row.period >> 8));
        chip->write(0x200, 15);
        chip->write(0x300, 1);
        std::vector<float> samples(2 * kRate);
        for (size_t at = 0; at < samples.size(); at += kRate / 60) chip->render(samples.data() + at, kRate / 60);
        const double rms = Rms(samples, kRate / 10, samples.size());
        if (row.rms == 0) {
            EXPECT_LT(rms, 1e-6) << what;
            continue;
        }
        EXPECT_NEAR(Db(rms / row.rms), 0.0, 0.15) << what;
        if (row.period > 8) {
            // The exact frequency of the period, within 0.1 cent.
            const double measured = MeasuredFrequency(samples, kRate / 10, samples.size());
            EXPECT_NEAR(1200 * std::log2(measured / SccPeriodFrequency(row.period)), 0.0, 0.1) << what;
        }
        // Sounding within 1 ms of the key-on (the sub-sampled model: 0.3-0.4 ms on the square).
        if (row.square) {
            size_t onset = 0;
            while (std::abs(samples[onset]) < 0.05f) ++onset;
            EXPECT_LT(static_cast<double>(onset) / kRate, 0.001) << what;
        }
    }
}

// Harmonic k's amplitude by a Hann-windowed DFT at k · f over the samples [from, to).
double HarmonicAmplitude(const std::vector<float>& samples, size_t from, size_t to, double frequency) {
    double re = 0, im = 0;
    const double length = static_cast<double>(to - from);
    for (size_t i = from; i < to; ++i) {
        const double n = static_cast<double>(i - from);
        const double window = 0.5 - 0.5 * std::cos(2 * M_PI * n / length);
        re += samples[i] * window * std::cos(2 * M_PI * frequency * n / kRate);
        im -= samples[i] * window * std::sin(2 * M_PI * frequency * n / kRate);
    }
    return std::hypot(re, im) * 4 / length;
}

// A held FM note without feedback, sine waves, against sin(ωt + β sin(mω(t − T))) (J_n(β) summed
// per harmonic, the modulator one chip sample T late as on the die): within 1.5 dB for every
// harmonic down to 35 dB below the strongest. The worst seen are 1.44 dB at MULT 2 TL 8 harmonic 1,
// where two sidebands nearly cancel, and 0.8 dB at 3.5 kHz where the interpolation to 44.1 kHz
// droops a little. Without the lag, MULT 2 TL 24 harmonic 1 is 7 dB lower (−39.6 against −32.6 dB
// at 220 Hz) and MULT 2 TL 8 harmonic 3 1.6 dB. Below −35 dB the chip's own quantisation shows: the
// modulator's output comes from the exponential table shifted right by the total level (8 bits at
// TL 24, fewer above), which adds sidebands of its own; with an exact modulator the same model
// agrees within 0.6 dB down to −50 dB.
TEST(Renderer, FmHarmonicsFollowTheTwoOperatorFormula) {
    for (int multiple : {1, 2, 3}) {
        for (int level : {8, 16, 24, 32, 40, 48}) {
            const std::vector<float> samples = Render("9 @15Q0L%2\n\n9 y0," + std::to_string(32 + multiple) + "y2," +
                                                      std::to_string(level) + "y3,0V15O3A%192\n  ;TOTAL R%192\n");
            const double f = FNumberFrequency(FNumberOf(220.0));
            const double beta = fm::ModulationIndex(level);
            const double lag = 2 * M_PI * multiple * f / kOpllSampleRate;  // the modulator's phase behind
            std::vector<std::complex<double>> sum(40);
            std::vector<double> expected(40, 0.0), measured(40, 0.0);
            for (int n = -60; n <= 60; ++n) {
                const int harmonic = 1 + n * multiple;
                if (harmonic == 0 || std::abs(harmonic) >= 40) continue;
                double amplitude = std::cyl_bessel_j(std::abs(n), beta) * (n < 0 && n % 2 != 0 ? -1 : 1);
                // J_n sin((1 + nm)ωt − nφ); folded, sin(−x − nφ) = −sin(x + nφ).
                if (harmonic < 0) {
                    sum[-harmonic] += std::polar(-amplitude, n * lag);
                } else {
                    sum[harmonic] += std::polar(amplitude, -n * lag);
                }
            }
            for (int k = 1; k < 40; ++k) expected[k] = std::abs(sum[k]);
            double peak = 0, measuredPeak = 0;
            for (int k = 1; k < 40; ++k) {
                measured[k] = HarmonicAmplitude(samples, 4410, 4410 + 65536, k * f);
                peak = std::max(peak, expected[k]);
                measuredPeak = std::max(measuredPeak, measured[k]);
            }
            for (int k = 1; k < 40; ++k) {
                const double want = Db(expected[k] / peak);
                if (want < -35) continue;
                EXPECT_NEAR(Db(measured[k] / measuredPeak), want, 1.5)
                    << "MULT " << multiple << " TL " << level << " harmonic " << k;
            }
        }
    }
}

TEST(Renderer, WavFileHoldsTheSamples) {
    const std::vector<uint8_t> bytes = EncodeWav16({0.0f, 0.5f, -1.0f, 2.0f}, 22050);
    ASSERT_EQ(bytes.size(), 44u + 8);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(bytes[24] | bytes[25] << 8 | bytes[26] << 16, 22050);
    EXPECT_EQ(bytes[34], 16);  // bits a sample
    const auto sample = [&](int i) { return static_cast<int16_t>(bytes[44 + 2 * i] | bytes[45 + 2 * i] << 8); };
    EXPECT_EQ(sample(0), 0);
    EXPECT_EQ(sample(1), 16384);
    EXPECT_EQ(sample(2), -32767);
    EXPECT_EQ(sample(3), 32767);  // clipped
}

}  // namespace
}  // namespace voxtrope::playback
