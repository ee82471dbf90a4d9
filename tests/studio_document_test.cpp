// The studio's document without a window: the one rule of when the musician's edits stay through a
// change of a setting (and a change made while a run is going), the runs it schedules and which of
// their outcomes it shows, a project's edits over its source's conversion, the text saved beside a
// conversion, and what its saves write and refuse.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "note_edits.h"
#include "score_file.h"
#include "studio_document.h"
#include "sung_frames.h"
#include "test_support.h"

namespace voxtrope::studio {
namespace {

Workspace workspace;  // the converter's working memory is large: one for the process

using Ended = StudioDocument::Ended;
using Follow = StudioDocument::Follow;

// What a run of `job` over `records` hands back, as RunJob would after analysing them.
Outcome Finished(const Job& job, const std::vector<FrameRecord>& records) {
    Outcome outcome;
    outcome.document = job.document;
    outcome.settings = job.settings;
    outcome.keepsNotes = job.keepsNotes;
    outcome.analysed = true;
    outcome.records = records;
    outcome.conversion = ConvertFrames(records, job.settings, workspace);
    outcome.converted = !outcome.conversion.error;
    return outcome;
}

// `path` opened and its first run ended with `records` converted; the notes shown returned.
Notes OpenConverted(StudioDocument& document, const std::string& path, const std::vector<FrameRecord>& records,
                    const Project* project = nullptr) {
    document.open(path, project, project ? project->settings : StudioSettings{});
    std::optional<Job> job = document.requestRun(document.firstStage());
    EXPECT_TRUE(job.has_value());
    if (!job) return {};
    Outcome outcome = Finished(*job, records);
    std::optional<Job> next;
    EXPECT_EQ(document.runEnded(outcome, false, next), Ended::Converted);
    const auto adoption = document.adopt(outcome, false, {});
    EXPECT_FALSE(document.readScore(false).error);
    return adoption.notes;
}

// The notes with the first one moved up a whole tone: an edit.
Notes Edited(Notes notes) {
    if (!notes.empty()) notes.front().pitch += 2;
    return notes;
}

TEST(StudioDocument, EditsStayThroughAChangeThatFindsTheSameNotes) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    const std::string recording = folder.file("take.wav"), frames = folder.file("song.bin");
    test::WriteBytes(frames, EncodeFrames(sung));
    const struct {
        const char* what;
        std::string path;
        bool edited;
        std::function<void(StudioSettings&)> change;
        Stage stage;
        bool keep, consent;
        Follow follow;
    } cases[] = {
        {"tempo, edited", recording, true, [](StudioSettings& s) { s.tempo = 150; }, Stage::Convert, true, false, Follow::WriteKeptNotes},
        {"chip, edited", recording, true, [](StudioSettings& s) { s.chip = SoundSource::Psg; }, Stage::Convert, true, false, Follow::WriteKeptNotes},
        {"timbre, edited", recording, true, [](StudioSettings& s) { s.fitTimbre = false; }, Stage::Analyse, true, false, Follow::Run},
        {"pitch range, edited", recording, true, [](StudioSettings& s) { s.lowestHz = 80; }, Stage::Analyse, false, true, Follow::Run},
        {"mode, edited", recording, true, [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, Stage::Convert, false, true, Follow::Run},
        {"pitch range, unedited", recording, false, [](StudioSettings& s) { s.lowestHz = 80; }, Stage::Analyse, false, false, Follow::Run},
        {"tempo, unedited", recording, false, [](StudioSettings& s) { s.tempo = 150; }, Stage::Convert, false, false, Follow::Run},
        // A frame file is read, not analysed: the analysis' settings leave its notes as they were.
        {"frame file, pitch range, edited", frames, true, [](StudioSettings& s) { s.lowestHz = 80; }, Stage::Analyse, true, false, Follow::WriteKeptNotes},
        {"frame file, mode, edited", frames, true, [](StudioSettings& s) { s.mode = ConversionMode::Frames; }, Stage::Convert, false, true, Follow::Run},
        {"nothing changed", recording, true, [](StudioSettings&) {}, Stage::None, true, false, Follow::Nothing},
    };
    for (const auto& c : cases) {
        StudioDocument document;
        OpenConverted(document, c.path, sung);
        StudioSettings next = document.settings();
        c.change(next);
        const auto change = document.weighSettings(next, c.edited);
        EXPECT_EQ(change.stage, c.stage) << c.what;
        EXPECT_EQ(change.keep, c.keep) << c.what;
        EXPECT_EQ(change.needsConsent, c.consent) << c.what;
        const auto taken = document.takeSettings(next, change);
        EXPECT_EQ(taken.follow, c.follow) << c.what;
        // A frame file's analysis settings take it back no further than its conversion.
        if (taken.follow != Follow::Nothing) {
            EXPECT_EQ(taken.from, c.path == frames ? Stage::Convert : c.stage) << c.what;
        }
        EXPECT_EQ(document.settings(), next) << c.what;
    }
}

TEST(StudioDocument, KeptEditsAreWrittenWithTheNewSettings) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    StudioDocument document;
    const Notes edited = Edited(OpenConverted(document, folder.file("take.wav"), sung));
    StudioSettings next = document.settings();
    next.tempo = 150;
    const auto taken = document.takeSettings(next, document.weighSettings(next, true));
    ASSERT_EQ(taken.follow, Follow::WriteKeptNotes);
    document.writeKeptNotes(edited);
    ASSERT_FALSE(document.readScore(true).error);
    EXPECT_EQ(document.score().tempo, 150);
    EXPECT_EQ(document.text(), WriteEditedText(edited, sung, next));
    EXPECT_NE(document.text(), ConvertFrames(sung, next, workspace).text) << "the edit is in the text";
}

// An analysis run again (the timbre changed) keeps the edits where it finds the same notes, and
// says they are gone where it finds others.
TEST(StudioDocument, AnAnalysisAgainKeepsEditsOnlyOverTheSameNotes) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    std::vector<FrameRecord> longer = sung;
    longer.insert(longer.begin(), 30, FrameRecord{});  // every note comes later
    for (const bool same : {true, false}) {
        StudioDocument document;
        const Notes edited = Edited(OpenConverted(document, folder.file("take.wav"), sung));
        StudioSettings next = document.settings();
        next.fitTimbre = false;
        const auto taken = document.takeSettings(next, document.weighSettings(next, true));
        ASSERT_EQ(taken.follow, Follow::Run);
        std::optional<Job> job = document.requestRun(taken.from);
        ASSERT_TRUE(job.has_value());
        EXPECT_TRUE(job->analyse && job->keepsNotes);
        EXPECT_FALSE(document.notesLocked()) << "edits may go on while a run that keeps them goes";
        Outcome outcome = Finished(*job, same ? sung : longer);
        std::optional<Job> next2;
        ASSERT_EQ(document.runEnded(outcome, false, next2), Ended::Converted);
        const auto adoption = document.adopt(outcome, true, edited);
        EXPECT_EQ(adoption.how, same ? StudioDocument::Adopted::KeptEdits : StudioDocument::Adopted::NewNotes) << same;
        EXPECT_EQ(adoption.lostEdits, !same) << same;
        EXPECT_EQ(adoption.notes == edited, same) << same;
    }
}

