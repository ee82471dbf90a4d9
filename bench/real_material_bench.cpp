// The analyser and note mode on recordings of people, taken from folders named on the command line
// (the audio is never part of the repository). Figures, not assertions; Markdown for the README
// and docs/analyser.md.
//
//   real_material_bench --singing FOLDER [--no-basic-pitch] [--keep DIR]
//       every NNNN.flac with its NNNN.txt (onset, offset, fractional MIDI pitch a line): our path
//       as a user runs it (voxtrope-analyse, voxtrope-cli --notes --tempo 120, the text read back
//       as the MIDI file plays it), a plain baseline (Praat's pitch every 10 ms, a 5-frame median,
//       runs of one semitone of at least 50 ms) and Spotify's basic-pitch (bench/basic_pitch,
//       after npm install there), scored as melody transcription is (tests/note_scoring.h) and
//       pooled over all takes; then the error kinds of our path and the figures of every take.
//       --keep DIR writes each transcriber's notes there (NNNN.ours.txt, .baseline.txt,
//       .basic-pitch.txt: onset, offset, MIDI key a line) and reads basic-pitch's back from there
//       on the next run instead of running it again.
//   real_material_bench --singing-frames FOLDER
//       frame voicing and pitch on the same takes, ours beside Praat, SWIPE' and RAPT: the share of
//       frames in the middle of an annotated note (30 ms in from each end) called voiced; of those,
//       the share within 50 cents of the note's annotated pitch once the take's median offset from
//       the annotations is taken out (annotations sit about a quarter semitone above the sound, some
//       takes a semitone, and amateur singers drift within a note); and the share of frames more
//       than 100 ms from any note (breath, the room) called voiced.
//   real_material_bench --speech FILE-OR-FOLDER...
//       frame pitch against a reference made of frames where Praat and SWIPE' agree within 50
//       cents (voiced, at their geometric mean) and frames both call unvoiced; each recording's
//       speaker is its folder's name.
//   real_material_bench --speed FILE-OR-FOLDER...
//       the recordings joined into 60 s (and 1 s) at 48 kHz, and the whole voxtrope-analyse
//       process (fitted timbre, then --timbre 0) timed beside Praat's and SPTK's programs.
#include <samplerate.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench_support.h"
#include "frame_analysis.h"
#include "mml_reader.h"
#include "note_scoring.h"
#include "timeline.h"

namespace {

using namespace voxtrope;
using namespace voxtrope::bench;
using analyser::kAnalysisRate;
using test::NoteRules;
using test::NoteScore;
using test::ScoredNote;
namespace fs = std::filesystem;

[[noreturn]] void Fail(const std::string& what) {
    std::fprintf(stderr, "real_material_bench: %s\n", what.c_str());
    std::exit(1);
}

analyser::Recording Read(const std::string& path) {
    analyser::Recording recording;
    if (analyser::ReadRecording(path, {}, recording) != analyser::AnalysisError{}) Fail("cannot read " + path);
    return recording;
}

std::vector<float> Resampled(const std::vector<float>& samples, int from, int to) {
    std::vector<float> out(static_cast<size_t>(std::ceil(static_cast<double>(samples.size()) * to / from)) + 16);
    SRC_DATA data{};
    data.data_in = samples.data();
    data.input_frames = static_cast<long>(samples.size());
    data.data_out = out.data();
    data.output_frames = static_cast<long>(out.size());
    data.src_ratio = static_cast<double>(to) / from;
    if (src_simple(&data, SRC_SINC_BEST_QUALITY, 1) != 0) Fail("resampling failed");
    out.resize(static_cast<size_t>(data.output_frames_gen));
    return out;
}

double Median(std::vector<double> values) {
    if (values.empty()) return NAN;
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n % 2 ? values[n / 2] : 0.5 * (values[n / 2 - 1] + values[n / 2]);
}

double Percent(double part, double whole) { return whole > 0 ? 100.0 * part / whole : 0; }

// ---- Notes from real singing --------------------------------------------------------------------

struct Take {
    std::string name;
    std::vector<ScoredNote> truth;       // pitch rounded to the semitone, as scored
    std::vector<double> annotatedPitch;  // the annotators' fractional MIDI pitch
};

std::vector<Take> ReadTakes(const std::string& folder) {
    std::vector<Take> takes;
    std::vector<fs::path> flacs;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().extension() == ".flac") flacs.push_back(entry.path());
    }
    std::sort(flacs.begin(), flacs.end());
    for (const fs::path& flac : flacs) {
        fs::path annotation = flac;
        annotation.replace_extension(".txt");
        std::ifstream in(annotation);
        if (!in) continue;
        Take take;
        take.name = flac.stem().string();
        double onset = 0, offset = 0, pitch = 0;
        while (in >> onset >> offset >> pitch) {
            take.truth.push_back({onset, offset, std::round(pitch)});
            take.annotatedPitch.push_back(pitch);
        }
        takes.push_back(std::move(take));
    }
    return takes;
}

