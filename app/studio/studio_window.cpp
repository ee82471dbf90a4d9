/*
 * Runs the studio's main window, from opening a file through conversion, editing and listening to
 * saving. Opening fills document_, which decides the stages to run; startJob runs them on work_,
 * workEnded adopts the outcome, and showText puts it on the roll and starts the render that
 * playback is mixed from. An edit of the notes writes the text again and passes through showText
 * too, while changed settings enter by applySettings. Notes the window itself replaces are set
 * under resetting_, so that they are not taken for the user's edits. While a song is held, its
 * takes supply the roll, the sound and the exports.
 */
#include "studio_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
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
#include <QTimer>
#include <QToolBar>
#include <QUndoStack>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <utility>

#include "audio_playback.h"
#include "background_job.h"
#include "dropped_file.h"
#include "edit_render.h"
#include "file_read.h"
#include "file_save.h"
#include "note_commands.h"
#include "lane_legend_bar.h"
#include "native_names.h"
#include "note_roll_view.h"
#include "recent_files.h"
#include "renderer.h"
#include "section_strip.h"
#include "settings_panel.h"
#include "studio_files.h"
#include "studio_messages.h"
#include "studio_stages.h"
#include "studio_store.h"
#include "takes_panel.h"
#include "transport.h"
#include "undo_actions.h"

using voxtrope::studio::ConversionMode;
using voxtrope::studio::ExportFormat;
using voxtrope::studio::Listening;
using voxtrope::studio::SourceKind;
using voxtrope::studio::Stage;
using voxtrope::studio::StudioSettings;

// Makes the widgets and jobs first, then the menus and the transport, then the connections, and
// loads the settings last. The order carries weight: buildTransport puts loopAction_ on its bar,
// and loading the settings can change the listening box and the level, whose signals reach
// updateActions and with it the menus, the transport and the takes.
StudioWindow::StudioWindow(voxtrope::analyser::TimbreTableCache& tables, voxtrope::Workspace& workspace,
                           const QAudioDevice& device, QWidget* parent)
    : QMainWindow(parent), tables_(tables), workspace_(workspace) {
    setObjectName(QStringLiteral("StudioWindow"));
    // An accepted close deletes the window, so it has to be made with new; one on the stack would
    // be destroyed twice.
    setAttribute(Qt::WA_DeleteOnClose);
    setAcceptDrops(true);
    // The dialogs for saving and exporting ask through this member, so a different function put
    // here answers in their place. An empty path back means that the user cancelled, and the
    // callers then do nothing.
    askPath_ = [this](PathFor purpose, const QString& caption, const QString& suggestion, const QString& filter) {
        return purpose == PathFor::Saving ? QFileDialog::getSaveFileName(this, caption, suggestion, filter)
                                          : QFileDialog::getOpenFileName(this, caption, suggestion, filter);
    };
    notes_ = new NoteDocument(this);
    undo_ = new QUndoStack(this);
    // Qt takes a limit only while the stack is empty, so it is set before anything can be pushed.
    // Past 500 steps the oldest are dropped.
    undo_->setUndoLimit(500);
    roll_ = new NoteRollView(*notes_, *undo_, this);
    roll_->setValuesWords(StudioMessages::valuesWords());
    panel_ = new SettingsPanel(this);
    strip_ = new SectionStrip(this);
    values_ = new QLabel(this);
    values_->setObjectName(QStringLiteral("ValuesLabel"));
    progress_ = new QProgressBar(this);
    // The jobs report their progress in thousandths: a value of 250 shows as 25 where the formats
    // below say %p.
    progress_->setRange(0, 1000);
    progress_->setMaximumWidth(220);
    progress_->hide();
    cancel_ = new QPushButton(tr("Cancel"), this);
    cancel_->hide();
    statusBar()->addWidget(values_, 1);
    statusBar()->addPermanentWidget(progress_);
    statusBar()->addPermanentWidget(cancel_);

    work_ = new BackgroundJob(this);
    songWork_ = new BackgroundJob(this);
    soundWork_ = new BackgroundJob(this);
    render_ = new EditRender(this);
    playback_ = new AudioPlayback(device, {StudioMessages::noAudioOutput(), StudioMessages::audioFormatRefused()}, this);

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
    // With the horizontal scroll bar switched off, a pane narrower than its fields would hide part
    // of them for good. The vertical bar's width is added so that the fields still fit when it
    // appears.
    panelScroll->setMinimumWidth(panel_->minimumSizeHint().width() +
                                 panelScroll->style()->pixelMetric(QStyle::PM_ScrollBarExtent));
    // The song's takes above the settings of the one edited, as a DAW lists its tracks.
    takes_ = new TakesPanel(this);
    takes_->hide();
    auto* left = new QSplitter(Qt::Vertical, this);
    left->setObjectName(QStringLiteral("LeftSplitter"));
    left->addWidget(takes_);
    left->addWidget(panelScroll);
    left->setStretchFactor(1, 1);
    // Index 1 is the settings pane, which cannot be dragged shut; the takes above it can.
    left->setCollapsible(1, false);
    auto* splitter = new QSplitter(this);
    splitter->addWidget(left);
    splitter->addWidget(roll);
    splitter->setStretchFactor(1, 1);
    splitter->setCollapsible(0, false);
    setCentralWidget(splitter);

    buildMenus();
    buildTransport();

    connect(work_, &BackgroundJob::progressed, progress_, &QProgressBar::setValue);
    connect(soundWork_, &BackgroundJob::progressed, progress_, &QProgressBar::setValue);
    connect(cancel_, &QPushButton::clicked, this, &StudioWindow::cancelWork);
    connect(panel_, &SettingsPanel::settingsChanged, this, &StudioWindow::applySettings);
    // A section drawn on the strip first goes into the panel, so that the settings read back hold
    // it, and then takes the same way as a change in a field, with the same question about edits.
    connect(strip_, &SectionStrip::sectionChosen, this, [this](double from, double to) {
        panel_->setSection(from, to);
        applySettings(panel_->settings());
    });
    connect(notes_, &NoteDocument::notesChanged, this, &StudioWindow::notesEdited);
    connect(notes_, &NoteDocument::selectionChanged, this, &StudioWindow::updateActions);
    connect(undo_, &QUndoStack::cleanChanged, this, &StudioWindow::updateTitle);
    connect(roll_, &PianoRollView::hoverText, values_, &QLabel::setText);
    // Mouse events over the roll go to its viewport and not to the view itself, so the filter has
    // to sit there.
    roll_->viewport()->installEventFilter(this);
    connect(roll_, &NoteRollView::legendChanged, this, [this] { legend_->setEntries(roll_->legend()); });
    connect(render_, &EditRender::progressed, progress_, &QProgressBar::setValue);
    // Takes over the samples of a finished render. The old size is noted before they are replaced,
    // as it tells whether the length stayed the same; either branch then sets the sound up again
    // from chipPcm_.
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
        // A render asked for while this one ran starts now, and renderReady waits for it: the
        // signal is sent only when nothing newer is due.
        if (renderPending_) {
            startRender();
            return;
        }
        // The bar and the button are shared with the conversion, so they stay on show while that
        // still runs.
        if (!isWorking()) {
            progress_->hide();
            cancel_->hide();
        }
        emit renderReady();
    });
    // startRender cancels a running render with renderPending_ set, and so it starts again here. A
    // cancel by the user clears the flag and ends it.
    connect(render_, &EditRender::cancelled, this, [this] {
        if (renderPending_) startRender();
    });
    connect(render_, &EditRender::failed, this, [this](const QString& message) { report(message); });

    connect(roll_, &NoteRollView::takeMoved, this, [this](int frames) {
        if (!holdsSong()) return;
        // The take handlers change a copy of the song and hand it whole to changeSong, with the
        // take to select and the words for the step. The song held is not altered in place.
        voxtrope::studio::Song next = song_.song();
        int& offset = next.takes[song_.selected()].placement.offset;
        // The offset stays between 0 and kMaxFrames: a take at 30 moved by -50 stops at 0. Moved
        // left again it would still be at 0, so the next line leaves without making a change.
        const int moved = std::clamp(offset + frames, 0, static_cast<int>(voxtrope::kMaxFrames));
        if (moved == offset) return;
        offset = moved;
        changeSong(std::move(next), song_.selected(), tr("Move the take in time"));
    });
    connect(takes_, &TakesPanel::takeChosen, this, [this](int take) {
        // After the table's own handling of the click.
        QTimer::singleShot(0, this, [this, take] { selectTake(static_cast<size_t>(take)); });
    });
    connect(takes_, &TakesPanel::placementChanged, this, [this](int take, const voxtrope::studio::Placement& placement) {
        voxtrope::studio::Song next = song_.song();
        next.takes[static_cast<size_t>(take)].placement = placement;
        changeSong(std::move(next), song_.selected(), tr("Place the take"));
    });
    connect(takes_, &TakesPanel::renamed, this, [this](int take, const QString& name) {
        voxtrope::studio::Song next = song_.song();
        next.takes[static_cast<size_t>(take)].name = name.toStdString();
        changeSong(std::move(next), song_.selected(), tr("Rename the take"));
    });
    connect(takes_, &TakesPanel::addAsked, this, &StudioWindow::chooseAddTake);
    connect(takes_, &TakesPanel::duplicateAsked, this, [this](int take) {
        voxtrope::studio::Song next = song_.song();
        voxtrope::studio::Take copy = take == static_cast<int>(song_.selected()) ? next.takes[song_.selected()] : next.takes[static_cast<size_t>(take)];
        // The selected take is the one being edited, so its project comes from what the window
        // holds now and not from the song's copy.
        if (take == static_cast<int>(song_.selected())) copy.project = currentProject();
        copy.name = voxtrope::studio::TakeNameFor(next, copy.name);
        copy.id = 0;  // a take of its own
        // Channels are chosen while the copy is not yet in the song, so its old ones, taken over
        // from the original, do not come into it. If none is free nothing is inserted and the song
        // stays as it was.
        copy.placement.channels = voxtrope::studio::FreeChannels(next, copy.project.settings);
        copy.placement.solo = false;
        if (copy.placement.channels.empty()) {
            report(tr("No channel of its chip is free for a copy of %1").arg(QString::fromStdString(copy.name)));
            return;
        }
        next.takes.insert(next.takes.begin() + take + 1, copy);
        // The selection keeps to the same take although the indexes shift: with take 3 selected,
        // duplicating take 1 makes it 4. Duplicating the selected take leaves the original
        // selected, as the copy goes in after it.
        const size_t selected = song_.selected() > static_cast<size_t>(take) ? song_.selected() + 1 : song_.selected();
        changeSong(std::move(next), selected, tr("Duplicate the take"));
    });
    connect(takes_, &TakesPanel::removeAsked, this, [this](int take) { removeTake(static_cast<size_t>(take)); });
    connect(takes_, &TakesPanel::moveAsked, this, [this](int take, int to) {
        voxtrope::studio::Song next = song_.song();
        std::swap(next.takes[static_cast<size_t>(take)], next.takes[static_cast<size_t>(to)]);
        size_t selected = song_.selected();
        // The selection follows its take through the swap: with take 1 selected, moving take 0 to
        // 1 makes the selected index 0.
        if (selected == static_cast<size_t>(take)) selected = static_cast<size_t>(to);
        else if (selected == static_cast<size_t>(to)) selected = static_cast<size_t>(take);
        changeSong(std::move(next), selected, tr("Move the take"));
    });

    loadSettings();
    updateActions();
    updateTitle();
    roll_->setFocus();
}