// A change made while a run that replaces the notes is going does not write the old notes over
// it: it waits for the run, and the asked stage starts when it ends.
TEST(StudioDocument, AChangeDuringARunWaitsForIt) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    StudioDocument document;
    const Notes edited = Edited(OpenConverted(document, folder.file("take.wav"), sung));
    StudioSettings lower = document.settings();
    lower.lowestHz = 80;
    const auto change = document.weighSettings(lower, true);
    ASSERT_TRUE(change.needsConsent);
    const auto taken = document.takeSettings(lower, change);  // the musician agreed to convert again
    std::optional<Job> running = document.requestRun(taken.from);
    ASSERT_TRUE(running.has_value());
    EXPECT_TRUE(document.notesLocked()) << "no edit while the notes are about to be replaced";

    StudioSettings faster = lower;
    faster.tempo = 150;
    const auto during = document.takeSettings(faster, document.weighSettings(faster, true));
    EXPECT_EQ(during.follow, Follow::Run);
    EXPECT_FALSE(document.requestRun(during.from).has_value()) << "the run going is cancelled first";

    Outcome outcome = Finished(*running, sung);
    std::optional<Job> next;
    ASSERT_EQ(document.runEnded(outcome, true, next), Ended::Restart);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->settings.tempo, 150);
    EXPECT_FALSE(next->keepsNotes);
    Outcome again = Finished(*next, sung);
    std::optional<Job> none;
    ASSERT_EQ(document.runEnded(again, false, none), Ended::Converted);
    EXPECT_FALSE(none.has_value());
    EXPECT_FALSE(document.notesLocked());
    const auto adoption = document.adopt(again, true, edited);
    EXPECT_EQ(adoption.how, StudioDocument::Adopted::NewNotes);
    EXPECT_TRUE(adoption.lostEdits);
}

