// The studio window's song: its takes listed, the one selected edited, the others made on their
// own worker and drawn and heard with it; each change of the takes an undoable command.
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QStatusBar>
#include <QUndoStack>
#include <memory>

#include <QTimer>
#include <filesystem>

#include "background_job.h"
#include "file_save.h"
#include "lane_legend_bar.h"
#include "mml_dialect.h"
#include "recent_files.h"
#include "section_strip.h"
#include "settings_panel.h"
#include "score_file.h"
#include "edit_render.h"
#include "native_names.h"
#include "note_commands.h"
#include "note_roll_view.h"
#include "song_command.h"
#include "song_exports.h"
#include "song_roll.h"
#include "studio_files.h"
#include "studio_messages.h"
#include "studio_window.h"
#include "takes_panel.h"

using voxtrope::studio::Project;
using voxtrope::studio::Song;
using voxtrope::studio::Take;

namespace {

// Placement offsets count frames, while the roll is shifted in seconds, so offsets are divided by
// this: 90 frames is 1.5 s. Being a double, it keeps the fraction that an integer division would
// drop.
constexpr double kFramesPerSecond = 60;

// Whether a take's sound or lanes made at `made` serve at `wanted`: mute and solo are the mix's.
bool SamePlace(const voxtrope::studio::Placement& made, const voxtrope::studio::Placement& wanted) {
    // These four fields decide whether a kept sound or set of lanes is used again. Muting a take
    // therefore costs a new mix and no new rendering. A field added to the placement that alters a
    // take's notes or samples must be compared here as well, or the old result would go on being
    // used.
    return made.channels == wanted.channels && made.transpose == wanted.transpose && made.offset == wanted.offset &&
           made.volumeScale == wanted.volumeScale;
}

}  // namespace

// Resolves the source as written in the project against the project's own path and asks the user
// when no regular file is there. An empty result means the user gave up; the failure has then been
// reported and failed emitted, so the caller just returns. moved comes back true only where
// another file was chosen.
std::string StudioWindow::findSource(const std::string& written, const std::string& path, bool& moved) {
    std::string source = voxtrope::studio::SourceOfProject(written, path);
    moved = false;
    if (voxtrope::studio::IsRegularFile(source)) return source;
    // As a DAW asks for a moved take: where is it now? The project keeps its edits meanwhile.
    QMessageBox box(QMessageBox::Warning, tr("Voxtrope Studio"),
                    tr("%1 is missing: the project %2 is made from it.").arg(FromNative(source), ShownName(path)),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("MissingSourceQuestion"));
    box.setInformativeText(tr("Find it to open the project with its edits; the project file stays as it is."));
    QPushButton* locate = box.addButton(tr("&Find It…"), QMessageBox::AcceptRole);
    locate->setObjectName(QStringLiteral("FindSourceButton"));
    QPushButton* cancel = box.addButton(QMessageBox::Cancel);
    box.setDefaultButton(locate);
    box.setEscapeButton(cancel);
    box.exec();
    // Cancel, Escape and a dismissed file dialog end alike in an empty path, so one test below
    // covers them. The file dialog starts in the project's folder.
    const QString found = box.clickedButton() == locate
                              ? askPath_(PathFor::Opening, tr("Find %1").arg(ShownName(source)),
                                         QFileInfo(FromNative(path)).absolutePath(), QString())
                              : QString();
    if (found.isEmpty()) {
        report(tr("%1 was not opened: %2 is missing").arg(ShownName(path), ShownName(source)));
        emit failed(lastMessage_);
        return {};
    }
    moved = true;
    return ToNative(found);
}

