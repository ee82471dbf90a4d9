// A song's sound as the studio makes it (song/song_sound.h), timed on a song of six takes of three
// minutes each (FM 1, SCC 1-3, PSG A-B; notes and frame by frame, transposed, delayed, scaled):
//   opening: from the project file to a playable mix, once where the takes are frame files (read,
//            converted, rendered, mixed) and once where they are recordings (analysed first), on
//            one worker and on two;
//   an edit: one note of one take moved (FM, SCC, PSG), from the edited notes to a playable mix
//            (its text written again, its sound rendered from the edit's second, the mix remixed
//            there), and until the rest an edit leaves for later is rendered too;
//   the mix: its memory, its peak and RMS, and the RMS of a held O4A at V15 on each chip.
// The takes are made from real recordings given as files or folders (WAV, FLAC …, each take
// a different run through them, cut to the length), or from frame files (.bin) given so; without
// any, from synthesised singing. Nothing is written outside a temporary folder, unless --keep DIR
// keeps the song there (its project files song-frames.vxproj and song-recordings.vxproj, for
// bench/vgm_player_check). Figures, not assertions.
//
// Usage: song_bench [--seconds S] [--keep DIR] [FILE|FOLDER ...]
#include <sys/resource.h>
#include <unistd.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "audio_input.h"
#include "file_read.h"
#include "file_save.h"
#include "frame_record.h"
#include "renderer.h"
#include "score_file.h"
#include "song_sound.h"
#include "song_text.h"
#include "studio_project.h"
#include "studio_stages.h"
#include "synthetic_voice.h"
#include "wav_writer.h"

