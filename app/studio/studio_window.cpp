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
#include <QMouseEvent>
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
#include <QTextBrowser>
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>

#include "audio_playback.h"
#include "background_job.h"
#include "dropped_file.h"
#include "edit_render.h"
#include "file_read.h"
#include "file_save.h"
#include "mml_dialect.h"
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
#include "studio_files.h"
#include "studio_messages.h"
#include "studio_stages.h"
#include "undo_actions.h"

using voxtrope::studio::ConversionMode;
using voxtrope::studio::ExportFormat;
using voxtrope::studio::Listening;
using voxtrope::studio::Stage;
using voxtrope::studio::StudioSettings;

namespace {

QString FromNative(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The name shown for a native path: its last part.
QString ShownName(const std::string& path) { return QFileInfo(FromNative(path)).fileName(); }

// A native path made absolute, as Open Recent keeps it.
std::string AbsoluteNative(const std::string& path) {
    std::error_code error;
    const std::filesystem::path absolute = std::filesystem::absolute(std::filesystem::path(path), error);
    return error ? path : absolute.lexically_normal().string();
}

// What the name says a file is: a frame file, a text, or else a recording.
StudioWindow::Source SourceOf(const std::string& path) {
    const QString suffix = QFileInfo(FromNative(path)).suffix().toLower();
    if (suffix == QLatin1String("bin")) return StudioWindow::Source::Frames;
    if (suffix == QLatin1String("txt")) return StudioWindow::Source::Text;
    return StudioWindow::Source::Recording;
}

// The loudness of each 1/60 s of a recording at the analysis rate, for the section strip.
std::vector<float> FrameLoudness(const std::vector<float>& samples) {
    constexpr size_t hop = voxtrope::analyser::kHop;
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
    int document = 0;  // the file opened it was started for
    QString message;  // why it stopped, or empty
    bool onlyRead = false;  // it only read the recording, to be heard beside a text
    bool readWhole = false;
    voxtrope::analyser::Recording whole;
    voxtrope::analyser::WholeKept wholeKept;
    std::vector<float> loudness;
    bool analysed = false;
    std::vector<voxtrope::FrameRecord> records;
    bool converted = false;
    voxtrope::studio::Converted conversion;
    StudioSettings settings;
    bool keepsNotes = false;  // the edited notes stay, written over the new frames
    std::vector<voxtrope::speech::SpeechFrame> speech;  // speech mode's frames, made, read or as held
};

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
    values_->setObjectName(QStringLiteral("ValuesLabel"));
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
    playback_ = new AudioPlayback(device, {StudioMessages::noAudioOutput(), StudioMessages::audioFormatRefused()}, this);
    follow_ = new QTimer(this);
    follow_->setInterval(30);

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
    roll_->viewport()->installEventFilter(this);
    connect(roll_, &NoteRollView::legendChanged, this, [this] { legend_->setEntries(roll_->legend()); });
    connect(roll_, &PianoRollView::clicked, this, [this](double seconds) {
        startAt_ = seconds;
        if (playback_->isPlaying()) {
            playback_->play(seconds);
        } else {
            roll_->setCursorTime(seconds, false);
        }
    });
    connect(render_, &EditRender::progressed, progress_, &QProgressBar::setValue);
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

StudioWindow::~StudioWindow() {
    playback_->disconnect(this);
    render_->disconnect(this);
    work_->disconnect(this);
    playback_->stop();
}

bool StudioWindow::eventFilter(QObject* watched, QEvent* event) {
    // Where the mouse is, so that the readout follows an edit under it.
    if (watched == roll_->viewport()) {
        if (event->type() == QEvent::MouseMove) hoverX_ = static_cast<QMouseEvent*>(event)->position().x();
        if (event->type() == QEvent::Leave) hoverX_ = -1;
    }
    return QMainWindow::eventFilter(watched, event);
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

QString StudioWindow::sourcePath() const { return FromNative(sourceFile_); }

QString StudioWindow::textPath() const { return FromNative(textFile_); }

void StudioWindow::openFile(const QString& path) { openNative(ToNative(path)); }

void StudioWindow::openNative(const std::string& path) {
    if (QFileInfo(FromNative(path)).suffix().compare(QLatin1String(voxtrope::studio::kProjectEnding + 1), Qt::CaseInsensitive) == 0) {
        openProject(path);
        return;
    }
    openDocument(path, nullptr);
}

void StudioWindow::openProject(const std::string& path) {
    std::string bytes;
    voxtrope::studio::Project project;
    if (voxtrope::FileError failure = voxtrope::ReadFileBytes(path, 64u << 20, bytes); failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        emit failed(lastMessage_);
        return;
    }
    if (const voxtrope::studio::ProjectReading reading = voxtrope::studio::ReadProject(bytes, project); reading.fault != voxtrope::studio::ProjectFault::None) {
        report(StudioMessages::projectText(reading, ShownName(path)));
        emit failed(lastMessage_);
        return;
    }
    std::string source = voxtrope::studio::SourceOfProject(project.source, path);
    if (!voxtrope::studio::IsRegularFile(source)) {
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
        const QString found = box.clickedButton() == locate
                                  ? QFileDialog::getOpenFileName(this, tr("Find %1").arg(ShownName(source)),
                                                                 QFileInfo(FromNative(path)).absolutePath())
                                  : QString();
        if (found.isEmpty()) {
            report(tr("%1 was not opened: %2 is missing").arg(ShownName(path), ShownName(source)));
            emit failed(lastMessage_);
            return;
        }
        source = ToNative(found);
    }
    if (!maybeKeepEdits()) return;
    openDocument(source, &project);
    projectFile_ = AbsoluteNative(path);
    rememberFile(path);
    updateTitle();
}

void StudioWindow::openDocument(const std::string& path, const voxtrope::studio::Project* project) {
    if (!project && !maybeKeepEdits()) return;
    ++document_;  // a run of the file before ends unheard
    pending_ = Stage::None;
    work_->cancel();
    playback_->stop();
    const Source source = SourceOf(path);
    sourceFile_ = path;
    source_ = source;
    // A text or a frame file is heard beside the recording it was made from, where that is beside it.
    recordingFile_ = source == Source::Recording ? path : voxtrope::studio::RecordingBeside(path);
    framesFile_ = source == Source::Frames ? path : std::string();
    whole_ = {};
    records_.clear();
    speech_.clear();
    text_.clear();
    score_ = {};
    chipPcm_.clear();
    playback_->setPcm({}, kRate, 2);
    strip_->setLoudness({});
    strip_->setVisible(source == Source::Recording);
    strip_->setToolTip(QString());
    fitOnShow_ = true;
    resetting_ = true;
    notes_->reset({});
    resetting_ = false;
    undo_->clear();
    convertedNotes_.clear();
    keepNotes_ = false;
    speechText_ = false;
    savedNotes_ = false;
    notesLocked_ = false;
    notesEditable_ = false;
    lastMessage_.clear();
    statusBar()->clearMessage();
    // Nothing of the file before stays on show under this one's name, even if this one fails.
    roll_->setRoll({});
    legend_->setEntries(roll_->legend());
    updateEditable();
    values_->clear();
    projectFile_.clear();
    projectNotes_ = project ? project->notes : voxtrope::studio::Notes{};
    projectNotesPending_ = project && !project->notes.empty();
    if (project) {
        panel_->setSettings(project->settings);
        settings_ = panel_->settings();  // as the fields hold it
        saveSettings();
    }
    switch (source) {
        case Source::Recording: {
            // The text lands beside the recording, as voxtrope-analyse and voxtrope-cli put it.
            textFile_ = voxtrope::MakeOutputPath(voxtrope::analyser::FrameFilePath(path));
            if (!project) {
                settings_.sectionFrom = 0;
                settings_.sectionTo = -1;
            }
            panel_->setSection(settings_.sectionFrom, settings_.sectionTo);
            strip_->setSection(settings_.sectionFrom, settings_.sectionTo);
            break;
        }
        case Source::Frames: textFile_ = voxtrope::MakeOutputPath(path); break;
        case Source::Text: textFile_ = path; break;
        case Source::None: break;
    }
    heldText_ = source == Source::Text;
    // A text saved beside earlier may hold edits: the conversion is compared with it before it is shown.
    // (Not where that name leads to the file opened itself: saving there is refused anyway.)
    compareBeside_ = !project && source != Source::Text && voxtrope::studio::IsRegularFile(textFile_) &&
                     !voxtrope::studio::ReplacesAny(textFile_, {path, recordingFile_});
    panel_->setStagesAvailable(source == Source::Recording, source != Source::Text);
    if (!project) rememberFile(path);
    updateTitle();
    if (source == Source::Text) {
        // Read here: a text is small, and the frames beside it say what the roll draws under it.
        std::string bytes;
        if (voxtrope::FileError failure = voxtrope::ReadFileBytes(path, 64u << 20, bytes);
            failure != voxtrope::FileError::None) {
            report(StudioMessages::text(failure));
            emit failed(lastMessage_);
            return;
        }
        std::vector<uint8_t> frameBytes;
        const std::string frames = voxtrope::playback::BesideText(path, ".bin");
        if (voxtrope::playback::ReadFrameBytes(frames, frameBytes) == voxtrope::FileError::None) {
            records_ = voxtrope::DecodeFrames(frameBytes);
            if (!records_.empty()) framesFile_ = frames;
        }
        text_ = std::move(bytes);
        savedNotes_ = true;
        showText(true);
        if (score_.channels.empty()) return;
        // The settings it was written with, where the text says them; with its frames it converts again.
        adoptTextSettings();
        panel_->setStagesAvailable(false, !records_.empty());
        // Heard beside its recording: only read, nothing converted.
        if (!recordingFile_.empty()) runFrom(Stage::Render);
        return;
    }
    runFrom(source == Source::Recording ? Stage::Analyse : Stage::Convert);
}

void StudioWindow::adoptTextSettings() {
    StudioSettings settings = settings_;
    if (!score_.waves.empty()) {
        settings.mode = ConversionMode::Speech;
    } else {
        settings.mode = voxtrope::studio::IsNoteText(score_) ? ConversionMode::Notes : ConversionMode::Frames;
        settings.chip = score_.channels.front().chip;
        if (score_.tempo != 0) settings.tempo = score_.tempo;
    }
    panel_->setSettings(settings);
    settings_ = panel_->settings();  // as the fields hold it
}

void StudioWindow::applySettings(const StudioSettings& settings) {
    // A text converts again where its frames are beside it.
    const bool convertible = source_ == Source::Recording || source_ == Source::Frames ||
                             (source_ == Source::Text && !records_.empty());
    const Stage stage =
        convertible ? voxtrope::studio::FirstStageAffected(settings_, settings, !speech_.empty()) : Stage::None;
    // Edits are kept where the notes come out as they were; elsewhere the musician chooses. A
    // saved text's notes count as edits.
    const bool edited = undo_->count() > 0 || savedNotes_;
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
    // A run going that replaces the notes (not one that keeps them, nor one that only reads the recording).
    const bool replacing = work_->isRunning() && running_ != Stage::Render && !keepNotes_;
    if (keep && from == Stage::Convert && !replacing) {
        // The same frames give the same notes: the edited ones are written with the new settings
        // (and again over the frames of an analysis that is running, when it ends).
        writeKeptNotes();
        return;
    }
    // A running run that would replace the notes still does; one that keeps them keeps them.
    keepNotes_ = keep && !replacing;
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

void StudioWindow::writeKeptNotes() {
    text_ = voxtrope::studio::WriteEditedText(notes_->notes(), records_, settings_);
    showText(false);
    report(tr("The edits were kept: the text was written again with the new settings"));
}

void StudioWindow::cancelWork() {
    pending_ = Stage::None;
    work_->cancel();
    render_->cancel();
    renderPending_ = false;
}

void StudioWindow::runFrom(Stage stage) {
    if (!keepNotes_ && stage <= Stage::Convert) {
        // The notes are about to be replaced: an edit now would be lost without a word.
        notesLocked_ = true;
        updateEditable();
    }
    if (work_->isRunning()) {
        // The running work is out of date: it stops, and this starts when it has.
        pending_ = std::min(pending_, stage);
        work_->cancel();
        return;
    }
    pending_ = Stage::None;
    running_ = stage;
    const Source source = source_;
    const StudioSettings settings = settings_;
    const bool onlyRead = stage == Stage::Render;  // the recording beside a text, to be heard
    const bool speech = settings.mode == ConversionMode::Speech;
    // A recording is analysed again when its frames are not at hand (an analysis was cancelled
    // for this run) or were made with other analysis settings than the panel's, and in speech
    // mode when its speech frames are not.
    const bool analyse =
        !onlyRead && source == Source::Recording &&
        (stage == Stage::Analyse || records_.empty() || (speech && speech_.empty()) ||
         voxtrope::studio::FirstStageAffected(framesMadeWith_, settings, true) == Stage::Analyse);
    if (!onlyRead) {
        progress_->setFormat(analyse ? tr("Analysing %p%") : tr("Converting %p%"));
        progress_->setValue(0);
        progress_->show();
        cancel_->show();
    }
    const std::string path = sourceFile_;
    const std::string recording = recordingFile_;
    const std::string framesFile = framesFile_;
    const bool readWhole = !recording.empty() && whole_.samples.empty();
    const std::vector<voxtrope::FrameRecord> records = analyse ? std::vector<voxtrope::FrameRecord>{} : records_;
    const std::vector<voxtrope::speech::SpeechFrame> held = analyse ? std::vector<voxtrope::speech::SpeechFrame>{} : speech_;
    const bool keepsNotes = keepNotes_;
    const int document = document_;
    voxtrope::analyser::TimbreTableCache& tables = tables_;
    voxtrope::Workspace& workspace = workspace_;
    work_->start([=, this, &tables, &workspace](const BackgroundJob::Progress& progress) -> std::function<void()> {
        auto outcome = std::make_shared<Outcome>();
        outcome->document = document;
        outcome->settings = settings;
        outcome->keepsNotes = keepsNotes;
        outcome->onlyRead = onlyRead;
        try {
            if (readWhole) {
                if (auto error = voxtrope::analyser::ReadWholeRecording(recording, outcome->whole, &outcome->wholeKept)) {
                    outcome->message = StudioMessages::text(error);
                    return [this, outcome] { workEnded(*outcome); };
                }
                outcome->readWhole = true;
                outcome->loudness = FrameLoudness(outcome->whole.samples);
            }
            if (onlyRead) return [this, outcome] { workEnded(*outcome); };
            std::vector<voxtrope::FrameRecord> frames = records;
            if (source == Source::Frames && frames.empty()) {
                std::vector<uint8_t> bytes;
                if (auto failure = voxtrope::playback::ReadFrameBytes(path, bytes); failure != voxtrope::FileError::None) {
                    outcome->message = StudioMessages::text(failure);
                    return [this, outcome] { workEnded(*outcome); };
                }
                frames = voxtrope::DecodeFrames(bytes);
                outcome->analysed = true;
            }
            std::vector<voxtrope::speech::SpeechFrame> speechFrames = held;
            if (analyse) {
                const auto analysisProgress = [&progress](double done) { return progress(done * 0.9); };
                if (auto error = voxtrope::studio::AnalyseSection(path, settings, tables, analysisProgress, frames,
                                                                  speech ? &speechFrames : nullptr)) {
                    outcome->message = StudioMessages::text(error);
                    return [this, outcome] { workEnded(*outcome); };
                }
                outcome->analysed = true;
            }
            if (speech && speechFrames.empty() && source != Source::Recording) {
                // Beside the frame file, as voxtrope-analyse --speech put it.
                if (auto error = voxtrope::ReadSpeechFile(voxtrope::speech::SpeechFilePath(framesFile), frames.size(), speechFrames)) {
                    outcome->message = StudioMessages::text(error);
                    return [this, outcome] { workEnded(*outcome); };
                }
            }
            if (!progress(0.95)) return [this, outcome] { workEnded(*outcome); };
            outcome->conversion = speech ? voxtrope::studio::ConvertSpeech(speechFrames, settings)
                                         : voxtrope::studio::ConvertFrames(frames, settings, workspace);
            outcome->speech = std::move(speechFrames);
            outcome->converted = !outcome->conversion.error;
            if (!outcome->converted) outcome->message = StudioMessages::text(outcome->conversion.error);
            outcome->records = std::move(frames);
        } catch (const std::bad_alloc&) {
            outcome->message = StudioMessages::noMemory();
        }
        return [this, outcome] { workEnded(*outcome); };
    });
}

void StudioWindow::workEnded(const Outcome& outcome) {
    const bool cancelled = work_->wasCancelled();
    // A run of a file opened before this one hands back nothing of it.
    const bool current = outcome.document == document_;
    if (current && outcome.readWhole) {
        whole_ = outcome.whole;
        strip_->setLoudness(outcome.loudness);
        if (outcome.wholeKept.cut) {
            // Say where the strip and listening stop: a later section is for voxtrope-analyse --from.
            const QString shown = tr("Only the first %1 minutes of the recording are shown and heard").arg(
                voxtrope::analyser::kLongestWholeSeconds / 60);
            // Whole seconds of a length libsndfile gives in frames: far below 2^63.
            const auto seconds = static_cast<qint64>(std::max(0.0, outcome.wholeKept.seconds));
            const QString whole = outcome.wholeKept.seconds > 0
                                      ? tr("%1 (it lasts %2:%3); voxtrope-analyse --from reaches the rest")
                                            .arg(shown)
                                            .arg(seconds / 60)
                                            .arg(seconds % 60, 2, 10, QLatin1Char('0'))
                                      : tr("%1; voxtrope-analyse --from reaches the rest").arg(shown);
            strip_->setToolTip(whole);
            report(whole);
        }
    }
    if (pending_ != Stage::None) {
        runFrom(pending_);
        return;
    }
    keepNotes_ = false;
    notesLocked_ = false;
    progress_->hide();
    cancel_->hide();
    updateEditable();
    if (!current) return;
    if (outcome.onlyRead) {
        if (!outcome.message.isEmpty()) report(outcome.message);
        rebuildListening();
        return;
    }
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
    if (outcome.analysed && source_ == Source::Recording) framesMadeWith_ = outcome.settings;
    speech_ = outcome.speech;
    speechText_ = outcome.settings.mode == ConversionMode::Speech;
    if (compareBeside_) {
        compareBeside_ = false;
        if (openedSavedTextInstead(outcome.conversion.text)) return;
    }
    if (projectNotesPending_ && outcome.settings.mode == ConversionMode::Notes) {
        // The project's edits over the notes its source gives now.
        projectNotesPending_ = false;
        convertedNotes_ = outcome.conversion.notes;
        resetting_ = true;
        notes_->reset(projectNotes_);
        resetting_ = false;
        undo_->clear();
        savedNotes_ = true;
        text_ = voxtrope::studio::WriteEditedText(projectNotes_, records_, outcome.settings);
        showText(fitOnShow_);
        return;
    }
    projectNotesPending_ = false;
    if (outcome.keepsNotes && outcome.conversion.notes == convertedNotes_) {
        // Analysed again into the same notes: the edits and their history stay.
        writeKeptNotes();
        return;
    }
    if (undo_->count() > 0 || savedNotes_) {
        // A new conversion starts the notes anew: the edits so far go with the old one.
        report(tr("The settings changed: the notes were converted again, and earlier edits are gone"));
    }
    savedNotes_ = false;
    text_ = outcome.conversion.text;
    convertedNotes_ = outcome.conversion.notes;
    resetting_ = true;
    notes_->reset(outcome.conversion.notes);
    resetting_ = false;
    undo_->clear();
    showText(fitOnShow_);
}

bool StudioWindow::openedSavedTextInstead(const std::string& converted) {
    std::string saved;
    if (voxtrope::ReadFileBytes(textFile_, 64u << 20, saved) != voxtrope::FileError::None) return false;
    if (saved == converted) {
        // The saved text is this conversion: the window holds it.
        heldText_ = true;
        updateTitle();
        return false;
    }
    QMessageBox box(QMessageBox::Question, tr("Voxtrope Studio"),
                    tr("%1 beside it holds a text saved earlier, with other notes than this conversion.")
                        .arg(ShownName(textFile_)),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SavedTextQuestion"));
    box.setInformativeText(tr("Open the saved text to go on with its edits, or keep the new conversion "
                              "(saving it then asks before replacing the saved text)."));
    QPushButton* open = box.addButton(tr("&Open the Saved Text"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("OpenSavedTextButton"));
    QPushButton* fresh = box.addButton(tr("Keep the &New Conversion"), QMessageBox::RejectRole);
    fresh->setObjectName(QStringLiteral("NewConversionButton"));
    box.setDefaultButton(open);
    box.setEscapeButton(fresh);
    box.exec();
    if (box.clickedButton() != open) return false;
    const std::string text = textFile_;
    openNative(text);
    return true;
}

void StudioWindow::updateEditable() {
    roll_->setEditable(notesEditable_ && !notesLocked_, static_cast<int32_t>(records_.size()));
    // Nor undone or redone meanwhile.
    if (auto* undo = findChild<QAction*>(QStringLiteral("actionUndo"))) undo->setEnabled(!notesLocked_ && undo_->canUndo());
    if (auto* redo = findChild<QAction*>(QStringLiteral("actionRedo"))) redo->setEnabled(!notesLocked_ && undo_->canRedo());
    updateActions();
}

QString StudioWindow::speechHasNoNotes() {
    return tr("Speech mode: the text changes the SCC's waveform every frame, so it has no notes to edit");
}

void StudioWindow::showText(bool fit) {
    using namespace voxtrope::playback;
    MmlScore score;
    if (MmlError error = ReadMml(text_, score, LongestScoreTicks(voxtrope::mml::kHighestTempo)); error) {
        PlaybackError failure(PlaybackProblem::NotMml);
        failure.mml = error;
        report(StudioMessages::text(failure));
        emit failed(lastMessage_);
        return;
    }
    score_ = std::move(score);
    if (source_ == Source::Text) speechText_ = !score_.waves.empty();
    tempo_ = PlayingTempo(score_, settings_.tempo);
    const bool framesFit = !records_.empty() && source_ != Source::None;
    const std::vector<uint8_t> frameBytes = framesFit ? voxtrope::EncodeFrames(records_) : std::vector<uint8_t>{};
    PianoRoll roll = BuildPianoRoll(score_, tempo_, framesFit ? &frameBytes : nullptr);
    roll.origin = source_ == Source::Recording ? settings_.sectionFrom : 0;  // the recording's time on the axis
    roll_->setRoll(std::move(roll));
    legend_->setEntries(roll_->legend());
    // Note mode's notes can be edited where the frames they were sung over are at hand.
    const bool editable =
        voxtrope::studio::IsNoteText(score_) && !records_.empty() && score_.channels.size() == 1 && !speechText_;
    if (source_ == Source::Text && editable && notes_->notes().empty() && !resetting_) {
        // The frames as long as the text: an edit reaches no frame past them, and the text ends where it did.
        records_ = voxtrope::studio::FramesOfText(records_, score_, tempo_);
        resetting_ = true;
        notes_->reset(voxtrope::studio::NotesOfScore(score_, tempo_));
        resetting_ = false;
    }
    notesEditable_ = editable;
    if (!editable) savedNotes_ = false;  // no notes of a text to lose
    updateEditable();
    if (speechText_) {
        report(speechHasNoNotes());
    } else if (lastMessage_ == speechHasNoNotes()) {
        lastMessage_.clear();
        statusBar()->clearMessage();
    }
    // The readout under the mouse says what is there now.
    if (hoverX_ >= 0) values_->setText(roll_->describeAt(hoverX_));
    if (fit) {
        roll_->zoomToFit();
        fitOnShow_ = false;
    }
    startRender();
    updateActions();
    emit documentReady();
}

void StudioWindow::notesEdited() {
    if (resetting_ || records_.empty()) return;
    // The text follows the notes: written as note mode writes it, then shown and heard again.
    StudioSettings settings = settings_;
    settings.tempo = tempo_;
    if (!score_.channels.empty()) settings.chip = score_.channels.front().chip;
    text_ = voxtrope::studio::WriteEditedText(notes_->notes(), records_, settings);
    showText(false);
    updateTitle();
}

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

std::pair<const float*, size_t> StudioWindow::originalSection() const {
    if (whole_.samples.empty()) return {nullptr, 0};
    const auto first = std::min(whole_.samples.size(), static_cast<size_t>(std::llround(settings_.sectionFrom * kRate)));
    size_t end = whole_.samples.size();
    if (settings_.sectionTo >= 0) end = std::min(end, static_cast<size_t>(std::llround(settings_.sectionTo * kRate)));
    end = std::min(end, first + static_cast<size_t>(SectionStrip::kLongestSection * kRate));
    return {whole_.samples.data() + first, std::max(first, end) - first};
}

void StudioWindow::rebuildListening() { remix(0, SIZE_MAX); }

void StudioWindow::remix(size_t, size_t) {
    // The mix is made as it is heard, from what the window holds at that moment: a switch, a level
    // or a new render changes the next frames heard, from the same place, without a restart.
    const auto [original, originalCount] = originalSection();
    const auto chipCount = static_cast<size_t>(chipPcm_.size() / 2);
    playback_->setSound(voxtrope::studio::ListeningLength(chipCount, originalCount, listening()), kRate, 2,
                        [this](size_t first, size_t count, int16_t* out) {
                            const auto [recording, recordingCount] = originalSection();
                            voxtrope::studio::MixListeningBlock(
                                reinterpret_cast<const int16_t*>(chipPcm_.constData()),
                                static_cast<size_t>(chipPcm_.size() / 2), recording, recordingCount, listening(),
                                level_->value() / 100.0, first, count, out);
                        });
    updateActions();
}

void StudioWindow::playOrStop() {
    if (playback_->isPlaying()) {
        playback_->stop();
        return;
    }
    if (!playback_->hasSamples()) return;
    if (startAt_ >= playback_->seconds()) startAt_ = 0;
    followPlayback();  // the loop set before the first frame
    if (playback_->play(startAt_)) follow_->start();
    updateActions();
}

void StudioWindow::followPlayback() {
    // The loop follows the action and the selection; the playback wraps it sample-exactly.
    if (loopAction_->isChecked()) {
        // The selected notes' span, or the whole song.
        double from = 0, to = playback_->seconds();
        const auto& selection = notes_->selection();
        if (!selection.empty()) {
            from = notes_->notes()[selection.front()].first / 60.0;
            const voxtrope::SungNote& last = notes_->notes()[selection.back()];
            to = (last.first + last.frames) / 60.0;
        }
        playback_->setLoop(from, to);
    } else {
        playback_->clearLoop();
    }
    if (playback_->isPlaying()) roll_->setCursorTime(playback_->heardSeconds(), true);
}

// ---- saving and exporting

std::vector<std::string> StudioWindow::documentInputs(bool withText) const {
    std::vector<std::string> inputs{sourceFile_, recordingFile_, framesFile_};
    if (!framesFile_.empty()) inputs.push_back(voxtrope::speech::SpeechFilePath(framesFile_));
    // The text opened is the document itself: Save writes it, nothing else may.
    if (source_ == Source::Text && !withText) inputs.front().clear();
    if (withText && heldText_) inputs.push_back(textFile_);
    return inputs;
}

bool StudioWindow::saveText(const QString& path) { return saveNative(ToNative(path)); }

bool StudioWindow::saveNative(const std::string& native) {
    if (text_.empty()) return false;
    const QString path = FromNative(native);
    // Never over a file the text is made from, however the name leads there.
    std::vector<std::string> inputs = documentInputs(false);
    if (voxtrope::studio::ReplacesAny(native, inputs)) {
        report(StudioMessages::text(voxtrope::FileError::OutputIsInput));
        return false;
    }
    if (voxtrope::FileError failure = voxtrope::SaveFile(text_.data(), text_.size(), native);
        failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        return false;
    }
    // The frames go beside the text, so that it reopens over them and its notes can be edited;
    // in speech mode its speech file beside them, as voxtrope-analyse --speech writes it. Neither
    // replaces an input, nor what this save wrote before it.
    inputs.push_back(native);
    QString besideFailed;
    const auto saveBeside = [&](const std::string& beside, const std::vector<uint8_t>& bytes) {
        voxtrope::FileError failure = voxtrope::studio::ReplacesAny(beside, inputs)
                                          ? voxtrope::FileError::OutputIsInput
                                          : voxtrope::SaveFile(bytes.data(), bytes.size(), beside);
        if (failure != voxtrope::FileError::None) {
            besideFailed = tr("Saved %1, but not %2: %3").arg(path, FromNative(beside), StudioMessages::text(failure));
        }
        inputs.push_back(beside);
    };
    if (source_ == Source::Recording && !records_.empty()) {
        const std::string frames = voxtrope::playback::BesideText(native, ".bin");
        saveBeside(frames, voxtrope::EncodeFrames(records_));
        if (speechText_ && !speech_.empty() && besideFailed.isEmpty()) {
            saveBeside(voxtrope::speech::SpeechFilePath(frames), voxtrope::speech::EncodeSpeechFile(speech_));
        }
    }
    textFile_ = native;
    heldText_ = true;
    undo_->setClean();
    rememberFile(native);
    report(besideFailed.isEmpty() ? tr("Saved %1").arg(path) : besideFailed);
    updateTitle();
    return true;
}

bool StudioWindow::save() {
    if (!projectFile_.empty()) return saveProjectNative(projectFile_);
    if (text_.empty()) return false;
    if (textFile_.empty()) return chooseSaveAs();
    // Where the name leads to a file the text is made from, saving there is refused unasked.
    const bool refused = voxtrope::studio::ReplacesAny(textFile_, documentInputs(false));
    if (!refused && !heldText_ && voxtrope::studio::IsRegularFile(textFile_)) {
        // A text saved there earlier, which this window did not open: its edits are not here.
        QMessageBox box(QMessageBox::Warning, tr("Voxtrope Studio"),
                        tr("%1 holds a text saved earlier, which this window did not open: saving over it "
                           "loses its edits.")
                            .arg(ShownName(textFile_)),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("ReplaceSavedQuestion"));
        QPushButton* saveAs = box.addButton(tr("Save &As…"), QMessageBox::AcceptRole);
        saveAs->setObjectName(QStringLiteral("SaveAsButton"));
        QPushButton* replace = box.addButton(tr("&Replace It"), QMessageBox::DestructiveRole);
        replace->setObjectName(QStringLiteral("ReplaceSavedButton"));
        QPushButton* cancel = box.addButton(QMessageBox::Cancel);
        box.setDefaultButton(saveAs);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == saveAs) return chooseSaveAs();
        if (box.clickedButton() != replace) return false;
    }
    return saveNative(textFile_);
}

std::string StudioWindow::projectSource() const {
    if (source_ == Source::Recording || source_ == Source::Frames) return sourceFile_;
    return !recordingFile_.empty() ? recordingFile_ : framesFile_;
}

bool StudioWindow::saveProject(const QString& path) { return saveProjectNative(ToNative(path)); }

bool StudioWindow::saveProjectNative(const std::string& native) {
    const std::string source = projectSource();
    if (source.empty() || text_.empty()) {
        report(tr("A project is made from a recording or a frame file: open one (or a text beside one) first"));
        return false;
    }
    if (voxtrope::studio::ReplacesAny(native, documentInputs(true))) {
        report(StudioMessages::text(voxtrope::FileError::OutputIsInput));
        return false;
    }
    voxtrope::studio::Project project;
    project.source = voxtrope::studio::SourceForProject(AbsoluteNative(source), AbsoluteNative(native));
    project.settings = settings_;
    // The notes where they are the musician's: edited, or read back from a saved text or project.
    if (notesEditable_ && (undo_->count() > 0 || savedNotes_)) project.notes = notes_->notes();
    const std::string text = voxtrope::studio::WriteProject(project);
    if (voxtrope::FileError failure = voxtrope::SaveFile(text.data(), text.size(), native);
        failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        return false;
    }
    projectFile_ = AbsoluteNative(native);
    undo_->setClean();
    rememberFile(native);
    report(tr("Saved %1").arg(FromNative(native)));
    updateTitle();
    return true;
}

bool StudioWindow::chooseSaveProjectAs() {
    std::string suggestion = projectFile_;
    if (suggestion.empty()) {
        const std::string source = projectSource();
        if (source.empty()) return saveProjectNative(std::string());
        suggestion = std::filesystem::path(source).replace_extension(voxtrope::studio::kProjectEnding).string();
    }
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the project"), FromNative(suggestion),
                                                      tr("Voxtrope projects (*%1)").arg(QLatin1String(voxtrope::studio::kProjectEnding)));
    return !path.isEmpty() && saveProject(path);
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
    // Never over a file the document is made from, however the name leads there.
    const std::string native = ToNative(path);
    if (voxtrope::studio::ReplacesAny(native, documentInputs(true))) {
        report(StudioMessages::text(voxtrope::FileError::OutputIsInput));
        return false;
    }
    // The picture at the size the roll is seen, in the screen's own pixels.
    const double ratio = roll_->devicePixelRatioF();
    const voxtrope::studio::ExportSource source{&text_, &score_, tempo_, &roll_->roll(),
                                                voxtrope::studio::ExportPictureWidth(roll_->viewport()->width(), ratio), ratio};
    if (voxtrope::playback::PlaybackError error = voxtrope::studio::Export(format, source, native)) {
        report(StudioMessages::text(error));
        return false;
    }
    report(tr("Exported %1").arg(path));
    return true;
}

void StudioWindow::chooseOpen() {
    QSettings store;
    const QString folder = store.value(QStringLiteral("studio/folder")).toString();
    QStringList recordings;
    for (const char* ending : voxtrope::studio::kRecordingEndings) recordings << QLatin1Char('*') + QLatin1String(ending);
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open"), folder,
        tr("Recordings, frame files, texts and projects (%1 *.bin *.txt *.vxproj);;Recordings (%1);;Frame files "
           "(*.bin);;MML texts (*.txt);;Voxtrope projects (*.vxproj);;All files (*)")
            .arg(recordings.join(QLatin1Char(' '))));
    if (path.isEmpty()) return;
    store.setValue(QStringLiteral("studio/folder"), QFileInfo(path).absolutePath());
    openFile(path);
}

bool StudioWindow::chooseSaveAs() {
    if (text_.empty()) return false;
    const QString path = QFileDialog::getSaveFileName(this, tr("Save the text"), textPath(), tr("MML texts (*.txt)"));
    return !path.isEmpty() && saveText(path);
}

void StudioWindow::chooseExport(ExportFormat format) {
    if (score_.channels.empty()) return;
    const QString ending = QString::fromLatin1(voxtrope::studio::ExportEnding(format));
    QString suggestion = textPath();
    if (suggestion.endsWith(QLatin1String(".txt"), Qt::CaseInsensitive)) suggestion.chop(4);
    // The render never lands on the recording it was made from.
    suggestion += format == ExportFormat::Wav ? QStringLiteral(".render.wav") : ending;
    const QString path = QFileDialog::getSaveFileName(this, tr("Export"), suggestion,
                                                      tr("%1 files (*%2)").arg(ending.mid(1).toUpper(), ending));
    if (!path.isEmpty()) exportTo(format, path);
}

// ---- the window's state

void StudioWindow::updateActions() {
    menus_.enable({.text = !score_.channels.empty(), .speechText = speechText_, .editable = roll_->editable(),
                   .selected = notes_->selection().size()});
    midiAction_->setToolTip(speechText_ ? noMidiInSpeech() : QString());
    const bool canPlay = playback_->hasSamples() && playback_->unavailable().isEmpty();
    play_->setEnabled(canPlay || playback_->isPlaying());
    play_->setText(playback_->isPlaying() ? tr("Stop") : tr("Play"));
    play_->setToolTip(!playback_->unavailable().isEmpty() ? playback_->unavailable() : tr("Play or stop (Space)"));
    const bool haveRecording = !whole_.samples.empty();
    auto* model = qobject_cast<QStandardItemModel*>(listening_->model());
    for (int i = 1; model != nullptr && i < listening_->count(); ++i) model->item(i)->setEnabled(haveRecording);
    level_->setEnabled(haveRecording);
}

void StudioWindow::updateTitle() {
    // The file the window holds: the text where it was opened or saved, else the file opened.
    const std::string& held = !projectFile_.empty() ? projectFile_ : heldText_ ? textFile_ : sourceFile_;
    const QString name = held.empty() ? QString() : ShownName(held) + QStringLiteral("[*] — ");
    setWindowTitle(name + tr("Voxtrope Studio"));
    setWindowModified(!undo_->isClean());
}

bool StudioWindow::maybeKeepEdits() {
    if (undo_->isClean()) return true;
    const auto answer = QMessageBox::question(this, tr("Voxtrope Studio"),
                                              tr("The notes were edited. Save the text first?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    return answer == QMessageBox::Discard || save();
}

void StudioWindow::closeEvent(QCloseEvent* event) {
    if (!maybeKeepEdits()) {
        event->ignore();
        return;
    }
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

void StudioWindow::openConverter() {
    // The converter dialog is its own program, as it has always been.
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/voxtrope");
    const QString program = QFileInfo(beside).isExecutable() ? beside : QStringLiteral("voxtrope");
    if (!QProcess::startDetached(program, {})) report(tr("The converter dialog (voxtrope) could not be started"));
}

// ---- what is kept between runs

std::vector<std::string> StudioWindow::recentNative() const {
    std::vector<std::string> recent;
    const QVariant stored = QSettings().value(QStringLiteral("studio/recent"));
    // Earlier versions kept a list of text, which reads back as one text where it held one name.
    const QVariantList entries = stored.typeId() == QMetaType::QString ? QVariantList{stored} : stored.toList();
    for (const QVariant& entry : entries) {
        // The names as the system's bytes (earlier versions kept them as text).
        recent.push_back(entry.typeId() == QMetaType::QByteArray ? entry.toByteArray().toStdString()
                                                                  : ToNative(entry.toString()));
    }
    return recent;
}

QStringList StudioWindow::recentFiles() const {
    QStringList names;
    for (const std::string& path : recentNative()) names << FromNative(path);
    return names;
}

void StudioWindow::rememberFile(const std::string& path) {
    std::vector<std::string> recent = recentNative();
    const std::string absolute = AbsoluteNative(path);
    std::erase(recent, absolute);
    recent.insert(recent.begin(), absolute);
    if (recent.size() > static_cast<size_t>(kRecentFiles)) recent.resize(kRecentFiles);
    QVariantList kept;
    for (const std::string& name : recent) kept << QByteArray::fromStdString(name);
    QSettings().setValue(QStringLiteral("studio/recent"), kept);
    rebuildRecentMenu();
}

void StudioWindow::rebuildRecentMenu() {
    recentMenu_->clear();
    const std::vector<std::string> recent = recentNative();
    for (const std::string& path : recent) {
        recentMenu_->addAction(ShownName(path), this, [this, path] { openNative(path); })->setToolTip(FromNative(path));
    }
    recentMenu_->setEnabled(!recent.empty());
}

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

void StudioWindow::loadSettings() {
    QSettings store;
    store.beginGroup(QStringLiteral("studio"));
    const StudioSettings defaults;
    StudioSettings settings;
    const int chip = store.value(QStringLiteral("chip"), static_cast<int>(defaults.chip)).toInt();
    settings.chip = chip >= 0 && chip <= 2 ? static_cast<voxtrope::SoundSource>(chip) : defaults.chip;
    settings.tempo = std::clamp(store.value(QStringLiteral("tempo"), defaults.tempo).toInt(), voxtrope::mml::kLowestTempo, voxtrope::mml::kHighestTempo);
    settings.volumePercent = std::clamp(store.value(QStringLiteral("volume"), defaults.volumePercent).toInt(), 20, 200);
    settings.startCorrection = std::clamp(store.value(QStringLiteral("correction"), 0).toInt(), 0, 191);
    settings.detune = store.value(QStringLiteral("detune"), defaults.detune).toBool();
    // Earlier versions kept only whether the mode was note mode.
    const int oldMode = store.value(QStringLiteral("notes"), true).toBool() ? 0 : 1;
    const int mode = store.value(QStringLiteral("mode"), oldMode).toInt();
    settings.mode = mode >= 0 && mode <= 2 ? static_cast<ConversionMode>(mode) : defaults.mode;
    const int bank = store.value(QStringLiteral("bank"), defaults.bank).toInt();
    settings.bank = voxtrope::studio::IsWaveBank(bank) ? bank : defaults.bank;
    settings.speechChannels = store.value(QStringLiteral("speechChannels"), defaults.speechChannels).toInt() == 2 ? 2 : 1;
    settings.lowestHz = store.value(QStringLiteral("lowest"), defaults.lowestHz).toDouble();
    settings.highestHz = store.value(QStringLiteral("highest"), defaults.highestHz).toDouble();
    settings.fitTimbre = store.value(QStringLiteral("fitTimbre"), defaults.fitTimbre).toBool();
    settings.fixedWord = static_cast<uint16_t>(store.value(QStringLiteral("timbreWord"), defaults.fixedWord).toUInt() & 0x7fff);
    settings_ = settings;
    panel_->setSettings(settings);
    settings_ = panel_->settings();  // as the fields hold it
    setListening(static_cast<Listening>(std::clamp(store.value(QStringLiteral("listening"), 0).toInt(), 0, 3)));
    level_->setValue(std::clamp(store.value(QStringLiteral("level"), 50).toInt(), 0, 100));
    // The first size fits the screen at any scale; later ones are the user's.
    if (!restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray())) {
        const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        resize(std::min(1400, available.width() * 9 / 10), std::min(900, available.height() * 9 / 10));
    }
    store.endGroup();
    rebuildRecentMenu();
}
