#include "preview_window.h"

#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "audio_playback.h"
#include "preview_render.h"
#include "roll_view.h"
#include "window_texts.h"

namespace {

// A window text as Qt takes it.
QString T(const char* text) { return QString::fromUtf8(text); }

using namespace voxtrope::texts;

}  // namespace

PreviewWindow::PreviewWindow(voxtrope::playback::ScoreDocument document, const QAudioDevice& device, QWidget* parent)
    : QWidget(parent, Qt::Window), document_(std::move(document)) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PreviewWindow"));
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
        button->setFixedWidth(button->sizeHint().height() + 6);
        button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the roll
    }
    progress_ = new QProgressBar(this);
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
    controls->addWidget(values_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(view_, 1);

    playback_ = new AudioPlayback(
        device, {QString::fromUtf8(voxtrope::texts::kNoAudioOutput), QString::fromUtf8(voxtrope::texts::kAudioFormatRefused)},
        this);
    render_ = new PreviewRender(this);
    follow_ = new QTimer(this);
    follow_->setInterval(30);

    connect(play_, &QPushButton::clicked, this, &PreviewWindow::playOrStop);
    connect(zoomIn_, &QPushButton::clicked, view_, &PianoRollView::zoomIn);
    connect(zoomOut_, &QPushButton::clicked, view_, &PianoRollView::zoomOut);
    connect(cancel_, &QPushButton::clicked, render_, &PreviewRender::cancel);
    connect(view_, &PianoRollView::hoverText, values_, &QLabel::setText);
    connect(view_, &PianoRollView::clicked, this, [this](double seconds) {
        startAt_ = seconds;
        if (playback_->isPlaying()) {
            playback_->play(seconds);
            follow_->start();
            updatePlayButton();
        } else {
            view_->setCursorTime(seconds, false);
        }
    });
    connect(render_, &PreviewRender::progressed, progress_, &QProgressBar::setValue);
    connect(render_, &PreviewRender::finished, this, [this] {
        playback_->setPcm(render_->takePcm(), kRate);
        renderEnded();
        if (playWhenRendered_) playOrStop();
    });
    connect(render_, &PreviewRender::cancelled, this, [this] {
        playWhenRendered_ = false;
        renderEnded();
    });
    connect(render_, &PreviewRender::failed, this, [this](const QString& message) {
        playWhenRendered_ = false;
        renderEnded();
        if (play_->isEnabled()) play_->setToolTip(message);  // play renders again when pressed
    });
    connect(playback_, &AudioPlayback::stopped, this, [this] {
        follow_->stop();
        updatePlayButton();
    });
    connect(follow_, &QTimer::timeout, this, [this] { showPlaybackTime(playback_->heardSeconds()); });

    resize(960, 540);
    view_->setFocus();
    startRender(false);
}

PreviewWindow::~PreviewWindow() {
    // The children go in the order they were made: no signal of the sound may reach the buttons
    // once they are gone.
    playback_->disconnect(this);
    render_->disconnect(this);
    playback_->stop();
}

void PreviewWindow::startRender(bool playWhenDone) {
    playWhenRendered_ = playWhenDone;
    progress_->setValue(0);
    progress_->show();
    cancel_->show();
    render_->start(document_.score, document_.tempo, kRate);
    updatePlayButton();
}

void PreviewWindow::renderEnded() {
    progress_->hide();
    cancel_->hide();
    updatePlayButton();
}

void PreviewWindow::updatePlayButton() {
    const QString unavailable = playback_->unavailable();
    play_->setText(playback_->isPlaying() ? T(kStop) : T(kPlay));
    if (!unavailable.isEmpty()) {
        play_->setEnabled(false);
        play_->setToolTip(unavailable);
    } else if (render_->isRunning()) {
        play_->setEnabled(false);
        play_->setToolTip(T(kRendering));
    } else {
        // Once a rendering was cancelled, play renders again first.
        play_->setEnabled(true);
        play_->setToolTip(playback_->isPlaying() ? T(kStopTip) : T(kPlayTip));
    }
}

void PreviewWindow::playOrStop() {
    if (playback_->isPlaying()) {
        playback_->stop();
        return;
    }
    if (!playback_->unavailable().isEmpty()) return;
    if (!playback_->hasSamples()) {
        if (!render_->isRunning() && !document_.score.channels.empty()) startRender(true);
        return;
    }
    playWhenRendered_ = false;
    if (startAt_ >= playback_->seconds()) startAt_ = 0;
    if (playback_->play(startAt_)) follow_->start();
    updatePlayButton();
}

void PreviewWindow::showPlaybackTime(double seconds) { view_->setCursorTime(seconds, true); }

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