namespace {

using namespace voxtrope;
using namespace voxtrope::studio;
namespace fs = std::filesystem;

constexpr int kRate = 44100;
constexpr int kTakes = 6;
constexpr int kSecondsPastAnEdit = 5;  // as the studio hands an edit over

double Now() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

double CpuSeconds() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

bool IsAudio(const fs::path& path) {
    std::string ending = path.extension().string();
    std::transform(ending.begin(), ending.end(), ending.begin(), [](unsigned char c) { return std::tolower(c); });
    return ending == ".wav" || ending == ".flac" || ending == ".ogg" || ending == ".aif" || ending == ".aiff";
}

// The material named on the command line: recordings and frame files, folders' entries sorted.
struct Material {
    std::vector<std::string> recordings, frameFiles;
};
Material FindMaterial(const std::vector<std::string>& names) {
    Material material;
    const auto add = [&material](const fs::path& path) {
        if (path.extension() == ".bin") material.frameFiles.push_back(path.string());
        else if (IsAudio(path)) material.recordings.push_back(path.string());
    };
    for (const std::string& name : names) {
        std::error_code error;
        if (fs::is_directory(name, error)) {
            std::vector<fs::path> entries;
            for (const auto& entry : fs::directory_iterator(name, error)) entries.push_back(entry.path());
            std::sort(entries.begin(), entries.end());
            for (const fs::path& entry : entries) add(entry);
        } else {
            add(name);
        }
    }
    return material;
}

// The six takes: where each plays and how.
struct Layout {
    const char* name;
    SoundSource chip;
    ConversionMode mode;
    const char* channel;  // the project file's words
    int transpose, offset, volumeScale;
};
constexpr Layout kLayout[kTakes] = {
    {"lead", SoundSource::Fm, ConversionMode::Notes, "fm 1", 0, 0, 100},
    {"harmony", SoundSource::Scc, ConversionMode::Notes, "scc 1", 4, 0, 90},
    {"shadow", SoundSource::Scc, ConversionMode::Frames, "scc 2", -12, 15, 80},
    {"bass", SoundSource::Psg, ConversionMode::Notes, "psg 1", -12, 0, 100},
    {"answer", SoundSource::Psg, ConversionMode::Notes, "psg 2", 7, 30, 80},
    {"descant", SoundSource::Scc, ConversionMode::Notes, "scc 3", 12, 0, 70},
};

Song SongOf(const std::vector<std::string>& sources) {
    std::string text = "voxtrope-project 2\n";
    for (int t = 0; t < kTakes; ++t) {
        const Layout& l = kLayout[t];
        text += std::string("take ") + l.name + "\nsource " + sources[static_cast<size_t>(t)] + "\nmode " +
                (l.mode == ConversionMode::Notes ? "notes" : "frames") + "\nchip " +
                (l.chip == SoundSource::Fm ? "fm" : l.chip == SoundSource::Psg ? "psg" : "scc") + "\nchannel " + l.channel +
                "\ntranspose " + std::to_string(l.transpose) + "\noffset " + std::to_string(l.offset) + "\nvolume-scale " +
                std::to_string(l.volumeScale) + "\n";
    }
    Song song;
    const ProjectReading reading = ReadSong(text, song);
    if (reading.fault != ProjectFault::None) {
        std::fprintf(stderr, "the bench's song does not read: line %d %s\n", reading.line, reading.what.c_str());
        std::exit(1);
    }
    return song;
}

// Six recordings of `seconds` each from the material: take k starts k sixths of the way through
// it and goes on through it in a ring. Without material, synthesised singing.
std::vector<std::vector<float>> MakeRecordings(const Material& material, double seconds) {
    std::vector<std::vector<float>> pieces;
    for (const std::string& path : material.recordings) {
        analyser::Recording recording;
        if (analyser::ReadRecording(path, {}, recording) == analyser::AnalysisError{}) pieces.push_back(std::move(recording.samples));
        else std::fprintf(stderr, "%s: not read, left out\n", path.c_str());
    }
    const auto length = static_cast<size_t>(seconds * kRate);
    std::vector<std::vector<float>> takes(kTakes);
    for (int t = 0; t < kTakes; ++t) {
        std::vector<float>& take = takes[static_cast<size_t>(t)];
        if (pieces.empty()) {
            const test::VoiceType type = t == 3 ? test::VoiceType::Bass : t % 2 == 0 ? test::VoiceType::Alto : test::VoiceType::Soprano;
            take = test::SingPhrases(type, seconds, kRate, 1000u + static_cast<unsigned>(t)).samples;
            continue;
        }
        for (size_t p = static_cast<size_t>(t) * pieces.size() / kTakes; take.size() < length; p = (p + 1) % pieces.size()) {
            take.insert(take.end(), pieces[p].begin(), pieces[p].end());
        }
        take.resize(length);
    }
    return takes;
}

// Frame files of six takes from frame files given: each take a ring through them from its own
// start, cut to the length.
std::vector<std::vector<FrameRecord>> FramesFromFiles(const Material& material, double seconds) {
    std::vector<std::vector<FrameRecord>> pieces;
    for (const std::string& path : material.frameFiles) {
        std::vector<uint8_t> bytes;
        if (playback::ReadFrameBytes(path, bytes) == FileError::None) pieces.push_back(DecodeFrames(bytes));
    }
    const auto length = static_cast<size_t>(seconds * 60);
    std::vector<std::vector<FrameRecord>> takes(kTakes);
    for (int t = 0; t < kTakes && !pieces.empty(); ++t) {
        std::vector<FrameRecord>& take = takes[static_cast<size_t>(t)];
        for (size_t p = static_cast<size_t>(t) * pieces.size() / kTakes; take.size() < length; p = (p + 1) % pieces.size()) {
            take.insert(take.end(), pieces[p].begin(), pieces[p].end());
        }
        take.resize(length);
    }
    return takes;
}

void Save(const std::string& path, const void* bytes, size_t count) {
    if (SaveFile(bytes, count, path) != FileError::None) {
        std::fprintf(stderr, "%s: not written\n", path.c_str());
        std::exit(1);
    }
}

// An opening timed: the project file read, each take made into its text and its sound on
// `workers` threads (takes shared out in turn), the mix.
struct Opening {
    double wall = 0, cpu = 0, texts = 0, sounds = 0, mix = 0;  // seconds; texts and sounds summed over takes
    size_t bytes = 0;
    std::vector<int16_t> pcm;
};
Opening Open(const std::string& projectPath, int workers, SongSound* keep = nullptr) {
    Opening o;
    const double wall = Now(), cpu = CpuSeconds();
    std::string text;
    if (ReadFileBytes(projectPath, 1 << 20, text) != FileError::None) std::exit(1);
    Song song;
    if (ReadSong(text, song).fault != ProjectFault::None) std::exit(1);
    const int tempo = SongTempo(song);
    std::vector<std::shared_ptr<const TakeSound>> sounds(song.takes.size());
    std::vector<double> textTimes(song.takes.size()), soundTimes(song.takes.size());
    const auto work = [&](int worker) {
        analyser::TimbreTableCache tables;
        const auto workspace = std::make_unique<Workspace>();  // too large for a stack
        for (size_t t = static_cast<size_t>(worker); t < song.takes.size(); t += static_cast<size_t>(workers)) {
            const double start = Now();
            std::string own;
            if (const SongFailure failure = TakeText(song, t, projectPath, tables, *workspace, own)) {
                std::fprintf(stderr, "take %zu not made (%d)\n", t, static_cast<int>(failure.kind));
                std::exit(1);
            }
            const double made = Now();
            auto sound = std::make_shared<TakeSound>();
            if (!MakeTakeSound(own, song.takes[t], tempo, kRate, nullptr, *sound)) std::exit(1);
            sounds[t] = sound;
            textTimes[t] = made - start;
            soundTimes[t] = Now() - made;
        }
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) threads.emplace_back(work, w);
    work(0);
    for (std::thread& thread : threads) thread.join();
    const double mixStart = Now();
    SongSound mine;
    SongSound& sound = keep != nullptr ? *keep : mine;
    for (size_t t = 0; t < sounds.size(); ++t) sound.insertTake(t, sounds[t]);
    sound.mix(SoundingTakes(song));
    o.mix = Now() - mixStart;
    o.wall = Now() - wall;
    o.cpu = CpuSeconds() - cpu;
    for (size_t t = 0; t < sounds.size(); ++t) o.texts += textTimes[t], o.sounds += soundTimes[t];
    o.bytes = sound.sampleBytes();
    o.pcm = sound.pcm();
    return o;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

// The RMS of a held O4A at V15 on the chip, from 0.1 s to the end of two seconds.
double HeldNoteRms(const char* header, const char* body) {
    const std::string text = std::string(header) + "\n\n" + body + "V15O4A%192\n  ;TOTAL R%192\n";
    playback::MmlScore score;
    if (playback::ReadMml(text, score)) return -1;
    const std::vector<float> samples = playback::RenderScore(score, 120, kRate);
    double sum = 0;
    for (size_t i = kRate / 10; i < samples.size(); ++i) sum += static_cast<double>(samples[i]) * samples[i];
    return std::sqrt(sum / static_cast<double>(samples.size() - kRate / 10));
}

}  // namespace

int main(int argc, char** argv) {
    double seconds = 180;
    std::string keepFolder;
    std::vector<std::string> names;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) seconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--keep") == 0 && i + 1 < argc) keepFolder = argv[++i];
        else names.push_back(argv[i]);
    }
    if (!(seconds >= 5 && seconds <= 300)) {
        std::fprintf(stderr, "--seconds: 5 to 300\n");
        return 2;
    }
    const Material material = FindMaterial(names);
    const fs::path folder = keepFolder.empty() ? fs::temp_directory_path() / ("voxtrope-song-bench-" + std::to_string(::getpid()))
                                               : fs::path(keepFolder);
    fs::create_directories(folder);
    std::printf("Material: %zu recordings, %zu frame files%s\n", material.recordings.size(), material.frameFiles.size(),
                material.recordings.empty() && material.frameFiles.empty() ? " (synthesised singing instead)" : "");

    // The takes' sources: recordings (where there is material for them) and their frame files.
    std::vector<std::string> recordings, frameFiles;
    const bool fromFrames = material.recordings.empty() && !material.frameFiles.empty();
    const Song layout = SongOf(std::vector<std::string>(kTakes, "x"));
    if (fromFrames) {
        const auto frames = FramesFromFiles(material, seconds);
        for (int t = 0; t < kTakes; ++t) {
            const std::string path = (folder / (std::string(kLayout[t].name) + ".bin")).string();
            const std::vector<uint8_t> bytes = EncodeFrames(frames[static_cast<size_t>(t)]);
            Save(path, bytes.data(), bytes.size());
            frameFiles.push_back(fs::path(path).filename().string());
        }
    } else {
        const auto takes = MakeRecordings(material, seconds);
        analyser::TimbreTableCache tables;
        for (int t = 0; t < kTakes; ++t) {
            const std::string wav = (folder / (std::string(kLayout[t].name) + ".wav")).string();
            const std::vector<uint8_t> bytes = playback::EncodeWav16(takes[static_cast<size_t>(t)], kRate);
            Save(wav, bytes.data(), bytes.size());
            recordings.push_back(fs::path(wav).filename().string());
            // Its frames, as voxtrope-analyse writes them, for the opening from frame files.
            std::vector<FrameRecord> frames;
            if (AnalyseSection(wav, layout.takes[static_cast<size_t>(t)].project.settings, tables, [](double) { return true; },
                               frames)) {
                std::fprintf(stderr, "%s: not analysed\n", wav.c_str());
                return 1;
            }
            const std::string bin = (folder / (std::string(kLayout[t].name) + ".bin")).string();
            const std::vector<uint8_t> frameBytes = EncodeFrames(frames);
            Save(bin, frameBytes.data(), frameBytes.size());
            frameFiles.push_back(fs::path(bin).filename().string());
        }
    }
    const std::string framesProject = (folder / "song-frames.vxproj").string();
    const std::string framesText = WriteSong(SongOf(frameFiles));
    Save(framesProject, framesText.data(), framesText.size());
    std::string recordingsProject;
    if (!recordings.empty()) {
        recordingsProject = (folder / "song-recordings.vxproj").string();
        const std::string text = WriteSong(SongOf(recordings));
        Save(recordingsProject, text.data(), text.size());
    }

    std::printf("\nA song of %d takes of %.0f s (FM 1, SCC 1-3, PSG A-B) at %d Hz\n\n", kTakes, seconds, kRate);
    std::printf("| opening, from the project file to a playable mix | workers | wall | CPU | texts (summed) | sounds (summed) | mix |\n");
    std::printf("|---|---|---|---|---|---|---|\n");
    SongSound sound;
    Opening frames1;
    for (int workers : {1, 2}) {
        const Opening o = Open(framesProject, workers, workers == 1 ? &sound : nullptr);
        if (workers == 1) frames1 = o;
        std::printf("| takes are frame files (read, converted, rendered) | %d | %.2f s | %.2f s | %.2f s | %.2f s | %.3f s |\n",
                    workers, o.wall, o.cpu, o.texts, o.sounds, o.mix);
    }
    if (!recordingsProject.empty()) {
        for (int workers : {1, 2}) {
            const Opening o = Open(recordingsProject, workers);
            std::printf("| takes are recordings (analysed first) | %d | %.2f s | %.2f s | %.2f s | %.2f s | %.3f s |\n", workers,
                        o.wall, o.cpu, o.texts, o.sounds, o.mix);
        }
    }

    // Edits: one note moved in each of three takes, at 30 %, 50 % and 70 % of its notes, after a
    // first edit (the take's text is then the edited notes' text, as in the studio after any edit).
    Song song;
    {
        std::string text;
        ReadFileBytes(framesProject, 1 << 20, text);
        ReadSong(text, song);
    }
    const int tempo = SongTempo(song);
    std::printf("\n| an edit of one note (%d s past it rendered before it plays) | playable: median | worst | the rest "
                "left for later | rendered again |\n|---|---|---|---|---|\n",
                kSecondsPastAnEdit);
    const auto workspace = std::make_unique<Workspace>();
    for (size_t t : {size_t{0}, size_t{1}, size_t{3}}) {
        Take& take = song.takes[t];
        StudioSettings settings = take.project.settings;
        settings.tempo = tempo;
        std::vector<uint8_t> bytes;
        playback::ReadFrameBytes(SourceOfProject(take.project.source, framesProject), bytes);
        const std::vector<FrameRecord> frames = DecodeFrames(bytes);
        Notes notes = ConvertFrames(frames, settings, *workspace).notes;
        if (notes.size() < 10) continue;
        std::vector<double> playable, rest, again;
        for (double at : {0.1, 0.3, 0.5, 0.7}) {
            const double start = Now();
            notes[static_cast<size_t>(at * static_cast<double>(notes.size()))].pitch += 2;
            const std::string text = WriteEditedText(notes, frames, settings);
            auto next = std::make_shared<TakeSound>();
            if (!MakeTakeSound(text, take, tempo, kRate, sound.take(t).get(), *next, {}, kSecondsPastAnEdit)) return 1;
            sound.mix(SoundingTakes(song), sound.setTake(t, next));
            const double heard = Now();
            double finished = heard;
            if (next->stale()) {
                auto whole = std::make_shared<TakeSound>();
                if (!FinishTakeSound(*next, *whole)) return 1;
                sound.mix(SoundingTakes(song), sound.setTake(t, whole));
                finished = Now();
            }
            if (at == 0.1) continue;  // the first edit: the text goes from the conversion's to the edited notes'
            playable.push_back(heard - start);
            rest.push_back(finished - heard);
            again.push_back(static_cast<double>(next->again.end - next->again.first) / 60.0);
        }
        std::printf("| %s (%s) | %.0f ms | %.0f ms | %.0f ms | %.0f s |\n", kLayout[t].name,
                    t == 0 ? "FM" : t == 3 ? "PSG" : "SCC", 1000 * Median(playable),
                    1000 * *std::max_element(playable.begin(), playable.end()), 1000 * Median(rest), Median(again));
    }

    // Memory and levels.
    double peak = 0, sum = 0;
    size_t full = 0;
    for (int16_t s : frames1.pcm) {
        peak = std::max(peak, std::abs(static_cast<double>(s)) / 32767.0);
        sum += static_cast<double>(s) * s / (32767.0 * 32767.0);
        full += s == 32767 || s == -32767 || s == -32768;
    }
    std::printf("\nThe takes' samples and the mix: %.1f MB; peak resident memory of the bench %.0f MB\n",
                static_cast<double>(frames1.bytes) / 1e6, PeakMegabytes());
    std::printf("The mix: peak %.3f, RMS %.3f (full scale 1), %zu samples at full scale\n", peak,
                std::sqrt(sum / static_cast<double>(std::max<size_t>(1, frames1.pcm.size()))), full);
    std::printf("Held O4A at V15, RMS from 0.1 s: FM %.4f (y2,63: no modulation), PSG %.4f, SCC %.4f (@00)\n",
                HeldNoteRms("9 @15Q0L%2", "9 y0,33y2,63y3,0"), HeldNoteRms("1 L%2", "1 "), HeldNoteRms("4 @00L%2", "4 "));
    if (keepFolder.empty()) fs::remove_all(folder);
    else std::printf("\nThe song is kept in %s\n", folder.c_str());
    return 0;
}
