// voxtrope-studio's main window: a recording, a frame file or a text opened, converted with the
// settings beside the roll, heard beside the recording, its notes corrected and the result saved
// or exported, in one window. Its stages run on a worker (studio_stages.h) so that the window
// keeps answering; a change of a setting re-runs only the stages it affects, and keeps the notes'
// edits wherever it leaves the notes as they were.
#pragma once

#include <QAudioDevice>
#include <QByteArray>
#include <QMainWindow>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "audio_input.h"
#include "conversion.h"
#include "frame_file_job.h"
#include "frame_record.h"
#include "listening_mix.h"
#include "mml_reader.h"
#include "note_edits.h"
#include "piano_roll.h"
#include "speech_file.h"
#include "studio_document.h"
#include "studio_export.h"
#include "studio_menus.h"
#include "studio_project.h"
#include "studio_settings.h"
#include "song_sound.h"
#include "studio_song.h"

class AudioPlayback;
class BackgroundJob;
class NoteDocument;
class LaneLegendBar;
class NoteRollView;
class EditRender;
class QAction;
class RecentFiles;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QUndoStack;
class SectionStrip;
class SettingsPanel;
class TakesPanel;
class Transport;

class StudioWindow : public QMainWindow {
    Q_OBJECT

public:
    static constexpr int kRate = 44100;      // Hz, of the render and of the recording as heard

    // `tables` and `workspace` are the process's; `device` the audio output (null: no playing).
    StudioWindow(voxtrope::analyser::TimbreTableCache& tables, voxtrope::Workspace& workspace,
                 const QAudioDevice& device, QWidget* parent = nullptr);
    ~StudioWindow() override;

    // Opens a recording (any format the analyser reads), a frame file (.bin), a text (.txt) or a
    // project (.vxproj: its source converted with its settings, then its edited notes shown):
    // the work starts and documentReady() follows, or failed(). A text or a frame file is heard
    // beside the recording found next to it (recordingFile()). Opening a recording or a frame
    // file whose text beside it holds other notes than the conversion asks which to go on with.
    void openFile(const QString& path);
    void openNative(const std::string& path);  // the path as the system's bytes
    // Saves the text with its edits (and, for a recording, its frames as NAME.bin beside it, so
    // that the text reopens with them, and in speech mode its speech frames as NAME.speech);
    // false with the reason shown. Never over a file the document is made from.
    bool saveText(const QString& path);
    bool saveNative(const std::string& path);
    // File → Save: to textPath(), asking first where a file there holds a text the window did not
    // load (its edits would be lost), or choosing a name where there is none.
    bool save();
    bool exportTo(voxtrope::studio::ExportFormat format, const QString& path);
    // A song's stems beside `path`: PATH's NAME.TAKE.wav, one a take that sounds.
    bool exportStems(const QString& path);
    // Saves the document as a project (studio_project.h): its recording or frame file by a path
    // relative to the project, the settings, and the notes where they were edited. False with the
    // reason shown (a text with neither a recording nor a frame file beside it makes no project).
    // Once the window holds a project, File → Save saves it.
    bool saveProject(const QString& path);
    bool saveProjectNative(const std::string& path);
    const std::string& projectFile() const { return document_.projectFile(); }

    // What the window shows (studio_document.h).
    const voxtrope::studio::StudioDocument& document() const { return document_; }
    QString sourcePath() const;
    QString textPath() const;
    const std::string& textFile() const { return document_.textFile(); }
    // The recording analysed or heard beside the text, "" without one.
    const std::string& recordingFile() const { return document_.recordingFile(); }
    // Whether the file at textPath() holds the text shown, as opened or saved (edits aside); the
    // title names it then, else the file opened.
    bool holdsTextFile() const { return document_.holdsTextFile(); }
    size_t recordingSamples() const { return document_.whole().samples.size(); }
    const std::string& text() const { return document_.text(); }
    const voxtrope::playback::MmlScore& score() const { return document_.score(); }
    int tempo() const { return document_.tempo(); }
    const std::vector<voxtrope::FrameRecord>& frames() const { return document_.frames(); }
    const std::vector<voxtrope::speech::SpeechFrame>& speechFrames() const { return document_.speechFrames(); }
    bool showsSpeech() const { return document_.showsSpeech(); }  // the text is speech mode's
    voxtrope::studio::StudioSettings settings() const { return document_.settings(); }
    bool isWorking() const;    // analysing or converting
    bool isRendering() const;
    QString lastMessage() const { return lastMessage_; }

