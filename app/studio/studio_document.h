// What the studio window shows, without Qt: the file opened and the files beside it, the
// recording, its frames and speech frames, the settings, the text with its score, and the notes
// as the last conversion found them; how each was derived (which run is current, which stage a
// change re-runs) and the one rule of when the musician's edits stay. The window forwards what the
// user does, asks the questions the document names and shows what it decides; the note edits
// themselves and their history stay with the window's note model. Paths are native byte strings.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "audio_input.h"
#include "conversion.h"
#include "file_error.h"
#include "frame_file_job.h"
#include "frame_record.h"
#include "mml_error.h"
#include "mml_reader.h"
#include "note_edits.h"
#include "piano_roll.h"
#include "speech_conversion.h"
#include "speech_file.h"
#include "studio_project.h"
#include "studio_settings.h"
#include "studio_stages.h"

namespace voxtrope::studio {

// Why a run stopped, as the value the stage handed up (the window words it).
struct RunFailure {
    enum class Kind : uint8_t { None, File, Analysis, Speech, Conversion, NoMemory };
    Kind kind = Kind::None;
    FileError file = FileError::None;
    analyser::AnalysisError analysis;
    SpeechError speech;
    ConversionError conversion;

    explicit operator bool() const { return kind != Kind::None; }
    static RunFailure Of(FileError error);
    static RunFailure Of(const analyser::AnalysisError& error);
    static RunFailure Of(const SpeechError& error);
    static RunFailure Of(const ConversionError& error);
    static RunFailure OutOfMemory();
};

// A run on the worker, with copies of all it reads, so that the document may change meanwhile.
struct Job {
    int document = 0;  // the file opened it is for
    SourceKind source = SourceKind::None;
    std::string path, recording, framesFile;
    StudioSettings settings;
    bool onlyRead = false;   // only the recording beside a text is read, to be heard
    bool readWhole = false;  // the whole recording is read for the strip and for listening
    bool analyse = false;    // the recording is analysed into frames
    bool keepsNotes = false;
    std::vector<FrameRecord> records;         // the frames held (none when analysing)
    std::vector<speech::SpeechFrame> speech;  // the speech frames held (none when analysing)
};

// What a run hands back.
struct Outcome {
    int document = 0;
    RunFailure failure;
    bool onlyRead = false;
    bool readWhole = false;
    analyser::Recording whole;
    analyser::WholeKept wholeKept;
    std::vector<float> loudness;  // of each 1/60 s of the whole recording, for the section strip
    bool analysed = false;        // the frames are new: analysed or read from the frame file
    std::vector<FrameRecord> records;
    bool converted = false;
    Converted conversion;
    StudioSettings settings;
    bool keepsNotes = false;  // the edited notes stay, written over the new frames
    std::vector<speech::SpeechFrame> speech;
};

// The run itself, on the worker: the recording read, analysed or the frame file read, the speech
// frames found, the frames converted. `progress` returning false cancels it.
Outcome RunJob(const Job& job, analyser::TimbreTableCache& tables, Workspace& workspace,
               const analyser::Progress& progress);

// The loudness of each 1/60 s of a recording at the analysis rate.
std::vector<float> FrameLoudness(const std::vector<float>& samples);

class StudioDocument {
public:
    // ---- opening

    // A new document for `path` (a recording, a frame file or a text), with a project's settings
    // and edited notes where it is made from one. Everything of the file before is dropped; a run
    // of it still going ends unheard. The settings are `settings` (the panel's) without a project.
    void open(const std::string& path, const Project* project, const StudioSettings& settings);
    // A text opened: it read with the frames beside it; its notes count as edits.
    FileError readText();
    // The settings a text says it was written with (tempo, chip, mode), over the ones held.
    StudioSettings settingsOfText() const;

    // ---- runs