// Replaces what the window holds with a song and puts its first take in front. The user is asked
// about unsaved edits before anything is touched, so refusing leaves the old state whole. The song
// must hold at least one take, as take 0 is opened without a check.
void StudioWindow::openSong(const std::string& path, Song song) {
    if (!maybeKeepEdits()) return;
    // Both workers are told to stop before the maps are emptied, since their closing steps write
    // into the held song and into sounds_.
    songWork_->cancel();
    soundWork_->cancel();
    // Nothing of a song held before stays: its takes, sounds and lanes.
    parked_.clear();
    sounds_.clear();
    takeLanes_.clear();
    song_.open(std::move(song), voxtrope::studio::AbsolutePath(path));
    songNamed_ = true;
    // Stays set until makeMissingTexts finds no take without its text, and only then is the roll
    // zoomed, once.
    fitSong_ = true;
    songText_.clear();
    songScore_ = {};
    songScoreRead_ = false;
    recent_->remember(path);
    openTake(0, false);
}

// Puts a take in front by converting its source anew. keepHistory is false for a song just opened
// and true when switchTake comes to a take that has no parked document.
void StudioWindow::openTake(size_t index, bool keepHistory) {
    Take take = song_.song().takes[index];
    // Set before the document is opened: until a text exists, currentProject looks the take up in
    // the song by this id.
    editingId_ = take.id;
    bool moved = false;
    const std::string source = findSource(take.project.source, song_.file(), moved);
    if (source.empty()) {
        // Giving up the search closes a song that was just being opened, but a song already held
        // stays held.
        if (!keepHistory) song_.close();
        return;
    }
    // The take was copied out at the top, so it is read again after the song is changed; otherwise
    // the project opened below would still name the old place.
    if (moved) {
        // The song names the new place once saved.
        Song next = song_.song();
        next.takes[index].project.source = voxtrope::studio::SourceForProject(source, song_.file());
        song_.set(std::move(next), index);
        take = song_.song().takes[index];
    }
    // A song plays at one tempo: its first take's.
    Project project = take.project;
    // A speech take keeps the tempo of its own settings; in the other modes the song's tempo
    // replaces it in this copy, and the song itself is not altered.
    if (project.settings.mode != voxtrope::studio::ConversionMode::Speech) {
        project.settings.tempo = voxtrope::studio::SongTempo(song_.song());
    }
    // Raised for just the length of the openDocument call, so that the opening can be told from
    // that of a separate document. keepHistory_ has to be set before the call too.
    openingTake_ = true;
    keepHistory_ = keepHistory;
    openDocument(source, &project);
    openingTake_ = false;
    document_.setProjectFile(song_.file());
    // Joined with the document's own flag, so a move noticed while it was opened is not lost.
    document_.setSourceMoved(moved || document_.sourceMoved());
    takes_->showSong(song_.song(), song_.selected());
    takes_->show();
    roll_->setShift(take.placement.offset / kFramesPerSecond);
    makeMissingTexts();
    updateTitle();
}

// Asks for another take to be edited. The switch itself happens in setSong, reached through the
// command, so that undo and redo take the same road as a click.
void StudioWindow::selectTake(size_t take) {
    if (!holdsSong() || take >= song_.song().takes.size() || take == song_.selected()) return;
    if (isWorking()) {
        // The take edited is being converted: it stays chosen until that ends.
        takes_->showSong(song_.song(), song_.selected());
        return;
    }
    // Choosing a take is a step of the song's history: undone, the take before is edited again.
    song_.updateSelected(currentProject());
    undo_->push(new SongCommand(tr("Edit the take %1").arg(QString::fromStdString(song_.song().takes[take].name)),
                                song_.song(), song_.selected(), song_.song(), take,
                                [this](const Song& song, size_t selected) { setSong(song, selected); }));
}

// The project of the take in front as it stands now, with the window's notes and edits and its
// source written for the song's file. Callers fold it into the song before they copy or save it.
Project StudioWindow::currentProject() const {
    Project project = document_.project(song_.file(), notes_->notes(), noteEdits_);
    if (project.source.empty() || document_.text().empty()) {
        // Not converted yet: as the song has it.
        for (const Take& take : song_.song().takes) {
            if (take.id == editingId_) return take.project;
        }
    }
    return project;
}