    NoteRollView* rollView() const { return roll_; }
    SettingsPanel* settingsPanel() const { return panel_; }
    SectionStrip* sectionStrip() const { return strip_; }
    QUndoStack* undoStack() const { return undo_; }
    NoteDocument* notes() const { return notes_; }
    AudioPlayback* playback() const { return playback_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }
    QComboBox* listeningBox() const { return listening_; }

    voxtrope::studio::Listening listening() const;
    void setListening(voxtrope::studio::Listening listening);
    // The recording's level where it is heard beside the render, 0-100 %.
    void setOriginalLevel(int percent);
    QByteArray chipPcm() const { return chipPcm_; }

    // Where Save As, Save as Project and Export ask for a name, and Find It for a moved recording:
    // a file dialog (to save or to open; caption, suggested path or folder, filter → the path
    // chosen, "" for none). Tests answer it themselves.
    enum class PathFor { Saving, Opening };
    using PathQuestion =
        std::function<QString(PathFor purpose, const QString& caption, const QString& suggestion, const QString& filter)>;
    void setPathQuestion(PathQuestion ask) { askPath_ = std::move(ask); }

    // The song the window holds, where it holds one (a project of several takes): its takes listed
    // beside the roll, the one selected edited as a document, every other drawn as lanes of its
    // colour and heard with it.
    const voxtrope::studio::StudioSong& song() const { return song_; }
    bool holdsSong() const { return song_.active(); }
    TakesPanel* takesPanel() const { return takes_; }
    // Adds a take made from `path` (a recording, a frame file or a text) on its chip's first free
    // channel; a document of one take becomes a song's first take. Undone as an edit is.
    bool addTake(const QString& path);
    // The take edited: the one before is kept with its edits in the song.
    void selectTake(size_t take);
    // The song's text and score as heard (every take that sounds).
    const std::string& songText() const { return songText_; }

    // The recent files, most recent first, as kept in the settings (their names as shown).
    QStringList recentFiles() const;

public slots:
    void playOrStop();
    void cancelWork();

signals:
    void documentReady();  // a text is shown (converted, edited or read)
    void renderReady();    // and its sound can be played
    void failed(const QString& message);

protected:
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A file dropped anywhere on the window opens as File → Open opens it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void buildMenus();  // from its table, in studio_menus.cpp
    void buildTransport();
    void applySettings(const voxtrope::studio::StudioSettings& settings);
    void runFrom(voxtrope::studio::Stage stage);
    void startJob(voxtrope::studio::Job job);
    void workEnded(voxtrope::studio::Outcome& outcome);
    void showText(bool fit);
    void notesEdited();
    void startRender();
    // What plays: the render and the recording mixed as they are heard, so that a switch or a new
    // render (samples [first, end) changed by an edit) is heard from the next frames on.
    void rebuildListening();
    void remix(size_t first, size_t end);
    void updateActions();
    void updateTitle();
    void report(const QString& message);
    void saveSettings() const;
    void loadSettings();
    bool maybeKeepEdits();  // false when the user cancels what would drop them
    void openProject(const std::string& path);
    // Opens `path` as openNative does; with `project`, its settings are the run's and its notes
    // replace the converted ones.
    void openDocument(const std::string& path, const voxtrope::studio::Project* project);
    bool chooseSaveProjectAs();
    // A project or song was saved at `native` (`absolute`): the window holds it, unchanged.
    void projectSaved(const std::string& native, const std::string& absolute);
    // After the first conversion of a recording or a frame file: where the text beside it holds
    // other notes, asks whether to open that instead. True when it is being opened.
    bool openedSavedTextInstead(const std::string& converted);
    // Whether the roll and the edit actions take edits: not while a run is about to replace the notes.
    void updateEditable();
    static QString speechHasNoNotes();
    // Asked before a change of a setting would replace edited notes: true to convert again.
    bool askToConvertAgain();
    // The edited notes written as text with the settings now held, shown and rendered again.
    void writeKeptNotes();
    static QString noMidiInSpeech();
    void chooseOpen();
    bool chooseSaveAs();  // true when saved
    void chooseExport(voxtrope::studio::ExportFormat format);
    void chooseExportStems();
    void chooseAddTake();
    void openConverter();
    // The recording's section as heard: its first sample and count.
    std::pair<const float*, size_t> originalSection() const;
    void followPlayback();
    // ---- the song (studio_window_song.cpp)
    void openSong(const std::string& path, voxtrope::studio::Song song);
    // Opens the song's take `take` to edit; `keepHistory`: the undo stack goes on (a take chosen as an
    // edit of the song), else it starts anew (a song opened).
    void openTake(size_t take, bool keepHistory);
    // The take the window edited (`left`) kept aside as it stands, and the selected one shown: from
    // where it was kept, or opened.
    void switchTake(uint64_t left);
    // A song's file found where it is said, or where the musician finds it moved; "" where not.
    std::string findSource(const std::string& source, const std::string& projectPath, bool& moved);
    // The selected take's project as the window holds it now, with its edits.
    voxtrope::studio::Project currentProject() const;
    // A change of the song pushed onto the undo stack as `name`, where it keeps the chips' limits.
    void changeSong(voxtrope::studio::Song next, size_t selected, const QString& name);
    void setSong(const voxtrope::studio::Song& song, size_t selected);
    void removeTake(size_t take);
    // The other takes' own texts made on their worker, then the song heard again.
    void makeMissingTexts();
    // The song's text made again from its takes (the selected one as edited), and its roll shown.
    void updateSongText();
    const voxtrope::playback::MmlScore& songScore();
    void showSongRoll();
    // The song's sound: every take's last sound mixed as the song now is (a mute or a solo is only
    // a mix), then each take whose text or place changed rendered again on its worker, the take
    // edited first, and mixed in as it is done.
    void updateSongSound();
    void renderNextTake();
    void mixSong(voxtrope::studio::SampleRange range, bool whole);
    bool saveSong(const std::string& native);