// The child objects are destroyed by the base class, after this class's own members have gone.
// Their signals are cut first, so that none reaches a window half taken down, and playback is
// stopped because its mixing function reads chipPcm_ and document_.
StudioWindow::~StudioWindow() {
    playback_->disconnect(this);
    render_->disconnect(this);
    work_->disconnect(this);
    songWork_->disconnect(this);
    songWork_->cancel();
    soundWork_->disconnect(this);
    soundWork_->cancel();
    playback_->stop();
}

bool StudioWindow::eventFilter(QObject* watched, QEvent* event) {
    // Where the mouse is, so that the readout follows an edit under it.
    if (watched == roll_->viewport()) {
        if (event->type() == QEvent::MouseMove) hoverX_ = static_cast<QMouseEvent*>(event)->position().x();
        // A negative value means that the mouse is not over the roll; showText then leaves the
        // readout as it is.
        if (event->type() == QEvent::Leave) hoverX_ = -1;
    }
    // The filter only watches: the event goes on to the viewport as usual.
    return QMainWindow::eventFilter(watched, event);
}

void StudioWindow::buildTransport() {
    QToolBar* bar = addToolBar(tr("Listening"));
    bar->setObjectName(QStringLiteral("ListeningBar"));
    bar->setMovable(false);
    play_ = new QPushButton(tr("Play"), this);
    play_->setObjectName(QStringLiteral("PlayButton"));
    // The controls on this bar take no focus, so the keyboard stays with the roll. A focused
    // button would take Space for itself.
    play_->setFocusPolicy(Qt::NoFocus);
    const QString playTip = tr("Play or stop (Space)");
    transport_ = new Transport(*playback_, *roll_, *play_, {tr("Play"), tr("Stop"), playTip, playTip}, this);
    // Asked for by the transport, so the span comes from the action and the selection as they are
    // at that moment. No value means no loop.
    transport_->setLoopSpan([this]() -> std::optional<std::pair<double, double>> {
        if (!loopAction_->isChecked()) return std::nullopt;
        // The selected notes' span, or the whole song.
        const auto& selection = notes_->selection();
        if (selection.empty()) return std::pair{0.0, playback_->seconds()};
        const voxtrope::SungNote& last = notes_->notes()[selection.back()];
        // Notes count in frames, 60 to the second: a last note that starts at frame 120 and lasts
        // 30 ends the loop at 2.5 seconds. Front and back serve as the ends, so the selection has
        // to be in ascending order.
        return std::pair{notes_->notes()[selection.front()].first / 60.0, (last.first + last.frames) / 60.0};
    });
    listening_ = new QComboBox(this);
    listening_->setObjectName(QStringLiteral("ListeningBox"));
    // The mode is read from each item's data and not from its row. This item must still stay
    // first, because updateActions greys the rows from 1 on when there is no recording to hear.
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
    // Connected only after the box is filled and the level set. The first item added changes the
    // current index, and would otherwise call rebuildListening while the window is still being
    // built.
    connect(listening_, &QComboBox::currentIndexChanged, this, &StudioWindow::rebuildListening);
    connect(level_, &QSlider::valueChanged, this, &StudioWindow::rebuildListening);
}

