// The pitch trackers of SPTK (RAPT and SWIPE', Debian package sptk), run on samples in memory as
// the reference our tracker is compared with, and the comparison measures (gross pitch error,
// octave errors, agreement within 50 cents). Used by the speech test and the analyser benchmark.
#pragma once

#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace voxtrope::test {

inline const char* SptkPitchProgram() {
    static const char* const kCandidates[] = {"/usr/libexec/sptk/bin/pitch", "/usr/lib/SPTK/bin/pitch"};
    for (const char* path : kCandidates) {
        if (::access(path, X_OK) == 0) return path;
    }
    return nullptr;
}

enum class SptkAlgorithm { Rapt = 0, Swipe = 1 };

struct ReferenceTrack {
    std::vector<double> f0;  // Hz per SPTK frame (0 unvoiced), frame j centred at j · shift samples
    int rate = 0;
    int shift = 0;
    double seconds = 0;      // time SPTK took

    // The value nearest to time t (seconds).
    double at(double t) const {
        const long j = std::lround(t * rate / shift);
        return j >= 0 && j < static_cast<long>(f0.size()) ? f0[static_cast<size_t>(j)] : 0.0;
    }
};

// Runs `pitch -a ALGORITHM` on the samples (full scale ±1) through a temporary file.
inline ReferenceTrack RunSptk(const std::vector<float>& samples, int rate, SptkAlgorithm algorithm, double low,
                              double high, int shift) {
    ReferenceTrack track;
    track.rate = rate;
    track.shift = shift;
    const char* program = SptkPitchProgram();
    if (program == nullptr) return track;
    char folder[] = "/tmp/voxtrope-sptk-XXXXXX";
    if (::mkdtemp(folder) == nullptr) return track;
    const std::string input = std::string(folder) + "/in.f32", output = std::string(folder) + "/out.f32";
    {
        std::ofstream out(input, std::ios::binary);
        for (float x : samples) {
            const float scaled = x * 32768.0f;  // SPTK works on 16-bit sample values
            out.write(reinterpret_cast<const char*>(&scaled), sizeof scaled);
        }
    }
    char options[256];
    std::snprintf(options, sizeof options, " -a %d -s %g -p %d -L %g -H %g -o 1 ", static_cast<int>(algorithm),
                  rate / 1000.0, shift, low, high);
    const std::string command = std::string(program) + options + input + " > " + output;
    const auto start = std::chrono::steady_clock::now();
    const int status = std::system(command.c_str());
    track.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (status == 0) {
        std::ifstream in(output, std::ios::binary);
        float value = 0;
        while (in.read(reinterpret_cast<char*>(&value), sizeof value)) track.f0.push_back(value > 0 ? value : 0.0);
    }
    std::filesystem::remove_all(folder);
    return track;
}

inline double CentsApart(double a, double b) { return std::abs(1200.0 * std::log2(a / b)); }

// Three trackers on the same frames (0 = unvoiced). Frames where RAPT and SWIPE' agree within 50
// cents, and how many of those ours matches within 50 cents; frames both call unvoiced, and how many
// of those ours calls voiced; octave errors of each tracker: frames where the other two agree and
// it lies within 50 cents of twice or half their pitch.
struct SpeechComparison {
    int agreed = 0, oursWithin = 0;
    int agreedUnvoiced = 0, oursVoiced = 0;
    int octaveOurs = 0, octaveRapt = 0, octaveSwipe = 0;

    void add(double ours, double rapt, double swipe) {
        auto octave = [](double x, double a, double b) {
            if (x <= 0 || a <= 0 || b <= 0 || CentsApart(a, b) > 50) return 0;
            const double reference = std::sqrt(a * b);
            return CentsApart(x, 2 * reference) <= 50 || CentsApart(x, reference / 2) <= 50 ? 1 : 0;
        };
        octaveOurs += octave(ours, rapt, swipe);
        octaveRapt += octave(rapt, ours, swipe);
        octaveSwipe += octave(swipe, ours, rapt);
        if (rapt <= 0 && swipe <= 0) {
            ++agreedUnvoiced;
            if (ours > 0) ++oursVoiced;
        }
        if (rapt > 0 && swipe > 0 && CentsApart(rapt, swipe) <= 50) {
            ++agreed;
            if (ours > 0 && CentsApart(ours, std::sqrt(rapt * swipe)) <= 50) ++oursWithin;
        }
    }
};

}  // namespace voxtrope::test
