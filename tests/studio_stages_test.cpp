// The studio's pieces without Qt: the note edits on small fixtures, what an edit leaves of what
// the notes say and a reopened text's notes written again as they were, which stage a change of a
// setting takes the document back to (speech mode's too) and which changes keep note mode's
// notes, a conversion of no frames or too many, the conversion in memory against the command
// line's of the frame file, what the listening mix puts in each ear, and which files a
// save may not replace and which recording a text is heard beside.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "listening_mix.h"
#include "mml_reader.h"
#include "note_conversion.h"
#include "note_edits.h"
#include "note_writer.h"
#include "studio_files.h"
#include "studio_settings.h"
#include "studio_stages.h"
#include "sung_frames.h"
#include "test_support.h"

namespace voxtrope::studio {
namespace {

std::string Show(const Notes& notes) {
    std::string out;
    for (const SungNote& n : notes) out += "[" + std::to_string(n.first) + "+" + std::to_string(n.frames) + "@" + std::to_string(n.pitch) + "]";
    return out;
}

// Three notes over 100 frames with gaps: A3 at 10-29, C4 at 40-59 (sung a little flat), E4 at 70-89.
const Notes kNotes = {{10, 20, 45.0}, {40, 20, 47.8}, {70, 20, 52.0}};
constexpr int32_t kFrames = 100;

struct EditRow {
    const char* what;
    Notes (*edit)(const Notes&);
    Notes expected;
};

const EditRow kEditRows[] = {
    // Transpose: the sung fraction is kept (47.8 rounds to 48 and stays 0.2 under its row).
    {"transpose the middle note up a semitone", [](const Notes& n) { return Transpose(n, {1}, 1); },
     {{10, 20, 45.0}, {40, 20, 48.8}, {70, 20, 52.0}}},
    {"transpose all down an octave", [](const Notes& n) { return Transpose(n, {0, 1, 2}, -12); },
     {{10, 20, 33.0}, {40, 20, 35.8}, {70, 20, 40.0}}},
    {"transpose held at O8B", [](const Notes& n) { return Transpose(n, {2}, 100); },
     {{10, 20, 45.0}, {40, 20, 47.8}, {70, 20, 107.0}}},
    {"transpose held at O0C", [](const Notes& n) { return Transpose(n, {0}, -100); },
     {{10, 20, 0.0}, {40, 20, 47.8}, {70, 20, 52.0}}},
    // Move and resize: a note keeps off its neighbours and the track's ends, a frame at the least.
    {"lengthen the middle note within the gaps", [](const Notes& n) { return Resize(n, 1, 35, 65, kFrames); },
     {{10, 20, 45.0}, {35, 30, 47.8}, {70, 20, 52.0}}},
    {"move the middle note later, held off the next", [](const Notes& n) { return Resize(n, 1, 55, 80, kFrames); },
     {{10, 20, 45.0}, {55, 15, 47.8}, {70, 20, 52.0}}},
    {"drag the first note's start before the track", [](const Notes& n) { return Resize(n, 0, -5, 30, kFrames); },
     {{0, 30, 45.0}, {40, 20, 47.8}, {70, 20, 52.0}}},
    {"the last note's end past the track", [](const Notes& n) { return Resize(n, 2, 70, 200, kFrames); },
     {{10, 20, 45.0}, {40, 20, 47.8}, {70, 30, 52.0}}},
    {"an end dragged over its start leaves a frame", [](const Notes& n) { return Resize(n, 1, 50, 45, kFrames); },
     {{10, 20, 45.0}, {50, 1, 47.8}, {70, 20, 52.0}}},
    // Split.
    {"split the middle note", [](const Notes& n) { return Split(n, 1, 45); },
     {{10, 20, 45.0}, {40, 5, 47.8}, {45, 15, 47.8}, {70, 20, 52.0}}},
    {"split at a note's first frame changes nothing", [](const Notes& n) { return Split(n, 1, 40); }, kNotes},
    {"split outside the note changes nothing", [](const Notes& n) { return Split(n, 1, 65); }, kNotes},
    // Merge: one note from the first's start to the last's end, at the longest's pitch.
    {"merge all three", [](const Notes& n) { return Merge(n, {0, 1, 2}); }, {{10, 80, 45.0}}},
    {"merge the last two, the longer's pitch", [](const Notes& n) { return Merge(Resize(n, 2, 70, 95, kFrames), {1, 2}); },
     {{10, 20, 45.0}, {40, 55, 52.0}}},
    {"merge of one note changes nothing", [](const Notes& n) { return Merge(n, {1}); }, kNotes},
    // Delete: a rest where the notes were.
    {"delete the middle note", [](const Notes& n) { return Remove(n, {1}); }, {{10, 20, 45.0}, {70, 20, 52.0}}},
    {"delete all", [](const Notes& n) { return Remove(n, {0, 1, 2}); }, {}},
};

TEST(NoteEdits, EachEditOnThreeNotes) {
    for (const EditRow& row : kEditRows) {
        const Notes got = row.edit(kNotes);
        ASSERT_EQ(got.size(), row.expected.size()) << row.what << ": " << Show(got);
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].first, row.expected[i].first) << row.what << ": " << Show(got);
            EXPECT_EQ(got[i].frames, row.expected[i].frames) << row.what << ": " << Show(got);
            EXPECT_NEAR(got[i].pitch, row.expected[i].pitch, 1e-9) << row.what << ": " << Show(got);
        }
    }
}