Listening StudioWindow::listening() const { return static_cast<Listening>(listening_->currentData().toInt()); }

void StudioWindow::setListening(Listening mode) { listening_->setCurrentIndex(listening_->findData(static_cast<int>(mode))); }

void StudioWindow::setOriginalLevel(int percent) { level_->setValue(percent); }

// Only the conversion counts as work here; isRendering answers for the sound.
bool StudioWindow::isWorking() const { return work_->isRunning(); }

bool StudioWindow::isRendering() const { return render_->isRunning() || soundWork_->isRunning(); }

// The message is kept as well as shown: failed is emitted with it, and showText compares it to
// know whether the notice about speech is still standing.
void StudioWindow::report(const QString& message) {
    lastMessage_ = message;
    statusBar()->showMessage(message);
}

// ---- opening and the stages

QString StudioWindow::sourcePath() const { return FromNative(document_.sourceFile()); }

QString StudioWindow::textPath() const { return FromNative(document_.textFile()); }

void StudioWindow::openFile(const QString& path) { openNative(ToNative(path)); }

void StudioWindow::openNative(const std::string& path) {
    // suffix() gives the ending without its dot, so the first character of the constant is
    // skipped. Case is ignored, so an ending in capitals opens as a project too.
    if (QFileInfo(FromNative(path)).suffix().compare(QLatin1String(voxtrope::studio::kProjectEnding + 1), Qt::CaseInsensitive) == 0) {
        openProject(path);
        return;
    }
    openDocument(path, nullptr);
}

// Opens a project by way of its source: the project is read and its source looked for before
// anything in the window changes. A failure up to that point leaves the present document open.
void StudioWindow::openProject(const std::string& path) {
    std::string bytes;
    voxtrope::studio::Project project;
    // The limit handed over is 64 MiB, which is 64 × 1,048,576 = 67,108,864 bytes.
    if (voxtrope::FileError failure = voxtrope::ReadFileBytes(path, 64u << 20, bytes); failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        emit failed(lastMessage_);
        return;
    }
    if (const voxtrope::studio::ProjectReading reading = voxtrope::studio::ReadProject(bytes, project); reading.fault != voxtrope::studio::ProjectFault::None) {
        // A song of several takes opens as a song.
        voxtrope::studio::Song song;
        // Only the fault of several takes leads to a second reading, as a song, and then that
        // reading's own fault is the one reported. Any other fault is reported as first found.
        const voxtrope::studio::ProjectReading fault = reading.fault == voxtrope::studio::ProjectFault::SeveralTakes
                                                           ? voxtrope::studio::ReadSong(bytes, song)
                                                           : reading;
        if (fault.fault == voxtrope::studio::ProjectFault::None) {
            openSong(path, std::move(song));
            return;
        }
        report(StudioMessages::projectText(fault, ShownName(path)));
        emit failed(lastMessage_);
        return;
    }
    bool moved = false;
    const std::string source = findSource(project.source, path, moved);
    if (source.empty()) return;
    // Asked only once the source is found, so a project that cannot be opened does not raise the
    // question. openDocument does not ask again when it is given a project.
    if (!maybeKeepEdits()) return;
    openDocument(source, &project);
    // openDocument was given the source's path, so the project's own path is set after it. Save
    // then writes back to the project.
    document_.setProjectFile(voxtrope::studio::AbsolutePath(path));
    // The project still names the old place: it is changed until saved.
    document_.setSourceMoved(moved);
    recent_->remember(path);
    updateTitle();
}

// Replaces what the window holds with the file at `path`. Sound, notes and roll are emptied first;
// then a text is read and shown at once, and anything else runs its stages. `project` is null for
// a plain file. Where there is one, its settings are taken over, and the caller must have asked
// about unsaved edits already.
void StudioWindow::openDocument(const std::string& path, const voxtrope::studio::Project* project) {
    if (!project && !maybeKeepEdits()) return;
    if (!openingTake_) {
        // A file of its own: the song before is closed.
        song_.close();
        parked_.clear();
        soundWork_->cancel();
        sounds_.clear();
        takeLanes_.clear();
        songSound_ = {};
        soundOrder_.clear();
        editingId_ = 0;
        songWork_->cancel();
        songText_.clear();
        songScore_ = {};
        songScoreRead_ = false;
        takes_->hide();
    }
    noteEdits_ = false;
    roll_->setShift(0);
    roll_->setTakeMovable(openingTake_);
    work_->cancel();
    // Stopped before chipPcm_ is cleared below, as the mixing function reads those samples.
    playback_->stop();
    if (project) {
        panel_->setSettings(project->settings);
        document_.setSettings(panel_->settings());  // as the fields hold it
    }
    document_.open(path, project, document_.settings());
    const SourceKind source = document_.source();
    chipPcm_.clear();
    playback_->setPcm({}, kRate, 2);
    strip_->setLoudness({});
    strip_->setVisible(source == SourceKind::Recording);
    strip_->setToolTip(QString());
    fitOnShow_ = true;
    // reset may signal a change of the notes, and without the flag notesEdited would count it as
    // an edit by the user.
    resetting_ = true;
    notes_->reset({});
    resetting_ = false;
    // The steps on the stack belong to the notes just removed. With keepHistory_ set they are
    // kept, and workEnded uses up that flag when the conversion ends.
    if (!keepHistory_) undo_->clear();
    lastMessage_.clear();
    statusBar()->clearMessage();
    // Nothing of the file before stays on show under this one's name, even if this one fails.
    roll_->setRoll({});
    legend_->setEntries(roll_->legend());
    updateEditable();
    values_->clear();
    if (project) saveSettings();
    if (source == SourceKind::Recording) {
        panel_->setSection(document_.settings().sectionFrom, document_.settings().sectionTo);
        strip_->setSection(document_.settings().sectionFrom, document_.settings().sectionTo);
    }
    panel_->setStagesAvailable(source == SourceKind::Recording, source != SourceKind::Text);
    // For a project the source is left out of the recent files; openProject puts the project there
    // instead.
    if (!project) recent_->remember(path);
    updateTitle();
    if (source == SourceKind::Text) {
        if (voxtrope::FileError failure = document_.readText(); failure != voxtrope::FileError::None) {
            report(StudioMessages::text(failure));
            emit failed(lastMessage_);
            return;
        }
        showText(true);
        // A text that could not be read has no channels. showText has reported it by now, and the
        // settings stay as they were.
        if (document_.score().channels.empty()) return;
        // The settings it was written with, where the text says them; with its frames it converts again.
        panel_->setSettings(document_.settingsOfText());
        document_.setSettings(panel_->settings());  // as the fields hold it
        panel_->setStagesAvailable(false, !document_.frames().empty());
        // Heard beside its recording: only read, nothing converted.
        if (!document_.recordingFile().empty()) runFrom(Stage::Render);
        return;
    }
    runFrom(document_.firstStage());
}


