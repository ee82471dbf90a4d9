/*
 * Runs the studio's main window: it opens a recording, frame file or MML text, brings it through
 * analysis and conversion, and shows, plays and saves the result. openFile and applySettings pick
 * the first stage to run; runFrom hands copies of the inputs to a background job, and workEnded
 * takes the outcome back. All routes to a new text meet in showText, which parses text_ into
 * score_, fills the roll and starts a render. Finished renders land in chipPcm_, and remix blends
 * them with the recording for playback. Edits come back through notesEdited, which rewrites text_
 * and calls showText.
 */
#include "studio_window.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QStyle>
#include <QSettings>
#include <QSlider>
#include <QSplitter>
#include <QStandardItemModel>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>

#include "audio_playback.h"
#include "background_job.h"
#include "dropped_file.h"
#include "edit_render.h"
#include "file_read.h"
#include "file_save.h"
#include "mml_error.h"
#include "note_commands.h"
#include "lane_legend_bar.h"
#include "note_roll_view.h"
#include "output_path.h"
#include "platform_file.h"
#include "renderer.h"
#include "score_file.h"
#include "section_strip.h"
#include "settings_panel.h"
#include "speech_conversion.h"
#include "speech_file.h"
#include "studio_messages.h"
#include "studio_stages.h"
#include "undo_actions.h"

using voxtrope::studio::ConversionMode;
using voxtrope::studio::ExportFormat;
using voxtrope::studio::Listening;
using voxtrope::studio::Stage;
using voxtrope::studio::StudioSettings;

namespace {

// File names cross between Qt and the library in the encoding Qt uses for file names, which
// toStdString, always UTF-8, need not match. Use this pair for every path that goes to or comes
// from the library.
QString FromNative(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// What the name says a file is: a frame file, a text, or else a recording.
StudioWindow::Source SourceOf(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("bin")) return StudioWindow::Source::Frames;
    if (suffix == QLatin1String("txt")) return StudioWindow::Source::Text;
    return StudioWindow::Source::Recording;
}

// The loudness of each 1/60 s of a recording at the analysis rate, for the section strip.
std::vector<float> FrameLoudness(const std::vector<float>& samples) {
    constexpr size_t hop = voxtrope::analyser::kHop;
    // Rounded up, so a part-filled last frame gets its own entry: with a hop of 100, 250 samples
    // would give (250 + 99) / 100 = 3 frames. An empty recording gives none. The last frame's sum
    // is still divided by the whole hop, as if silence filled the rest.
    std::vector<float> loudness((samples.size() + hop - 1) / hop);
    for (size_t k = 0; k < loudness.size(); ++k) {
        double sum = 0;
        const size_t end = std::min(samples.size(), (k + 1) * hop);
        for (size_t i = k * hop; i < end; ++i) sum += static_cast<double>(samples[i]) * samples[i];
        loudness[k] = static_cast<float>(std::sqrt(sum / hop));
    }
    return loudness;
}

}  // namespace

// What the worker hands back to the window.
struct StudioWindow::Outcome {
    QString message;  // why it stopped, or empty
    // True once whole and loudness are filled, so workEnded knows to take them; a run that found
    // samples already in whole_ leaves it false and both empty.
    bool readWhole = false;
    voxtrope::analyser::Recording whole;
    std::vector<float> loudness;
    bool analysed = false;
    std::vector<voxtrope::FrameRecord> records;
    bool converted = false;
    voxtrope::studio::Converted conversion;
    // The settings the run began with; settings_ may have moved on by the time the outcome
    // arrives.
    StudioSettings settings;
    bool keepsNotes = false;  // the edited notes stay, written over the new frames
    std::vector<voxtrope::speech::SpeechFrame> speech;  // speech mode's frames, made, read or as held
};

