/*
 * Puts the roll, its buttons and the progress bar together and joins them to three helpers:
 * PreviewRender makes the sound, AudioPlayback plays it and Transport works the play button. The
 * constructor starts a rendering at once; when it finishes, its PCM moves into the playback.
 * playWhenRendered_ carries a pending wish to play from startRender to the finished handler.
 * However a rendering ends, renderEnded hides the progress and sets the play button anew.
 */
#include "preview_window.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "audio_playback.h"
#include "preview_render.h"
#include "roll_view.h"
#include "transport.h"
#include "window_texts.h"

namespace {

// A window text as Qt takes it.
QString T(const char* text) { return QString::fromUtf8(text); }

using namespace voxtrope::texts;

}  // namespace

PreviewWindow::PreviewWindow(voxtrope::playback::ScoreDocument document, const QAudioDevice& device, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(std::move(document)) {
    // Closing deletes the window, so it has to be made with new, and a plain pointer to it must
    // not be used after close().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PreviewWindow"));
    // The path holds encoded bytes, which decodeName turns into text; fileName then drops the
    // directories, so /a/b/song.txt shows as song.txt.
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(document_.textPath))).fileName();
    setWindowTitle(T(kPreviewTitle).arg(name));

    view_ = new PianoRollView(this);
    {
        using namespace voxtrope::texts;
        view_->setValuesWords({QString::fromUtf8(kValuesTimeBar), QString::fromUtf8(kValuesRest),
                               QString::fromUtf8(kValuesNotes), QString::fromUtf8(kValuesVoice),
                               QString::fromUtf8(kValuesNoVoice), QString::fromUtf8(kValuesAmplitude)});
    }
    view_->setRoll(document_.roll);
    play_ = new QPushButton(T(kPlay), this);
    zoomOut_ = new QPushButton(T(kZoomOut), this);
    zoomIn_ = new QPushButton(T(kZoomIn), this);
    zoomOut_->setToolTip(T(kZoomOutTip));
    zoomIn_->setToolTip(T(kZoomInTip));
    for (QPushButton* button : {zoomOut_, zoomIn_}) {
        // The labels are one character long, so the height sets the width: a height hint of 24
        // gives a button 30 wide.
        button->setFixedWidth(button->sizeHint().height() + 6);
        button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the roll
    }
    progress_ = new QProgressBar(this);
    // The range matches the permille that progressed reports, so a value of 450 reads as 45
    // percent.
    progress_->setRange(0, 1000);
    progress_->setFormat(T(kRenderingProgress));
    progress_->setMaximumWidth(260);
    cancel_ = new QPushButton(T(kCancel), this);
    values_ = new QLabel(this);
    values_->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* controls = new QHBoxLayout;
    controls->addWidget(play_);
    controls->addWidget(zoomOut_);
    controls->addWidget(zoomIn_);
    controls->addWidget(progress_);
    controls->addWidget(cancel_);
    // The stretch gives the label the width left over, including what the progress bar and cancel
    // free when they are hidden.
    controls->addWidget(values_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);

    playback_ = new AudioPlayback(
        device, {QString::fromUtf8(voxtrope::texts::kNoAudioOutput), QString::fromUtf8(voxtrope::texts::kAudioFormatRefused)},
        this);
    render_ = new PreviewRender(this);
    // Works on the playback, the roll and the button by reference, so all three have to exist by
    // now.
    transport_ = new Transport(*playback_, *view_, *play_, {T(kPlay), T(kStop), T(kPlayTip), T(kStopTip)}, this);
    // Once a rendering was cancelled or failed, play renders again first.
    transport_->setMakeSound([this] {
        // True asks the finished handler to start playing; a score without channels is not
        // rendered from here.
        if (!render_->isRunning() && !document_.score.channels.empty()) startRender(true);
    });

    connect(zoomIn_, &QPushButton::clicked, view_, &PianoRollView::zoomIn);
    connect(zoomOut_, &QPushButton::clicked, view_, &PianoRollView::zoomOut);
    connect(cancel_, &QPushButton::clicked, render_, &PreviewRender::cancel);
    connect(view_, &PianoRollView::hoverText, values_, &QLabel::setText);
    connect(render_, &PreviewRender::progressed, progress_, &QProgressBar::setValue);
    connect(render_, &PreviewRender::finished, this, [this] {
        playback_->setPcm(render_->takePcm(), kRate);
        renderEnded();
        if (playWhenRendered_) {
            // Cleared before the call, so that a wish to play set during playOrStop is not wiped
            // out afterwards.
            playWhenRendered_ = false;
            transport_->playOrStop();
        }
    });
    connect(render_, &PreviewRender::cancelled, this, [this] {
        playWhenRendered_ = false;
        renderEnded();
    });
    connect(render_, &PreviewRender::failed, this, [this](const QString& message) {
        playWhenRendered_ = false;
        renderEnded();
        // Set after renderEnded, which sets the button anew; a disabled button keeps the tooltip
        // it has.
        if (play_->isEnabled()) play_->setToolTip(message);  // play renders again when pressed
    });

    resize(960, 540);
    view_->setFocus();
    // Prepares the sound without playing it when it is done.
    startRender(false);
}

PreviewWindow::~PreviewWindow() {
    // The children go in the order they were made: no signal of the sound may reach the buttons
    // once they are gone.
    playback_->disconnect(this);
    // disconnect(this) drops the connections to the window only; progressed goes straight to
    // progress_ and ends with that widget.
    render_->disconnect(this);
    playback_->stop();
}

void PreviewWindow::startRender(bool playWhenDone) {
    playWhenRendered_ = playWhenDone;
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    render_->start(document_.score, document_.tempo, kRate);
    // Comes after start(), because updatePlayButton asks isRunning() for the button's state.
    updatePlayButton();
}

void PreviewWindow::renderEnded() {
    progress_->hide();
    cancel_->hide();
    updatePlayButton();
}

void PreviewWindow::updatePlayButton() { transport_->setWaiting(render_->isRunning() ? T(kRendering) : QString()); }

void PreviewWindow::playOrStop() { transport_->playOrStop(); }

void PreviewWindow::showPlaybackTime(double seconds) { view_->setCursorTime(seconds, true); }

// Keys arrive here when the focused child has ignored them. Space is used up even while play is
// disabled, so it does not travel on to a parent.
void PreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        if (play_->isEnabled()) playOrStop();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