// Nothing in document_ changes until the settings are weighed and, where edits would be lost, the
// user has agreed. What follows is then the document's choice: the text written again from the
// kept notes, a run from the stage it names, or neither.
void StudioWindow::applySettings(const StudioSettings& settings) {
    const auto change = document_.weighSettings(settings, noteEdits_);
    if (change.needsConsent && !askToConvertAgain()) {
        // The fields go back to what the notes were converted with; nothing runs.
        panel_->setSettings(document_.settings());
        strip_->setSection(document_.settings().sectionFrom, document_.settings().sectionTo);
        return;
    }
    const auto taken = document_.takeSettings(settings, change);
    saveSettings();
    if (taken.follow == voxtrope::studio::StudioDocument::Follow::WriteKeptNotes) writeKeptNotes();
    if (taken.follow == voxtrope::studio::StudioDocument::Follow::Run) runFrom(taken.from);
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
    // Enter, Escape and closing the box all keep the edits; only a press on the other button gives
    // them up.
    box.setDefaultButton(keep);
    box.setEscapeButton(keep);
    box.exec();
    return box.clickedButton() == again;
}

// The way for settings that change how the notes are written and not the notes themselves: no
// conversion runs, and the roll keeps its zoom.
void StudioWindow::writeKeptNotes() {
    document_.writeKeptNotes(notes_->notes());
    showText(false);
    report(tr("The edits were kept: the text was written again with the new settings"));
}

void StudioWindow::cancelWork() {
    // A run still waiting is dropped before the running one is stopped, since workEnded starts the
    // waiting one when the other ends.
    document_.cancelPending();
    work_->cancel();
    render_->cancel();
    soundWork_->cancel();
    // The render's cancelled handler starts another whenever this flag is set, so cancelling has
    // to clear it.
    renderPending_ = false;
}

// Asks the document for a run from `stage` on. A job comes back only if it can start now;
// otherwise workEnded receives it from runEnded once the present work has stopped.
void StudioWindow::runFrom(Stage stage) {
    std::optional<voxtrope::studio::Job> job = document_.requestRun(stage);
    // Called on either path, because a run just asked for can lock the notes.
    updateEditable();
    if (!job) {
        // The running work is out of date: it stops, and this starts when it has.
        work_->cancel();
        return;
    }
    startJob(std::move(*job));
}

void StudioWindow::startJob(voxtrope::studio::Job job) {
    // Work that only reads a recording leaves the progress bar and the Cancel button hidden.
    if (!job.onlyRead) {
        progress_->setFormat(job.analyse ? tr("Analysing %p%") : tr("Converting %p%"));
        progress_->setValue(0);
        progress_->show();
        cancel_->show();
    }
    // Taken out as locals so that the job refers to the two objects directly and does not reach
    // them through the window.
    voxtrope::analyser::TimbreTableCache& tables = tables_;
    voxtrope::Workspace& workspace = workspace_;
    // The work is in two parts. The outer function converts, using only the job and the two
    // references; the function it returns is the one that touches the window, through workEnded.
    // Keep any use of widgets or document_ out of the outer part.
    work_->start([this, job = std::move(job), &tables, &workspace](const BackgroundJob::Progress& progress) -> std::function<void()> {
        // A std::function has to be copyable, so the outcome is shared: copies of the returned
        // function all lead to one Outcome, which workEnded may change.
        auto outcome = std::make_shared<voxtrope::studio::Outcome>(voxtrope::studio::RunJob(job, tables, workspace, progress));
        return [this, outcome] { workEnded(*outcome); };
    });
}