// The common way for a change of the takes to enter the history. The new song is checked first; a
// refused one is reported, the panel goes back to the song held, and nothing is pushed.
void StudioWindow::changeSong(Song next, size_t selected, const QString& name) {
    if (const voxtrope::studio::SongCheck check = voxtrope::studio::CheckSong(next)) {
        // The fault is carried in a ProjectReading because the message is worded from one. It
        // names the take where the check gives no detail, and for a taken channel the letter is
        // turned into the channel's displayed name.
        voxtrope::studio::ProjectReading reading;
        reading.fault = check.fault;
        reading.what = check.what.empty() ? next.takes[check.take].name : check.what;
        if (check.fault == voxtrope::studio::ProjectFault::ChannelTaken) {
            reading.what = TakesPanel::channelName(check.what.empty() ? ' ' : check.what[0]).toStdString();
        }
        report(StudioMessages::songChangeText(reading));
        takes_->showSong(song_.song(), song_.selected());
        return;
    }
    // The caller copied next before this line, so its take in front may hold older notes. That
    // does no harm: setSong writes the current project back over that take.
    song_.updateSelected(currentProject());
    undo_->push(new SongCommand(name, song_.song(), song_.selected(), std::move(next), selected,
                                [this](const Song& song, size_t take) { setSong(song, take); }));
}

// Makes a song and selection the current ones, for a new change as for an undo or redo. When the
// take in front stays the same, its document is left alone and just the views and sound follow;
// otherwise switchTake exchanges the document.
void StudioWindow::setSong(const Song& song, size_t selected) {
    // The take edited keeps its notes as the window holds them: they are undone by their own commands.
    const uint64_t editing = editingId_;
    // Taken before the song is replaced, because currentProject falls back on the held song while
    // the document has no text.
    const Project current = currentProject();
    song_.set(song, selected);
    song_.updateTake(editing, current);
    // Ids are compared, not rows: a take moved from row 0 to row 2 is still the one being edited
    // and needs no switch.
    if (song_.selectedId() != editing) {
        switchTake(editing);
        return;
    }
    takes_->showSong(song_.song(), song_.selected());
    roll_->setShift(song_.song().takes[song_.selected()].placement.offset / kFramesPerSecond);
    // The legend is read from the roll, so it comes after the roll is drawn. Takes still without a
    // text are left out of the roll until makeMissingTexts draws it again.
    updateSongText();
    showSongRoll();
    legend_->setEntries(roll_->legend());
    makeMissingTexts();
    startRender();
    updateTitle();
}

// Exchanges the document in front for that of the newly selected take. left is the id of the take
// being put aside, which may no longer be in the song when it was just removed.
void StudioWindow::switchTake(uint64_t left) {
    // The take left: its text kept for the song, the document itself kept aside as it stands.
    for (const Take& take : song_.song().takes) {
        // A removed take is not found here, so no text is kept for it; its document is parked
        // below all the same, and an undo finds it under its id.
        if (take.id == left && !document_.text().empty()) {
            song_.keepOwnText(take, voxtrope::studio::SongTempo(song_.song()), document_.text());
        }
    }
    // The document is moved out, not copied, so a fresh one is assigned straight after. The notes
    // and their edits live outside the document and have to be parked with it.
    parked_[left] = ParkedTake{std::move(document_), notes_->notes(), noteEdits_};
    document_ = voxtrope::studio::StudioDocument();
    const uint64_t id = song_.selectedId();
    const auto found = parked_.find(id);
    // A take not parked has not been edited since the song was opened, or its opening was given
    // up, so it is opened from its source with the history kept.
    if (found == parked_.end()) {
        openTake(song_.selected(), true);
        return;
    }
    ParkedTake kept = std::move(found->second);
    // Taken out of the map while it is in front; the next switch away parks it again with whatever
    // was edited by then.
    parked_.erase(found);
    document_ = std::move(kept.document);
    editingId_ = id;
    const voxtrope::studio::SourceKind source = document_.source();
    // The panel and strip still show the take that was left, so they are set from the restored
    // document. The section strip is shown for recordings alone.
    panel_->setSettings(document_.settings());
    panel_->setStagesAvailable(source == voxtrope::studio::SourceKind::Recording, source != voxtrope::studio::SourceKind::Text);
    strip_->setVisible(source == voxtrope::studio::SourceKind::Recording);
    strip_->setLoudness(voxtrope::studio::FrameLoudness(document_.whole().samples));
    strip_->setSection(document_.settings().sectionFrom, document_.settings().sectionTo);
    resetting_ = true;
    notes_->reset(kept.notes);
    resetting_ = false;
    // Assigned after the notes are reset, so the edits end as they were parked whatever the reset
    // did to them.
    noteEdits_ = kept.noteEdits;
    takes_->showSong(song_.song(), song_.selected());
    roll_->setShift(song_.song().takes[song_.selected()].placement.offset / kFramesPerSecond);
    showText(false);
    makeMissingTexts();
    updateTitle();
}