// The order of construction matters. The roll needs notes_ and undo_, the toolbar reuses the loop
// action that the menus make, and loadSettings comes after both because it moves the listening box
// and the level slider, whose signals reach rebuildListening and so updateActions, which reads the
// actions and widgets built before.
StudioWindow::StudioWindow(voxtrope::analyser::TimbreTableCache& tables, voxtrope::Workspace& workspace,
                           const QAudioDevice& device, QWidget* parent)
    : QMainWindow(parent), tables_(tables), workspace_(workspace) {
    setObjectName(QStringLiteral("StudioWindow"));
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    notes_ = new NoteDocument(this);
    undo_ = new QUndoStack(this);
    undo_->setUndoLimit(500);
    roll_ = new NoteRollView(*notes_, *undo_, this);
    roll_->setValuesWords(StudioMessages::valuesWords());
    panel_ = new SettingsPanel(this);
    strip_ = new SectionStrip(this);
    values_ = new QLabel(this);
    progress_ = new QProgressBar(this);
    progress_->setRange(0, 1000);
    progress_->setMaximumWidth(220);
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->hide();
    statusBar()->addWidget(values_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);

    work_ = new BackgroundJob(this);
    render_ = new EditRender(this);
    playback_ = new AudioPlayback(device, this);
    playback_->setUnavailableWords(StudioMessages::noAudioOutput(), StudioMessages::audioFormatRefused());
    follow_ = new QTimer(this);
    follow_->setInterval(30);
    scratch_ = new QTemporaryDir;

    auto* roll = new QWidget(this);
    auto* rollLayout = new QVBoxLayout(roll);
    rollLayout->setContentsMargins(0, 0, 0, 0);
    rollLayout->addWidget(strip_);
    legend_ = new LaneLegendBar(this);
    rollLayout->addWidget(legend_);
    rollLayout->addWidget(roll_, 1);
    // The settings keep their fields at full size however small the window: they scroll instead.
    auto* panelScroll = new QScrollArea(this);
    panelScroll->setObjectName(QStringLiteral("settingsScroll"));
    panelScroll->setWidget(panel_);
    panelScroll->setWidgetResizable(true);
    panelScroll->setFrameShape(QFrame::NoFrame);
    panelScroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With the horizontal bar off, the area must be as wide as the panel's smallest size plus a
    // vertical bar, or fields would be cut off with no way to scroll to them.
    panelScroll->setMinimumWidth(panel_->minimumSizeHint().width() +
                                 panelScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    auto* splitter = new QSplitter(this);
    splitter->addWidget(panelScroll);
    splitter->addWidget(roll);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    setCentralWidget(splitter);

    buildMenus();
    buildTransport();

    connect(work_, &BackgroundJob::progressed, progress_, &QProgressBar::setValue);
    connect(cancel_, &QPushButton::clicked, this, &StudioWindow::cancelWork);
    connect(panel_, &SettingsPanel::settingsChanged, this, &StudioWindow::applySettings);
    connect(strip_, &SectionStrip::sectionChosen, this, [this](double from, double to) {
        panel_->setSection(from, to);
        applySettings(panel_->settings());
    });
    connect(notes_, &NoteDocument::notesChanged, this, &StudioWindow::notesEdited);
    connect(notes_, &NoteDocument::selectionChanged, this, &StudioWindow::updateActions);
    connect(undo_, &QUndoStack::cleanChanged, this, &StudioWindow::updateTitle);
    connect(roll_, &PianoRollView::hoverText, values_, &QLabel::setText);
    connect(roll_, &NoteRollView::legendChanged, this, [this] { legend_->setEntries(roll_->legend()); });
    // A click sets where the next playOrStop begins. While playing, playback jumps there at once
    // and followPlayback moves the cursor; while stopped, the cursor has to be moved here.
    connect(roll_, &PianoRollView::clicked, this, [this](double seconds) {
        startAt_ = seconds;
        if (playback_->isPlaying()) {
            playback_->play(seconds);
        } else {
            roll_->setCursorTime(seconds, false);
        }
    });
    connect(render_, &EditRender::progressed, progress_, &QProgressBar::setValue);
    // A finished render replaces the chip's sound. If its length is unchanged, only the ticks
    // rendered again are mixed anew, from the first one's start sample up to the end tick's;
    // otherwise the whole mix is rebuilt. If another render was asked for meanwhile, it starts now
    // and renderReady is left to it. The progress bar is shared with the analysis job, so it is
    // hidden only when that job is idle.
    connect(render_, &EditRender::finished, this, [this] {
        const qsizetype before = chipPcm_.size();
        chipPcm_ = render_->pcm();
        const voxtrope::playback::RenderedAgain again = render_->lastRendered();
        if (chipPcm_.size() == before) {
            remix(static_cast<size_t>(voxtrope::playback::TickStartSample(again.first, kRate)),
                  static_cast<size_t>(voxtrope::playback::TickStartSample(again.end, kRate)));
        } else {
            rebuildListening();
        }
        updateActions();
        if (renderPending_) {
            startRender();
            return;
        }
        if (!isWorking()) {
            progress_->hide();
            cancel_->hide();
        }
        emit renderReady();
    });
    // The other half of startRender: a render it cancelled as out of date is followed here by one
    // of the present score_.
    connect(render_, &EditRender::cancelled, this, [this] {
        if (renderPending_) startRender();
    });
    connect(render_, &EditRender::failed, this, [this](const QString& message) { report(message); });
    connect(playback_, &AudioPlayback::stopped, this, [this] {
        follow_->stop();
        updateActions();
    });
    connect(follow_, &QTimer::timeout, this, &StudioWindow::followPlayback);

    loadSettings();
    updateActions();
    updateTitle();
    roll_->setFocus();
}

// The disconnects come first. Stopping playback could otherwise signal back into a window half
// taken down, and the render and the job are children, destroyed only after this body, when the
// window's own members are gone. The scratch folder is no QObject and has no parent, so it is
// deleted by hand.
StudioWindow::~StudioWindow() {
    playback_->disconnect(this);
    render_->disconnect(this);
    work_->disconnect(this);
    playback_->stop();
    delete scratch_;
}

void StudioWindow::buildMenus() {
    QMenu* file = menuBar()->addMenu(tr("&File"));
    QAction* open = file->addAction(tr("&Open…"), this, &StudioWindow::chooseOpen);
    open->setObjectName(QStringLiteral("actionOpen"));
    open->setShortcut(QKeySequence::Open);
    recentMenu_ = file->addMenu(tr("Open &Recent"));
    recentMenu_->setObjectName(QStringLiteral("menuRecent"));
    file->addSeparator();
    saveAction_ = file->addAction(tr("&Save"), this, [this] {
        if (textPath_.isEmpty()) {
            chooseSaveAs();
        } else {
            saveText(textPath_);
        }
    });
    saveAction_->setObjectName(QStringLiteral("actionSave"));
    saveAction_->setShortcut(QKeySequence::Save);
    QAction* saveAs = file->addAction(tr("Save &As…"), this, &StudioWindow::chooseSaveAs);
    saveAs->setObjectName(QStringLiteral("actionSaveAs"));
    saveAs->setShortcut(QKeySequence::SaveAs);
    exportActions_ << saveAction_ << saveAs;
    QMenu* exports = file->addMenu(tr("&Export"));
    const struct {
        ExportFormat format;
        const char* name;
        QString label;
    } formats[] = {
        {ExportFormat::Text, "actionExportText", tr("MML &text…")},
        {ExportFormat::Wav, "actionExportWav", tr("&WAV (the chip's sound)…")},
        {ExportFormat::Vgm, "actionExportVgm", tr("&VGM (register writes)…")},
        {ExportFormat::Midi, "actionExportMidi", tr("&MIDI file…")},
        {ExportFormat::Svg, "actionExportSvg", tr("Piano roll as &SVG…")},
        {ExportFormat::Png, "actionExportPng", tr("Piano roll as &PNG…")},
    };
    for (const auto& format : formats) {
        QAction* action = exports->addAction(format.label, this, [this, f = format.format] { chooseExport(f); });
        action->setObjectName(QString::fromLatin1(format.name));
        exportActions_ << action;
        if (format.format == ExportFormat::Midi) midiAction_ = action;
    }
    exports->setToolTipsVisible(true);
    file->addSeparator();
    QAction* converter = file->addAction(tr("Converter &Dialog…"), this, &StudioWindow::openConverter);
    converter->setObjectName(QStringLiteral("actionConverter"));
    file->addSeparator();
    QAction* quit = file->addAction(tr("&Quit"), this, &QWidget::close);
    quit->setObjectName(QStringLiteral("actionQuit"));
    quit->setShortcut(QKeySequence::Quit);

    QMenu* edit = menuBar()->addMenu(tr("&Edit"));
    QAction* undo = UndoActions::makeUndo(*undo_, this);
    undo->setObjectName(QStringLiteral("actionUndo"));
    undo->setShortcut(QKeySequence::Undo);
    QAction* redo = UndoActions::makeRedo(*undo_, this);
    redo->setObjectName(QStringLiteral("actionRedo"));
    redo->setShortcut(QKeySequence::Redo);
    edit->addAction(undo);
    edit->addAction(redo);
    edit->addSeparator();
    const struct {
        const char* name;
        QString label;
        QKeySequence keys;
        std::function<void()> run;
    } edits[] = {
        {"actionSelectAll", tr("Select &All"), QKeySequence::SelectAll, [this] { roll_->selectAll(); }},
        {"actionDelete", tr("&Delete (to a Rest)"), QKeySequence::Delete, [this] { roll_->deleteSelected(); }},
        {"actionSplit", tr("&Split Note"), QKeySequence(Qt::CTRL | Qt::Key_K), [this] { roll_->splitSelected(); }},
        {"actionMerge", tr("&Merge Notes"), QKeySequence(Qt::CTRL | Qt::Key_J), [this] { roll_->mergeSelected(); }},
        {"actionSemitoneUp", tr("Transpose Up a Semitone"), QKeySequence(Qt::CTRL | Qt::Key_Up), [this] { roll_->transposeBy(1); }},
        {"actionSemitoneDown", tr("Transpose Down a Semitone"), QKeySequence(Qt::CTRL | Qt::Key_Down), [this] { roll_->transposeBy(-1); }},
        {"actionOctaveUp", tr("Transpose Up an Octave"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up), [this] { roll_->transposeBy(12); }},
        {"actionOctaveDown", tr("Transpose Down an Octave"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Down), [this] { roll_->transposeBy(-12); }},
    };
    // Only the actions in this table join editActions_; undo and redo stay out, because they
    // follow the stack and not the selection. updateActions tells the entries apart by object
    // name, so a name changed here must be changed there too, or the entry loses its selection
    // rule.
    for (const auto& item : edits) {
        QAction* action = edit->addAction(item.label, this, item.run);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcut(item.keys);
        // The keys stay the roll's when the settings' fields have the focus.
        action->setShortcutContext(Qt::WindowShortcut);
        editActions_ << action;
    }

    QMenu* view = menuBar()->addMenu(tr("&View"));
    const struct {
        const char* name;
        QString label;
        QList<QKeySequence> keys;
        void (PianoRollView::*run)();
    } views[] = {
        {"actionZoomFit", tr("Zoom to &Fit"), {QKeySequence(Qt::CTRL | Qt::Key_0)}, &PianoRollView::zoomToFit},
        {"actionZoomIn", tr("Zoom &In"), PianoRollView::zoomInKeys(), &PianoRollView::zoomIn},
        {"actionZoomOut", tr("Zoom &Out"), {QKeySequence::ZoomOut}, &PianoRollView::zoomOut},
        {"actionRowsIn", tr("&Taller Rows"), PianoRollView::rowsInKeys(), &PianoRollView::zoomRowsIn},
        {"actionRowsOut", tr("&Shorter Rows"), PianoRollView::rowsOutKeys(), &PianoRollView::zoomRowsOut},
    };
    for (const auto& item : views) {
        QAction* action = view->addAction(item.label, roll_, item.run);
        action->setObjectName(QString::fromLatin1(item.name));
        action->setShortcuts(item.keys);
    }

    QMenu* play = menuBar()->addMenu(tr("&Play"));
    playAction_ = play->addAction(tr("&Play / Stop"), this, &StudioWindow::playOrStop);
    playAction_->setObjectName(QStringLiteral("actionPlay"));
    playAction_->setShortcut(QKeySequence(Qt::Key_Space));
    loopAction_ = play->addAction(tr("&Loop the Selection"));
    loopAction_->setObjectName(QStringLiteral("actionLoop"));
    loopAction_->setCheckable(true);
    loopAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    // From Chip this goes to Recording, and from each of the other three modes back to Chip, so
    // pressing B in the mixed mode gives the chip alone. Setting the box fires rebuildListening,
    // which goes on playing from the same place.
    QAction* swap = play->addAction(tr("&A/B: Chip or Recording"), this, [this] {
        setListening(listening() == Listening::Chip ? Listening::Original : Listening::Chip);
    });
    swap->setObjectName(QStringLiteral("actionAB"));
    swap->setShortcut(QKeySequence(Qt::Key_B));

    QMenu* help = menuBar()->addMenu(tr("&Help"));
    QAction* manual = help->addAction(tr("&Manual"), this, &StudioWindow::showManual);
    manual->setObjectName(QStringLiteral("actionManual"));
    manual->setShortcut(QKeySequence::HelpContents);
    QAction* about = help->addAction(tr("&About Voxtrope Studio"), this, [this] {
        QMessageBox::about(this, tr("About Voxtrope Studio"),
                           tr("<p><b>Voxtrope Studio %1</b></p><p>Turns a sung recording into MML for the FM "
                              "(YM2413), SCC and PSG sound chips, plays it beside the recording, and lets its "
                              "notes be corrected.</p>")
                               .arg(QCoreApplication::applicationVersion()));
    });
    about->setObjectName(QStringLiteral("actionAbout"));
    help->addAction(tr("About &Qt"), qApp, &QApplication::aboutQt);
}

void StudioWindow::buildTransport() {
    QToolBar* bar = addToolBar(tr("Listening"));
    bar->setObjectName(QStringLiteral("ListeningBar"));
    bar->setMovable(false);
    play_ = new QPushButton(tr("Play"), this);
    play_->setObjectName(QStringLiteral("PlayButton"));
    play_->setFocusPolicy(Qt::NoFocus);
    connect(play_, &QPushButton::clicked, this, &StudioWindow::playOrStop);
    listening_ = new QComboBox(this);
    listening_->setObjectName(QStringLiteral("ListeningBox"));
    // The mode travels as item data, so listening and setListening do not care about the items'
    // order. updateActions does: it takes the first item as the one that needs no recording, so
    // Chip must stay first.
    listening_->addItem(tr("Chip"), static_cast<int>(Listening::Chip));
    listening_->addItem(tr("Recording"), static_cast<int>(Listening::Original));
    listening_->addItem(tr("Both, mixed"), static_cast<int>(Listening::Mixed));
    listening_->addItem(tr("Recording left, chip right"), static_cast<int>(Listening::SideBySide));
    listening_->setFocusPolicy(Qt::NoFocus);
    level_ = new QSlider(Qt::Horizontal, this);
    level_->setObjectName(QStringLiteral("LevelSlider"));
    level_->setRange(0, 100);
    level_->setValue(50);
    level_->setMaximumWidth(120);
    level_->setToolTip(tr("The recording's level beside the chip"));
    level_->setFocusPolicy(Qt::NoFocus);
    bar->addWidget(play_);
    bar->addSeparator();
    bar->addWidget(new QLabel(tr(" Hear: "), this));
    bar->addWidget(listening_);
    bar->addWidget(new QLabel(tr("  Recording level: "), this));
    bar->addWidget(level_);
    bar->addAction(loopAction_);
    // Connected only now: filling the box moves its index from -1 to 0, and rebuildListening at
    // that point would read level_ before it exists.
    connect(listening_, &QComboBox::currentIndexChanged, this, &StudioWindow::rebuildListening);
    connect(level_, &QSlider::valueChanged, this, &StudioWindow::rebuildListening);
}

Listening StudioWindow::listening() const { return static_cast<Listening>(listening_->currentData().toInt()); }

void StudioWindow::setListening(Listening mode) { listening_->setCurrentIndex(listening_->findData(static_cast<int>(mode))); }

void StudioWindow::setOriginalLevel(int percent) { level_->setValue(percent); }

bool StudioWindow::isWorking() const { return work_->isRunning(); }

bool StudioWindow::isRendering() const { return render_->isRunning(); }

void StudioWindow::report(const QString& message) {
    lastMessage_ = message;
    statusBar()->showMessage(message);
}

// ---- opening and the stages

void StudioWindow::openFile(const QString& path) {
    if (!maybeKeepEdits()) return;
    work_->cancel();
    playback_->stop();
    const Source source = SourceOf(path);
    sourcePath_ = path;
    source_ = source;
    whole_ = {};
    // records_ and speech_ must be empty before runFrom is called, since it takes held frames as
    // those of the present file and would convert the old ones under the new name.
    records_.clear();
    speech_.clear();
    text_.clear();
    score_ = {};
    chipPcm_.clear();
    playback_->setPcm({}, kRate, 2);
    strip_->setLoudness({});
    strip_->setVisible(source == Source::Recording);
    // Only the first text shown for a file is zoomed to fit. showText lowers the flag, so later
    // conversions keep the musician's zoom.
    fitOnShow_ = true;
    // resetting_ marks a reset that is no edit: notesEdited returns at once while it is set, so
    // emptying the notes does not write a text. It must be lowered again straight after, or real
    // edits would be ignored.
    resetting_ = true;
    notes_->reset({});
    resetting_ = false;
    undo_->clear();
    convertedNotes_.clear();
    keepNotes_ = false;
    speechText_ = false;
    lastMessage_.clear();
    rememberFile(path);
    const std::string native = ToNative(path);
    switch (source) {
        case Source::Recording: {
            // The text lands beside the recording, as voxtrope-analyse and voxtrope-cli put it.
            textPath_ = FromNative(voxtrope::MakeOutputPath(voxtrope::analyser::FrameFilePath(native)));
            // A section belongs to one recording, so a new one starts over as the whole file: from
            // 0, with -1 meaning to the end. originalSection still caps what is heard at the
            // longest section. The other settings carry over from file to file.
            settings_.sectionFrom = 0;
            settings_.sectionTo = -1;
            panel_->setSection(0, -1);
            strip_->setSection(0, -1);
            break;
        }
        case Source::Frames: textPath_ = FromNative(voxtrope::MakeOutputPath(native)); break;
        case Source::Text: textPath_ = path; break;
        case Source::None: break;
    }
    panel_->setStagesAvailable(source == Source::Recording, source != Source::Text);
    updateTitle();
    if (source == Source::Text) {
        // Read here: a text is small, and the frames beside it say what the roll draws under it.
        std::string bytes;
        if (voxtrope::FileError failure = voxtrope::ReadFileBytes(native, 64u << 20, bytes);
            failure != voxtrope::FileError::None) {
            report(StudioMessages::text(failure));
            emit failed(lastMessage_);
            return;
        }
        std::vector<uint8_t> frameBytes;
        if (voxtrope::playback::ReadFrameBytes(voxtrope::playback::BesideText(native, ".bin"), frameBytes) ==
            voxtrope::FileError::None) {
            records_ = voxtrope::studio::DecodeFrames(frameBytes);
        }
        text_ = std::move(bytes);
        showText(true);
        return;
    }
    runFrom(source == Source::Recording ? Stage::Analyse : Stage::Convert);
}

// Decides what a change of settings costs. With no file, or with a text, the settings are just
// stored. Otherwise FirstStageAffected names the stage, and edited notes are kept where KeepsNotes
// allows it, either by writing them again at once or by marking the new run with keepNotes_. Where
// they cannot be kept, the question comes before settings_ changes, so that a refusal can put the
// fields back from it.
void StudioWindow::applySettings(const StudioSettings& settings) {
    const Stage stage = source_ == Source::None || source_ == Source::Text
                            ? Stage::None
                            : voxtrope::studio::FirstStageAffected(settings_, settings, !speech_.empty());
    // Edits are kept where the notes come out as they were; elsewhere the musician chooses.
    const bool edited = undo_->count() > 0;
    // edited is true while the stack holds a command, saved or undone ones included, which is a
    // wider test than the unsaved mark in the title.
    const bool keep = edited && voxtrope::studio::KeepsNotes(settings_, settings, source_ == Source::Recording);
    if (stage != Stage::None && edited && !keep && !askToConvertAgain()) {
        // The fields go back to what the notes were converted with; nothing runs.
        panel_->setSettings(settings_);
        strip_->setSection(settings_.sectionFrom, settings_.sectionTo);
        return;
    }
    settings_ = settings;
    saveSettings();
    if (stage == Stage::None) return;
    const Stage from = stage == Stage::Analyse && source_ != Source::Recording ? Stage::Convert : stage;
    // Take a new tempo on edited notes with no job running: the stage is Convert, KeepsNotes
    // holds, and the text is written again at once. If a job is running that will replace the
    // notes, keepNotes_ is false, this branch is passed over, and the job is started over with the
    // new settings.
    if (keep && from == Stage::Convert && (!work_->isRunning() || keepNotes_)) {
        // The same frames give the same notes: the edited ones are written with the new settings
        // (and again over the frames of an analysis that is running, when it ends).
        writeKeptNotes();
        return;
    }
    // A running run that would replace the notes still does; one that keeps them keeps them.
    keepNotes_ = keep && (!work_->isRunning() || keepNotes_);
    runFrom(from);
}

bool StudioWindow::askToConvertAgain() {
    QMessageBox box(QMessageBox::Question, tr("Voxtrope Studio"),
                    tr("Converting again with this setting replaces the notes: your edits will be lost."),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ConvertAgainQuestion"));
    box.setInformativeText(tr("Keeping the edits puts the setting back as it was."));
    QPushButton* again = box.addButton(tr("Convert &Again"), QMessageBox::DestructiveRole);
    again->setObjectName(QStringLiteral("ConvertAgainButton"));
    QPushButton* keep = box.addButton(tr("&Keep the Edits"), QMessageBox::RejectRole);
    keep->setObjectName(QStringLiteral("KeepEditsButton"));
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == again;
}

// Writes the edited notes over records_ with settings_, so both must be up to date before the
// call: applySettings stores the settings first, and workEnded the new records. The undo history
// is left alone.
void StudioWindow::writeKeptNotes() {
    text_ = voxtrope::studio::WriteEditedText(notes_->notes(), records_, settings_);
    showText(false);
    report(tr("The edits were kept: the text was written again with the new settings"));
}

// pending_ is cleared before the job is told to stop, or workEnded would take the cancelled run
// for one to be started over. Rendering is stopped too, and the sound rendered last stays in
// chipPcm_.
void StudioWindow::cancelWork() {
    pending_ = Stage::None;
    work_->cancel();
    render_->cancel();
    renderPending_ = false;
}

// Starts one run of the job from the given stage. What the worker needs from settings_, records_
// and speech_ is copied into locals first, because these may change on the window's side while it
// works; the worker reads no member of the window itself. The function it returns carries the
// outcome to workEnded, which touches widgets and so must run on the window's thread.
void StudioWindow::runFrom(Stage stage) {
    // One run at a time. The lower of the two stages is kept, so a waiting analysis is not
    // weakened to a conversion by a later, smaller change. This relies on Stage being ordered
    // Analyse, Convert, None.
    if (work_->isRunning()) {
        // The running work is out of date: it stops, and this starts when it has.
        pending_ = std::min(pending_, stage);
        work_->cancel();
        return;
    }
    pending_ = Stage::None;
    const Source source = source_;
    const StudioSettings settings = settings_;
    const bool speech = settings.mode == ConversionMode::Speech;
    // A recording is analysed again when its frames are not at hand (an analysis was cancelled
    // for this run), and in speech mode when its speech frames are not.
    const bool analyse = stage == Stage::Analyse ||
                         (source == Source::Recording && (records_.empty() || (speech && speech_.empty())));
    progress_->setFormat(analyse ? tr("Analysing %p%") : tr("Converting %p%"));
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    const std::string path = ToNative(sourcePath_);
    const bool readWhole = source == Source::Recording && whole_.samples.empty();
    const std::vector<voxtrope::FrameRecord> records = analyse ? std::vector<voxtrope::FrameRecord>{} : records_;
    const std::vector<voxtrope::speech::SpeechFrame> held = analyse ? std::vector<voxtrope::speech::SpeechFrame>{} : speech_;
    const bool keepsNotes = keepNotes_;
    const std::string folder = ToNative(scratch_->path());
    voxtrope::analyser::TimbreTableCache& tables = tables_;
    voxtrope::Workspace& workspace = workspace_;
    work_->start([=, this, &tables, &workspace](const BackgroundJob::Progress& progress) -> std::function<void()> {
        auto outcome = std::make_shared<Outcome>();
        outcome->settings = settings;
        outcome->keepsNotes = keepsNotes;
        try {
            if (readWhole) {
                if (auto error = voxtrope::analyser::ReadWholeRecording(path, outcome->whole)) {
                    outcome->message = StudioMessages::text(error);
                    return [this, outcome] { workEnded(*outcome); };
                }
                outcome->readWhole = true;
                outcome->loudness = FrameLoudness(outcome->whole.samples);
            }
            std::vector<voxtrope::FrameRecord> frames = records;
            // A frame file is read when no records are held yet. After a successful run workEnded
            // keeps them, and later conversions get them back through the copy made above.
            if (source == Source::Frames && frames.empty()) {
                std::vector<uint8_t> bytes;
                if (auto failure = voxtrope::playback::ReadFrameBytes(path, bytes); failure != voxtrope::FileError::None) {
                    outcome->message = StudioMessages::text(failure);
                    return [this, outcome] { workEnded(*outcome); };
                }
                frames = voxtrope::studio::DecodeFrames(bytes);
                outcome->analysed = true;
            }
            std::vector<voxtrope::speech::SpeechFrame> speechFrames = held;
            if (analyse) {
                // Analysis takes the first nine tenths of the progress: half way through, it
                // reports 0.45. The 0.95 further down marks the start of the conversion, and a
                // false answer from progress ends the run there with converted still false.
                const auto analysisProgress = [&progress](double done) { return progress(done * 0.9); };
                if (auto error = voxtrope::studio::AnalyseSection(path, settings, tables, analysisProgress, frames,
                                                                  speech ? &speechFrames : nullptr)) {
                    outcome->message = StudioMessages::text(error);
                    return [this, outcome] { workEnded(*outcome); };
                }
                outcome->analysed = true;
            }
            if (speech && speechFrames.empty() && source == Source::Frames) {
                // Beside the frame file, as voxtrope-analyse --speech put it.
                if (auto error = voxtrope::ReadSpeechFile(voxtrope::speech::SpeechFilePath(path), frames.size(), speechFrames)) {
                    outcome->message = StudioMessages::text(error);
                    return [this, outcome] { workEnded(*outcome); };
                }
            }
            if (!progress(0.95)) return [this, outcome] { workEnded(*outcome); };
            outcome->conversion = speech ? voxtrope::studio::ConvertSpeech(speechFrames, settings)
                                         : voxtrope::studio::ConvertFrames(frames, settings, folder, workspace);
            outcome->speech = std::move(speechFrames);
            outcome->converted = outcome->conversion.message.empty();
            if (!outcome->converted) outcome->message = StudioMessages::converterText(outcome->conversion.message);
            outcome->records = std::move(frames);
        } catch (const std::bad_alloc&) {
            outcome->message = StudioMessages::noMemory();
        }
        return [this, outcome] { workEnded(*outcome); };
    });
}

// Takes over what a run found, in an order that matters. If a run is pending, it starts and this
// outcome's notes are dropped, since its settings are out of date. Next, cancelling and errors
// leave the shown notes as they are. Only a finished conversion replaces records_, speech_ and the
// notes, and the edit history is then cleared, because its commands apply to the old notes.
void StudioWindow::workEnded(const Outcome& outcome) {
    const bool cancelled = work_->wasCancelled();
    if (outcome.readWhole) {
        whole_ = outcome.whole;
        strip_->setLoudness(outcome.loudness);
    }
    if (pending_ != Stage::None) {
        runFrom(pending_);
        return;
    }
    keepNotes_ = false;
    progress_->hide();
    cancel_->hide();
    // A cancel that came too late, with the conversion already done, is passed over and the result
    // is shown.
    if (cancelled && !outcome.converted) {
        report(tr("Cancelled"));
        return;
    }
    if (!outcome.message.isEmpty()) {
        report(outcome.message);
        emit failed(outcome.message);
        return;
    }
    if (outcome.analysed || !outcome.records.empty()) records_ = outcome.records;
    speech_ = outcome.speech;
    speechText_ = outcome.settings.mode == ConversionMode::Speech;
    // convertedNotes_ holds the notes as the last conversion gave them, before any edit. If the
    // new run gives the same list, the edits still fit and are written over the new records; if
    // not, the notes are replaced below although the run was marked to keep them.
    if (outcome.keepsNotes && outcome.conversion.notes == convertedNotes_) {
        // Analysed again into the same notes: the edits and their history stay.
        writeKeptNotes();
        return;
    }
    if (undo_->count() > 0) {
        // A new conversion starts the notes anew: the edits so far go with the old one.
        report(tr("The settings changed: the notes were converted again, and earlier edits are gone"));
    }
    text_ = outcome.conversion.text;
    convertedNotes_ = outcome.conversion.notes;
    resetting_ = true;
    notes_->reset(outcome.conversion.notes);
    resetting_ = false;
    undo_->clear();
    showText(fitOnShow_);
}

// Parses text_ and brings score, roll, editing state and sound in line with it. The score is built
// aside and moved into score_ only when the parse succeeds, so an error leaves the score and roll
// as they were. records_ must already belong to the text, since they go into the roll with it and
// their count is handed to setEditable.
void StudioWindow::showText(bool fit) {
    using namespace voxtrope::playback;
    MmlScore score;
    if (MmlError error = ReadMml(text_, score, LongestScoreTicks(320)); error) {
        PlaybackError failure(PlaybackProblem::NotMml);
        failure.mml = error;
        report(StudioMessages::text(failure));
        emit failed(lastMessage_);
        return;
    }
    score_ = std::move(score);
    // An opened text says itself whether it is speech, by carrying waveforms; for the other
    // sources workEnded has set the flag from the run's settings.
    if (source_ == Source::Text) speechText_ = !score_.waves.empty();
    tempo_ = PlayingTempo(score_, settings_.tempo);
    const bool framesFit = !records_.empty() && source_ != Source::None;
    const std::vector<uint8_t> frameBytes = framesFit ? voxtrope::studio::EncodeFrames(records_) : std::vector<uint8_t>{};
    PianoRoll roll = BuildPianoRoll(score_, tempo_, framesFit ? &frameBytes : nullptr);
    roll.origin = source_ == Source::Recording ? settings_.sectionFrom : 0;  // the recording's time on the axis
    roll_->setRoll(std::move(roll));
    legend_->setEntries(roll_->legend());
    // Note mode's notes can be edited where the frames they were sung over are at hand.
    const bool editable =
        voxtrope::studio::IsNoteText(score_) && !records_.empty() && score_.channels.size() == 1 && !speechText_;
    // An opened text brings no note list with it, so the notes are worked out from the score the
    // first time it is shown. Once there are notes they must not be overwritten here, because
    // after an edit the text was just written from them.
    if (source_ == Source::Text && editable && notes_->notes().empty() && !resetting_) {
        resetting_ = true;
        notes_->reset(voxtrope::studio::NotesOfScore(score_, tempo_));
        resetting_ = false;
    }
    roll_->setEditable(editable, static_cast<int32_t>(records_.size()));
    if (speechText_) report(tr("Speech mode: the text changes the SCC's waveform every frame, so it has no notes to edit"));
    if (fit) {
        roll_->zoomToFit();
        fitOnShow_ = false;
    }
    startRender();
    updateActions();
    emit documentReady();
}

// Answers each change of the notes by writing the whole text again and showing it, which also asks
// for a render. Changes made by a reset are no edits and are passed over, and without records
// there is nothing to write the notes over.
void StudioWindow::notesEdited() {
    if (resetting_ || records_.empty()) return;
    // The text follows the notes: written as note mode writes it, then shown and heard again.
    StudioSettings settings = settings_;
    // The tempo and chip come from the shown score and not from the panel, because an opened text
    // may have been written with others: editing one note must not move the whole song to the
    // panel's chip.
    settings.tempo = tempo_;
    if (!score_.channels.empty()) settings.chip = score_.channels.front().chip;
    text_ = voxtrope::studio::WriteEditedText(notes_->notes(), records_, settings);
    showText(false);
    updateTitle();
}

// Renders score_ as it stands now. A render already running is cancelled and the wish noted in
// renderPending_; the cancelled or finished handler then calls back here. Several edits made
// during one render thus share a single new one, of the latest score. The progress bar is left
// alone while the analysis job is using it.
void StudioWindow::startRender() {
    if (render_->isRunning()) {
        renderPending_ = true;
        render_->cancel();
        return;
    }
    renderPending_ = false;
    if (score_.channels.empty()) return;
    if (!isWorking()) {
        progress_->setFormat(tr("Rendering %p%"));
        progress_->setValue(0);
        progress_->show();
        cancel_->show();
    }
    render_->start(score_, tempo_, kRate);
    updateActions();
}

// The chosen part of the recording as a pointer into whole_ and a sample count, with no copy, so
// it holds only until whole_ changes. In a long enough recording a section from 10 to 25 s starts
// at sample 10 times kRate and counts 15 times kRate; an end of -1 means the recording's last
// sample. The length is capped at the longest section, and an end before the start gives a count
// of 0, where a plain subtraction of unsigned numbers would wrap.
std::pair<const float*, size_t> StudioWindow::originalSection() const {
    if (whole_.samples.empty()) return {nullptr, 0};
    const auto first = std::min(whole_.samples.size(), static_cast<size_t>(std::llround(settings_.sectionFrom * kRate)));
    size_t end = whole_.samples.size();
    if (settings_.sectionTo >= 0) end = std::min(end, static_cast<size_t>(std::llround(settings_.sectionTo * kRate)));
    end = std::min(end, first + static_cast<size_t>(SectionStrip::kLongestSection * kRate));
    return {whole_.samples.data() + first, std::max(first, end) - first};
}

// Emptying the mix makes remix find the wrong size and mix the whole length anew. A new mode or
// level needs this, as it touches more than the ticks rendered last.
void StudioWindow::rebuildListening() {
    mix_.clear();
    remix(0, SIZE_MAX);
}

// Mixes the samples from first up to, but not including, end into mix_ and hands it to playback.
// chipPcm_ is one channel of 16-bit samples, 2 bytes each, while the mix has two, 4 bytes a step:
// 1000 chip samples take 2000 bytes, and a listening of that length 4000. A mix of another size,
// or one made over another stretch of the recording, is laid out anew and the range widened to all
// of it.
void StudioWindow::remix(size_t first, size_t end) {
    // Heard from the same place after the switch: one cursor for whatever plays.
    const bool playing = playback_->isPlaying();
    const double at = playing ? playback_->heardSeconds() : 0;
    const auto [original, originalCount] = originalSection();
    const auto* chip = reinterpret_cast<const int16_t*>(chipPcm_.constData());
    const auto chipCount = static_cast<size_t>(chipPcm_.size() / 2);
    const size_t count = voxtrope::studio::ListeningLength(chipCount, originalCount, listening());
    if (static_cast<size_t>(mix_.size()) != count * 4 || mixedOriginal_ != std::make_pair(original, originalCount)) {
        mix_ = QByteArray(static_cast<qsizetype>(count * 4), Qt::Uninitialized);
        mixedOriginal_ = {original, originalCount};
        first = 0;
        end = count;
    }
    // A QByteArray is copied whole when it is written to while someone else shares it. If playback
    // still held mix_, the call to data below would copy the entire song for one changed note.
    playback_->setPcm(QByteArray(), kRate, 2);  // the mix changes in place, unshared
    voxtrope::studio::MixListeningInto(chip, chipCount, original, originalCount, listening(), level_->value() / 100.0,
                                       first, end, reinterpret_cast<int16_t*>(mix_.data()));
    playback_->setPcm(mix_, kRate, 2);
    if (playing && playback_->play(at)) follow_->start();
    updateActions();
}

void StudioWindow::playOrStop() {
    if (playback_->isPlaying()) {
        playback_->stop();
        return;
    }
    if (!playback_->hasSamples()) return;
    // A start at or past the end, as when the song has become shorter since the click, goes back
    // to the beginning.
    if (startAt_ >= playback_->seconds()) startAt_ = 0;
    if (playback_->play(startAt_)) follow_->start();
    updateActions();
}

// Runs on each tick of the follow timer, 30 ms apart, and moves the roll's cursor to the place
// heard. Looping is done here by jumping back, so the loop's end is met to about a tick and not to
// the sample.
void StudioWindow::followPlayback() {
    const double heard = playback_->heardSeconds();
    if (loopAction_->isChecked()) {
        // The selected notes' span, or the whole song.
        double from = 0, to = playback_->seconds();
        // Note times are in frames of 1/60 s: a selection whose first note starts at frame 120,
        // and whose last starts at 180 and lasts 30, loops from 2.0 to 3.5 s. front and back are
        // taken as the earliest and latest notes, so the selection must be in order of time.
        const auto& selection = notes_->selection();
        if (!selection.empty()) {
            from = notes_->notes()[selection.front()].first / 60.0;
            const voxtrope::SungNote& last = notes_->notes()[selection.back()];
            to = (last.first + last.frames) / 60.0;
        }
        // The 0.05 s of slack keeps a place reported just short of the start from causing another
        // jump on each tick. A place well before it, such as 1.5 s in a loop from 2.0 s, jumps
        // forward to the start.
        if (heard >= to || heard < from - 0.05) {
            playback_->play(from);
            roll_->setCursorTime(from, true);
            return;
        }
    }
    roll_->setCursorTime(heard, true);
}

// ---- saving and exporting

bool StudioWindow::saveText(const QString& path) {
    // A true result means that the text itself was written; a frame or speech file that could not
    // be put beside it is only reported. maybeKeepEdits goes by this when it decides whether the
    // document may be given up.
    if (text_.empty()) return false;
    const std::string native = ToNative(path);
    if (voxtrope::FileError failure = voxtrope::SaveFile(text_.data(), text_.size(), native);
        failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        return false;
    }
    // The frames go beside the text, so that it reopens over them and its notes can be edited;
    // in speech mode its speech file beside them, as voxtrope-analyse --speech writes it.
    QString besideFailed;
    if (source_ == Source::Recording && !records_.empty()) {
        const std::string source = ToNative(sourcePath_);
        const std::string frames = voxtrope::playback::BesideText(native, ".bin");
        // The path is made from the text's name, so it could come out as the very file that was
        // opened; SameFile keeps the save from writing over it.
        if (!voxtrope::platform::SameFile(frames, source)) {
            const std::vector<uint8_t> bytes = voxtrope::studio::EncodeFrames(records_);
            if (voxtrope::FileError failure = voxtrope::SaveFile(bytes.data(), bytes.size(), frames);
                failure != voxtrope::FileError::None) {
                besideFailed = tr("Saved %1, but not %2: %3").arg(path, FromNative(frames), StudioMessages::text(failure));
            }
        }
        const std::string speechFile = voxtrope::speech::SpeechFilePath(frames);
        if (speechText_ && !speech_.empty() && besideFailed.isEmpty() && !voxtrope::platform::SameFile(speechFile, source)) {
            const std::vector<uint8_t> bytes = voxtrope::speech::EncodeSpeechFile(speech_);
            if (voxtrope::FileError failure = voxtrope::SaveFile(bytes.data(), bytes.size(), speechFile);
                failure != voxtrope::FileError::None) {
                besideFailed = tr("Saved %1, but not %2: %3").arg(path, FromNative(speechFile), StudioMessages::text(failure));
            }
        }
    }
    textPath_ = path;
    // setClean signals cleanChanged only when the state changes, so saving an unedited text under
    // a new name still needs the updateTitle call below.
    undo_->setClean();
    report(besideFailed.isEmpty() ? tr("Saved %1").arg(path) : besideFailed);
    updateTitle();
    return true;
}

QString StudioWindow::noMidiInSpeech() {
    return tr("The speech text changes its waveform every frame: it has no notes for a MIDI file");
}

bool StudioWindow::exportTo(ExportFormat format, const QString& path) {
    if (score_.channels.empty()) return false;
    if (format == ExportFormat::Midi && speechText_) {
        report(noMidiInSpeech());
        return false;
    }
    // The picture at the size the roll is seen, in the screen's own pixels.
    const double ratio = roll_->devicePixelRatioF();
    const voxtrope::studio::ExportSource source{&text_, &score_, tempo_, &roll_->roll(),
                                                voxtrope::studio::ExportPictureWidth(roll_->viewport()->width(), ratio), ratio};
    if (voxtrope::playback::PlaybackError error = voxtrope::studio::Export(format, source, ToNative(path))) {
        report(StudioMessages::text(error));
        return false;
    }
    report(tr("Exported %1").arg(path));
    return true;
}

void StudioWindow::chooseOpen() {
    QSettings store;
    const QString folder = store.value(QStringLiteral("studio/folder")).toString();
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open"), folder,
        tr("Recordings, frame files and texts (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.aifc *.au *.caf *.w64 "
           "*.mp3 *.bin *.txt);;Recordings (*.wav *.flac *.ogg *.oga *.opus *.aif *.aiff *.aifc *.au *.caf *.w64 "
           "*.mp3);;Frame files (*.bin);;MML texts (*.txt);;All files (*)"));
    if (path.isEmpty()) return;
    store.setValue(QStringLiteral("studio/folder"), QFileInfo(path).absolutePath());
    openFile(path);
}

void StudioWindow::chooseSaveAs() {
    if (text_.empty()) return;
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the text"), textPath_, tr("MML texts (*.txt)"));
    if (!path.isEmpty()) saveText(path);
}

void StudioWindow::chooseExport(ExportFormat format) {
    if (score_.channels.empty()) return;
    const QString ending = QString::fromLatin1(voxtrope::studio::ExportEnding(format));
    QString suggestion = textPath_;
    if (suggestion.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) suggestion.chop(4);
    // The render never lands on the recording it was made from.
    suggestion += format == ExportFormat::Wav ? QStringLiteral(".render.wav") : ending;
    // The ending carries its dot, which mid(1) drops for the filter's name: an ending of .vgm
    // gives "VGM files (*.vgm)".
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), suggestion,
                                                      tr("%1 files (*%2)").arg(ending.mid(1).toUpper(), ending));
    if (!path.isEmpty()) exportTo(format, path);
}