// A run of a file opened before hands back nothing of it; the file opened meanwhile starts its
// own run when that one has ended.
TEST(StudioDocument, ARunOfAnEarlierFileIsIgnored) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    StudioDocument document;
    document.open(folder.file("first.wav"), nullptr, {});
    std::optional<Job> first = document.requestRun(document.firstStage());
    ASSERT_TRUE(first.has_value());
    const std::string second = folder.file("second.bin");
    test::WriteBytes(second, EncodeFrames(sung));
    document.open(second, nullptr, document.settings());
    EXPECT_FALSE(document.requestRun(document.firstStage()).has_value());
    Outcome stale = Finished(*first, std::vector<FrameRecord>(500));
    std::optional<Job> next;
    ASSERT_EQ(document.runEnded(stale, true, next), Ended::Restart);
    ASSERT_TRUE(next.has_value());
    EXPECT_EQ(next->path, second);
    EXPECT_TRUE(document.frames().empty()) << "nothing of the earlier file";

    // The frame file's run, as the worker runs it.
    analyser::TimbreTableCache tables;
    Outcome outcome = RunJob(*next, tables, workspace, [](double) { return true; });
    std::optional<Job> none;
    ASSERT_EQ(document.runEnded(outcome, false, none), Ended::Converted);
    EXPECT_EQ(document.frames().size(), sung.size());
    document.adopt(outcome, false, {});
    EXPECT_EQ(document.text(), ConvertFrames(sung, document.settings(), workspace).text);

    // A frame file gone by the time it runs: the reason as a value.
    std::filesystem::remove(second);
    document.open(second, nullptr, document.settings());
    std::optional<Job> gone = document.requestRun(document.firstStage());
    ASSERT_TRUE(gone.has_value());
    Outcome failed = RunJob(*gone, tables, workspace, [](double) { return true; });
    ASSERT_EQ(document.runEnded(failed, false, none), Ended::Failed);
    EXPECT_EQ(failed.failure.kind, RunFailure::Kind::File);
    EXPECT_EQ(failed.failure.file, FileError::NotFound);
}

TEST(StudioDocument, AProjectsEditsAreShownOverItsSourcesConversion) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    const std::string frames = folder.file("song.bin");
    test::WriteBytes(frames, EncodeFrames(sung));
    Project project;
    project.source = "song.bin";
    project.settings.tempo = 140;
    {
        StudioDocument plain;
        project.notes = Edited(OpenConverted(plain, frames, sung));
    }
    StudioDocument document;
    const Notes shown = OpenConverted(document, frames, sung, &project);
    EXPECT_EQ(shown, project.notes);
    EXPECT_EQ(document.text(), WriteEditedText(project.notes, sung, project.settings));
    EXPECT_TRUE(document.savedNotes()) << "a project's notes count as edits";
    // Saved again, unedited since: the notes are still the musician's.
    const Project again = document.project(folder.file("song.vxproj"), shown, false);
    EXPECT_EQ(again.source, "song.bin");
    EXPECT_EQ(again.notes, project.notes);
    EXPECT_EQ(again.settings.tempo, 140);
    // And a change that finds other notes asks first, though nothing was edited in this window.
    StudioSettings next = document.settings();
    next.mode = ConversionMode::Frames;
    EXPECT_TRUE(document.weighSettings(next, false).needsConsent);
}

TEST(StudioDocument, SavingWritesTheFramesBesideAndNeverOverAnInput) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    const std::string recording = folder.file("take.wav");
    test::WriteText(recording, "a recording");
    StudioDocument document;
    OpenConverted(document, recording, sung);
    EXPECT_EQ(document.textFile(), folder.file("take.txt"));
    EXPECT_FALSE(document.holdsTextFile());
    EXPECT_EQ(document.saveText(recording, true).main, FileError::OutputIsInput);
    EXPECT_EQ(test::ReadText(recording), "a recording");

    const auto saved = document.saveText(folder.file("take.txt"), true);
    EXPECT_EQ(saved.main, FileError::None);
    EXPECT_EQ(saved.besideFailure, FileError::None);
    EXPECT_EQ(test::ReadText(folder.file("take.txt")), document.text());
    std::vector<uint8_t> beside;
    ASSERT_EQ(playback::ReadFrameBytes(folder.file("take.bin"), beside), FileError::None);
    EXPECT_EQ(beside, EncodeFrames(sung));
    EXPECT_TRUE(document.holdsTextFile());

    // Exported elsewhere, the text is not what the document holds.
    EXPECT_EQ(document.saveText(folder.file("export.txt"), false).main, FileError::None);
    EXPECT_EQ(document.textFile(), folder.file("take.txt"));
    EXPECT_EQ(test::ReadText(folder.file("export.txt")), document.text());
    EXPECT_TRUE(std::filesystem::is_regular_file(folder.file("export.bin")));
}

// A frame file opened beside a text saved earlier: the first conversion is compared with it, and
// the document holds that text only where it is this conversion.
TEST(StudioDocument, ATextSavedBesideIsComparedWithTheConversion) {
    const test::TempFolder folder;
    const std::vector<FrameRecord> sung = SungFrames();
    const std::string frames = folder.file("song.bin");
    test::WriteBytes(frames, EncodeFrames(sung));
    const std::string converted = ConvertFrames(sung, StudioSettings{}, workspace).text;
    for (const bool same : {true, false}) {
        test::WriteText(folder.file("song.txt"), same ? converted : converted + "\r\n");
        StudioDocument document;
        document.open(frames, nullptr, {});
        EXPECT_TRUE(document.comparesSavedText());
        EXPECT_EQ(document.compareSavedText(converted),
                  same ? StudioDocument::SavedText::Same : StudioDocument::SavedText::Differs);
        EXPECT_FALSE(document.comparesSavedText()) << "compared once";
        EXPECT_EQ(document.holdsTextFile(), same);
        EXPECT_EQ(document.saveText(frames, false).main, FileError::OutputIsInput);
    }
}

}  // namespace
}  // namespace voxtrope::studio
