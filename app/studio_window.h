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
#include "studio_export.h"
#include "studio_settings.h"

class AudioPlayback;
class BackgroundJob;
class NoteDocument;
class LaneLegendBar;
class NoteRollView;
class EditRender;
class QAction;
class QActionGroup;
class QComboBox;
class QLabel;
class QMenu;
class QProgressBar;
class QPushButton;
class QSlider;
class QTemporaryDir;
class QTimer;
class QUndoStack;
class SectionStrip;
class SettingsPanel;

class StudioWindow : public QMainWindow {
    Q_OBJECT

public:
    // What is open.
    enum class Source { None, Recording, Frames, Text };

    static constexpr int kRate = 44100;      // Hz, of the render and of the recording as heard
    static constexpr int kRecentFiles = 8;   // kept in Open Recent

    // `tables` and `workspace` are the process's; `device` the audio output (null: no playing).
    StudioWindow(voxtrope::analyser::TimbreTableCache& tables, voxtrope::Workspace& workspace,
                 const QAudioDevice& device, QWidget* parent = nullptr);
    ~StudioWindow() override;

    // Opens a recording (any format the analyser reads), a frame file (.bin) or a text (.txt):
    // the work starts and documentReady() follows, or failed().
    void openFile(const QString& path);
    // Saves the text with its edits (and, for a recording, its frames as NAME.bin beside it, so
    // that the text reopens with them, and in speech mode its speech frames as NAME.speech);
    // false with the reason shown.
    bool saveText(const QString& path);
    bool exportTo(voxtrope::studio::ExportFormat format, const QString& path);

    Source source() const { return source_; }
    QString sourcePath() const { return sourcePath_; }
    QString textPath() const { return textPath_; }
    const std::string& text() const { return text_; }
    const voxtrope::playback::MmlScore& score() const { return score_; }
    int tempo() const { return tempo_; }
    const std::vector<voxtrope::FrameRecord>& frames() const { return records_; }
    const std::vector<voxtrope::speech::SpeechFrame>& speechFrames() const { return speech_; }
    bool showsSpeech() const { return speechText_; }  // the text is speech mode's
    voxtrope::studio::StudioSettings settings() const { return settings_; }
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

    // The recent files, most recent first, as kept in the settings.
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
    // A file dropped anywhere on the window opens as File → Open opens it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    struct Outcome;

    void buildMenus();
    void buildTransport();
    void applySettings(const voxtrope::studio::StudioSettings& settings);
    void runFrom(voxtrope::studio::Stage stage);
    void workEnded(const Outcome& outcome);
    void showText(bool fit);
    void notesEdited();
    void startRender();
    // What plays made again from the render and the recording; after an edit only samples
    // [first, end) of the render changed, and only those are mixed again.
    void rebuildListening();
    void remix(size_t first, size_t end);
    void updateActions();
    void updateTitle();
    void report(const QString& message);
    void rememberFile(const QString& path);
    void rebuildRecentMenu();
    void saveSettings() const;
    void loadSettings();
    bool maybeKeepEdits();  // false when the user cancels what would drop them
    // Asked before a change of a setting would replace edited notes: true to convert again.
    bool askToConvertAgain();
    // The edited notes written as text with the settings now held, shown and rendered again.
    void writeKeptNotes();
    static QString noMidiInSpeech();
    void chooseOpen();
    void chooseSaveAs();
    void chooseExport(voxtrope::studio::ExportFormat format);
    void showManual();
    void openConverter();
    // The recording's section as heard: its first sample and count.
    std::pair<const float*, size_t> originalSection() const;
    void followPlayback();

    voxtrope::analyser::TimbreTableCache& tables_;
    voxtrope::Workspace& workspace_;

    Source source_ = Source::None;
    QString sourcePath_, textPath_;
    voxtrope::analyser::Recording whole_;  // the whole recording, for the strip and listening
    std::vector<voxtrope::FrameRecord> records_;
    std::vector<voxtrope::speech::SpeechFrame> speech_;  // speech mode's, one a frame; or none made
    bool speechText_ = false;                            // the text shown is speech mode's
    voxtrope::studio::StudioSettings settings_;
    std::string text_;
    voxtrope::playback::MmlScore score_;
    int tempo_ = 120;
    voxtrope::studio::Notes convertedNotes_;  // the notes as the last conversion found them
    bool keepNotes_ = false;  // the running or pending conversion keeps the edited notes
    bool fitOnShow_ = true;
    bool resetting_ = false;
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
    QMenu* recentMenu_ = nullptr;
    QAction* playAction_ = nullptr;
    QAction* loopAction_ = nullptr;
    QAction* saveAction_ = nullptr;
    QAction* midiAction_ = nullptr;
    QList<QAction*> exportActions_;
    QList<QAction*> editActions_;

    BackgroundJob* work_;
    voxtrope::studio::Stage pending_ = voxtrope::studio::Stage::None;
    EditRender* render_;
    bool renderPending_ = false;
    QByteArray chipPcm_;  // the render, 16-bit mono
    QByteArray mix_;      // what plays, 16-bit stereo
    std::pair<const float*, size_t> mixedOriginal_{nullptr, 0};  // the recording mix_ was made with
    AudioPlayback* playback_;
    QTimer* follow_;
    QTemporaryDir* scratch_;  // where the frame-by-frame converter writes
    double startAt_ = 0;      // seconds: where play starts
};