// The notes of a note-mode text as its MIDI file sounds them (midi_writer.h): each from the player
// tick its event lands on to the next event's, events landing on the next one's tick left out, a
// tied note going on as the note it is tied to, at that note's key.
std::vector<ScoredNote> NotesOfText(const std::string& text) {
    playback::MmlScore score;
    if (playback::ReadMml(text, score)) Fail("the note-mode text cannot be read back");
    const int tempo = score.tempo > 0 ? score.tempo : 120;
    std::vector<ScoredNote> notes;
    for (const playback::MmlChannel& channel : score.channels) {
        const int64_t end = playback::TimelineTicks(channel, tempo);
        const auto& events = channel.events;
        for (size_t i = 0; i < events.size(); ++i) {
            const int64_t from = std::min(playback::PlayerTickOf(events[i].start, tempo), end);
            const int64_t to = i + 1 < events.size() ? std::min(playback::PlayerTickOf(events[i + 1].start, tempo), end) : end;
            if (to <= from || events[i].rest) continue;
            if (events[i].tied && !notes.empty() && std::abs(notes.back().offset - from / 60.0) < 1e-9) {
                notes.back().offset = to / 60.0;
                continue;
            }
            const double key = events[i].detuned
                                   ? std::round(69 + 12 * std::log2(playback::SoundingFrequency(events[i], channel.chip) / 440))
                                   : events[i].note - 57 + 69;
            notes.push_back({from / 60.0, to / 60.0, key});
        }
    }
    return notes;
}

std::vector<ScoredNote> OurNotes(const std::string& flac, const test::TempFolder& folder) {
    const std::string frames = folder.file("take.bin"), text = folder.file("take.txt");
    fs::remove(text);
    const test::ProgramRun analyse = test::RunProgram(VOXTROPE_ANALYSE_PATH, {"-o", frames, flac}, folder.path());
    if (analyse.status != 0) Fail("voxtrope-analyse " + flac + ": " + analyse.err);
    const test::ProgramRun convert =
        test::RunProgram(VOXTROPE_CLI_PATH, {"--notes", "--tempo", "120", frames}, folder.path());
    if (convert.status != 0) Fail("voxtrope-cli --notes " + flac + ": " + convert.err);
    return NotesOfText(test::ReadText(text));
}

// Praat's pitch every 10 ms, a median of 5 frames (unvoiced where the middle one is), rounded to
// the semitone; a run of one semitone lasting 50 ms or more is a note.
std::vector<ScoredNote> BaselineNotes(const test::ReferenceTrack& praat) {
    const size_t n = praat.f0.size();
    std::vector<double> semitone(n, 0);
    for (size_t j = 0; j < n; ++j) {
        if (praat.f0[j] <= 0) continue;
        std::vector<double> around;
        for (size_t i = j >= 2 ? j - 2 : 0; i < std::min(n, j + 3); ++i) {
            if (praat.f0[i] > 0) around.push_back(69 + 12 * std::log2(praat.f0[i] / 440));
        }
        semitone[j] = std::round(Median(around));
    }
    std::vector<ScoredNote> notes;
    for (size_t j = 0; j < n;) {
        size_t k = j + 1;
        while (k < n && semitone[k] == semitone[j]) ++k;
        if (semitone[j] > 0 && k - j >= 5) notes.push_back({j / 100.0, k / 100.0, semitone[j]});
        j = k;
    }
    return notes;
}

// Praat's pitch every 10 ms.
test::ReferenceTrack PraatEvery10Ms(const analyser::Recording& recording, const test::TempFolder& folder) {
    return RunPraat(recording.samples, folder, kAnalysisRate / 100);
}

// Praat's median pitch (fractional MIDI) between two times; NAN with fewer than 3 voiced frames.
double SoundPitch(const test::ReferenceTrack& praat, double from, double to) {
    std::vector<double> pitch;
    for (double time = from; time < to; time += 0.01) {
        const double f = praat.at(time);
        if (f > 0) pitch.push_back(69 + 12 * std::log2(f / 440));
    }
    return pitch.size() >= 3 ? Median(pitch) : NAN;
}

// How the annotated pitch sits against the sound: per note, Praat's median pitch over the middle
// half of the annotated note less the annotated pitch (semitones), for notes with voiced frames there.
std::vector<double> AnnotationCheck(const Take& take, const test::ReferenceTrack& praat) {
    std::vector<double> offsets;
    for (size_t t = 0; t < take.truth.size(); ++t) {
        const double length = take.truth[t].offset - take.truth[t].onset;
        const double sound = SoundPitch(praat, take.truth[t].onset + 0.25 * length, take.truth[t].offset - 0.25 * length);
        if (!std::isnan(sound)) offsets.push_back(sound - take.annotatedPitch[t]);
    }
    return offsets;
}

const std::string kBasicPitchScript = VOXTROPE_BENCH_DIR "/basic_pitch/notes.mjs";

bool BasicPitchInstalled() {
    return fs::exists(VOXTROPE_BENCH_DIR "/basic_pitch/node_modules/@spotify/basic-pitch") &&
           std::system("command -v node >/dev/null") == 0;
}

void WriteNotes(const std::string& path, const std::vector<ScoredNote>& notes) {
    std::ofstream out(path);
    for (const ScoredNote& n : notes) out << Format("%.4f", n.onset) << ' ' << Format("%.4f", n.offset) << ' ' << n.pitch << '\n';
}

std::vector<ScoredNote> ReadNotes(const std::string& text) {
    std::vector<ScoredNote> notes;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        ScoredNote note{};
        if (words >> note.onset >> note.offset >> note.pitch) notes.push_back(note);  // past TensorFlow.js' banner
    }
    return notes;
}