// Removes a take but not the last one. The selection is an index, so it has to follow the erased
// row. Of four takes with 2 selected, removing 1 makes the selection 1, the same take as before.
// Removing 2 leaves 2, the take that followed. With 3 selected, removing 3 gives min(3, 2) = 2,
// the new last one.
void StudioWindow::removeTake(size_t take) {
    if (!holdsSong() || song_.song().takes.size() < 2 || take >= song_.song().takes.size()) return;
    // The take edited goes aside, to come back with its edits on an undo; its neighbour is edited.
    Song next = song_.song();
    next.takes.erase(next.takes.begin() + static_cast<std::ptrdiff_t>(take));
    size_t selected = song_.selected();
    if (selected > take) --selected;
    else if (selected == take) selected = std::min(take, next.takes.size() - 1);
    changeSong(std::move(next), selected, tr("Remove the take"));
}

// Adds a file as a new take at the end of the song, making a song of the open document first if
// none is held. True means the take was handed to changeSong, which does its own check; false
// comes with a message already reported.
bool StudioWindow::addTake(const QString& path) {
    const std::string native = ToNative(path);
    if (!voxtrope::studio::IsRegularFile(native)) {
        report(StudioMessages::text(voxtrope::FileError::CannotOpen));
        return false;
    }
    if (!holdsSong()) {
        // The document becomes the song's first take; the song is saved as a project beside it.
        const std::string source = document_.projectSource();
        if (source.empty() || document_.text().empty()) {
            report(tr("A song is made from recordings and frame files: open one first"));
            return false;
        }
        // A document without a project file borrows its source's path with the project ending.
        // songNamed_ is then false, which marks the path as derived and not chosen by the user.
        std::string file = document_.projectFile();
        if (file.empty()) file = std::filesystem::path(source).replace_extension(voxtrope::studio::kProjectEnding).string();
        Song song;
        Take first;
        first.project = document_.project(voxtrope::studio::AbsolutePath(file), notes_->notes(), noteEdits_);
        first.name = voxtrope::studio::TakeNameFor(song, source);
        first.placement.channels = voxtrope::studio::OwnChannels(first.project.settings);
        song.takes.push_back(first);
        song_.open(std::move(song), voxtrope::studio::AbsolutePath(file));
        songNamed_ = !document_.projectFile().empty();
        // Must match the selected take, or the next setSong would see another take in front and
        // switch documents.
        editingId_ = song_.selectedId();
        roll_->setTakeMovable(true);
        // The document is already converted, so its text is handed to the song and need not be
        // made again on the worker. Nothing of this step goes on the undo stack: undoing the added
        // take leaves a song of one take.
        song_.keepOwnText(song_.song().takes[0], voxtrope::studio::SongTempo(song_.song()), document_.text());
        document_.setProjectFile(song_.file());
        takes_->showSong(song_.song(), 0);
        takes_->show();
    }
    Take take;
    take.name = voxtrope::studio::TakeNameFor(song_.song(), native);
    take.project.source = voxtrope::studio::SourceForProject(voxtrope::studio::AbsolutePath(native), song_.file());
    // The new take starts from the settings in front, but their section was chosen on another
    // recording and is reset.
    take.project.settings = document_.settings();
    take.project.settings.sectionFrom = 0;
    take.project.settings.sectionTo = -1;
    // On the chip of the take edited where one of its channels is free, else on the next chip that has one.
    for (const voxtrope::SoundSource chip : {take.project.settings.chip, voxtrope::SoundSource::Fm, voxtrope::SoundSource::Scc,
                                             voxtrope::SoundSource::Psg}) {
        // A speech take leaves on the first pass with its chip untouched, and its channels are
        // asked for after the loop.
        if (take.project.settings.mode == voxtrope::studio::ConversionMode::Speech) break;
        take.project.settings.chip = chip;
        take.placement.channels = voxtrope::studio::FreeChannels(song_.song(), take.project.settings);
        if (!take.placement.channels.empty()) break;
    }
    if (take.project.settings.mode == voxtrope::studio::ConversionMode::Speech) {
        take.placement.channels = voxtrope::studio::FreeChannels(song_.song(), take.project.settings);
    }
    if (take.placement.channels.empty()) {
        report(tr("No channel of its chip is free for %1").arg(ShownName(native)));
        return false;
    }
    Song next = song_.song();
    next.takes.push_back(take);
    // The selection stays as it was, so the take in front goes on being edited and the new one
    // gets its text on the worker.
    changeSong(std::move(next), song_.selected(), tr("Add the take"));
    return true;
}