    // The stage a newly opened recording or frame file starts from.
    Stage firstStage() const { return source_ == SourceKind::Recording ? Stage::Analyse : Stage::Convert; }
    // A run from `stage` asked for: the job to start now, or none when a run is going (it is out
    // of date; the caller cancels it, and the asked one starts when it has ended).
    std::optional<Job> requestRun(Stage stage);
    // A run ended (`cancelled` when it was asked to stop). The next job where one was asked
    // meanwhile (started by the caller at once), else what the window does now.
    enum class Ended : uint8_t {
        Restart,        // a run asked for meanwhile: start `next`
        Stale,          // the run was for a file opened before: nothing shown
        RecordingRead,  // the recording beside a text was read: listening is rebuilt
        Cancelled,
        Failed,         // `outcome.failure` says why
        Converted,      // a conversion to adopt (after comparing it with a text saved beside)
    };
    // The recording, frames and speech frames are moved out of `outcome` into the document.
    Ended runEnded(Outcome& outcome, bool cancelled, std::optional<Job>& next);
    // The runs asked for meanwhile are dropped (the run going is being cancelled).
    void cancelPending();
    // Whether the text beside a recording or frame file opened must be compared with its first
    // conversion, because it may hold edits; then whether that text is this conversion.
    bool comparesSavedText() const { return compareBeside_; }
    enum class SavedText : uint8_t { Unreadable, Same, Differs };
    SavedText compareSavedText(const std::string& converted);
    // A conversion adopted. `edited`: the notes were edited since the last conversion; `notes`
    // the notes now. Sets the text; the notes to show come from notesToShow().
    enum class Adopted : uint8_t {
        ProjectEdits,   // a project's edited notes over its source's conversion
        KeptEdits,      // analysed again into the same notes: the edits stay
        NewNotes,       // the conversion's notes (and the edits so far are gone, where lostEdits)
    };
    struct Adoption {
        Adopted how = Adopted::NewNotes;
        bool lostEdits = false;
        Notes notes;  // the notes the roll shows now (for KeptEdits: as they were)
    };
    Adoption adopt(const Outcome& outcome, bool edited, const Notes& notes);

    // ---- settings

    // What a change of the settings to `next` does. `edited`: the notes hold edits.
    struct SettingsChange {
        Stage stage = Stage::None;  // the first stage it re-runs; None: nothing to run
        bool keep = false;          // the edits stay through it
        bool needsConsent = false;  // it would replace edited notes: ask first
    };
    SettingsChange weighSettings(const StudioSettings& next, bool edited) const;
    // The change taken: the settings are `next`, and what follows is to write the kept notes
    // again, to run from a stage, or nothing.
    enum class Follow : uint8_t { Nothing, WriteKeptNotes, Run };
    struct Taken {
        Follow follow = Follow::Nothing;
        Stage from = Stage::None;
    };
    Taken takeSettings(const StudioSettings& next, const SettingsChange& change);

    // ---- the text

    // The text written from `notes` with the settings held (a change that keeps the edits).
    void writeKeptNotes(const Notes& notes);
    // The text written from edited `notes`, with the text's own tempo and chip.
    void writeEditedNotes(const Notes& notes);
    // The text read into its score, the tempo it plays at and, for a text opened, the notes it was
    // written from (where they are editable). An MML fault where it is not the converter's MML.
    struct Shown {
        playback::MmlError error;
        bool editable = false;       // note mode's notes with the frames they were sung over
        std::optional<Notes> notes;  // a text's notes read back, to be shown as they are
    };
    Shown readScore(bool notesShown);
    // The roll of the text over its frames, on the recording's time axis.
    playback::PianoRoll roll() const;

    // ---- saving