TEST(NoteEdits, FindingNotesByPlaceAndBand) {
    EXPECT_EQ(NoteAt(kNotes, 45, 48), 1u);            // on the middle note's row (47.8 rounds to 48)
    EXPECT_EQ(NoteAt(kNotes, 45, 47), kNotes.size());  // the row below it
    EXPECT_EQ(NoteAt(kNotes, 60, 48), kNotes.size());  // a frame past its end
    EXPECT_EQ(NoteAt(kNotes, 5, 45), kNotes.size());   // before any note
    EXPECT_EQ(NotesWithin(kNotes, 25, 75, 40, 50), (Selection{0, 1}));  // E4 (52) above the band
    EXPECT_EQ(NotesWithin(kNotes, 30, 40, 0, 107), Selection{});       // the gap between notes
}

StudioSettings NoteSettings(SoundSource chip, bool detune, int volume) {
    StudioSettings settings;
    settings.mode = ConversionMode::Notes;
    settings.chip = chip;
    settings.detune = detune;
    settings.volumePercent = volume;
    return settings;
}

playback::MmlScore Read(const std::string& text) {
    playback::MmlScore score;
    EXPECT_FALSE(playback::ReadMml(text, score)) << text;
    return score;
}

// Each note's V in a note-mode text.
std::vector<int> Volumes(const std::string& text) {
    std::vector<int> volumes;
    const playback::MmlScore score = Read(text);
    for (const playback::MmlEvent& event : score.channels.at(0).events) {
        if (!event.rest && !event.tied) volumes.push_back(event.volume);
    }
    return volumes;
}