// Asks for a file, starting in the folder of the song or, without one, of the document's source.
// The filter is built from the list of recording endings, so a new ending there appears here as
// well.
void StudioWindow::chooseAddTake() {
    const std::string& beside = holdsSong() ? song_.file() : document_.sourceFile();
    QStringList recordings;
    for (const char* ending : voxtrope::studio::kRecordingEndings) recordings << QLatin1Char('*') + QLatin1String(ending);
    const QString path = askPath_(PathFor::Opening, tr("Add a take"), QFileInfo(FromNative(beside)).absolutePath(),
                                  tr("Recordings, frame files and texts (%1 *.bin *.txt);;All files (*)").arg(recordings.join(QLatin1Char(' '))));
    if (!path.isEmpty()) addTake(path);
}

// Converts the takes that have no text yet, one batch at a time. A call during a batch does
// nothing, as the batch's closing step asks again for whatever came up meanwhile.
void StudioWindow::makeMissingTexts() {
    const std::vector<size_t> missing = song_.missingTexts();
    if (missing.empty() || songWork_->isRunning()) return;
    // The worker gets copies of the song and its path, so edits made meanwhile cannot change what
    // it reads. The tables and the workspace are shared by reference, and the isRunning test above
    // keeps two batches from using them together.
    const Song song = song_.song();
    const std::string file = song_.file();
    voxtrope::analyser::TimbreTableCache& tables = tables_;
    voxtrope::Workspace& workspace = *songWorkspace_;
    songWork_->start([this, song, file, missing, &tables, &workspace](const BackgroundJob::Progress& progress) -> std::function<void()> {
        auto made = std::make_shared<std::vector<std::pair<std::string, voxtrope::studio::SongFailure>>>();
        for (size_t k = 0; k < missing.size(); ++k) {
            // A stop keeps the texts made so far. Results are added in order, failures too, so
            // made[k] belongs to missing[k]: with takes 1, 2 and 4 missing and a stop after two,
            // made holds the results of 1 and 2.
            if (!progress(static_cast<double>(k) / static_cast<double>(missing.size()))) break;
            std::string text;
            voxtrope::studio::SongFailure failure = voxtrope::studio::TakeText(song, missing[k], file, tables, workspace, text);
            made->emplace_back(std::move(text), failure);
        }
        return [this, song, missing, made] {
            // Tempo and takes come from the song the batch was started with, so a text is filed
            // under what it was made for, even if the song has changed since.
            const int tempo = voxtrope::studio::SongTempo(song);
            for (size_t k = 0; k < made->size(); ++k) {
                const auto& [text, failure] = (*made)[k];
                if (failure) {
                    // One take's failure is reported and the others are still kept.
                    report(StudioMessages::text(failure, song));
                    continue;
                }
                song_.keepOwnText(song.takes[missing[k]], tempo, text);
            }
            updateSongText();
            showSongRoll();
            legend_->setEntries(roll_->legend());
            if (fitSong_ && song_.missingTexts().empty()) {
                // The song opened shown whole, once every take is drawn.
                roll_->zoomToFit();
                fitSong_ = false;
            }
            startRender();
            // What changed meanwhile is made now.
            if (!songWork_->wasCancelled()) QTimer::singleShot(0, this, [this] { makeMissingTexts(); });
        };
    });
}