    voxtrope::analyser::TimbreTableCache& tables_;
    voxtrope::Workspace& workspace_;

    voxtrope::studio::StudioDocument document_;
    voxtrope::studio::StudioSong song_;
    std::string songText_;                    // the song's text, as heard
    voxtrope::playback::MmlScore songScore_;  // and its score, read when first asked (songScore())
    bool songScoreRead_ = false;
    std::vector<voxtrope::playback::ScorePart> songParts_;  // and its takes' channels
    bool openingTake_ = false;                // a take of the song is being opened, not a new file
    bool keepHistory_ = false;                // and its conversion keeps the undo stack
    bool songNamed_ = false;
    bool fitSong_ = false;                    // the roll is fitted to the whole song once its takes are drawn                  // the song has a file of its own (read or saved): Save writes it
    uint64_t editingId_ = 0;                  // the take the document is (StudioSong ids)
    // The takes edited before, kept as they stood, so that choosing one again (or undoing back to
    // it) shows it at once with its notes and the edits on the undo stack still apply.
    struct ParkedTake {
        voxtrope::studio::StudioDocument document;
        voxtrope::studio::Notes notes;
        bool noteEdits = false;
    };
    std::map<uint64_t, ParkedTake> parked_;
    // Each take's sound as last made, and what it was made from.
    struct MadeSound {
        std::string text;
        voxtrope::studio::Placement placement;
        int tempo = 0;
        std::shared_ptr<const voxtrope::studio::TakeSound> sound;
    };
    std::map<uint64_t, MadeSound> sounds_;
    // Each other take's lanes on the roll as last drawn, and what they were drawn from.
    struct TakeLanes {
        std::string text;
        voxtrope::studio::Placement placement;
        int tempo = 0;
        voxtrope::playback::PianoRoll roll;
    };
    std::map<uint64_t, TakeLanes> takeLanes_;
    voxtrope::studio::SongSound songSound_;
    std::vector<uint64_t> soundOrder_;  // the take each of songSound_'s is
    BackgroundJob* soundWork_ = nullptr;  // renders one take's sound at a time
    bool noteEdits_ = false;                  // the notes shown were edited since they were converted
    TakesPanel* takes_ = nullptr;
    BackgroundJob* songWork_ = nullptr;       // makes the other takes' texts
    std::unique_ptr<voxtrope::Workspace> songWorkspace_ = std::make_unique<voxtrope::Workspace>();  // that worker's, apart from the document's
    PathQuestion askPath_;
    double hoverX_ = -1;  // where the mouse is over the roll, or < 0
    bool fitOnShow_ = true;
    bool resetting_ = false;  // the note model is being reset, not edited
    QString lastMessage_;

    NoteDocument* notes_;
    QUndoStack* undo_;
    NoteRollView* roll_;
    SettingsPanel* panel_;
    SectionStrip* strip_;
    LaneLegendBar* legend_;       // the lanes' legend, above the roll
    QLabel* values_;
    QProgressBar* progress_;
    QPushButton* cancel_;
    QComboBox* listening_;
    QSlider* level_;
    QPushButton* play_;
    voxtrope::studio::StudioMenus menus_;  // the menu bar, from its table (studio_menus.cpp)
    RecentFiles* recent_ = nullptr;  // Open Recent
    QAction* loopAction_ = nullptr;
    QAction* midiAction_ = nullptr;

    BackgroundJob* work_;
    EditRender* render_;
    bool renderPending_ = false;
    QByteArray chipPcm_;  // the render, 16-bit mono
    AudioPlayback* playback_;
    Transport* transport_ = nullptr;
};