// Takes in the outcome of a job: first the loudness of the recording, then the document's verdict
// on the run, then the notes and the text. The outcome may belong to a file since closed or to
// settings since changed, so the notes are not touched before runEnded has judged it.
void StudioWindow::workEnded(voxtrope::studio::Outcome& outcome) {
    using Ended = voxtrope::studio::StudioDocument::Ended;
    using Adopted = voxtrope::studio::StudioDocument::Adopted;
    const bool cancelled = work_->wasCancelled();
    // Judged apart from the conversion: a recording read whole is worth showing even if the run
    // was cancelled or has to start again. The generation keeps out the outcome of a document that
    // has been replaced.
    if (outcome.document == document_.generation() && outcome.readWhole) {
        strip_->setLoudness(outcome.loudness);
        if (outcome.wholeKept.cut) {
            // Say where the strip and listening stop: a later section is for voxtrope-analyse --from.
            const QString shown = tr("Only the first %1 minutes of the recording are shown and heard").arg(
                voxtrope::analyser::kLongestWholeSeconds / 60);
            // Whole seconds of a length libsndfile gives in frames: far below 2^63.
            const auto seconds = static_cast<qint64>(std::max(0.0, outcome.wholeKept.seconds));
            // The length is shown in minutes and two-digit seconds: 3725 seconds give 62:05. A
            // length of 0 or less counts as unknown and is left out.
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
    std::optional<voxtrope::studio::Job> next;
    const Ended ended = document_.runEnded(outcome, cancelled, next);
    // Leaves before the bar is hidden and before keepHistory_ is used up, as the next job goes on
    // in this one's place.
    if (ended == Ended::Restart) {
        updateEditable();
        if (next) startJob(std::move(*next));
        return;
    }
    progress_->hide();
    cancel_->hide();
    updateEditable();
    // A take chosen in a song keeps the song's undo stack through its first conversion.
    const bool keepHistory = std::exchange(keepHistory_, false);
    switch (ended) {
        case Ended::Restart:
        case Ended::Stale: return;
        case Ended::RecordingRead:
            if (outcome.failure) report(StudioMessages::text(outcome.failure));
            // Only the recording was read, for listening beside a text: the sound is set up again,
            // while the notes and the roll stay.
            rebuildListening();
            return;
        case Ended::Cancelled: report(tr("Cancelled")); return;
        case Ended::Failed:
            report(StudioMessages::text(outcome.failure));
            emit failed(lastMessage_);
            return;
        case Ended::Converted: break;
    }
    // Asked before the outcome is adopted. On true the window has gone on to the saved text, and
    // this conversion must not be laid over it.
    if (document_.comparesSavedText() && openedSavedTextInstead(outcome.conversion.text)) return;
    const auto adoption = document_.adopt(outcome, noteEdits_, notes_->notes());
    // The notes are left alone on this path, so the steps on the undo stack still fit them and
    // stay.
    if (adoption.how == Adopted::KeptEdits) {
        showText(false);
        report(tr("The edits were kept: the text was written again with the new settings"));
        return;
    }
    if (adoption.lostEdits) report(tr("The settings changed: the notes were converted again, and earlier edits are gone"));
    resetting_ = true;
    notes_->reset(adoption.notes);
    resetting_ = false;
    // Undo steps made on notes that are gone cannot be applied to the new ones. A take's first
    // conversion keeps the stack, unless edits were lost.
    if (!keepHistory || adoption.lostEdits) undo_->clear();
    // Notes that come from a project with their edits count as edited, so a later change of
    // settings still asks before it replaces them.
    noteEdits_ = adoption.how == Adopted::ProjectEdits;
    showText(fitOnShow_);
}

// Returns true only when the saved text was opened in place of the conversion. The same notes,
// nothing to compare, or the user's choice of the new conversion all give false, and the caller
// goes on.
bool StudioWindow::openedSavedTextInstead(const std::string& converted) {
    using SavedText = voxtrope::studio::StudioDocument::SavedText;
    const SavedText saved = document_.compareSavedText(converted);
    if (saved == SavedText::Same) updateTitle();  // the window holds the saved text
    if (saved != SavedText::Differs) return false;
    QMessageBox box(QMessageBox::Question, tr("Voxtrope Studio"),
                    tr("%1 beside it holds a text saved earlier, with other notes than this conversion.")
                        .arg(ShownName(document_.textFile())),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SavedTextQuestion"));
    box.setInformativeText(tr("Open the saved text to go on with its edits, or keep the new conversion "
                              "(Save keeps it as a project; the saved text stays as it is)."));
    QPushButton* open = box.addButton(tr("&Open the Saved Text"), QMessageBox::AcceptRole);
    open->setObjectName(QStringLiteral("OpenSavedTextButton"));
    QPushButton* fresh = box.addButton(tr("Keep the &New Conversion"), QMessageBox::RejectRole);
    fresh->setObjectName(QStringLiteral("NewConversionButton"));
    // Enter opens the saved text; Escape or closing the box keeps the new conversion.
    box.setDefaultButton(open);
    box.setEscapeButton(fresh);
    box.exec();
    if (box.clickedButton() != open) return false;
    // Copied first, because opening replaces the document the path is read from.
    const std::string text = document_.textFile();
    openNative(text);
    return true;
}

// Brings the roll, undo and redo in line with the document's lock. The roll can be edited only if
// the notes are editable and not locked, and it is given the number of frames as its length.
void StudioWindow::updateEditable() {
    const bool locked = document_.notesLocked();
    roll_->setEditable(document_.notesEditable() && !locked, static_cast<int32_t>(document_.frames().size()));
    // Nor undone or redone meanwhile.
    if (auto* undo = findChild<QAction*>(QStringLiteral("actionUndo"))) undo->setEnabled(!locked && undo_->canUndo());
    if (auto* redo = findChild<QAction*>(QStringLiteral("actionRedo"))) redo->setEnabled(!locked && undo_->canRedo());
    updateActions();
}

QString StudioWindow::speechHasNoNotes() {
    return tr("Speech mode: the text changes the SCC's waveform every frame, so it has no notes to edit");
}

// Reads the document's text into the score and brings everything that shows it up to date: the
// roll, the legend, the takes, the notes, the readout and the render. Conversions, edits and
// opened texts all pass through here. `fit` zooms to the whole and is meant for the first showing,
// so that an edit does not move the view.
void StudioWindow::showText(bool fit) {
    const auto shown = document_.readScore(!notes_->notes().empty() || resetting_);
    // A text that cannot be read ends here: failed is emitted in place of documentReady, no render
    // starts, and the roll keeps what it showed.
    if (shown.error) {
        voxtrope::playback::PlaybackError failure(voxtrope::playback::PlaybackProblem::NotMml);
        failure.mml = shown.error;
        report(StudioMessages::text(failure));
        emit failed(lastMessage_);
        return;
    }
    if (holdsSong()) {
        // The take's settings as converted now: its channels follow its chip and mode.
        song_.updateSelected(currentProject());
        takes_->showSong(song_.song(), song_.selected());
        updateSongText();
        showSongRoll();
    } else {
        roll_->setRoll(document_.roll());
    }
    legend_->setEntries(roll_->legend());
    if (shown.notes) {
        resetting_ = true;
        notes_->reset(*shown.notes);
        resetting_ = false;
    }
    updateEditable();
    // Only this notice is taken back once there are notes again; any other message stays in the
    // status bar.
    if (document_.showsSpeech()) {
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
    // Notes set by the window itself are no edits, and without frames the text is not written from
    // the notes.
    if (resetting_ || document_.frames().empty()) return;
    // From now on a change of settings that would replace the notes asks first, and a saved
    // project is told that its notes were edited.
    noteEdits_ = true;
    // The text follows the notes: written as note mode writes it, then shown and heard again.
    document_.writeEditedNotes(notes_->notes());
    showText(false);
    updateTitle();
}

// One render runs at a time. A call during a render cancels it and leaves a flag, and the handlers
// for its end call here again. Three edits during one render therefore lead to one more render, of
// the latest score.
void StudioWindow::startRender() {
    if (render_->isRunning()) {
        renderPending_ = true;
        render_->cancel();
        return;
    }
    renderPending_ = false;
    if (holdsSong()) {
        updateSongSound();
        return;
    }
    const voxtrope::playback::MmlScore& score = document_.score();
    if (score.channels.empty()) return;
    // While a conversion runs the bar shows its progress, so the render does not set the bar back
    // to 0.
    if (!isWorking()) {
        progress_->setFormat(tr("Rendering %p%"));
        progress_->setValue(0);
        progress_->show();
        cancel_->show();
    }
    render_->start(score, document_.tempo(), kRate);
    updateActions();
}

// Gives the part of the recording inside the chosen section, as a pointer into the document's own
// samples and a count. It is good only as long as the document keeps that recording, so ask again
// and do not store it.
std::pair<const float*, size_t> StudioWindow::originalSection() const {
    const std::vector<float>& samples = document_.whole().samples;
    // A song is heard on its chips alone.
    if (samples.empty() || holdsSong()) return {nullptr, 0};
    const StudioSettings& settings = document_.settings();
    // Seconds become sample numbers by rounding, held to the length of the recording. A section
    // that starts past the end gives an empty part.
    const auto first = std::min(samples.size(), static_cast<size_t>(std::llround(settings.sectionFrom * kRate)));
    size_t end = samples.size();
    // A negative end means up to the end of the recording.
    if (settings.sectionTo >= 0) end = std::min(end, static_cast<size_t>(std::llround(settings.sectionTo * kRate)));
    end = std::min(end, first + static_cast<size_t>(SectionStrip::kLongestSection * kRate));
    // The counts are unsigned: with first at 500 and end at 300 a plain subtraction would wrap to
    // a huge number. Taking the larger of the two gives 0.
    return {samples.data() + first, std::max(first, end) - first};
}

void StudioWindow::rebuildListening() { remix(0, SIZE_MAX); }

void StudioWindow::remix(size_t, size_t) {
    // The mix is made as it is heard, from what the window holds at that moment: a switch, a level
    // or a new render changes the next frames heard, from the same place, without a restart.
    const auto [original, originalCount] = originalSection();
    // The chip's sound is kept as bytes of 16-bit samples, so the count is half the size: 88,200
    // bytes are 44,100 samples.
    const auto chipCount = static_cast<size_t>(chipPcm_.size() / 2);
    // The length is fixed when the sound is set, although the mixing is not. A change that can
    // alter the length, such as another way of listening or a new render, has to come through here
    // again.
    playback_->setSound(voxtrope::studio::ListeningLength(chipCount, originalCount, listening()), kRate, 2,
                        [this](size_t first, size_t count, int16_t* out) {
                            // Fetched anew for each block, because the recording and the section
                            // may have changed since the sound was set.
                            const auto [recording, recordingCount] = originalSection();
                            voxtrope::studio::MixListeningBlock(
                                reinterpret_cast<const int16_t*>(chipPcm_.constData()),
                                static_cast<size_t>(chipPcm_.size() / 2), recording, recordingCount, listening(),
                                level_->value() / 100.0, first, count, out);
                        });
    updateActions();
}

void StudioWindow::playOrStop() { transport_->playOrStop(); }

// The loop follows the action and the selection (at each move of the cursor while playing).
void StudioWindow::followPlayback() { transport_->follow(); }

// ---- saving and exporting


bool StudioWindow::saveText(const QString& path) { return saveNative(ToNative(path)); }

bool StudioWindow::saveNative(const std::string& native) {
    if (document_.text().empty()) return false;
    const QString path = FromNative(native);
    // The text and the file beside it can fail separately. Only a failure of the text itself makes
    // the save fail; one beside it is named in the message, and the document still counts as
    // saved.
    const auto saved = document_.saveText(native, true);
    if (saved.main != voxtrope::FileError::None) {
        report(StudioMessages::text(saved.main));
        return false;
    }
    undo_->setClean();
    recent_->remember(native);
    report(saved.besideFailure == voxtrope::FileError::None
               ? tr("Saved %1").arg(path)
               : tr("Saved %1, but not %2: %3").arg(path, FromNative(saved.besidePath), StudioMessages::text(saved.besideFailure)));
    // setClean signals nothing if the stack was clean already, and the name of the file may have
    // changed, so the title is set here in any case.
    updateTitle();
    return true;
}

// Picks the form to save in: a held song first, then a project that has a file, then a project or
// a text still to be named, then the text's own file. The answer must be false if nothing was
// written, also after a cancelled dialog, because maybeKeepEdits lets the document go on true.
bool StudioWindow::save() {
    // A song made here is named once, as a DAW names a new session.
    if (holdsSong()) return songNamed_ ? saveSong(song_.file()) : chooseSaveProjectAs();
    if (!document_.projectFile().empty()) return saveProjectNative(document_.projectFile());
    if (document_.text().empty()) return false;
    // A recording or a frame file is saved as a project, named once as a DAW names a new session;
    // a text opened is its own document.
    if (document_.savesAsProject() || document_.textFile().empty()) return chooseSaveAs();
    return saveNative(document_.textFile());
}


bool StudioWindow::saveProject(const QString& path) { return saveProjectNative(ToNative(path)); }

bool StudioWindow::saveProjectNative(const std::string& native) {
    if (holdsSong()) return saveSong(native);
    // A project points to its source, so a text that has none cannot become one. Without a
    // converted text there is nothing to keep yet.
    if (document_.projectSource().empty() || document_.text().empty()) {
        report(tr("A project is made from a recording or a frame file: open one (or a text beside one) first"));
        return false;
    }
    // Checked before anything is written, so that a project does not replace the recording it is
    // made from.
    if (voxtrope::studio::ReplacesAny(native, document_.inputs(true))) {
        report(StudioMessages::text(voxtrope::FileError::OutputIsInput));
        return false;
    }
    // The document is given the full path, for the project's contents and to remember, while the
    // file is written under the name as chosen.
    const std::string absolute = voxtrope::studio::AbsolutePath(native);
    const std::string text = voxtrope::studio::WriteProject(document_.project(absolute, notes_->notes(), noteEdits_));
    if (voxtrope::FileError failure = voxtrope::SaveFile(text.data(), text.size(), native);
        failure != voxtrope::FileError::None) {
        report(StudioMessages::text(failure));
        return false;
    }
    projectSaved(native, absolute);
    return true;
}

// Comes after a successful write, since it marks the undo stack clean and ends the state of a
// moved source: the project on disk now names the place where the source was found.
void StudioWindow::projectSaved(const std::string& native, const std::string& absolute) {
    document_.setProjectFile(absolute);
    document_.setSourceMoved(false);
    undo_->setClean();
    recent_->remember(native);
    report(tr("Saved %1").arg(FromNative(native)));
    updateTitle();
}

bool StudioWindow::chooseSaveProjectAs() {
    std::string suggestion = document_.projectFile();
    if (suggestion.empty()) {
        const std::string source = document_.projectSource();
        // Outside a song, saveProjectNative turns this down with its own message, so no dialog
        // opens for a save that could not succeed.
        if (source.empty()) return saveProjectNative(std::string());
        suggestion = std::filesystem::path(source).replace_extension(voxtrope::studio::kProjectEnding).string();
    }
    const QString path = askPath_(PathFor::Saving, tr("Save the project"), FromNative(suggestion),
                                                      tr("Voxtrope projects (*%1)").arg(QLatin1String(voxtrope::studio::kProjectEnding)));
    return !path.isEmpty() && saveProject(path);
}

QString StudioWindow::noMidiInSpeech() {
    return tr("The speech text changes its waveform every frame: it has no notes for a MIDI file");
}

// Writes what the window holds in one format and returns whether the file was made. An export
// leaves the undo stack and the recent files alone, so unsaved edits still count as unsaved.
bool StudioWindow::exportTo(ExportFormat format, const QString& path) {
    if (document_.score().channels.empty()) return false;
    // A song exports what is heard: every take that sounds, on its channels.
    const bool song = holdsSong() && !songScore().channels.empty();
    // Speech has no notes for a MIDI file. Inside a song this does not stop the export, because
    // the song's score is used and not the take's.
    if (format == ExportFormat::Midi && document_.showsSpeech() && !song) {
        report(noMidiInSpeech());
        return false;
    }
    // Never over a file the document is made from, however the name leads there.
    const std::string native = ToNative(path);
    if (voxtrope::studio::ReplacesAny(native, document_.inputs(true))) {
        report(StudioMessages::text(voxtrope::FileError::OutputIsInput));
        return false;
    }
    if (format == ExportFormat::Text && song) {
        // The song's text is written by itself; the way below, for a single document, also saves
        // what belongs beside the text.
        if (voxtrope::FileError failure = voxtrope::SaveFile(songText_.data(), songText_.size(), native);
            failure != voxtrope::FileError::None) {
            report(StudioMessages::text(failure));
            return false;
        }
        report(tr("Exported %1").arg(path));
        return true;
    }
    if (format == ExportFormat::Text) {
        // With the frames beside (and the speech file), so that the text reopens with its notes editable.
        const auto saved = document_.saveText(native, false);
        if (saved.main != voxtrope::FileError::None) {
            report(StudioMessages::text(saved.main));
            return false;
        }
        report(saved.besideFailure == voxtrope::FileError::None
                   ? tr("Exported %1").arg(path)
                   : tr("Saved %1, but not %2: %3").arg(path, FromNative(saved.besidePath), StudioMessages::text(saved.besideFailure)));
        return true;
    }
    // The picture at the size the roll is seen, in the screen's own pixels.
    const double ratio = roll_->devicePixelRatioF();
    // The source mostly holds pointers to the window's own members, so they must not change before
    // Export returns. The parts are passed for a song only.
    const voxtrope::studio::ExportSource source{song ? &songText_ : &document_.text(), song ? &songScore_ : &document_.score(),
                                                song ? voxtrope::studio::SongTempo(song_.song()) : document_.tempo(), &roll_->roll(),
                                                voxtrope::studio::ExportPictureWidth(roll_->viewport()->width(), ratio), ratio,
                                                song ? &songParts_ : nullptr};
    if (voxtrope::playback::PlaybackError error = voxtrope::studio::Export(format, source, native)) {
        report(StudioMessages::text(error));
        return false;
    }
    report(tr("Exported %1").arg(path));
    return true;
}

bool StudioWindow::exportStems(const QString& path) {
    if (!holdsSong() || songScore().channels.empty()) return false;
    const voxtrope::studio::ExportSource source{&songText_, &songScore_, voxtrope::studio::SongTempo(song_.song()),
                                                &roll_->roll(), 0, 1, &songParts_};
    // NAME.wav chosen: the stems are NAME.TAKE.wav.
    QString name = path;
    // The ending goes whatever its case: "mix.WAV" leaves "mix". A name without it is used whole.
    if (name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive)) name.chop(4);
    std::string failed;
    // The names of the stems are formed inside this call, so it is given the document's inputs to
    // compare with. On an error `failed` holds the file concerned, for the message.
    if (voxtrope::playback::PlaybackError error = voxtrope::studio::ExportStems(source, ToNative(name), document_.inputs(true), failed)) {
        report(tr("%1: %2").arg(FromNative(failed), StudioMessages::text(error)));
        return false;
    }
    report(tr("Exported %n stem(s) beside %1", nullptr, static_cast<int>(songParts_.size())).arg(path));
    return true;
}

void StudioWindow::chooseExportStems() {
    if (!holdsSong()) return;
    QString suggestion = FromNative(song_.file());
    if (suggestion.endsWith(QLatin1String(voxtrope::studio::kProjectEnding), Qt::CaseInsensitive)) {
        suggestion.chop(static_cast<int>(std::strlen(voxtrope::studio::kProjectEnding)));
    }
    const QString path = askPath_(PathFor::Saving, tr("Export the stems: their common name"), suggestion + QStringLiteral(".wav"),
                                  tr("WAV files (*.wav)"));
    if (!path.isEmpty()) exportStems(path);
}

void StudioWindow::chooseOpen() {
    // Outside any group the key is written in full, and so lands beside the settings that
    // saveSettings keeps under "studio".
    QSettings store;
    const QString folder = store.value(QStringLiteral("studio/folder")).toString();
    QStringList recordings;
    for (const char* ending : voxtrope::studio::kRecordingEndings) recordings << QLatin1Char('*') + QLatin1String(ending);
    // The list of recording endings stands at both places marked %1, as a single arg replaces them
    // all.
    const QString path = QFileDialog::getOpenFileName(
        this, tr("Open"), folder,
        tr("Recordings, frame files, texts and projects (%1 *.bin *.txt *.vxproj);;Recordings (%1);;Frame files "
           "(*.bin);;MML texts (*.txt);;Voxtrope projects (*.vxproj);;All files (*)")
            .arg(recordings.join(QLatin1Char(' '))));
    if (path.isEmpty()) return;
    // Kept as soon as a file is chosen, so the next dialog starts there even if this file fails to
    // open.
    store.setValue(QStringLiteral("studio/folder"), QFileInfo(path).absolutePath());
    openFile(path);
}

bool StudioWindow::chooseSaveAs() {
    if (document_.text().empty()) return false;
    // A document kept as a project goes to the project dialog, so only a text of its own gets the
    // text filter below.
    if (document_.savesAsProject()) return chooseSaveProjectAs();
    const QString path = askPath_(PathFor::Saving, tr("Save the text"), textPath(), tr("MML texts (*.txt)"));
    return !path.isEmpty() && saveText(path);
}

void StudioWindow::chooseExport(ExportFormat format) {
    if (document_.score().channels.empty()) return;
    const QString ending = QString::fromLatin1(voxtrope::studio::ExportEnding(format));
    // Named after the song where one is held, else after the text.
    QString suggestion = holdsSong() ? FromNative(song_.file()) : textPath();
    for (const QLatin1String ending : {QLatin1String(".txt"), QLatin1String(voxtrope::studio::kProjectEnding)}) {
        // Takes off the ending of the text or the project, so that the new one does not follow it:
        // "take.txt" becomes "take", which is offered for WAV as "take.render.wav".
        if (suggestion.endsWith(ending, Qt::CaseInsensitive)) suggestion.chop(ending.size());
    }
    // The render never lands on the recording it was made from.
    suggestion += format == ExportFormat::Wav ? QStringLiteral(".render.wav") : ending;
    const QString path = askPath_(PathFor::Saving, tr("Export"), suggestion,
                                                      tr("%1 files (*%2)").arg(ending.mid(1).toUpper(), ending));
    if (!path.isEmpty()) exportTo(format, path);
}

// ---- the window's state

void StudioWindow::updateActions() {
    // The state is worked out afresh from the document, the roll and the selection at each call,
    // so it may be called at any time once the menus and the transport exist. Whatever changes one
    // of these has to call it.
    menus_.enable({.text = !document_.score().channels.empty(), .speechText = document_.showsSpeech() && !holdsSong(),
                   .editable = roll_->editable(), .selected = notes_->selection().size(), .song = holdsSong()});
    midiAction_->setToolTip(document_.showsSpeech() ? noMidiInSpeech() : QString());
    transport_->updateButton();
    const bool haveRecording = !document_.whole().samples.empty() && !holdsSong();
    // The takes cannot be changed while a conversion runs, as its outcome is meant for the take
    // selected when it began.
    takes_->setChangeable(!isWorking());
    auto* model = qobject_cast<QStandardItemModel*>(listening_->model());
    // Starts at 1 because the first row, the chip alone, needs no recording.
    for (int i = 1; model != nullptr && i < listening_->count(); ++i) model->item(i)->setEnabled(haveRecording);
    level_->setEnabled(haveRecording);
}

void StudioWindow::updateTitle() {
    // The file the window holds: the text where it was opened or saved, else the file opened.
    const std::string& held = document_.heldFile();
    // Qt puts its mark for a modified window where [*] stands, and shows nothing there while the
    // window is unmodified.
    const QString name = held.empty() ? QString() : ShownName(held) + QStringLiteral("[*] — ");
    setWindowTitle(name + tr("Voxtrope Studio"));
    setWindowModified(!undo_->isClean() || document_.sourceMoved());
}

// True means that the caller may replace or close the document. A source found elsewhere counts as
// a change even with no edits, since the project on disk still names the old place.
bool StudioWindow::maybeKeepEdits() {
    if (undo_->isClean() && !document_.sourceMoved()) return true;
    const auto answer = QMessageBox::question(this, tr("Voxtrope Studio"),
                                              holdsSong() ? tr("The song was changed. Save it first?")
                                              : document_.sourceMoved() && undo_->isClean()
                                                  ? tr("The project's recording was found elsewhere. Save the project first?")
                                              : document_.savesAsProject() && document_.projectFile().empty()
                                                  ? tr("The notes were edited. Save them as a project first?")
                                                  : document_.projectFile().empty()
                                                        ? tr("The notes were edited. Save the text first?")
                                                        : tr("The notes were edited. Save the project first?"),
                                              QMessageBox::Save | QMessageBox::Discard | QMessageBox::Cancel);
    if (answer == QMessageBox::Cancel) return false;
    // A save that fails, or whose dialog is cancelled, gives false, and so the edits stay in the
    // window.
    return answer == QMessageBox::Discard || save();
}

void StudioWindow::closeEvent(QCloseEvent* event) {
    if (!maybeKeepEdits()) {
        // An ignored close leaves the window open, and so it is not deleted either.
        event->ignore();
        return;
    }
    // Stopped only after the question, so that a close the user takes back does not cost a running
    // conversion.
    cancelWork();
    playback_->stop();
    saveSettings();
    event->accept();
}

void StudioWindow::dragEnterEvent(QDragEnterEvent* event) {
    // Without this acceptance Qt sends no drop, so a drag that holds no suitable file is refused
    // from the start.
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
    // The program beside this one comes first; otherwise the bare name is left for the system to
    // find on its search path. It is started detached, so it outlives the studio.
    const QString program = QFileInfo(beside).isExecutable() ? beside : QStringLiteral("voxtrope");
    if (!QProcess::startDetached(program, {})) report(tr("The converter dialog (voxtrope) could not be started"));
}

// ---- what is kept between runs


QStringList StudioWindow::recentFiles() const { return recent_->names(); }



// Writes the document's settings and not the panel's, so a change the user declined is not kept.
// StoreSettings works in the store's current group and must therefore be called between beginGroup
// and endGroup.
void StudioWindow::saveSettings() const {
    QSettings store;
    store.beginGroup(QStringLiteral("studio"));
    store.setValue(QStringLiteral("geometry"), saveGeometry());
    voxtrope::studio::StoreSettings(store, document_.settings());
    store.setValue(QStringLiteral("listening"), static_cast<int>(listening()));
    store.setValue(QStringLiteral("level"), level_->value());
    store.endGroup();
}

void StudioWindow::loadSettings() {
    QSettings store;
    store.beginGroup(QStringLiteral("studio"));
    panel_->setSettings(voxtrope::studio::StoredSettings(store));
    document_.setSettings(panel_->settings());  // as the fields hold it
    // Held to 0 to 3, because setListening looks the number up among the items of the box, and one
    // that is not there would leave nothing selected.
    setListening(static_cast<Listening>(std::clamp(store.value(QStringLiteral("listening"), 0).toInt(), 0, 3)));
    level_->setValue(std::clamp(store.value(QStringLiteral("level"), 50).toInt(), 0, 100));
    // The first size fits the screen at any scale; later ones are the user's.
    if (!restoreGeometry(store.value(QStringLiteral("geometry")).toByteArray())) {
        // Nothing stored, as on a first run, makes the restoring fail. The size is then nine
        // tenths of the screen up to 1400 by 900: a free area of 1280 by 800 gives 1152 by 720.
        // The multiplication comes first, since 9 / 10 in whole numbers is 0.
        const QRect available = screen() != nullptr ? screen()->availableGeometry() : QRect(0, 0, 1280, 800);
        resize(std::min(1400, available.width() * 9 / 10), std::min(900, available.height() * 9 / 10));
    }
    store.endGroup();
    recent_->rebuild();
}