// ---- the window's state

void StudioWindow::updateActions() {
    // Everything is worked out afresh from the present state, so this may be called at any time
    // once the menus and the bar are built. Whatever changes the score, the selection, playback or
    // the recording has to end in a call here, or the buttons go stale.
    const bool haveText = !score_.channels.empty();
    // The MIDI entry is in this list too, so its stricter rule has to be applied after the loop.
    for (QAction* action : exportActions_) action->setEnabled(haveText);
    // A waveform every frame makes no notes a MIDI file could hold.
    midiAction_->setEnabled(haveText && !speechText_);
    midiAction_->setToolTip(speechText_ ? noMidiInSpeech() : QString());
    const bool editable = roll_->editable();
    const size_t selected = notes_->selection().size();
    // Select All and the transposes need only an editable roll; Delete needs at least one selected
    // note, Split exactly one, and Merge two or more.
    for (QAction* action : editActions_) {
        const QString name = action->objectName();
        bool enabled = editable;
        if (name == QLatin1String("actionDelete")) enabled = editable && selected > 0;
        if (name == QLatin1String("actionSplit")) enabled = editable && selected == 1;
        if (name == QLatin1String("actionMerge")) enabled = editable && selected > 1;
        action->setEnabled(enabled);
    }
    const bool canPlay = playback_->hasSamples() && playback_->unavailable().isEmpty();
    play_->setEnabled(canPlay || playback_->isPlaying());
    play_->setText(playback_->isPlaying() ? tr("Stop") : tr("Play"));
    play_->setToolTip(!playback_->unavailable().isEmpty() ? playback_->unavailable() : tr("Play or stop (Space)"));
    const bool haveRecording = !whole_.samples.empty();
    auto* model = qobject_cast<QStandardItemModel*>(listening_->model());
    // Starts at 1 because item 0, the chip, needs no recording. The cast gives null for another
    // kind of model, and the items are then left as they are.
    for (int i = 1; model != nullptr && i < listening_->count(); ++i) model->item(i)->setEnabled(haveRecording);
    level_->setEnabled(haveRecording);
}

