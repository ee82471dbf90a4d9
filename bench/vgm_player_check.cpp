// A song's VGM played by a player not written here: MAME's vgmplay machine (Debian's mame package,
// its own YM2413, AY-3-8910 and K051649 cores), run headless to a WAV. Each take that sounds is
// exported alone (the song with it soloed: the same register writes on the same chip and channel
// as in the song's VGM) and played; each of its notes is measured against the text's notes:
//   pitch: the strongest frequency within ±60 cents of the note (below 60 Hz, of its strongest
//          harmonic of the first four), over the note's steady middle (at least eight periods)
//          (consecutive notes of one pitch taken as one, notes of at least 0.1 s), in cents from
//          the frequency the chip's registers give (SoundingFrequency) and from the tempered note;
//   time:  where a note after a rest starts (its level first at 30 % of its middle's), against
//          its player tick, less the player's own start delay (the median over the song).
// The whole song's VGM is played too, and compared with the takes' renders added (correlation):
// every take is heard in it. MAME wants the ROM images of a few chips in its vgmplay machine that
// these songs never use (the YM2413's built-in instrument table, the YM2608's ADPCM ROM, the QSound
// DSP); empty stand-ins of their sizes are made in the temporary folder, so that the YM2413's
// built-in instruments sound as silence: a take on one is not checked (the converter's FM takes
// play the user instrument). Figures, not assertions.
//
// Usage: vgm_player_check [--mame PATH] SONG.vxproj
#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>
#include <unistd.h>

#include "audio_input.h"
#include "file_read.h"
#include "file_save.h"
#include "mml_reader.h"
#include "song_text.h"
#include "studio_project.h"
#include "timeline.h"
#include "vgm_writer.h"