std::vector<ScoredNote> BasicPitchNotes(const analyser::Recording& recording, const test::TempFolder& folder) {
    const std::vector<float> samples = Resampled(recording.samples, kAnalysisRate, 22050);
    const std::string raw = folder.file("basic_pitch.f32");
    {
        std::ofstream out(raw, std::ios::binary);
        out.write(reinterpret_cast<const char*>(samples.data()), static_cast<std::streamsize>(samples.size() * sizeof(float)));
    }
    const test::ProgramRun run = test::RunProgram("/usr/bin/env", {"node", kBasicPitchScript, raw}, folder.path());
    if (run.status != 0) Fail("basic-pitch: " + run.err);
    return ReadNotes(run.out);
}

enum Transcriber { kOurPath, kBaseline, kBasicPitch, kTranscribers };
constexpr const char* kTranscriberNames[kTranscribers] = {"voxtrope (analyse → cli --notes → notes read back)",
                                                          "Praat + median, semitone runs", "basic-pitch"};

struct Scores {
    NoteScore notes, withOffsets, onsets50, onsets100;
    std::vector<double> pitchError;  // estimate − annotated pitch of onset-matched notes, semitones
    int semitoneLow = 0, semitoneHigh = 0, fartherOff = 0;

    void add(const Take& take, const std::vector<ScoredNote>& estimate) {
        notes.add(test::ScoreNotes(take.truth, estimate, NoteRules{0.05, true, false}));
        withOffsets.add(test::ScoreNotes(take.truth, estimate, NoteRules{0.05, true, true}));
        const NoteScore onsets = test::ScoreNotes(take.truth, estimate, NoteRules{0.05, false, false});
        onsets50.add(onsets);
        onsets100.add(test::ScoreNotes(take.truth, estimate, NoteRules{0.1, false, false}));
        for (auto [t, e] : onsets.pairs) {
            pitchError.push_back(estimate[e].pitch - take.annotatedPitch[t]);
            const double off = estimate[e].pitch - take.truth[t].pitch;
            if (off == -1) ++semitoneLow;
            else if (off == 1) ++semitoneHigh;
            else if (std::abs(off) > 1) ++fartherOff;
        }
    }
};

// Where our path goes wrong, against the true notes.
struct Diagnosis {
    std::vector<double> onsetError;  // estimate − truth of notes matched within 100 ms, pitch aside
    int early = 0, late = 0, matched100 = 0;
    int extraInsideNote = 0, extraInGap = 0, extraShort = 0, extra = 0;  // estimates with no true onset within 100 ms
    // Of those: at the bottom of the pitch range (below 60 Hz, key 35), where hum and breath read;
    // and struck again: starting where the note before ends, at its key.
    int extraLowest = 0, extraRestruck = 0;
    int missedCovered = 0, missedSilent = 0, missed = 0;                  // true notes with no estimate within 100 ms
    int wrongNearBoundary = 0, wrong = 0;  // onset-matched at the wrong semitone; annotation within 0.25 of the rounding edge
    std::vector<double> wrongAnnotationOffset;  // estimate − annotated pitch of those
    // Onset-matched notes against the sound itself (Praat's median over the middle half of the sung
    // note, rounded): at its semitone, off it; of those off it, at the semitone of the note's first
    // fifth (its scoop) or of its last fifth (its fall).
    int againstSound = 0, offSound = 0, tookStart = 0, tookEnd = 0;

    void add(const Take& take, const std::vector<ScoredNote>& estimate, const test::ReferenceTrack& praat) {
        const NoteScore loose = test::ScoreNotes(take.truth, estimate, NoteRules{0.1, false, false});
        std::vector<bool> truthUsed(take.truth.size()), estimateUsed(estimate.size());
        for (auto [t, e] : loose.pairs) {
            truthUsed[t] = estimateUsed[e] = true;
            const double d = estimate[e].onset - take.truth[t].onset;
            onsetError.push_back(d);
            ++matched100;
            if (d < -0.05) ++early;
            if (d > 0.05) ++late;
        }
        for (size_t e = 0; e < estimate.size(); ++e) {
            if (estimateUsed[e]) continue;
            ++extra;
            if (estimate[e].offset - estimate[e].onset < 0.1) ++extraShort;
            const double middle = 0.5 * (estimate[e].onset + estimate[e].offset);
            const bool inside = std::any_of(take.truth.begin(), take.truth.end(),
                                            [&](const ScoredNote& s) { return middle >= s.onset && middle < s.offset; });
            ++(inside ? extraInsideNote : extraInGap);
            if (estimate[e].pitch < 35) ++extraLowest;
            if (e > 0 && estimate[e - 1].pitch == estimate[e].pitch && std::abs(estimate[e - 1].offset - estimate[e].onset) < 1e-9) {
                ++extraRestruck;
            }
        }
        for (size_t t = 0; t < take.truth.size(); ++t) {
            if (truthUsed[t]) continue;
            ++missed;
            const double middle = 0.5 * (take.truth[t].onset + take.truth[t].offset);
            const bool covered = std::any_of(estimate.begin(), estimate.end(),
                                             [&](const ScoredNote& n) { return middle >= n.onset && middle < n.offset; });
            ++(covered ? missedCovered : missedSilent);
        }
        const NoteScore onsets = test::ScoreNotes(take.truth, estimate, NoteRules{0.05, false, false});
        for (auto [t, e] : onsets.pairs) {
            if (estimate[e].pitch == take.truth[t].pitch) continue;
            ++wrong;
            const double fraction = take.annotatedPitch[t] - take.truth[t].pitch;  // −0.5 … 0.5
            if (std::abs(fraction) >= 0.25) ++wrongNearBoundary;
            wrongAnnotationOffset.push_back(estimate[e].pitch - take.annotatedPitch[t]);
        }
        for (auto [t, e] : onsets.pairs) {
            const ScoredNote& sung = take.truth[t];
            const double length = sung.offset - sung.onset;
            const double middle = SoundPitch(praat, sung.onset + 0.25 * length, sung.offset - 0.25 * length);
            if (std::isnan(middle)) continue;
            ++againstSound;
            if (estimate[e].pitch == std::round(middle)) continue;
            ++offSound;
            const double start = SoundPitch(praat, sung.onset, sung.onset + 0.2 * length);
            const double end = SoundPitch(praat, sung.offset - 0.2 * length, sung.offset);
            if (!std::isnan(start) && estimate[e].pitch == std::round(start)) ++tookStart;
            else if (!std::isnan(end) && estimate[e].pitch == std::round(end)) ++tookEnd;
        }
    }
};