// Joins the takes' texts into the song's. The text in front is passed in from the document, as it
// may be newer than what the song keeps. On a failure the last good text, parts and score stay.
void StudioWindow::updateSongText() {
    if (!holdsSong()) return;
    std::string text;
    std::vector<std::string> letters;
    if (const voxtrope::studio::SongFailure failure = song_.text(document_.text(), text, letters)) {
        report(StudioMessages::text(failure, song_.song()));
        return;
    }
    songText_ = std::move(text);
    songParts_ = voxtrope::studio::SongParts(song_.song(), letters);
    // Read into its score when an export asks: the song is heard through its takes' own sounds.
    songScore_ = {};
    songScoreRead_ = false;
}

// The song's score, read on the first call after the text changed. The reference is to a member
// that the next updateSongText clears, so it should not be held on to.
const voxtrope::playback::MmlScore& StudioWindow::songScore() {
    if (!songScoreRead_) {
        // Set before reading, so a text that cannot be read gives an empty score and is not tried
        // again on each call.
        songScoreRead_ = true;
        if (voxtrope::playback::ReadMml(songText_, songScore_,
                                        voxtrope::playback::LongestScoreTicks(voxtrope::mml::kLowestTempo))) {
            songScore_ = {};
        }
    }
    return songScore_;
}

// Draws the take in front with the others' lanes behind it. It works on a copy of the document's
// roll, so the shifts made here do not reach the document.
void StudioWindow::showSongRoll() {
    if (!holdsSong()) return;
    const Song& song = song_.song();
    const size_t selected = song_.selected();
    const Take& edited = song.takes[selected];
    // The take edited on the song's time axis, its own lanes in its colour; the others as they
    // sound against it (their transposition less its own).
    voxtrope::playback::PianoRoll roll = document_.roll();
    roll.origin = 0;
    voxtrope::studio::ShiftRoll(roll, edited.placement.offset / kFramesPerSecond, 0);
    voxtrope::playback::ScorePart own;
    own.name = edited.name;
    own.colour = selected;
    // Run before the other takes' lanes are added, while the channels in the roll are still those
    // of the take in front.
    for (size_t c = 0; c < roll.channels.size(); ++c) own.channels.push_back(c);
    roll.parts = {own};
    const int tempo = voxtrope::studio::SongTempo(song);
    for (size_t i = 0; i < song.takes.size(); ++i) {
        if (i == selected) continue;
        // A take's lanes are made again only where its text or place changed: an edit of the
        // take in front leaves the others' as they were.
        const Take& take = song.takes[i];
        // Here own is the take's text, hiding the part of the same name above. A take whose text
        // is not made yet is left out; makeMissingTexts calls this method again when it has one.
        const std::string& own = song_.ownText(i);
        if (own.empty()) continue;
        auto kept = takeLanes_.find(take.id);
        if (kept == takeLanes_.end() || kept->second.text != own || kept->second.tempo != tempo ||
            !SamePlace(kept->second.placement, take.placement)) {
            std::string text;
            voxtrope::playback::MmlScore score;
            // A take that fails or comes out empty is skipped without being kept, so it is tried
            // again at the next drawing.
            if (song_.aloneText(i, document_.text(), text) || text.empty() ||
                voxtrope::playback::ReadMml(text, score, voxtrope::playback::LongestScoreTicks(voxtrope::mml::kLowestTempo))) {
                continue;
            }
            kept = takeLanes_.insert_or_assign(take.id, TakeLanes{own, take.placement, tempo,
                                                                  voxtrope::playback::BuildPianoRoll(score, tempo, nullptr)})
                       .first;
        }
        // Shifted as a copy, since the shift depends on which take is in front and the kept lanes
        // must serve for others. A take placed at +5 beside an edited one at +3 is drawn at +2.
        voxtrope::playback::PianoRoll lanes = kept->second.roll;
        voxtrope::studio::ShiftRoll(lanes, 0, -edited.placement.transpose);
        // Muting changes just the name shown, so the kept lanes are used as they are.
        const bool heard = voxtrope::studio::TakeSounds(song, i);
        voxtrope::studio::AddLanes(roll, lanes, i, heard ? song.takes[i].name : tr("%1 (muted)").arg(QString::fromStdString(song.takes[i].name)).toStdString());
    }
    roll_->setRoll(roll);
}