namespace {

using namespace voxtrope;
using namespace voxtrope::studio;
namespace fs = std::filesystem;

constexpr int kRate = analyser::kAnalysisRate;

std::string Quoted(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

bool Write(const fs::path& path, const std::vector<uint8_t>& bytes) {
    return SaveFile(bytes.data(), bytes.size(), path.string()) == FileError::None;
}

// The VGM played by MAME into mono samples at kRate; empty where it failed.
std::vector<float> Play(const std::string& mame, const fs::path& folder, const fs::path& vgm, double seconds) {
    const fs::path wav = fs::path(vgm).replace_extension(".mame.wav");
    const std::string command = "cd " + Quoted(folder.string()) + " && XDG_RUNTIME_DIR=" + Quoted((folder / "xdg").string()) +
                                " SDL_AUDIODRIVER=dummy " + Quoted(mame) + " vgmplay -rompath roms -quik " + Quoted(vgm.string()) +
                                " -video none -sound none -nothrottle -skip_gameinfo -seconds_to_run " +
                                std::to_string(static_cast<int>(std::ceil(seconds)) + 2) + " -wavwrite " + Quoted(wav.string()) +
                                " > mame.log 2>&1";
    if (std::system(command.c_str()) != 0) {
        std::fprintf(stderr, "%s: MAME failed (see %s)\n", vgm.c_str(), (folder / "mame.log").c_str());
        return {};
    }
    analyser::Recording recording;
    if (analyser::ReadRecording(wav.string(), {}, recording) != analyser::AnalysisError{}) return {};
    return recording.samples;
}

// |DFT| of samples[from, to) at `hz` with a Hann window.
double Magnitude(const std::vector<float>& s, size_t from, size_t to, double hz) {
    std::complex<double> sum = 0;
    const double n = static_cast<double>(to - from);
    const std::complex<double> step = std::polar(1.0, -2 * M_PI * hz / kRate);
    std::complex<double> turn = 1;
    for (size_t i = from; i < to; ++i) {
        const double w = 0.5 - 0.5 * std::cos(2 * M_PI * static_cast<double>(i - from) / n);
        sum += w * static_cast<double>(s[i]) * turn;
        turn *= step;
        if (((i - from) & 1023) == 1023) turn /= std::abs(turn);
    }
    return std::abs(sum);
}

// The strongest frequency within ±60 cents of `hz`, in cents from it.
double PeakCents(const std::vector<float>& s, size_t from, size_t to, double hz) {
    double best = 0, bestCents = 0;
    for (double c = -60; c <= 60; c += 5) {
        const double m = Magnitude(s, from, to, hz * std::exp2(c / 1200));
        if (m > best) best = m, bestCents = c;
    }
    const double centre = bestCents;
    for (double c = centre - 5; c <= centre + 5; c += 0.25) {
        const double m = Magnitude(s, from, to, hz * std::exp2(c / 1200));
        if (m > best) best = m, bestCents = c;
    }
    return bestCents;
}

// The harmonic a note's pitch is measured on: its fundamental, or below 60 Hz (where a chip's
// output stage may take the fundamental down and its window's main lobe is several semitones wide)
// the strongest of harmonics 1-4.
int Harmonic(const std::vector<float>& s, size_t from, size_t to, double hz) {
    if (hz >= 60) return 1;
    int best = 1;
    double strongest = -1;
    for (int h = 1; h <= 4; ++h) {
        const double m = Magnitude(s, from, to, h * hz);
        if (m > strongest) strongest = m, best = h;
    }
    return best;
}

double Rms(const std::vector<float>& s, size_t from, size_t to) {
    double sum = 0;
    for (size_t i = from; i < to && i < s.size(); ++i) sum += static_cast<double>(s[i]) * s[i];
    return to > from ? std::sqrt(sum / static_cast<double>(to - from)) : 0;
}

// A note as the chip plays it: consecutive events of one pitch joined.
struct Played {
    double start = 0, seconds = 0;  // from the song's start
    double hz = 0, tempered = 0;    // the registers' frequency, the tempered note's
    bool afterRest = false;
    double restFrom = 0;  // after a rest: where the rest began
};

std::vector<Played> NotesOf(const playback::MmlScore& score, int tempo) {
    std::vector<Played> notes;
    for (const playback::MmlChannel& channel : score.channels) {
        bool rest = true;
        double restFrom = 0;
        const playback::MmlEvent* last = nullptr;
        for (const playback::MmlEvent& e : channel.events) {
            const double start = static_cast<double>(playback::PlayerTickOf(e.start, tempo)) / 60;
            const double end = static_cast<double>(playback::PlayerTickOf(e.start + e.ticks, tempo)) / 60;
            if (e.rest || e.volume == 0 || e.noise != 0) {
                if (!rest) restFrom = start;
                rest = true;
                last = nullptr;
                continue;
            }
            if (last != nullptr && last->note == e.note && last->detune == e.detune && last->detuned == e.detuned) {
                notes.back().seconds = end - notes.back().start;
            } else {
                notes.push_back({start, end - start, playback::SoundingFrequency(e, channel.chip),
                                 440 * std::exp2((e.note - 57) / 12.0), rest, restFrom});
            }
            rest = false;
            last = &e;
        }
    }
    return notes;
}

struct Figures {
    int inSong = 0, inSongWithin = 0;
    double worstInSong = 0;
    int pitches = 0, pitchesWithin = 0, onsets = 0, onsetsWithin = 0;
    double worstAt = 0, worstHz = 0;  // where the note furthest off starts, its frequency
    double worstCents = 0, worstTempered = 0, worstOnset = 0, delay = 0;
    std::vector<double> cents;
};

// Whether another take's note (or one of its first eight harmonics) lies within 150 cents of the
// note, or within the measuring window's main lobe, while it is measured.
bool Crowded(const Played& n, double from, double to, const std::vector<Played>& others) {
    for (const Played& o : others) {
        if (o.start >= to || o.start + o.seconds <= from) continue;
        // Nearer than 150 cents or than the window's main lobe (a Hann window's: 2 / its length).
        const double apart = std::max(n.hz * (std::exp2(150.0 / 1200) - 1), 2 / (to - from));
        for (int k = 1; k <= 8; ++k) {
            if (std::fabs(k * o.hz - n.hz) < apart) return true;
        }
    }
    return false;
}

Figures Measure(const std::vector<float>& s, const std::vector<Played>& notes, const std::vector<float>* song = nullptr,
                const std::vector<Played>& others = {}) {
    Figures f;
    // The player's own delay: where the first note starts, out of silence, against its tick.
    // Where the note starts: its level at its frequency (windows of two of its periods, at least
    // 2 ms, so that a step of the chip's DC does not count) first at 30 % of its loudest over its
    // second to fourth frame, searched in [from, to); -1 where it is not found.
    const auto onsetOf = [&s](const Played& n, double from, double to, double delay) {
        const auto window = static_cast<size_t>(std::max(88.0, 2.0 * kRate / n.hz));
        const auto level = [&](size_t at) { return Magnitude(s, at, at + window, n.hz) / static_cast<double>(window); };
        double reference = 0;
        for (auto at = static_cast<size_t>((n.start + delay + 1.0 / 60) * kRate);
             at < (n.start + delay + 4.0 / 60) * kRate && at + window < s.size(); at += window / 2) {
            reference = std::max(reference, level(at));
        }
        for (auto i = static_cast<size_t>(std::max(0.0, from) * kRate); reference > 0 && i < to * kRate && i + window < s.size(); i += 4) {
            if (level(i) >= 0.3 * reference) return (static_cast<double>(i) + static_cast<double>(window) / 2) / kRate;
        }
        return -1.0;
    };
    const auto counts = [&s](const Played& n) {
        return n.afterRest && n.seconds >= 0.1 && (n.start + n.seconds + 1) * kRate < static_cast<double>(s.size());
    };
    // The player's own delay: the median of every onset's offset, searched within 0.1 s.
    std::vector<double> offsets;
    for (const Played& n : notes) {
        if (!counts(n)) continue;
        const double at = onsetOf(n, std::max(n.restFrom + 0.002, n.start - 0.1), n.start + 0.1, 0);
        if (at >= 0) offsets.push_back(at - n.start);
    }
    std::sort(offsets.begin(), offsets.end());
    f.delay = offsets.empty() ? 0 : offsets[offsets.size() / 2];
    for (const Played& n : notes) {
        if (!counts(n)) continue;
        // From the rest's start (as this player plays it) on, at most a frame before the note.
        const double at = onsetOf(n, std::max(n.restFrom + f.delay + 0.002, n.start + f.delay - 0.05), n.start + f.delay + 0.1, f.delay);
        if (at < 0) continue;
        const double off = at - n.start - f.delay;
        ++f.onsets;
        f.onsetsWithin += std::fabs(off) <= 1.0 / 60;
        f.worstOnset = std::max(f.worstOnset, std::fabs(off));
    }
    for (const Played& n : notes) {
        if (n.seconds < 0.1) continue;
        const double from = n.start + f.delay + std::min(0.05, 0.3 * n.seconds), to = n.start + f.delay + n.seconds - 0.02;
        const auto a = static_cast<size_t>(from * kRate), b = static_cast<size_t>(std::min(to, from + 0.3) * kRate);
        // At least eight of its periods: a window of fewer cannot tell 10 cents.
        if (b >= s.size() || b <= a + 1000 || static_cast<double>(b - a) < 8 * kRate / n.hz || Rms(s, a, b) < 1e-4) continue;
        const double cents = PeakCents(s, a, b, n.hz * Harmonic(s, a, b, n.hz));
        const double tempered = cents + 1200 * std::log2(n.hz / n.tempered);
        ++f.pitches;
        f.pitchesWithin += std::fabs(cents) <= 10;
        if (std::fabs(cents) > f.worstCents) f.worstAt = n.start, f.worstHz = n.hz;
        f.worstCents = std::max(f.worstCents, std::fabs(cents));
        f.worstTempered = std::max(f.worstTempered, std::fabs(tempered));
        f.cents.push_back(cents);
        if (song != nullptr && b < song->size() && !Crowded(n, from, to, others)) {
            const double there = PeakCents(*song, a, b, n.hz * Harmonic(*song, a, b, n.hz));
            ++f.inSong;
            f.inSongWithin += std::fabs(there) <= 10;
            f.worstInSong = std::max(f.worstInSong, std::fabs(there));
        }
    }
    return f;
}

}  // namespace

int main(int argc, char** argv) {
    std::string mame = "/usr/games/mame", projectPath;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--mame") == 0 && i + 1 < argc) mame = argv[++i];
        else projectPath = argv[i];
    }
    if (projectPath.empty()) {
        std::fprintf(stderr, "usage: vgm_player_check [--mame PATH] SONG.vxproj\n");
        return 2;
    }
    if (access(mame.c_str(), X_OK) != 0) {
        std::fprintf(stderr, "%s: no MAME here (Debian's package mame; scripts/setup.sh installs it for the benches)\n",
                     mame.c_str());
        return 2;
    }
    std::string text;
    Song song;
    if (ReadFileBytes(projectPath, 1 << 20, text) != FileError::None || ReadSong(text, song).fault != ProjectFault::None) {
        std::fprintf(stderr, "%s: not a song\n", projectPath.c_str());
        return 1;
    }
    const fs::path folder = fs::temp_directory_path() / ("voxtrope-vgm-check-" + std::to_string(::getpid()));
    fs::create_directories(folder / "roms" / "vgmplay");
    fs::create_directories(folder / "xdg");
    fs::permissions(folder / "xdg", fs::perms::owner_all);
    // Stand-ins for the ROM images MAME's vgmplay machine asks for, of their sizes.
    const std::pair<const char*, size_t> roms[] = {
        {"ym2413_instruments.bin", 0x90}, {"ym2608_adpcm_rom.bin", 0x2000}, {"dl-1425.bin", 0x6000}};
    for (const auto& [name, size] : roms) Write(folder / "roms" / "vgmplay" / name, std::vector<uint8_t>(size, 0));