std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    for (size_t at = 0; at < text.size();) {
        const size_t end = std::min(text.find("\r\n", at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 2;
    }
    return lines;
}

voxtrope::Workspace workspace;

// An edit changes what it edits and nothing else: each note of its result sounds at the volume of
// the note it came from, however loud the frames under its part of it were.
struct SoundRow {
    const char* what;
    Notes (*edit)(const Notes&);
    std::vector<size_t> from;  // per note after the edit, the converted note it came from
};

const SoundRow kSoundRows[] = {
    {"the fading note split in the middle", [](const Notes& n) { return Split(n, 1, n[1].first + n[1].frames / 2); },
     {0, 1, 1, 2}},
    {"the fading note's tail split off", [](const Notes& n) { return Split(n, 1, n[1].first + n[1].frames - 8); },
     {0, 1, 1, 2}},
    {"the fading note cut to its tail",
     [](const Notes& n) { return Resize(n, 1, n[1].first + n[1].frames - 15, n[1].first + n[1].frames, 240); }, {0, 1, 2}},
    {"the soft note lengthened over the rest before it",
     [](const Notes& n) { return Resize(n, 2, n[1].first + n[1].frames, n[2].first + n[2].frames, 240); }, {0, 1, 2}},
    {"the fading note moved up a fifth", [](const Notes& n) { return Transpose(n, {1}, 7); }, {0, 1, 2}},
    // The fading note ends where it has faded (note_segmentation.h), so the soft one is the longer.
    {"the fading and the soft note merged", [](const Notes& n) { return Merge(n, {1, 2}); }, {0, 2}},
};

TEST(NoteEdits, AnEditChangesWhatItSaysAndNothingElse) {
    const std::vector<FrameRecord> records = SungFrames();
    for (SoundSource chip : {SoundSource::Fm, SoundSource::Psg, SoundSource::Scc}) {
        const StudioSettings settings = NoteSettings(chip, false, 100);
        const Converted converted = ConvertFrames(records, settings, workspace);
        ASSERT_FALSE(converted.error);
        ASSERT_EQ(converted.notes.size(), 3u) << Show(converted.notes);
        const std::vector<int> before = Volumes(converted.text);
        for (const SoundRow& row : kSoundRows) {
            const std::string text = WriteEditedText(row.edit(converted.notes), records, settings);
            const std::vector<int> after = Volumes(text);
            ASSERT_EQ(after.size(), row.from.size()) << row.what << ":\n" << text;
            for (size_t i = 0; i < after.size(); ++i) {
                EXPECT_EQ(after[i], before[row.from[i]]) << row.what << ", note " << i << ", chip "
                                                         << static_cast<int>(chip) << ":\n" << converted.text << "\n"
                                                         << text;
            }
        }
    }
}

// A note-mode text reopened in the studio is written again as it was, whatever settings the window
// holds (here the other detune and 200 %), however many of its frames lie beside it; an edit
// rewrites the note it edits and leaves every other line as it was.
struct ReopenRow {
    const char* what;
    SoundSource chip;
    bool detune;
    int volume;
    size_t framesBeside;  // of the 240 the text was converted from
};

const ReopenRow kReopenRows[] = {
    {"FM, detuned, at 50 %", SoundSource::Fm, true, 50, 240},
    {"FM, detuned, at 50 %, beside half its frames", SoundSource::Fm, true, 50, 120},
    {"FM at 100 %, beside more frames than it covers", SoundSource::Fm, false, 100, 300},
    {"PSG, detuned, at 150 %", SoundSource::Psg, true, 150, 240},
    {"SCC at 80 %, beside a third of its frames", SoundSource::Scc, false, 80, 80},
    {"SCC, detuned, at 120 %, beside no frames", SoundSource::Scc, true, 120, 0},
};

TEST(WrittenNotes, AReopenedTextIsWrittenAgainAsItWas) {
    const std::vector<FrameRecord> sung = SungFrames();
    for (const ReopenRow& row : kReopenRows) {
        const std::string text = WriteNoteText(SegmentNotes(NoteFramesOf(sung)), sung,
                                               EngineSettings(NoteSettings(row.chip, row.detune, row.volume)));
        const playback::MmlScore score = Read(text);
        std::vector<FrameRecord> beside = sung;
        beside.resize(row.framesBeside, FrameRecord{0x0141, 220, 30000});
        const std::vector<FrameRecord> frames = FramesOfText(beside, score, score.tempo);
        EXPECT_EQ(frames.size(), sung.size()) << row.what;
        const Notes notes = NotesOfScore(score, score.tempo);
        ASSERT_EQ(notes.size(), 3u) << row.what << ":\n" << text;
        // The window's own settings, with the text's chip and tempo, as it writes an edit.
        StudioSettings window = NoteSettings(row.chip, !row.detune, 200);
        window.tempo = score.tempo;

        EXPECT_EQ(WriteEditedText(notes, frames, window), text) << row.what << ": as it was";
        EXPECT_EQ(WriteEditedText(Transpose(Transpose(notes, {1}, 1), {1}, -1), frames, window), text)
            << row.what << ": the middle note moved up and back";
        EXPECT_EQ(WriteEditedText(Split(notes, 1, notes[1].first + 20), frames, window).find("V-"), std::string::npos);

        const std::string moved = WriteEditedText(Transpose(notes, {1}, 2), frames, window);
        const std::vector<std::string> lines = Lines(text), movedLines = Lines(moved);
        ASSERT_EQ(movedLines.size(), lines.size()) << row.what << ":\n" << moved;
        for (size_t i = 0; i < lines.size(); ++i) {
            if (i != 3) {
                EXPECT_EQ(movedLines[i], lines[i]) << row.what << ": line " << i << " of\n" << moved;
            }
        }
        // The moved note keeps its volume and timbre, and its fine pitch goes up with it.
        const playback::MmlScore movedScore = Read(moved);
        const Notes movedNotes = NotesOfScore(movedScore, movedScore.tempo);
        ASSERT_EQ(movedNotes.size(), 3u) << row.what;
        const NoteSound &was = notes[1].sound, &is = movedNotes[1].sound;
        EXPECT_EQ(is.volume, was.volume) << row.what;
        EXPECT_TRUE(std::equal(std::begin(is.registers), std::end(is.registers), std::begin(was.registers))) << row.what;
        ASSERT_EQ(is.pieces.size(), was.pieces.size()) << row.what;
        EXPECT_EQ(is.pieces.empty(), !row.detune) << row.what;
        for (size_t k = 0; k < is.pieces.size(); ++k) {
            EXPECT_EQ(is.pieces[k].frame, was.pieces[k].frame) << row.what;
            const double cents = 1200 * std::log2(FineFrequency(is.pieces[k].detune, is.name, row.chip) /
                                                  FineFrequency(was.pieces[k].detune, was.name, row.chip));
            EXPECT_NEAR(cents, 200, 5) << row.what << ", piece " << k;
        }

        // Merged, or stretched back over the rest before it, a note's fine pitch goes on sounding
        // where it was.
        const auto frequencies = [&row](const SungNote& note, int32_t from) {
            std::vector<std::pair<int32_t, double>> pieces;
            for (const FinePitch& piece : note.sound.pieces) {
                pieces.push_back({note.first + piece.frame - from, FineFrequency(piece.detune, note.sound.name, row.chip)});
            }
            return pieces;
        };
        const std::string merged = WriteEditedText(Merge(notes, {1, 2}), frames, window);
        const playback::MmlScore mergedScore = Read(merged);
        const Notes mergedNotes = NotesOfScore(mergedScore, mergedScore.tempo);
        ASSERT_EQ(mergedNotes.size(), 2u) << row.what << ":\n" << merged;
        std::vector<std::pair<int32_t, double>> expected = frequencies(notes[1], notes[1].first);
        for (const auto& piece : frequencies(notes[2], notes[1].first)) expected.push_back(piece);
        const std::vector<std::pair<int32_t, double>> got = frequencies(mergedNotes[1], notes[1].first);
        ASSERT_EQ(got.size(), expected.size()) << row.what << ":\n" << merged;
        for (size_t k = 0; k < got.size(); ++k) {
            EXPECT_EQ(got[k].first, expected[k].first) << row.what << ", merged piece " << k;
            EXPECT_NEAR(1200 * std::log2(got[k].second / expected[k].second), 0, 0.5) << row.what << ", merged piece " << k;
        }
        const int32_t earlier = notes[1].first - 10;
        const std::string stretched =
            WriteEditedText(Resize(notes, 1, earlier, notes[1].first + notes[1].frames, 240), frames, window);
        const playback::MmlScore stretchedScore = Read(stretched);
        const Notes stretchedNotes = NotesOfScore(stretchedScore, stretchedScore.tempo);
        ASSERT_EQ(stretchedNotes.size(), 3u) << row.what;
        EXPECT_EQ(stretchedNotes[1].first, earlier) << row.what;
        if (row.detune) {
            std::vector<std::pair<int32_t, double>> moved = frequencies(notes[1], earlier);
            moved.front().first = 0;  // the first piece stretched back to the new start
            EXPECT_EQ(frequencies(stretchedNotes[1], earlier), moved) << row.what << ":\n" << stretched;
        }
    }
}

// An empty frame file is "no frames" in every mode, as the command line says, not a text of none;
// so are frames past five minutes.
TEST(ConvertFrames, NoFramesAndTooManyInEveryMode) {
    for (ConversionMode mode : {ConversionMode::Notes, ConversionMode::Frames}) {
        for (const size_t frames : {size_t{0}, size_t{kMaxFrames} + 1}) {
            StudioSettings settings;
            settings.mode = mode;
            const Converted converted = ConvertFrames(std::vector<FrameRecord>(frames, {0x0141, 220, 900}), settings, workspace);
            EXPECT_EQ(converted.error, frames == 0 ? ConversionProblem::NoData : ConversionProblem::TooMuchData)
                << static_cast<int>(mode) << ", " << frames << " frames";
            EXPECT_EQ(converted.text, "") << static_cast<int>(mode) << ", " << frames << " frames";
            EXPECT_TRUE(converted.notes.empty()) << static_cast<int>(mode) << ", " << frames << " frames";
        }
    }
}

// The studio converts in memory exactly as voxtrope-cli converts the frame file of the same frames
// (with --notes in note mode).
struct CommandLineRow {
    const char* what;
    ConversionMode mode;
    SoundSource chip;
    bool detune;
    int tempo;
    int volume;
    int correction;
};

const CommandLineRow kCommandLineRows[] = {
    {"frame by frame, FM", ConversionMode::Frames, SoundSource::Fm, false, 120, 100, 0},
    {"frame by frame, PSG detuned, corrected", ConversionMode::Frames, SoundSource::Psg, true, 150, 60, 30},
    {"frame by frame, SCC loud and slow", ConversionMode::Frames, SoundSource::Scc, false, 75, 200, 191},
    {"notes, FM detuned", ConversionMode::Notes, SoundSource::Fm, true, 120, 100, 0},
    {"notes, PSG quiet and fast", ConversionMode::Notes, SoundSource::Psg, false, 320, 20, 0},
    {"notes, SCC", ConversionMode::Notes, SoundSource::Scc, false, 97, 100, 0},
};

TEST(ConvertFrames, InMemoryAsTheCommandLineConvertsTheFrameFile) {
    const std::vector<FrameRecord> records = SungFrames();
    for (const CommandLineRow& row : kCommandLineRows) {
        StudioSettings settings;
        settings.mode = row.mode;
        settings.chip = row.chip;
        settings.detune = row.detune;
        settings.tempo = row.tempo;
        settings.volumePercent = row.volume;
        settings.startCorrection = row.correction;
        const Converted converted = ConvertFrames(records, settings, workspace);
        ASSERT_FALSE(converted.error) << row.what;
        EXPECT_EQ(converted.notes.empty(), row.mode == ConversionMode::Frames) << row.what;

        const test::TempFolder folder;
        ConversionSettings engine = EngineSettings(settings);
        engine.inputPath = folder.file("take.bin");
        test::WriteBytes(engine.inputPath, EncodeFrames(records));
        RememberedSettings remembered;
        ASSERT_EQ(ValidateSettings(engine, remembered), "") << row.what;
        const std::string message = row.mode == ConversionMode::Notes ? RunNoteConversion(engine, remembered)
                                                                       : RunConversion(engine, remembered, workspace);
        ASSERT_EQ(message, "") << row.what;
        EXPECT_EQ(converted.text, test::ReadText(folder.file("take.txt"))) << row.what;
        EXPECT_EQ(workspace.pool.count, 0) << row.what;
    }
}

struct StageRow {
    const char* what;
    void (*change)(StudioSettings&);
    Stage expected;
};

const StageRow kStageRows[] = {
    {"nothing", [](StudioSettings&) {}, Stage::None},
    {"section start", [](StudioSettings& s) { s.sectionFrom = 1.5; }, Stage::Analyse},
    {"section end", [](StudioSettings& s) { s.sectionTo = 30; }, Stage::Analyse},
    {"lowest pitch", [](StudioSettings& s) { s.lowestHz = 80; }, Stage::Analyse},
    {"highest pitch", [](StudioSettings& s) { s.highestHz = 800; }, Stage::Analyse},
    {"fixed timbre", [](StudioSettings& s) { s.fitTimbre = false; }, Stage::Analyse},
    {"chip", [](StudioSettings& s) { s.chip = SoundSource::Psg; }, Stage::Convert},
    {"tempo", [](StudioSettings& s) { s.tempo = 140; }, Stage::Convert},
    {"volume", [](StudioSettings& s) { s.volumePercent = 150; }, Stage::Convert},
    {"start correction", [](StudioSettings& s) { s.startCorrection = 12; }, Stage::Convert},
    {"detune", [](StudioSettings& s) { s.detune = true; }, Stage::Convert},
    {"mode", [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, Stage::Convert},
    // The word is read only when the timbre is fixed.
    {"the fixed word while fitted", [](StudioSettings& s) { s.fixedWord = 0x1234; }, Stage::None},
    {"both an analysis and a conversion setting", [](StudioSettings& s) { s.tempo = 90; s.lowestHz = 70; }, Stage::Analyse},
};

TEST(StudioSettings, AChangeReRunsTheFirstStageItAffects) {
    for (const StageRow& row : kStageRows) {
        StudioSettings after;
        row.change(after);
        EXPECT_EQ(FirstStageAffected(StudioSettings{}, after), row.expected) << row.what;
    }
    StudioSettings fixed;
    fixed.fitTimbre = false;
    StudioSettings otherWord = fixed;
    otherWord.fixedWord = 0x1234;
    EXPECT_EQ(FirstStageAffected(fixed, otherWord), Stage::Analyse) << "the fixed word while fixed";
}

// Speech mode reads the frames, its speech frames and the bank alone.
struct SpeechStageRow {
    const char* what;
    void (*before)(StudioSettings&);
    void (*after)(StudioSettings&);
    bool speechHeld;  // speech frames made for these frames already
    Stage expected;
};

void Speech(StudioSettings& s) { s.mode = ConversionMode::Speech; }

const SpeechStageRow kSpeechStageRows[] = {
    {"into speech mode: the analysis makes its frames", [](StudioSettings&) {}, Speech, false, Stage::Analyse},
    {"into speech mode with its frames at hand", [](StudioSettings&) {}, Speech, true, Stage::Convert},
    {"from frame by frame into speech mode", [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, Speech, false,
     Stage::Analyse},
    {"out of speech mode", Speech, [](StudioSettings&) {}, true, Stage::Convert},
    {"out of speech mode into frame by frame", Speech, [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, true,
     Stage::Convert},
    {"the bank in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.bank = 64; }, true, Stage::Convert},
    {"every frame again in speech mode", [](StudioSettings& s) { Speech(s); s.bank = 32; }, Speech, true, Stage::Convert},
    {"two channels in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.speechChannels = 2; }, true, Stage::Convert},
    {"the bank outside speech mode", [](StudioSettings&) {}, [](StudioSettings& s) { s.bank = 128; }, false, Stage::None},
    {"two channels outside speech mode", [](StudioSettings&) {}, [](StudioSettings& s) { s.speechChannels = 2; }, false,
     Stage::None},
    {"the bank with speech mode", [](StudioSettings&) {}, [](StudioSettings& s) { Speech(s); s.bank = 32; }, true,
     Stage::Convert},
    // Speech mode's chip is the SCC, its tempo its own, its volume the voice's.
    {"the chip in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.chip = SoundSource::Psg; }, true, Stage::None},
    {"the tempo in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.tempo = 200; }, true, Stage::None},
    {"the volume in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.volumePercent = 50; }, true, Stage::None},
    {"detune in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.detune = true; }, true, Stage::None},
    {"the pitch range in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.lowestHz = 80; }, true, Stage::Analyse},
    {"the section in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.sectionFrom = 1; }, true, Stage::Analyse},
    {"the timbre in speech mode", Speech, [](StudioSettings& s) { Speech(s); s.fitTimbre = false; }, true, Stage::Analyse},
};

TEST(StudioSettings, SpeechModeReRunsWhatItReads) {
    for (const SpeechStageRow& row : kSpeechStageRows) {
        StudioSettings before, after;
        row.before(before);
        row.after(after);
        EXPECT_EQ(FirstStageAffected(before, after, row.speechHeld), row.expected) << row.what;
    }
}

struct KeepRow {
    const char* what;
    void (*change)(StudioSettings&);
    bool analysed;  // the frames come from a recording
    bool keeps;
};

const KeepRow kKeepRows[] = {
    {"nothing", [](StudioSettings&) {}, true, true},
    // How the notes are written, not which.
    {"chip", [](StudioSettings& s) { s.chip = SoundSource::Scc; }, true, true},
    {"tempo", [](StudioSettings& s) { s.tempo = 200; }, true, true},
    {"volume", [](StudioSettings& s) { s.volumePercent = 40; }, true, true},
    {"start correction", [](StudioSettings& s) { s.startCorrection = 30; }, true, true},
    {"detune", [](StudioSettings& s) { s.detune = true; }, true, true},
    // The timbre changes only the frames' register words, not their pitch or loudness.
    {"fixed timbre", [](StudioSettings& s) { s.fitTimbre = false; }, true, true},
    {"another fixed word", [](StudioSettings& s) { s.fitTimbre = false; s.fixedWord = 0x1234; }, true, true},
    // Other frames.
    {"section start", [](StudioSettings& s) { s.sectionFrom = 2; }, true, false},
    {"section end", [](StudioSettings& s) { s.sectionTo = 20; }, true, false},
    {"lowest pitch", [](StudioSettings& s) { s.lowestHz = 90; }, true, false},
    {"highest pitch", [](StudioSettings& s) { s.highestHz = 600; }, true, false},
    {"tempo with the pitch range", [](StudioSettings& s) { s.tempo = 90; s.highestHz = 600; }, true, false},
    // A frame file's frames are read as they are, whatever the analysis' settings say.
    {"section of a frame file", [](StudioSettings& s) { s.sectionFrom = 2; }, false, true},
    {"pitch range of a frame file", [](StudioSettings& s) { s.lowestHz = 90; }, false, true},
    // Other notes, or none.
    {"frame by frame", [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, true, false},
    {"frame by frame, of a frame file", [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, false, false},
    {"speech mode", [](StudioSettings& s) { s.mode = ConversionMode::Speech; }, true, false},
    {"speech mode, of a frame file", [](StudioSettings& s) { s.mode = ConversionMode::Speech; }, false, false},
};

TEST(StudioSettings, WhichChangesKeepTheNotes) {
    for (const KeepRow& row : kKeepRows) {
        StudioSettings after;
        row.change(after);
        EXPECT_EQ(KeepsNotes(StudioSettings{}, after, row.analysed), row.keeps) << row.what;
    }
    StudioSettings frames;
    frames.mode = ConversionMode::Frames;
    EXPECT_FALSE(KeepsNotes(frames, StudioSettings{}, true)) << "from frame by frame to notes: no notes before";
}

struct MixRow {
    const char* what;
    Listening mode;
    double level;
    // Left and right of the first sample: the chip at half scale, the recording at a quarter.
    int16_t left, right;
    size_t length;  // the chip lasts 3 samples, the recording 5
};

const MixRow kMixRows[] = {
    {"chip in both ears, as long as the chip", Listening::Chip, 0.5, 16384, 16384, 3},
    {"recording in both ears at full level", Listening::Original, 0.5, 8192, 8192, 5},
    {"both mixed, the recording at its level, over 1.5", Listening::Mixed, 0.5, 13653, 13653, 5},
    {"recording left, chip right", Listening::SideBySide, 1.0, 8192, 16384, 5},
    {"a level over 1 is held at 1", Listening::Mixed, 3.0, 12288, 12288, 5},
    {"a recording at level 0 is silent beside the chip", Listening::SideBySide, 0.0, 0, 16384, 5},
};

TEST(ListeningMix, EachModeInEachEar) {
    const int16_t chip[3] = {16384, 16384, 16384};
    const float original[5] = {0.25f, 0.25f, 0.25f, 0.25f, 0.25f};
    for (const MixRow& row : kMixRows) {
        const std::vector<int16_t> mix = MixListening(chip, 3, original, 5, row.mode, row.level);
        ASSERT_EQ(mix.size(), row.length * 2) << row.what;
        EXPECT_EQ(mix[0], row.left) << row.what;
        EXPECT_EQ(mix[1], row.right) << row.what;
        // Past the chip's end only the recording is left.
        if (row.length == 5 && row.mode != Listening::Original) {
            EXPECT_EQ(mix[2 * 4 + 1], row.mode == Listening::Mixed ? mix[2 * 4] : 0) << row.what;
        }
    }
}

// Both mixed never clip: a chip and a recording each at full scale, in phase or not, at any level,
// sum to at most full scale, and never flat-top (two equal samples in a row at ±32767).
TEST(ListeningMix, BothMixedNeverClipAndAStretchMixedAgainEqualsTheWhole) {
    std::vector<int16_t> loud(441);
    std::vector<float> full(441);
    for (size_t i = 0; i < loud.size(); ++i) {
        full[i] = static_cast<float>(std::sin(2 * M_PI * 440 * static_cast<double>(i) / 44100));
        loud[i] = static_cast<int16_t>(std::lround(32767 * full[i]));
    }
    for (double level : {0.25, 0.5, 1.0}) {
        const std::vector<int16_t> mix = MixListening(loud.data(), loud.size(), full.data(), full.size(), Listening::Mixed, level);
        int flat = 0;
        for (size_t i = 2; i < mix.size(); ++i) flat += std::abs(mix[i]) >= 32767 && mix[i] == mix[i - 2];
        EXPECT_EQ(flat, 0) << "level " << level;
    }
    // After an edit that changed samples 2-4 of the chip, mixing only those gives the whole mix.
    std::vector<int16_t> chip = {100, 200, 300, 400, 500, 600};
    const std::vector<float> original = {0.1f, -0.1f, 0.2f, -0.2f, 0.3f, -0.3f};
    std::vector<int16_t> mix = MixListening(chip.data(), 6, original.data(), 6, Listening::SideBySide, 0.7);
    chip[2] = -3000, chip[3] = 7000, chip[4] = 0;
    MixListeningInto(chip.data(), 6, original.data(), 6, Listening::SideBySide, 0.7, 2, 5, mix.data());
    EXPECT_EQ(mix, MixListening(chip.data(), 6, original.data(), 6, Listening::SideBySide, 0.7));
}

// An output replaces an input however its name leads there; a file not there yet, or another
// file, replaces nothing.
TEST(StudioFiles, AnOutputReplacesItsInputThroughAnyName) {
    const test::TempFolder folder;
    const std::string input = folder.file("song.bin");
    test::WriteText(input, "frames");
    test::WriteText(folder.file("other.txt"), "text");
    std::filesystem::create_symlink(input, folder.file("song.txt"));
    std::filesystem::create_symlink("song.txt", folder.file("chain.mid"));
    std::filesystem::create_hard_link(input, folder.file("hard.txt"));
    std::filesystem::create_directory(folder.file("sub"));
    const struct {
        std::string output;
        bool replaces;
    } cases[] = {
        {input, true},
        {folder.file("song.txt"), true},    // a link to it
        {folder.file("chain.mid"), true},   // a link to a link to it
        {folder.file("hard.txt"), true},    // a hard link of it
        {folder.file("sub/../song.bin"), true},
        {folder.file("other.txt"), false},
        {folder.file("new.txt"), false},    // not there yet
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ReplacesAny(c.output, {"", input}), c.replaces) << c.output;
        EXPECT_FALSE(ReplacesAny(c.output, {})) << c.output;
    }
}

// A text or frame file is heard beside the recording of its name, in the order of the endings.
TEST(StudioFiles, TheRecordingBesideATextOrFrameFile) {
    const test::TempFolder folder;
    EXPECT_EQ(RecordingBeside(folder.file("voice.txt")), "");
    test::WriteText(folder.file("voice.flac"), "");
    EXPECT_EQ(RecordingBeside(folder.file("voice.txt")), folder.file("voice.flac"));
    test::WriteText(folder.file("voice.wav"), "");
    EXPECT_EQ(RecordingBeside(folder.file("voice.txt")), folder.file("voice.wav"));
    EXPECT_EQ(RecordingBeside(folder.file("voice.bin")), folder.file("voice.wav"));
    EXPECT_EQ(RecordingBeside(folder.file("other.txt")), "");
    // A folder of the name is no recording.
    std::filesystem::create_directory(folder.file("take.wav"));
    EXPECT_EQ(RecordingBeside(folder.file("take.txt")), "");
}

}  // namespace
}  // namespace voxtrope::studio