// Sets the mix up anew from the sounds at hand and then starts rendering what is missing or out of
// date.
void StudioWindow::updateSongSound() {
    if (!holdsSong()) return;
    // Every take's last sound in the song's order, mixed as the song now sounds.
    songSound_ = {};
    soundOrder_.clear();
    for (const Take& take : song_.song().takes) {
        const auto made = sounds_.find(take.id);
        // A take without a sound still gets its place, as null, so that position i in songSound_,
        // in soundOrder_ and in the song mean the same take. Finished renders are put in by that
        // position.
        songSound_.insertTake(songSound_.size(), made != sounds_.end() ? made->second.sound : nullptr);
        soundOrder_.push_back(take.id);
    }
    mixSong({}, true);
    renderNextTake();
}

// Mixes the song and passes it on for listening. With whole set, range is not used. Otherwise only
// the range is mixed, and the listening side is updated in part if the length stayed the same and
// rebuilt if it did not.
void StudioWindow::mixSong(voxtrope::studio::SampleRange range, bool whole) {
    const std::vector<bool> sounding = voxtrope::studio::SoundingTakes(song_.song());
    if (whole) {
        songSound_.mix(sounding);
    } else {
        songSound_.mix(sounding, range);
    }
    const std::vector<int16_t>& pcm = songSound_.pcm();
    // Read before the buffer is replaced. Sizes are in bytes, two to a sample, so 1000 samples
    // give 2000.
    const qsizetype before = chipPcm_.size();
    chipPcm_ = QByteArray(reinterpret_cast<const char*>(pcm.data()), static_cast<qsizetype>(pcm.size() * sizeof(int16_t)));
    if (!whole && chipPcm_.size() == before) {
        // Clamped at zero before the cast, as a negative position would become a huge unsigned
        // one.
        remix(static_cast<size_t>(std::max<int64_t>(0, range.first)), static_cast<size_t>(std::max<int64_t>(0, range.end)));
    } else {
        rebuildListening();
    }
}