constexpr const char* kKeptNames[kTranscribers] = {"ours", "baseline", "basic-pitch"};

void Singing(const std::string& folderName, bool withBasicPitch, const std::string& keep) {
    const std::vector<Take> takes = ReadTakes(folderName);
    if (takes.empty()) Fail("no NNNN.flac with NNNN.txt in " + folderName);
    if (withBasicPitch && !BasicPitchInstalled()) {
        std::fprintf(stderr, "basic-pitch left out: run npm install in bench/basic_pitch (node needed)\n");
        withBasicPitch = false;
    }
    const test::TempFolder folder;
    std::array<Scores, kTranscribers> all;
    // The same over the takes whose annotations sit within half a semitone of the sound (median
    // over their notes): the others were annotated a semitone or more from what was sung.
    std::array<Scores, kTranscribers> agreeing;
    int agreeingTakes = 0;
    Diagnosis diagnosis;
    struct TakeRow {
        std::string name;
        int truth;
        std::array<NoteScore, kTranscribers> notes;
        NoteScore onsets;
        double seconds;
        double soundLessAnnotation;
    };
    std::vector<double> annotationCheck;
    std::vector<TakeRow> rows;
    double seconds = 0;
    for (const Take& take : takes) {
        const std::string flac = (fs::path(folderName) / (take.name + ".flac")).string();
        const analyser::Recording recording = Read(flac);
        const double length = static_cast<double>(recording.samples.size()) / kAnalysisRate;
        seconds += length;
        std::array<std::vector<ScoredNote>, kTranscribers> estimates;
        estimates[kOurPath] = OurNotes(flac, folder);
        const test::ReferenceTrack praat = PraatEvery10Ms(recording, folder);
        estimates[kBaseline] = BaselineNotes(praat);
        const std::vector<double> check = AnnotationCheck(take, praat);
        annotationCheck.insert(annotationCheck.end(), check.begin(), check.end());
        const std::string kept = keep.empty() ? "" : (fs::path(keep) / (take.name + ".basic-pitch.txt")).string();
        if (withBasicPitch) {
            estimates[kBasicPitch] = !kept.empty() && fs::exists(kept) ? ReadNotes(test::ReadText(kept)) : BasicPitchNotes(recording, folder);
        }
        if (!keep.empty()) {
            for (int k = 0; k < kTranscribers; ++k) {
                if (k != kBasicPitch || withBasicPitch) WriteNotes((fs::path(keep) / (take.name + "." + kKeptNames[k] + ".txt")).string(), estimates[k]);
            }
        }
        TakeRow row{take.name, static_cast<int>(take.truth.size()), {}, {}, length, Median(check)};
        for (int k = 0; k < kTranscribers; ++k) {
            if (k == kBasicPitch && !withBasicPitch) continue;
            all[k].add(take, estimates[k]);
            if (std::abs(Median(check)) <= 0.5) agreeing[k].add(take, estimates[k]);
            row.notes[k] = test::ScoreNotes(take.truth, estimates[k], NoteRules{});
        }
        row.onsets = test::ScoreNotes(take.truth, estimates[kOurPath], NoteRules{0.05, false, false});
        if (std::abs(Median(check)) <= 0.5) ++agreeingTakes;
        diagnosis.add(take, estimates[kOurPath], praat);
        rows.push_back(row);
        std::fprintf(stderr, "%s: %zu notes, ours F %.1f\n", take.name.c_str(), take.truth.size(), 100 * row.notes[kOurPath].f());
    }
    const int transcribers = withBasicPitch ? kTranscribers : kBasicPitch;
    std::printf("Real singing: %s, %zu takes, %.0f s, %d annotated notes; pooled over all notes\n\n", folderName.c_str(),
                takes.size(), seconds, all[0].notes.truth);
    std::printf("| Notes from real singing |");
    for (int k = 0; k < transcribers; ++k) std::printf(" %s |", kTranscriberNames[k]);
    std::printf("\n|---|");
    for (int k = 0; k < transcribers; ++k) std::printf("---|");
    std::printf("\n");
    auto rowOf = [&](const char* what, const std::array<Scores, kTranscribers>& set, auto show) {
        std::printf("| %s |", what);
        for (int k = 0; k < transcribers; ++k) std::printf(" %s |", show(set[k]).c_str());
        std::printf("\n");
    };
    auto row = [&](const char* what, auto show) { rowOf(what, all, show); };
    auto fprShow = [](const NoteScore& s) {
        char text[96];
        std::snprintf(text, sizeof text, "%.1f (P %.1f, R %.1f)", 100 * s.f(), 100 * s.precision(), 100 * s.recall());
        return std::string(text);
    };
    row("note F, onset 50 ms + pitch 50 cents", [&](const Scores& s) { return fprShow(s.notes); });
    row("note F with offsets", [&](const Scores& s) { return fprShow(s.withOffsets); });
    const std::string agreeingWhat = Format("the %.0f takes annotated within half a semitone of the sound: note F", agreeingTakes);
    rowOf(agreeingWhat.c_str(), agreeing, [&](const Scores& s) { return fprShow(s.notes); });
    rowOf("the same takes: note F with offsets", agreeing, [&](const Scores& s) { return fprShow(s.withOffsets); });
    rowOf("the same takes: a semitone low, high",
          agreeing, [&](const Scores& s) {
              const double n = static_cast<double>(s.pitchError.size());
              return Format("%.1f %%, ", Percent(s.semitoneLow, n)) + Format("%.1f %%", Percent(s.semitoneHigh, n));
          });
    row("onset F, 50 ms (pitch aside)", [&](const Scores& s) { return fprShow(s.onsets50); });
    row("onset F, 100 ms (pitch aside)", [&](const Scores& s) { return Format("%.1f", 100 * s.onsets100.f()); });
    row("notes written per note sung", [&](const Scores& s) { return Format("%.2f", static_cast<double>(s.notes.estimated) / s.notes.truth); });
    row("onset-matched: median pitch error (semitones)", [&](const Scores& s) { return Format("%+.2f", Median(s.pitchError)); });
    row("onset-matched: a semitone low, high, farther",
        [&](const Scores& s) {
            const double n = static_cast<double>(s.pitchError.size());
            char text[96];
            std::snprintf(text, sizeof text, "%.1f %%, %.1f %%, %.1f %%", Percent(s.semitoneLow, n), Percent(s.semitoneHigh, n),
                          Percent(s.fartherOff, n));
            return std::string(text);
        });

    {
        const double n = static_cast<double>(annotationCheck.size());
        const auto count = [&](auto keep) { return static_cast<double>(std::count_if(annotationCheck.begin(), annotationCheck.end(), keep)); };
        std::printf("\nThe annotations against the sound: Praat's median pitch over the middle half of each annotated note less the "
                    "annotated pitch, over %.0f notes: median %+.2f semitones; %.1f %% below −0.25, %.1f %% above +0.25\n",
                    n, Median(annotationCheck), Percent(count([](double x) { return x < -0.25; }), n),
                    Percent(count([](double x) { return x > 0.25; }), n));
    }
    const Diagnosis& d = diagnosis;
    std::printf("\nWhere our path loses (%d true notes, %d notes written):\n\n", all[kOurPath].notes.truth,
                all[kOurPath].notes.estimated);
    std::printf("- onsets of the %d notes matched within 100 ms (pitch aside): median %+.0f ms, %.1f %% more than 50 ms "
                "early, %.1f %% more than 50 ms late\n",
                d.matched100, 1000 * Median(d.onsetError), Percent(d.early, d.matched100), Percent(d.late, d.matched100));
    std::printf("- %d notes written with no sung onset within 100 ms (%.1f %% of those written): %d within a sung note "
                "(a note split, or its scoop or fall), %d in a gap (breath, consonant, noise); %d shorter than 100 ms; %d below "
                "60 Hz (the bottom of the range); %d struck again at the key of the note they follow without a gap\n",
                d.extra, Percent(d.extra, all[kOurPath].notes.estimated), d.extraInsideNote, d.extraInGap, d.extraShort,
                d.extraLowest, d.extraRestruck);
    std::printf("- %d sung notes with no note starting within 100 ms (%.1f %%): %d sounding inside another written note "
                "(merged), %d with nothing written\n",
                d.missed, Percent(d.missed, all[kOurPath].notes.truth), d.missedCovered, d.missedSilent);
    std::printf("- %d onset-matched notes at the wrong semitone: median %+.2f semitones from the annotated pitch; %d of "
                "them annotated within a quarter tone of the rounding edge\n",
                d.wrong, Median(d.wrongAnnotationOffset), d.wrongNearBoundary);
    std::printf("- against the sound instead (Praat's median over the middle half of the sung note, rounded): %d of %d "
                "onset-matched notes (%.1f %%) at another semitone; of those, %d at the semitone of the note's first fifth "
                "(its scoop), %d at that of its last fifth\n\n",
                d.offSound, d.againstSound, Percent(d.offSound, d.againstSound), d.tookStart, d.tookEnd);

    std::sort(rows.begin(), rows.end(), [](const TakeRow& a, const TakeRow& b) {
        return a.notes[kOurPath].f() < b.notes[kOurPath].f() || (a.notes[kOurPath].f() == b.notes[kOurPath].f() && a.name < b.name);
    });
    std::printf("| Take, worst first | seconds | notes sung | sound − annotation (median, semitones) | ours written | ours note F | ours onset F |");
    for (int k = 1; k < transcribers; ++k) std::printf(" %s note F |", kTranscriberNames[k]);
    std::printf("\n|---|---|---|---|---|---|---|");
    for (int k = 1; k < transcribers; ++k) std::printf("---|");
    std::printf("\n");
    for (const TakeRow& r : rows) {
        std::printf("| %s | %.1f | %d | %+.2f | %d | %.1f | %.1f |", r.name.c_str(), r.seconds, r.truth, r.soundLessAnnotation,
                    r.notes[kOurPath].estimated,
                    100 * r.notes[kOurPath].f(), 100 * r.onsets.f());
        for (int k = 1; k < transcribers; ++k) std::printf(" %.1f |", 100 * r.notes[k].f());
        std::printf("\n");
    }
    std::printf("\n");
}

