#include "studio_document.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <new>
#include <utility>

#include "file_read.h"
#include "file_save.h"
#include "mml_dialect.h"
#include "output_path.h"
#include "score_file.h"
#include "studio_files.h"

namespace voxtrope::studio {
namespace {

// A text, however long, is read whole: the longest the window opens.
constexpr uint64_t kLongestText = 64u << 20;

}  // namespace

RunFailure RunFailure::Of(FileError error) {
    RunFailure failure;
    failure.kind = Kind::File;
    failure.file = error;
    return failure;
}

RunFailure RunFailure::Of(const analyser::AnalysisError& error) {
    RunFailure failure;
    failure.kind = Kind::Analysis;
    failure.analysis = error;
    return failure;
}

RunFailure RunFailure::Of(const SpeechError& error) {
    RunFailure failure;
    failure.kind = Kind::Speech;
    failure.speech = error;
    return failure;
}

RunFailure RunFailure::Of(const ConversionError& error) {
    RunFailure failure;
    failure.kind = Kind::Conversion;
    failure.conversion = error;
    return failure;
}

RunFailure RunFailure::OutOfMemory() {
    RunFailure failure;
    failure.kind = Kind::NoMemory;
    return failure;
}

std::vector<float> FrameLoudness(const std::vector<float>& samples) {
    constexpr size_t hop = analyser::kHop;
    std::vector<float> loudness((samples.size() + hop - 1) / hop);
    for (size_t k = 0; k < loudness.size(); ++k) {
        double sum = 0;
        const size_t end = std::min(samples.size(), (k + 1) * hop);
        for (size_t i = k * hop; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        loudness[k] = static_cast<float>(std::sqrt(sum / hop));
    }
    return loudness;
}

Outcome RunJob(const Job& job, analyser::TimbreTableCache& tables, Workspace& workspace,
               const analyser::Progress& progress) {
    Outcome outcome;
    outcome.document = job.document;
    outcome.settings = job.settings;
    outcome.keepsNotes = job.keepsNotes;
    outcome.onlyRead = job.onlyRead;
    const auto fail = [&outcome](RunFailure failure) {
        outcome.failure = std::move(failure);
        return std::move(outcome);
    };
    try {
        if (job.readWhole) {
            if (auto error = analyser::ReadWholeRecording(job.recording, outcome.whole, &outcome.wholeKept)) {
                return fail(RunFailure::Of(error));
            }
            outcome.readWhole = true;
            outcome.loudness = FrameLoudness(outcome.whole.samples);
        }
        if (job.onlyRead) return outcome;
        const bool speech = job.settings.mode == ConversionMode::Speech;
        std::vector<FrameRecord> frames = job.records;
        if (job.source == SourceKind::Frames && frames.empty()) {
            std::vector<uint8_t> bytes;
            if (auto failure = playback::ReadFrameBytes(job.path, bytes); failure != FileError::None) {
                return fail(RunFailure::Of(failure));
            }
            frames = DecodeFrames(bytes);
            outcome.analysed = true;
        }
        std::vector<speech::SpeechFrame> speechFrames = job.speech;
        if (job.analyse) {
            const auto analysisProgress = [&progress](double done) { return progress(done * 0.9); };
            if (auto error = AnalyseSection(job.path, job.settings, tables, analysisProgress, frames,
                                            speech ? &speechFrames : nullptr)) {
                return fail(RunFailure::Of(error));
            }
            outcome.analysed = true;
        }
        if (speech && speechFrames.empty() && job.source != SourceKind::Recording) {
            // Beside the frame file, as voxtrope-analyse --speech put it.
            if (auto error = ReadSpeechFile(speech::SpeechFilePath(job.framesFile), frames.size(), speechFrames)) {
                return fail(RunFailure::Of(error));
            }
        }
        if (!progress(0.95)) return outcome;
        outcome.conversion = speech ? ConvertSpeech(speechFrames, job.settings) : ConvertFrames(frames, job.settings, workspace);
        outcome.speech = std::move(speechFrames);
        outcome.converted = !outcome.conversion.error;
        if (!outcome.converted) outcome.failure = RunFailure::Of(outcome.conversion.error);
        outcome.records = std::move(frames);
    } catch (const std::bad_alloc&) {
        outcome.failure = RunFailure::OutOfMemory();
    }
    return outcome;
}

// ---- opening

void StudioDocument::open(const std::string& path, const Project* project, const StudioSettings& settings) {
    ++document_;  // a run of the file before ends unheard
    pending_ = Stage::None;
    const SourceKind source = SourceKindOf(path);
    sourceFile_ = path;
    source_ = source;
    // A text or a frame file is heard beside the recording it was made from, where that is beside it.
    recordingFile_ = source == SourceKind::Recording ? path : RecordingBeside(path);
    framesFile_ = source == SourceKind::Frames ? path : std::string();
    projectFile_.clear();
    sourceMoved_ = false;
    whole_ = {};
    records_.clear();
    speech_.clear();
    text_.clear();
    score_ = {};
    convertedNotes_.clear();
    keepNotes_ = false;
    speechText_ = false;
    savedNotes_ = false;
    notesLocked_ = false;
    notesEditable_ = false;
    projectNotes_ = project ? project->notes : Notes{};
    projectNotesPending_ = project && !project->notes.empty();
    settings_ = settings;
    switch (source) {
        case SourceKind::Recording:
            // The text lands beside the recording, as voxtrope-analyse and voxtrope-cli put it.
            textFile_ = MakeOutputPath(analyser::FrameFilePath(path));
            if (!project) {
                settings_.sectionFrom = 0;
                settings_.sectionTo = -1;
            }
            break;
        case SourceKind::Frames: textFile_ = MakeOutputPath(path); break;
        case SourceKind::Text: textFile_ = path; break;
        case SourceKind::None: textFile_.clear(); break;
    }
    heldText_ = source == SourceKind::Text;
    // A text saved beside earlier may hold edits: the conversion is compared with it before it is
    // shown (not where that name leads to the file opened itself: saving there is refused anyway).
    compareBeside_ = !project && source != SourceKind::Text && IsRegularFile(textFile_) &&
                     !ReplacesAny(textFile_, {path, recordingFile_});
}

FileError StudioDocument::readText() {
    // Read here: a text is small, and the frames beside it say what the roll draws under it.
    std::string bytes;
    if (FileError failure = ReadFileBytes(sourceFile_, kLongestText, bytes); failure != FileError::None) return failure;
    std::vector<uint8_t> frameBytes;
    const std::string frames = playback::BesideText(sourceFile_, ".bin");
    if (playback::ReadFrameBytes(frames, frameBytes) == FileError::None) {
        records_ = DecodeFrames(frameBytes);
        if (!records_.empty()) framesFile_ = frames;
    }
    text_ = std::move(bytes);
    savedNotes_ = true;
    return FileError::None;
}

StudioSettings StudioDocument::settingsOfText() const {
    StudioSettings settings = settings_;
    if (!score_.waves.empty()) {
        settings.mode = ConversionMode::Speech;
    } else if (!score_.channels.empty()) {
        settings.mode = IsNoteText(score_) ? ConversionMode::Notes : ConversionMode::Frames;
        settings.chip = score_.channels.front().chip;
        if (score_.tempo != 0) settings.tempo = score_.tempo;
    }
    return settings;
}

// ---- runs

Job StudioDocument::makeJob(Stage stage) const {
    Job job;
    job.document = document_;
    job.source = source_;
    job.settings = settings_;
    job.onlyRead = stage == Stage::Render;
    const bool speech = settings_.mode == ConversionMode::Speech;
    // A recording is analysed again when its frames are not at hand (an analysis was cancelled for
    // this run) or were made with other analysis settings than these, and in speech mode when its
    // speech frames are not.
    job.analyse = !job.onlyRead && source_ == SourceKind::Recording &&
                  (stage == Stage::Analyse || records_.empty() || (speech && speech_.empty()) ||
                   FirstStageAffected(framesMadeWith_, settings_, true) == Stage::Analyse);
    job.path = sourceFile_;
    job.recording = recordingFile_;
    job.framesFile = framesFile_;
    job.readWhole = !recordingFile_.empty() && whole_.samples.empty();
    if (!job.analyse) {
        job.records = records_;
        job.speech = speech_;
    }
    job.keepsNotes = keepNotes_;
    return job;
}

std::optional<Job> StudioDocument::requestRun(Stage stage) {
    // The notes are about to be replaced: an edit now would be lost without a word.
    if (!keepNotes_ && stage <= Stage::Convert) notesLocked_ = true;
    if (working_) {
        // The run going is out of date: it stops, and this starts when it has.
        pending_ = std::min(pending_, stage);
        return std::nullopt;
    }
    pending_ = Stage::None;
    running_ = stage;
    working_ = true;
    return makeJob(stage);
}

void StudioDocument::cancelPending() { pending_ = Stage::None; }

StudioDocument::Ended StudioDocument::runEnded(Outcome& outcome, bool cancelled, std::optional<Job>& next) {
    working_ = false;
    // A run of a file opened before this one hands back nothing of it.
    const bool current = outcome.document == document_;
    if (current && outcome.readWhole) whole_ = std::move(outcome.whole);
    if (pending_ != Stage::None) {
        next = requestRun(pending_);
        return Ended::Restart;
    }
    keepNotes_ = false;
    notesLocked_ = false;
    if (!current) return Ended::Stale;
    if (outcome.onlyRead) return Ended::RecordingRead;
    if (cancelled && !outcome.converted) return Ended::Cancelled;
    if (outcome.failure) return Ended::Failed;
    if (outcome.analysed || !outcome.records.empty()) records_ = std::move(outcome.records);
    if (outcome.analysed && source_ == SourceKind::Recording) framesMadeWith_ = outcome.settings;
    speech_ = std::move(outcome.speech);
    speechText_ = outcome.settings.mode == ConversionMode::Speech;
    return Ended::Converted;
}

StudioDocument::SavedText StudioDocument::compareSavedText(const std::string& converted) {
    compareBeside_ = false;
    std::string saved;
    if (ReadFileBytes(textFile_, kLongestText, saved) != FileError::None) return SavedText::Unreadable;
    if (saved != converted) return SavedText::Differs;
    // The saved text is this conversion: the document holds it.
    heldText_ = true;
    return SavedText::Same;
}

StudioDocument::Adoption StudioDocument::adopt(const Outcome& outcome, bool edited, const Notes& notes) {
    if (projectNotesPending_ && outcome.settings.mode == ConversionMode::Notes) {
        // The project's edits over the notes its source gives now.
        projectNotesPending_ = false;
        convertedNotes_ = outcome.conversion.notes;
        savedNotes_ = true;
        text_ = WriteEditedText(projectNotes_, records_, outcome.settings);
        return {Adopted::ProjectEdits, false, projectNotes_};
    }
    projectNotesPending_ = false;
    if (outcome.keepsNotes && outcome.conversion.notes == convertedNotes_) {
        // Analysed again into the same notes: the edits and their history stay.
        writeKeptNotes(notes);
        return {Adopted::KeptEdits, false, notes};
    }
    // A new conversion starts the notes anew: the edits so far go with the old one.
    const bool lost = edited || savedNotes_;
    savedNotes_ = false;
    text_ = outcome.conversion.text;
    convertedNotes_ = outcome.conversion.notes;
    return {Adopted::NewNotes, lost, outcome.conversion.notes};
}

// ---- settings

bool StudioDocument::convertible() const {
    return source_ == SourceKind::Recording || source_ == SourceKind::Frames ||
           (source_ == SourceKind::Text && !records_.empty());
}

StudioDocument::SettingsChange StudioDocument::weighSettings(const StudioSettings& next, bool edited) const {
    SettingsChange change;
    change.stage = convertible() ? FirstStageAffected(settings_, next, !speech_.empty()) : Stage::None;
    // Edits are kept where the notes come out as they were; elsewhere the musician chooses. A
    // saved text's or project's notes count as edits.
    const bool edits = edited || savedNotes_;
    change.keep = edits && KeepsNotes(settings_, next, source_ == SourceKind::Recording);
    change.needsConsent = change.stage != Stage::None && edits && !change.keep;
    return change;
}

StudioDocument::Taken StudioDocument::takeSettings(const StudioSettings& next, const SettingsChange& change) {
    settings_ = next;
    if (change.stage == Stage::None) return {};
    const Stage from = change.stage == Stage::Analyse && source_ != SourceKind::Recording ? Stage::Convert : change.stage;
    // A run going that replaces the notes (not one that keeps them, nor one that only reads the recording).
    const bool replacing = working_ && running_ != Stage::Render && !keepNotes_;
    if (change.keep && from == Stage::Convert && !replacing) {
        // The same frames give the same notes: the edited ones are written with the new settings
        // (and again over the frames of an analysis that is running, when it ends).
        return {Follow::WriteKeptNotes, from};
    }
    // A running run that would replace the notes still does; one that keeps them keeps them.
    keepNotes_ = change.keep && !replacing;
    return {Follow::Run, from};
}

// ---- the text

void StudioDocument::writeKeptNotes(const Notes& notes) { text_ = WriteEditedText(notes, records_, settings_); }

void StudioDocument::writeEditedNotes(const Notes& notes) {
    // Written as note mode writes it, with the text's own tempo and chip.
    StudioSettings settings = settings_;
    settings.tempo = tempo_;
    if (!score_.channels.empty()) settings.chip = score_.channels.front().chip;
    text_ = WriteEditedText(notes, records_, settings);
}

StudioDocument::Shown StudioDocument::readScore(bool notesShown) {
    Shown shown;
    playback::MmlScore score;
    if (playback::MmlError error = playback::ReadMml(text_, score, playback::LongestScoreTicks(mml::kHighestTempo)); error) {
        shown.error = error;
        return shown;
    }
    score_ = std::move(score);
    if (source_ == SourceKind::Text) speechText_ = !score_.waves.empty();
    tempo_ = playback::PlayingTempo(score_, settings_.tempo);
    // Note mode's notes can be edited where the frames they were sung over are at hand.
    shown.editable = IsNoteText(score_) && !records_.empty() && score_.channels.size() == 1 && !speechText_;
    if (source_ == SourceKind::Text && shown.editable && !notesShown) {
        // The frames as long as the text: an edit reaches no frame past them, and the text ends where it did.
        records_ = FramesOfText(records_, score_, tempo_);
        shown.notes = NotesOfScore(score_, tempo_);
    }
    notesEditable_ = shown.editable;
    if (!shown.editable) savedNotes_ = false;  // no notes of a text to lose
    return shown;
}

playback::PianoRoll StudioDocument::roll() const {
    const bool framesFit = !records_.empty() && source_ != SourceKind::None;
    const std::vector<uint8_t> frameBytes = framesFit ? EncodeFrames(records_) : std::vector<uint8_t>{};
    playback::PianoRoll roll = playback::BuildPianoRoll(score_, tempo_, framesFit ? &frameBytes : nullptr);
    roll.origin = source_ == SourceKind::Recording ? settings_.sectionFrom : 0;  // the recording's time on the axis
    return roll;
}

// ---- saving

std::vector<std::string> StudioDocument::inputs(bool withText) const {
    std::vector<std::string> inputs{sourceFile_, recordingFile_, framesFile_};
    if (!framesFile_.empty()) inputs.push_back(speech::SpeechFilePath(framesFile_));
    // The text opened is the document itself: Save writes it, nothing else may.
    if (source_ == SourceKind::Text && !withText) inputs.front().clear();
    if (withText && heldText_) inputs.push_back(textFile_);
    return inputs;
}

StudioDocument::Saved StudioDocument::saveText(const std::string& path, bool hold) {
    Saved saved;
    // Never over a file the text is made from, however the name leads there.
    std::vector<std::string> made = inputs(false);
    if (ReplacesAny(path, made)) {
        saved.main = FileError::OutputIsInput;
        return saved;
    }
    if (FileError failure = SaveFile(text_.data(), text_.size(), path); failure != FileError::None) {
        saved.main = failure;
        return saved;
    }
    // The frames go beside the text, so that it reopens over them and its notes can be edited;
    // in speech mode its speech file beside them, as voxtrope-analyse --speech writes it. Neither
    // replaces an input, nor what this save wrote before it.
    made.push_back(path);
    const auto saveBeside = [&](const std::string& beside, const std::vector<uint8_t>& bytes) {
        const FileError failure =
            ReplacesAny(beside, made) ? FileError::OutputIsInput : SaveFile(bytes.data(), bytes.size(), beside);
        if (failure != FileError::None) {
            saved.besidePath = beside;
            saved.besideFailure = failure;
        }
        made.push_back(beside);
    };
    if (source_ == SourceKind::Recording && !records_.empty()) {
        const std::string frames = playback::BesideText(path, ".bin");
        saveBeside(frames, EncodeFrames(records_));
        if (speechText_ && !speech_.empty() && saved.besideFailure == FileError::None) {
            saveBeside(speech::SpeechFilePath(frames), speech::EncodeSpeechFile(speech_));
        }
    }
    if (hold) {
        textFile_ = path;
        heldText_ = true;
    }
    return saved;
}


std::string StudioDocument::projectSource() const {
    if (source_ == SourceKind::Recording || source_ == SourceKind::Frames) return sourceFile_;
    return !recordingFile_.empty() ? recordingFile_ : framesFile_;
}

Project StudioDocument::project(const std::string& absoluteProjectPath, const Notes& notes, bool edited) const {
    Project project;
    project.source = SourceForProject(AbsolutePath(projectSource()), absoluteProjectPath);
    project.settings = settings_;
    // The notes where they are the musician's: edited, or read back from a saved text or project.
    if (notesEditable_ && (edited || savedNotes_)) project.notes = notes;
    return project;
}

const std::string& StudioDocument::heldFile() const {
    return !projectFile_.empty() ? projectFile_ : heldText_ ? textFile_ : sourceFile_;
}

}  // namespace voxtrope::studio