    // The files the document is made from, which no output may replace: the recording, the frame
    // file and the speech file read, and with `withText` the text file held.
    std::vector<std::string> inputs(bool withText) const;
    // The text saved at `path`, with its frames (and in speech mode its speech file) beside it for
    // a recording, so that it reopens with its notes editable. `main` is the text's fault;
    // `besideFailure` that of the file `besidePath` beside it. With `hold` (the text is the
    // document: Save of a text opened alone), the document holds the text there; else it is an
    // export.
    struct Saved {
        FileError main = FileError::None;
        std::string besidePath;
        FileError besideFailure = FileError::None;
    };
    Saved saveText(const std::string& path, bool hold);
    // The recording or frame file a project of this document names; "" where there is none.
    std::string projectSource() const;
    // Whether Save makes it a project: it was opened from a recording or a frame file. A text
    // opened is saved as itself (and made a project only when asked).
    bool savesAsProject() const { return source_ == SourceKind::Recording || source_ == SourceKind::Frames; }
    // The project of this document, with `notes` where they are the musician's (`edited`, or read
    // back from a text or project).
    Project project(const std::string& absoluteProjectPath, const Notes& notes, bool edited) const;
    void setProjectFile(const std::string& path) { projectFile_ = path; }
    // The project's recording or frame file was found elsewhere than the project says: the
    // project is changed until it is saved.
    void setSourceMoved(bool moved) { sourceMoved_ = moved; }
    bool sourceMoved() const { return sourceMoved_; }

    // ---- what it holds

    int generation() const { return document_; }
    SourceKind source() const { return source_; }
    const std::string& sourceFile() const { return sourceFile_; }
    const std::string& textFile() const { return textFile_; }
    const std::string& recordingFile() const { return recordingFile_; }
    const std::string& framesFile() const { return framesFile_; }
    const std::string& projectFile() const { return projectFile_; }
    bool holdsTextFile() const { return heldText_; }
    // The file the window's title names: the project, the text held, or the file opened.
    const std::string& heldFile() const;
    const analyser::Recording& whole() const { return whole_; }
    const std::vector<FrameRecord>& frames() const { return records_; }
    const std::vector<speech::SpeechFrame>& speechFrames() const { return speech_; }
    bool showsSpeech() const { return speechText_; }
    const StudioSettings& settings() const { return settings_; }
    void setSettings(const StudioSettings& settings) { settings_ = settings; }
    const std::string& text() const { return text_; }
    const playback::MmlScore& score() const { return score_; }
    int tempo() const { return tempo_; }
    bool savedNotes() const { return savedNotes_; }
    // Whether the notes may take an edit: editable, and no run about to replace them.
    bool notesEditable() const { return notesEditable_; }
    bool notesLocked() const { return notesLocked_; }
    // Whether a setting change converts again: the source is a recording or a frame file, or a
    // text with its frames beside it.
    bool convertible() const;
    bool working() const { return working_; }
    Stage running() const { return running_; }

private:
    Job makeJob(Stage stage) const;

    SourceKind source_ = SourceKind::None;
    std::string sourceFile_, textFile_;  // the file opened, and where its text is saved
    std::string recordingFile_;          // the recording analysed or heard beside, or ""
    std::string framesFile_;             // the frame file read (a frame file, or beside a text), or ""
    std::string projectFile_;            // the project held, or ""
    bool heldText_ = false;              // textFile_ holds the text shown (as opened or saved)
    bool sourceMoved_ = false;           // the project's source was found elsewhere since it was saved
    Notes projectNotes_;                 // a project's edited notes, shown once its source is converted
    bool projectNotesPending_ = false;
    bool compareBeside_ = false;         // the first conversion is compared with the text beside
    bool savedNotes_ = false;            // the notes are a saved text's or project's: they count as edits
    bool notesLocked_ = false;           // a run that replaces the notes is going
    bool notesEditable_ = false;         // the text's notes may be edited (note mode, frames at hand)
    int document_ = 0;                   // counts the files opened: a run of an earlier one is ignored
    StudioSettings framesMadeWith_;      // the settings the frames held were analysed with
    analyser::Recording whole_;
    std::vector<FrameRecord> records_;
    std::vector<speech::SpeechFrame> speech_;  // speech mode's, one a frame; or none made
    bool speechText_ = false;                  // the text shown is speech mode's
    StudioSettings settings_;
    std::string text_;
    playback::MmlScore score_;
    int tempo_ = 120;
    Notes convertedNotes_;  // the notes as the last conversion found them
    bool keepNotes_ = false;  // the running or pending conversion keeps the edited notes
    bool working_ = false;
    Stage pending_ = Stage::None;
    Stage running_ = Stage::None;  // the stage the run going started from
};

}  // namespace voxtrope::studio