// ---- Frame voicing and pitch on real singing ----------------------------------------------------

constexpr double kNoteEdge = 0.03;     // s left out at each end of an annotated note
constexpr double kAwayFromNote = 0.1;  // s from any note for a frame to count as outside the notes

void SingingFrames(const std::string& folderName) {
    const std::vector<Take> takes = ReadTakes(folderName);
    if (takes.empty()) Fail("no NNNN.flac with NNNN.txt in " + folderName);
    const test::TempFolder folder;
    struct Figures {
        long inside = 0, voiced = 0, within = 0, outside = 0, falseAlarms = 0;
    };
    std::array<Figures, kTrackers> all;
    double seconds = 0;
    for (const Take& take : takes) {
        const analyser::Recording recording = Read((fs::path(folderName) / (take.name + ".flac")).string());
        seconds += static_cast<double>(recording.samples.size()) / kAnalysisRate;
        const Tracks tracks = RunAll(recording, folder);
        const size_t frames = tracks[kOurs].size();
        // Each frame's note (its index, or −1 outside the middle of every note) and whether it lies
        // farther than kAwayFromNote from every note.
        std::vector<int> noteOf(frames, -1);
        std::vector<bool> away(frames, true);
        for (size_t k = 0; k < frames; ++k) {
            const double time = (k + 0.5) / 60.0;
            for (size_t n = 0; n < take.truth.size(); ++n) {
                const ScoredNote& note = take.truth[n];
                if (time >= note.onset + kNoteEdge && time < note.offset - kNoteEdge) noteOf[k] = static_cast<int>(n);
                if (time > note.onset - kAwayFromNote && time < note.offset + kAwayFromNote) away[k] = false;
            }
        }
        for (int tracker = 0; tracker < kTrackers; ++tracker) {
            const std::vector<double>& f0 = tracks[tracker];
            std::vector<double> offsets;  // semitones from the annotated pitch, voiced frames inside notes
            for (size_t k = 0; k < frames; ++k) {
                if (noteOf[k] >= 0 && f0[k] > 0) offsets.push_back(69 + 12 * std::log2(f0[k] / 440) - take.annotatedPitch[noteOf[k]]);
            }
            const double offset = offsets.empty() ? 0 : Median(offsets);
            Figures& f = all[tracker];
            for (size_t k = 0; k < frames; ++k) {
                if (noteOf[k] >= 0) {
                    ++f.inside;
                    if (f0[k] <= 0) continue;
                    ++f.voiced;
                    const double pitch = 69 + 12 * std::log2(f0[k] / 440) - offset;
                    if (std::abs(pitch - take.annotatedPitch[noteOf[k]]) <= 0.5) ++f.within;
                } else if (away[k]) {
                    ++f.outside;
                    if (f0[k] > 0) ++f.falseAlarms;
                }
            }
        }
        std::fprintf(stderr, "%s: done\n", take.name.c_str());
    }
    std::printf("Real singing, frames: %s, %zu takes, %.0f s; %ld frames in the middle of notes, %ld more than 100 ms "
                "from any note\n\n",
                folderName.c_str(), takes.size(), seconds, all[kOurs].inside, all[kOurs].outside);
    std::printf("| Real singing, frames | %s | %s | %s | %s |\n|---|---|---|---|---|\n", kNames[0], kNames[1], kNames[2],
                kNames[3]);
    std::printf("| voiced in the middle of a note |");
    for (const Figures& f : all) std::printf(" %.2f %% |", Percent(f.voiced, f.inside));
    std::printf("\n| within 50 cents of the note (the take's median offset taken out) |");
    for (const Figures& f : all) std::printf(" %.2f %% |", Percent(f.within, f.inside));
    std::printf("\n| voiced more than 100 ms from any note |");
    for (const Figures& f : all) std::printf(" %.2f %% |", Percent(f.falseAlarms, f.outside));
    std::printf("\n\n");
}

