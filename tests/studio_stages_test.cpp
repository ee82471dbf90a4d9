// The studio's pieces without Qt: the note edits on small fixtures, which stage a change of a
// setting takes the document back to (speech mode's too) and which changes keep note mode's
// notes, what the listening mix puts in each ear, and which files a save may not replace and
// which recording a text is heard beside.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "listening_mix.h"
#include "note_edits.h"
#include "studio_files.h"
#include "studio_settings.h"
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
    {"both mixed, the recording at its level", Listening::Mixed, 0.5, 16384 + 4096, 16384 + 4096, 5},
    {"recording left, chip right", Listening::SideBySide, 1.0, 8192, 16384, 5},
    {"a level over 1 is held at 1", Listening::Mixed, 3.0, 16384 + 8192, 16384 + 8192, 5},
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

TEST(ListeningMix, LoudSumsClipAndAStretchMixedAgainEqualsTheWhole) {
    const int16_t loud[2] = {32767, -32768};
    const float full[2] = {1.0f, -1.0f};
    const std::vector<int16_t> clipped = MixListening(loud, 2, full, 2, Listening::Mixed, 1.0);
    EXPECT_EQ(clipped, (std::vector<int16_t>{32767, 32767, -32768, -32768}));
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