// Starts the rendering of one take that needs it. The closing step calls this again, so the takes
// follow one another until none is out of date.
void StudioWindow::renderNextTake() {
    if (!holdsSong() || soundWork_->isRunning()) return;
    const Song& song = song_.song();
    const int tempo = voxtrope::studio::SongTempo(song);
    // The take edited first, then the others in order.
    std::vector<size_t> order{song_.selected()};
    for (size_t i = 0; i < song.takes.size(); ++i) {
        if (i != song_.selected()) order.push_back(i);
    }
    for (const size_t i : order) {
        const Take& take = song.takes[i];
        const std::string& text = i == song_.selected() ? document_.text() : song_.ownText(i);
        if (text.empty()) continue;
        const auto made = sounds_.find(take.id);
        // A sound is current if text, tempo and place are those it was made from. A failed take is
        // recorded in the same way with a null sound, so it is not tried again until one of them
        // changes.
        const bool current = made != sounds_.end() && made->second.text == text && made->second.tempo == tempo &&
                             SamePlace(made->second.placement, take.placement);
        // A current sound that still reports itself stale is taken up once more, to be finished
        // rather than made anew.
        const bool finish = current && made->second.sound && made->second.sound->stale();
        if (current && !finish) continue;
        // Made from the last sound where the tempo is the same: only what changed is rendered.
        std::shared_ptr<const voxtrope::studio::TakeSound> before =
            made != sounds_.end() && made->second.tempo == tempo ? made->second.sound : nullptr;
        const uint64_t id = take.id;
        // The bar and the cancel button are shared with the conversion, which keeps them while it
        // is working.
        if (!isWorking()) {
            progress_->setFormat(tr("Rendering %p%"));
            progress_->setValue(0);
            progress_->show();
            cancel_->show();
        }
        soundWork_->start([this, text, take, tempo, before, finish, id](const BackgroundJob::Progress& progress) -> std::function<void()> {
            auto sound = std::make_shared<voxtrope::studio::TakeSound>();
            const voxtrope::studio::TakeSoundMade made =
                finish ? voxtrope::studio::FinishTakeSound(*before, *sound, progress)
                       : voxtrope::studio::MakeTakeSound(text, take, tempo, kRate, before.get(), *sound, progress, 5);
            return [this, text, take, tempo, id, made, sound] {
                // Nothing is recorded and no further take is started, so a cancel ends the whole
                // chain until rendering is asked for again.
                if (made.cancelled) {
                    if (!isWorking()) {
                        progress_->hide();
                        cancel_->hide();
                    }
                    return;
                }
                // Stored with the text, place and tempo it was rendered from, not those of the
                // moment. If the take was edited meanwhile, the comparison above fails on the next
                // call and it is rendered again.
                sounds_[id] = MadeSound{text, take.placement, tempo, made ? sound : nullptr};
                // Mixed in where the take still is.
                const auto at = std::find(soundOrder_.begin(), soundOrder_.end(), id);
                if (!made) {
                    voxtrope::studio::SongFailure failure = made.failure;
                    failure.take = static_cast<size_t>(at - soundOrder_.begin());
                    report(StudioMessages::text(failure, song_.song()));
                }
                // The take may have been removed during the rendering, or the song changed without
                // the mix being set up anew. The sound is then kept in sounds_ but not mixed in,
                // as its position would not be sure.
                if (at != soundOrder_.end() && soundOrder_.size() == song_.song().takes.size()) {
                    const voxtrope::studio::SampleRange range =
                        songSound_.setTake(static_cast<size_t>(at - soundOrder_.begin()), sounds_[id].sound);
                    mixSong(range, false);
                }
                renderNextTake();
                // Nothing new was started, so the takes are caught up as far as they have texts.
                // That is when the bar goes and renderReady is emitted, once for the chain and not
                // once a take.
                if (!soundWork_->isRunning()) {
                    if (!isWorking()) {
                        progress_->hide();
                        cancel_->hide();
                    }
                    updateActions();
                    emit renderReady();
                }
            };
        });
        // One take per call: the next one waits for this one's closing step.
        return;
    }
}

// Writes the song to a file, which must not be one of the document's inputs. The held song takes
// on the new path and sources only after the write succeeds, so a failed save leaves it as it was.
bool StudioWindow::saveSong(const std::string& native) {
    if (voxtrope::studio::ReplacesAny(native, document_.inputs(true))) {
        report(StudioMessages::text(voxtrope::FileError::OutputIsInput));
        return false;
    }
    song_.updateSelected(currentProject());
    const std::string absolute = voxtrope::studio::AbsolutePath(native);
    // The takes' sources written relative to where the song is saved now.
    Song song = song_.song();
    // Each source is resolved against the song's present file and then written for the new one.
    // This has to come before setFile: a relative source resolved against the new folder could
    // point at a different file.
    for (Take& take : song.takes) {
        take.project.source = voxtrope::studio::SourceForProject(
            voxtrope::studio::SourceOfProject(take.project.source, song_.file()), absolute);
    }
    const std::string text = voxtrope::studio::WriteSong(song);
    if (voxtrope::FileError failure = voxtrope::SaveFile(text.data(), text.size(), native); failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        return false;
    }
    song_.set(std::move(song), song_.selected());
    song_.setFile(absolute);
    songNamed_ = true;
    projectSaved(native, absolute);
    return true;
}