void StudioWindow::updateTitle() {
    const QString name = sourcePath_.isEmpty() ? QString() : QFileInfo(textPath_).fileName() + QStringLiteral("[*] — ");
    setWindowTitle(name + tr("Voxtrope Studio"));
    setWindowModified(!undo_->isClean());
}

// Returns whether the open document may be given up. A clean stack allows it without a question,
// and so do Discard and a save that succeeds. Cancel refuses, and so does a failed save, so a full
// disk does not cost the musician the edits.
bool StudioWindow::maybeKeepEdits() {
    if (undo_->isClean()) return true;
    const auto answer = QMessageBox::question(this, tr("Voxtrope Studio"),
                                              tr("The notes were edited. Save the text first?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    return answer == QMessageBox::Discard || saveText(textPath_);
}

void StudioWindow::closeEvent(QCloseEvent* event) {
    if (!maybeKeepEdits()) {
        event->ignore();
        return;
    }
    // Past the question the close is certain, so work and sound are stopped before the event is
    // accepted and Qt deletes the window. The settings are saved once more because the geometry,
    // listening mode and level can change without applySettings storing them.
    cancelWork();
    playback_->stop();
    saveSettings();
    event->accept();
}

void StudioWindow::dragEnterEvent(QDragEnterEvent* event) {
    if (!DroppedFile(event->mimeData()).isEmpty()) event->acceptProposedAction();
}

void StudioWindow::dropEvent(QDropEvent* event) {
    const QString path = DroppedFile(event->mimeData());
    if (path.isEmpty()) return;
    event->acceptProposedAction();
    // Opened once the drag has ended: the question about unsaved edits is no part of it.
    QTimer::singleShot(0, this, [this, path] { openFile(path); });
}

void StudioWindow::showManual() {
    auto* dialog = new QDialog(this);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Voxtrope Studio Manual"));
    auto* text = new QTextBrowser(dialog);
    text->setOpenExternalLinks(true);
    text->setHtml(tr(
        "<h2>Voxtrope Studio</h2>"
        "<p><b>Open</b> a recording (WAV, FLAC, Ogg, AIFF and the other formats libsndfile reads), a frame file "
        "(.bin) or a text (.txt). A recording is analysed into frames, and the frames are converted into MML with "
        "the settings on the left; a change of a setting converts again. Edited notes stay through a change "
        "that finds the same notes (chip, tempo, volume, detune, timbre): the text is written again with it. "
        "Before a change that finds the notes anew (mode, section, pitch range) you are asked whether to "
        "convert again or keep the edits.</p>"
        "<p><b>Section</b>: drag across the strip above the roll to choose the part of the recording to convert "
        "(5 minutes at the most); double-click it to take it from the start.</p>"
        "<p><b>Listen</b>: Space plays or stops from the cursor (click the roll to move it). Hear the chip, the "
        "recording, both mixed, or the recording in the left ear and the chip in the right; B switches between "
        "chip and recording while playing. Loop plays the selected notes over and over.</p>"
        "<p><b>Edit</b> (note mode): click a note to select it, Ctrl+click to add one, drag across the rows to "
        "select several. Drag a note up or down, or press the arrow keys (Shift: an octave), to move its pitch; "
        "drag its end to change its length. Ctrl+K splits the note at the cursor, Ctrl+J merges the selected "
        "notes, Delete turns them into rests. Every edit can be undone. Saving writes the text with the edits; "
        "the frame file is never changed.</p>"
        "<p><b>Speech</b>: the mode Speech (SCC waveforms) makes the SCC say the recording: the voice's own "
        "waveform every frame, with the PSG's noise for consonants, as voxtrope-cli --speech writes it. The wave "
        "bank keeps to at most 32, 64 or 128 waveforms for players that cannot load one every frame. Its text has "
        "no notes to edit or to export as MIDI; saving writes the frame file and the speech file (.speech) beside "
        "the text.</p>"
        "<p><b>Export</b> the text, the chip's sound (WAV), its register writes (VGM), a MIDI file, or the piano "
        "roll (SVG, PNG).</p>"
        "<p><b>View</b>: the wheel zooms in time, Ctrl+wheel the rows; Ctrl+0 fits the whole song.</p>"));
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    dialog->resize(560, 480);
    dialog->show();
}

void StudioWindow::openConverter() {
    // The converter dialog is its own program, as it has always been.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/voxtrope");
    const QString program = QFileInfo(beside).isExecutable() ? beside : QStringLiteral("voxtrope");
    if (!QProcess::startDetached(program, {})) report(tr("The converter dialog (voxtrope) could not be started"));
}

// ---- what is kept between runs

QStringList StudioWindow::recentFiles() const {
    return QSettings().value(QStringLiteral("studio/recent")).toStringList();
}

// Puts the file at the head of the list. Its older entry is removed first, by absolute path, so
// opening C with A, B, C stored gives C, A, B and no duplicate; entries past kRecentFiles fall off
// the end. openFile calls this before reading, so a file that fails to open is listed too.
void StudioWindow::rememberFile(const QString& path) {
    QStringList recent = recentFiles();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    recent.removeAll(absolute);
    recent.prepend(absolute);
    while (recent.size() > kRecentFiles) recent.removeLast();
    QSettings().setValue(QStringLiteral("studio/recent"), recent);
    rebuildRecentMenu();
}

void StudioWindow::rebuildRecentMenu() {
    recentMenu_->clear();
    const QStringList recent = recentFiles();
    for (const QString& path : recent) {
        recentMenu_->addAction(QFileInfo(path).fileName(), this, [this, path] { openFile(path); })->setToolTip(path);
    }
    recentMenu_->setEnabled(!recent.isEmpty());
}

// Stores what should outlast the run. The chip and the modes go in as their enum numbers, so
// reordering one of those enums would change what stored settings mean. The section is left out,
// as it belongs to one recording.
void StudioWindow::saveSettings() const {
    QSettings store;
    store.beginGroup(QStringLiteral("studio"));
    store.setValue(QStringLiteral("geometry"), saveGeometry());
    store.setValue(QStringLiteral("chip"), static_cast<int>(settings_.chip));
    store.setValue(QStringLiteral("tempo"), settings_.tempo);
    store.setValue(QStringLiteral("volume"), settings_.volumePercent);
    store.setValue(QStringLiteral("correction"), settings_.startCorrection);
    store.setValue(QStringLiteral("detune"), settings_.detune);
    store.setValue(QStringLiteral("mode"), static_cast<int>(settings_.mode));
    store.setValue(QStringLiteral("bank"), settings_.bank);
    store.setValue(QStringLiteral("speechChannels"), settings_.speechChannels);
    store.setValue(QStringLiteral("lowest"), settings_.lowestHz);
    store.setValue(QStringLiteral("highest"), settings_.highestHz);
    store.setValue(QStringLiteral("fitTimbre"), settings_.fitTimbre);
    store.setValue(QStringLiteral("timbreWord"), settings_.fixedWord);
    store.setValue(QStringLiteral("listening"), static_cast<int>(listening()));
    store.setValue(QStringLiteral("level"), level_->value());
    store.endGroup();
}

// Stored numbers are not taken on trust where the code depends on their range: a tempo of 400
// becomes 320, a chip of 7 the default, and a speechChannels of 5 becomes 1. Casting an unchecked
// number to an enum could give a value that no branch expects.
void StudioWindow::loadSettings() {
    QSettings store;
    store.beginGroup(QStringLiteral("studio"));
    const StudioSettings defaults;
    StudioSettings settings;
    const int chip = store.value(QStringLiteral("chip"), static_cast<int>(defaults.chip)).toInt();
    settings.chip = chip >= 0 && chip <= 2 ? static_cast<voxtrope::SoundSource>(chip) : defaults.chip;
    settings.tempo = std::clamp(store.value(QStringLiteral("tempo"), defaults.tempo).toInt(), 75, 320);
    settings.volumePercent = std::clamp(store.value(QStringLiteral("volume"), defaults.volumePercent).toInt(), 20, 200);
    settings.startCorrection = std::clamp(store.value(QStringLiteral("correction"), 0).toInt(), 0, 191);
    settings.detune = store.value(QStringLiteral("detune"), defaults.detune).toBool();
    // Earlier versions kept only whether the mode was note mode.
    const int oldMode = store.value(QStringLiteral("notes"), true).toBool() ? 0 : 1;
    const int mode = store.value(QStringLiteral("mode"), oldMode).toInt();
    settings.mode = mode >= 0 && mode <= 2 ? static_cast<ConversionMode>(mode) : defaults.mode;
    const int bank = store.value(QStringLiteral("bank"), defaults.bank).toInt();
    const auto* known = std::find(std::begin(voxtrope::studio::kWaveBanks), std::end(voxtrope::studio::kWaveBanks), bank);
    settings.bank = known != std::end(voxtrope::studio::kWaveBanks) ? bank : defaults.bank;
    settings.speechChannels = store.value(QStringLiteral("speechChannels"), defaults.speechChannels).toInt() == 2 ? 2 : 1;
    settings.lowestHz = store.value(QStringLiteral("lowest"), defaults.lowestHz).toDouble();
    settings.highestHz = store.value(QStringLiteral("highest"), defaults.highestHz).toDouble();
    settings.fitTimbre = store.value(QStringLiteral("fitTimbre"), defaults.fitTimbre).toBool();
    // The mask keeps the low 15 bits, so a stored 0x8123 comes back as 0x0123.
    settings.fixedWord = static_cast<uint16_t>(store.value(QStringLiteral("timbreWord"), defaults.fixedWord).toUInt() & 0x7fff);
    // Set first, so that if filling the fields fires settingsChanged, applySettings compares
    // against these values. The panel is then read back because a field may round or limit what it
    // is given, and settings_ must equal what is shown, or the next change would look larger than
    // it is.
    settings_ = settings;
    panel_->setSettings(settings);
    settings_ = panel_->settings();  // as the fields hold it
    setListening(static_cast<Listening>(std::clamp(store.value(QStringLiteral("listening"), 0).toInt(), 0, 3)));
    level_->setValue(std::clamp(store.value(QStringLiteral("level"), 50).toInt(), 0, 100));
    // The first size fits the screen at any scale; later ones are the user's.
    if (!restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray())) {
        // Nine tenths of the screen, up to 1400 by 900: a free area of 1920 by 1080 gives 1400 by
        // 900, and 1280 by 720 gives 1152 by 648. A stored geometry that Qt cannot restore leads
        // here too.
        const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        resize(std::min(1400, available.width() * 9 / 10), std::min(900, available.height() * 9 / 10));
    }
    store.endGroup();
    rebuildRecentMenu();
}