// ---- Frame pitch on real speech -----------------------------------------------------------------

std::vector<std::string> Recordings(const std::vector<std::string>& names) {
    std::vector<std::string> files;
    for (const std::string& name : names) {
        if (fs::is_directory(name)) {
            std::vector<std::string> inside;
            for (const auto& entry : fs::directory_iterator(name)) {
                const std::string extension = entry.path().extension().string();
                if (entry.is_regular_file() && (extension == ".wav" || extension == ".ogg" || extension == ".flac")) {
                    inside.push_back(entry.path().string());
                }
            }
            std::sort(inside.begin(), inside.end());
            files.insert(files.end(), inside.begin(), inside.end());
        } else {
            files.push_back(name);
        }
    }
    return files;
}

struct Judged {
    int voiced = 0, within = 0, calledVoiced = 0, unvoiced = 0, falseAlarms = 0;
    void add(double estimate, double a, double b) {
        if (a <= 0 && b <= 0) {
            ++unvoiced;
            if (estimate > 0) ++falseAlarms;
        } else if (a > 0 && b > 0 && test::CentsApart(a, b) <= 50) {
            ++voiced;
            if (estimate > 0) ++calledVoiced;
            if (estimate > 0 && test::CentsApart(estimate, std::sqrt(a * b)) <= 50) ++within;
        }
    }
    std::string accuracy() const { return Format("%.2f %%", Percent(within, voiced)); }
    std::string falseAlarm() const { return Format("%.2f %%", Percent(falseAlarms, unvoiced)); }
};