    const int tempo = SongTempo(song);
    analyser::TimbreTableCache tables;
    const auto workspace = std::make_unique<Workspace>();
    const auto scoreOf = [&](const Song& s, playback::MmlScore& score) {
        std::string songText;
        if (SongText(s, projectPath, tables, *workspace, songText)) return false;
        return !playback::ReadMml(songText, score);
    };
    const auto vgmOf = [&](const playback::MmlScore& score, const fs::path& path) {
        playback::PlaybackError error;
        const std::vector<uint8_t> vgm = playback::EncodeVgm(score, tempo, error);
        return !vgm.empty() && Write(path, vgm);
    };

    playback::MmlScore whole;
    if (!scoreOf(song, whole) || !vgmOf(whole, folder / "song.vgm")) {
        std::fprintf(stderr, "%s: the song's VGM could not be made\n", projectPath.c_str());
        return 1;
    }
    double seconds = 0;
    for (const playback::MmlChannel& c : whole.channels) {
        seconds = std::max(seconds, static_cast<double>(playback::PlayerTicks(c.totalTicks, tempo)) / 60);
    }
    std::printf("%s: %zu takes, %.0f s, MAME %s\n\n", projectPath.c_str(), song.takes.size(), seconds, mame.c_str());
    std::printf("| take | chip | notes measured | pitch within 10 cents | worst (where) | worst from the tempered note | "
                "onsets after a rest | within one frame | worst | player's delay | in the whole song, notes no other take crowds | within 10 cents | worst |\n"
                "|---|---|---|---|---|---|---|---|---|---|---|---|---|\n");
    const std::vector<float> all = Play(mame, folder, folder / "song.vgm", seconds);
    if (all.empty()) return 1;
    std::vector<std::vector<float>> solos;
    std::vector<playback::MmlScore> scores(song.takes.size());
    std::vector<std::vector<Played>> notesOf(song.takes.size());
    std::vector<bool> made(song.takes.size());
    for (size_t t = 0; t < song.takes.size(); ++t) {
        Song alone = song;
        for (size_t i = 0; i < alone.takes.size(); ++i) alone.takes[i].placement.solo = i == t;
        made[t] = TakeSounds(song, t) && scoreOf(alone, scores[t]);
        if (made[t]) notesOf[t] = NotesOf(scores[t], tempo);
    }
    for (size_t t = 0; t < song.takes.size(); ++t) {
        if (!TakeSounds(song, t)) continue;
        const playback::MmlScore& score = scores[t];
        const fs::path vgm = folder / ("take" + std::to_string(t) + ".vgm");
        if (!made[t] || !vgmOf(score, vgm)) {
            std::printf("| %s | | not exported | | | | | | | |\n", song.takes[t].name.c_str());
            continue;
        }
        const std::vector<float> played = Play(mame, folder, vgm, seconds);
        if (played.empty()) return 1;
        solos.push_back(played);
        std::vector<Played> others;
        for (size_t o = 0; o < song.takes.size(); ++o) {
            if (o != t) others.insert(others.end(), notesOf[o].begin(), notesOf[o].end());
        }
        const Figures f = Measure(played, notesOf[t], &all, others);
        const char* chip = score.channels.empty() ? "" : score.channels[0].chip == SoundSource::Fm ? "FM" :
                           score.channels[0].chip == SoundSource::Psg ? "PSG" : "SCC";
        std::printf("| %s | %s | %d | %.1f %% | %.1f cents (%.1f s, %.1f Hz) | %.1f cents | %d | %.1f %% | %.1f ms | %.1f ms | %d | %.1f %% | %.1f cents |\n",
                    song.takes[t].name.c_str(), chip, f.pitches, f.pitches ? 100.0 * f.pitchesWithin / f.pitches : 0.0,
                    f.worstCents, f.worstAt, f.worstHz, f.worstTempered, f.onsets, f.onsets ? 100.0 * f.onsetsWithin / f.onsets : 0.0,
                    1000 * f.worstOnset, 1000 * f.delay, f.inSong, f.inSong ? 100.0 * f.inSongWithin / f.inSong : 0.0, f.worstInSong);
    }
    // The whole song against the takes alone: the least-squares gain of each take's render in it,
    // and what they leave unexplained.
    const size_t k = solos.size(), n = all.size();
    std::vector<std::vector<double>> gram(k, std::vector<double>(k + 1, 0.0));
    for (size_t a = 0; a < k; ++a) {
        for (size_t b = 0; b < k; ++b) {
            for (size_t i = 0; i < std::min({n, solos[a].size(), solos[b].size()}); ++i) gram[a][b] += static_cast<double>(solos[a][i]) * solos[b][i];
        }
        for (size_t i = 0; i < std::min(n, solos[a].size()); ++i) gram[a][k] += static_cast<double>(solos[a][i]) * all[i];
    }
    for (size_t c = 0; c < k; ++c) {  // Gauss-Jordan, the Gram matrix being positive definite
        for (size_t r = 0; r < k; ++r) {
            if (r == c || gram[c][c] == 0) continue;
            const double m = gram[r][c] / gram[c][c];
            for (size_t j = c; j <= k; ++j) gram[r][j] -= m * gram[c][j];
        }
    }
    double left = 0, total = 0;
    std::string gains;
    std::vector<double> g(k);
    for (size_t a = 0; a < k; ++a) {
        g[a] = gram[a][a] != 0 ? gram[a][k] / gram[a][a] : 0;
        gains += (a ? ", " : "") + std::to_string(g[a]).substr(0, 6);
    }
    for (size_t i = 0; i < n; ++i) {
        double fit = 0;
        for (size_t a = 0; a < k; ++a) fit += i < solos[a].size() ? g[a] * solos[a][i] : 0;
        left += (all[i] - fit) * (all[i] - fit);
        total += static_cast<double>(all[i]) * all[i];
    }
    std::printf("\nThe song's VGM played whole: RMS %.3f; as the takes played alone, each at a gain (%s): %.2f %% of its "
                "energy left unexplained\n",
                Rms(all, 0, all.size()), gains.c_str(), total > 0 ? 100 * left / total : 0.0);
    fs::remove_all(folder);
    return 0;
}