void Speech(const std::vector<std::string>& names) {
    const std::vector<std::string> files = Recordings(names);
    if (files.empty()) Fail("no recordings given");
    const test::TempFolder folder;
    // Against Praat and SWIPE' agreeing: ours and RAPT. Each of the others against the two it is not.
    constexpr int kJudges[kTrackers][2] = {{kPraat, kSwipe}, {kSwipe, kRapt}, {kPraat, kRapt}, {kPraat, kSwipe}};
    std::array<Judged, kTrackers> all;
    Judged oursBySwipeAndRapt;
    struct Speaker {
        int files = 0;
        double seconds = 0;
        std::vector<double> pitch;  // the reference's voiced frames, Hz
        Judged ours;
    };
    std::map<std::string, Speaker> speakers;
    double seconds = 0;
    // Ours against Praat and SWIPE' agreeing, by kind of miss: a false alarm within 3 frames (50 ms)
    // of a frame either judge voices (the end of a voiced stretch) or farther (noise, breath); an
    // agreed voiced frame left unvoiced, voiced within 100 cents of an octave off, or otherwise off.
    int falseNearVoice = 0, falseFar = 0, missedUnvoiced = 0, missedOctave = 0, missedOther = 0;
    for (const std::string& file : files) {
        const analyser::Recording recording = Read(file);
        const Tracks tracks = RunAll(recording, folder);
        Speaker& speaker = speakers[fs::path(file).parent_path().filename().string()];
        ++speaker.files;
        const double length = static_cast<double>(recording.samples.size()) / kAnalysisRate;
        speaker.seconds += length;
        seconds += length;
        for (size_t k = 0; k < tracks[kOurs].size(); ++k) {
            for (int tracker = 0; tracker < kTrackers; ++tracker) {
                all[tracker].add(tracks[tracker][k], tracks[kJudges[tracker][0]][k], tracks[kJudges[tracker][1]][k]);
            }
            oursBySwipeAndRapt.add(tracks[kOurs][k], tracks[kSwipe][k], tracks[kRapt][k]);
            speaker.ours.add(tracks[kOurs][k], tracks[kPraat][k], tracks[kSwipe][k]);
            const double ours = tracks[kOurs][k], praat = tracks[kPraat][k], swipe = tracks[kSwipe][k];
            if (praat <= 0 && swipe <= 0 && ours > 0) {
                bool near = false;
                for (size_t j = k >= 3 ? k - 3 : 0; j < std::min(tracks[kOurs].size(), k + 4); ++j) {
                    near = near || tracks[kPraat][j] > 0 || tracks[kSwipe][j] > 0;
                }
                ++(near ? falseNearVoice : falseFar);
            } else if (praat > 0 && swipe > 0 && test::CentsApart(praat, swipe) <= 50) {
                const double cents = ours > 0 ? test::CentsApart(ours, std::sqrt(praat * swipe)) : 0;
                if (ours <= 0) ++missedUnvoiced;
                else if (std::abs(cents - 1200) <= 100) ++missedOctave;
                else if (cents > 50) ++missedOther;
            }
            const double a = tracks[kPraat][k], b = tracks[kSwipe][k];
            if (a > 0 && b > 0 && test::CentsApart(a, b) <= 50) speaker.pitch.push_back(std::sqrt(a * b));
        }
    }
    std::printf("Real speech: %zu recordings, %.0f s, %zu speakers\n\n", files.size(), seconds, speakers.size());
    std::printf("| Real speech, judged where two others agree | %s | %s | %s | %s |\n|---|---|---|---|---|\n", kNames[0],
                kNames[1], kNames[2], kNames[3]);
    std::printf("| judged by | Praat, SWIPE' | SWIPE', RAPT | Praat, RAPT | Praat, SWIPE' |\n");
    std::printf("| raw pitch accuracy (50 cents) where the judges agree |");
    for (const Judged& j : all) std::printf(" %s of %d |", j.accuracy().c_str(), j.voiced);
    std::printf("\n| voicing false alarm where both judges say unvoiced |");
    for (const Judged& j : all) std::printf(" %s of %d |", j.falseAlarm().c_str(), j.unvoiced);
    std::printf("\n| voiced frames called voiced |");
    for (const Judged& j : all) std::printf(" %.2f %% |", Percent(j.calledVoiced, j.voiced));
    std::printf("\n\n(ours judged by SWIPE' and RAPT instead, as Praat is: %s raw pitch accuracy, %s voicing false alarm)\n\n",
                oursBySwipeAndRapt.accuracy().c_str(), oursBySwipeAndRapt.falseAlarm().c_str());
    std::printf("Ours' misses against Praat and SWIPE' agreeing: of the agreed voiced frames, %.2f %% left unvoiced, "
                "%.2f %% an octave off, %.2f %% otherwise more than 50 cents off; of the agreed unvoiced frames, %.2f %% "
                "voiced within 50 ms of a frame a judge voices, %.2f %% farther from any\n\n",
                Percent(missedUnvoiced, all[kOurs].voiced), Percent(missedOctave, all[kOurs].voiced),
                Percent(missedOther, all[kOurs].voiced), Percent(falseNearVoice, all[kOurs].unvoiced),
                Percent(falseFar, all[kOurs].unvoiced));
    std::printf("| Speaker (folder), by median pitch | files | seconds | median pitch | ours: raw pitch accuracy | ours: false voicing |\n"
                "|---|---|---|---|---|---|\n");
    std::vector<std::pair<double, std::string>> order;
    for (const auto& [name, s] : speakers) order.emplace_back(Median(s.pitch), name);
    std::sort(order.begin(), order.end());
    for (const auto& [pitch, name] : order) {
        const Speaker& s = speakers[name];
        std::printf("| %s | %d | %.0f | %.0f Hz | %s | %s |\n", name.c_str(), s.files, s.seconds, pitch, s.ours.accuracy().c_str(),
                    s.ours.falseAlarm().c_str());
    }
    std::printf("\n");
}

// ---- Speed on real speech ------------------------------------------------------------------------

void Speed(const std::vector<std::string>& names) {
    constexpr int kRate = 48000;
    const std::vector<std::string> files = Recordings(names);
    std::vector<float> joined;
    std::vector<std::string> used;
    for (const std::string& file : files) {
        if (joined.size() >= static_cast<size_t>(60 * kAnalysisRate)) break;
        const analyser::Recording recording = Read(file);
        joined.insert(joined.end(), recording.samples.begin(), recording.samples.end());
        used.push_back(file);
    }
    if (joined.size() < static_cast<size_t>(60 * kAnalysisRate)) Fail("less than 60 s of recordings given");
    joined.resize(static_cast<size_t>(60 * kAnalysisRate));
    const std::vector<float> minute = Resampled(joined, kAnalysisRate, kRate);
    // The second: the one of the minute with the most energy, so that it holds speech.
    size_t best = 0;
    double bestEnergy = -1;
    for (size_t s = 0; s + kRate <= minute.size(); s += kRate) {
        double energy = 0;
        for (size_t i = s; i < s + kRate; ++i) energy += static_cast<double>(minute[i]) * minute[i];
        if (energy > bestEnergy) bestEnergy = energy, best = s;
    }
    const std::vector<float> second(minute.begin() + static_cast<long>(best), minute.begin() + static_cast<long>(best + kRate));
    const test::TempFolder folder;
    std::array<ProcessFigures, 2> fitted, fixed, praat, swipe, rapt;
    for (int which = 0; which < 2; ++which) {
        const std::vector<float>& samples = which == 0 ? second : minute;
        const int runs = which == 0 ? 9 : 5;
        const std::string wav = folder.file("speed.wav"), raw = folder.file("speed.f32");
        WriteWav(wav, samples, kRate);
        WriteSptkInput(raw, samples);
        fitted[which] = TimeProgram(VOXTROPE_ANALYSE_PATH, {"-o", folder.file("speed.bin"), wav}, folder, "", runs);
        fixed[which] = TimeProgram(VOXTROPE_ANALYSE_PATH, {"--timbre", "0", "-o", folder.file("speed.bin"), wav}, folder, "", runs);
        const int shift = kRate / 300;
        praat[which] = TimePraat(wav, kRate, shift, folder, runs);
        rapt[which] = TimeSptk(0, raw, kRate, shift, folder, runs);
        swipe[which] = TimeSptk(1, raw, kRate, shift, folder, runs);
    }
    std::printf("Speed: 60 s of real speech at 48 kHz (%zu recordings joined, from %s on) and its loudest second; "
                "median of 5 and 9 runs on a shared machine\n\n",
                used.size(), used.front().c_str());
    std::printf("| Whole process, real speech at 48 kHz | 1 s: seconds | 60 s: seconds | 60 s: peak memory |\n|---|---|---|---|\n");
    auto row = [](const char* what, const std::array<ProcessFigures, 2>& f) {
        std::printf("| %s | %.3f | %.2f | %.1f MiB |\n", what, f[0].seconds, f[1].seconds, f[1].peakKilobytes / 1024.0);
    };
    row("voxtrope-analyse (fitted timbre, the default)", fitted);
    row("voxtrope-analyse --timbre 0", fixed);
    row("Praat To Pitch (praat --run)", praat);
    row("SPTK SWIPE' (pitch -a 1)", swipe);
    row("SPTK RAPT (pitch -a 0)", rapt);
    std::printf("\nOn 60 s, SWIPE' time / ours: %.2f with the fitted timbre, %.2f with --timbre 0\n\n",
                swipe[1].seconds / fitted[1].seconds, swipe[1].seconds / fixed[1].seconds);
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> words(argv + 1, argv + argc);
    const std::string usage =
        "usage: real_material_bench --singing FOLDER [--no-basic-pitch] [--keep DIR] | --singing-frames FOLDER | --speech "
        "FILE-OR-FOLDER... | --speed FILE-OR-FOLDER...";
    if (words.size() < 2) Fail(usage);
    if (test::SptkPitchProgram() == nullptr || std::system("command -v praat >/dev/null") != 0) {
        Fail("sptk and praat are needed (scripts/setup.sh installs them)");
    }
    const std::vector<std::string> rest(words.begin() + 1, words.end());
    if (words[0] == "--singing") {
        bool basicPitch = true;
        std::string keep;
        for (size_t i = 2; i < words.size(); ++i) {
            if (words[i] == "--no-basic-pitch") {
                basicPitch = false;
            } else if (words[i] == "--keep" && i + 1 < words.size()) {
                keep = words[++i];
                fs::create_directories(keep);
            } else {
                Fail(usage);
            }
        }
        Singing(words[1], basicPitch, keep);
    } else if (words[0] == "--singing-frames" && words.size() == 2) {
        SingingFrames(words[1]);
    } else if (words[0] == "--speech") {
        Speech(rest);
    } else if (words[0] == "--speed") {
        Speed(rest);
    } else {
        Fail(usage);
    }
    return 0;
}
