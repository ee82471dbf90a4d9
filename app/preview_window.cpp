/*
 * Shows the score as a roll and plays its rendered sound, working the play button and the moving
 * cursor itself. The constructor starts a rendering, whose PCM goes to CAudioPlayback when it
 * finishes. OnPlayStop serves the button, the space key and a finished rendering that was asked to
 * play. UpdatePlayButton works out the button from the state of playback and rendering, so it has
 * to follow a change of either. While sound plays, m_follow moves the cursor.
 */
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

CPreviewWindow::CPreviewWindow(voxtrope::playback::ScoreDocument document, const QAudioDevice& device, QWidget* parent)
    : QWidget(parent, Qt::Window), m_document(std::move(document)) {
    // The window is deleted once closed, so it must live on the heap and not be used after
    // close().
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("PreviewWindow"));
    const QString name = QFileInfo(QFile::decodeName(QByteArray::fromStdString(m_document.textPath))).fileName();
    setWindowTitle(T(kPreviewTitle).arg(name));

    m_view = new CPianoRollView(this);
    m_view->SetRoll(m_document.roll);
    m_play = new QPushButton(T(kPlay), this);
    m_zoomOut = new QPushButton(T(kZoomOut), this);
    m_zoomIn = new QPushButton(T(kZoomIn), this);
    m_zoomOut->setToolTip(T(kZoomOutTip));
    m_zoomIn->setToolTip(T(kZoomInTip));
    for (QPushButton* button : {m_zoomOut, m_zoomIn}) {
        button->setFixedWidth(button->sizeHint().height() + 6);
        button->setFocusPolicy(Qt::NoFocus);  // the keys stay with the roll
    }
    m_progress = new QProgressBar(this);
    // Progress arrives in permille: 250 fills a quarter of the bar.
    m_progress->setRange(0, 1000);
    m_progress->setFormat(T(kRenderingProgress));
    m_progress->setMaximumWidth(260);
    m_cancel = new QPushButton(T(kCancel), this);
    m_values = new QLabel(this);
    m_values->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* controls = new QHBoxLayout;
    controls->addWidget(m_play);
    controls->addWidget(m_zoomOut);
    controls->addWidget(m_zoomIn);
    controls->addWidget(m_progress);
    controls->addWidget(m_cancel);
    controls->addWidget(m_values, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(m_view, 1);

    m_playback = new CAudioPlayback(device, this);
    m_render = new CPreviewRender(this);
    m_follow = new QTimer(this);
    // In milliseconds: the cursor moves about 33 times a second.
    m_follow->setInterval(30);

    connect(m_play, &QPushButton::clicked, this, &CPreviewWindow::OnPlayStop);
    connect(m_zoomIn, &QPushButton::clicked, m_view, &CPianoRollView::ZoomIn);
    connect(m_zoomOut, &QPushButton::clicked, m_view, &CPianoRollView::ZoomOut);
    connect(m_cancel, &QPushButton::clicked, m_render, &CPreviewRender::Cancel);
    connect(m_view, &CPianoRollView::HoverText, m_values, &QLabel::setText);
    connect(m_view, &CPianoRollView::Clicked, this, [this](double seconds) {
        // Kept for the next play as well: a click while nothing plays only moves the cursor,
        // without scrolling, and OnPlayStop starts from there.
        m_startAt = seconds;
        if (m_playback->IsPlaying()) {
            m_playback->Play(seconds);
            // Started again here, so the cursor follows even if the jump went through Stopped,
            // whose handler halts the timer.
            m_follow->start();
            UpdatePlayButton();
        } else {
            m_view->SetCursorTime(seconds, false);
        }
    });
    connect(m_render, &CPreviewRender::Progress, m_progress, &QProgressBar::setValue);
    connect(m_render, &CPreviewRender::Finished, this, [this] {
        // Has to come before OnPlayStop, which would start another rendering if it found no
        // samples.
        m_playback->SetPcm(m_render->TakePcm(), kRate);
        RenderEnded();
        if (m_playWhenRendered) OnPlayStop();
    });
    connect(m_render, &CPreviewRender::Cancelled, this, [this] {
        m_playWhenRendered = false;
        RenderEnded();
    });
    connect(m_render, &CPreviewRender::Failed, this, [this](const QString& message) {
        m_playWhenRendered = false;
        RenderEnded();
        // Must follow RenderEnded, since UpdatePlayButton writes a tooltip of its own. A disabled
        // button keeps the one saying why it cannot play.
        if (m_play->isEnabled()) m_play->setToolTip(message);  // play renders again when pressed
    });
    // OnPlayStop returns straight after Stop() and leaves the timer and the button to this
    // handler.
    connect(m_playback, &CAudioPlayback::Stopped, this, [this] {
        m_follow->stop();
        UpdatePlayButton();
    });
    connect(m_follow, &QTimer::timeout, this, [this] { ShowPlaybackTime(m_playback->HeardSeconds()); });

    resize(960, 540);
    m_view->setFocus();
    StartRender(false);
}

CPreviewWindow::~CPreviewWindow() {
    // The children go in the order they were made: no signal of the sound may reach the buttons
    // once they are gone.
    m_playback->disconnect(this);
    m_render->disconnect(this);
    // Stopping comes after the disconnects, so a Stopped sent from here no longer runs the handler
    // that touches the timer and the button.
    m_playback->Stop();
}

void CPreviewWindow::StartRender(bool playWhenDone) {
    m_playWhenRendered = playWhenDone;
    m_progress->setValue(0);
    m_progress->show();
    m_cancel->show();
    m_render->Start(m_document.score, m_document.tempo, kRate);
    // Needs the job started already: IsRunning() is what disables the button during a rendering.
    UpdatePlayButton();
}

void CPreviewWindow::RenderEnded() {
    m_progress->hide();
    m_cancel->hide();
    UpdatePlayButton();
}

// The cases go by rank: an unavailable output disables play whatever the rendering does, then a
// running rendering does so until it ends. What is left is a button that plays, stops or renders
// again.
void CPreviewWindow::UpdatePlayButton() {
    const QString unavailable = m_playback->Unavailable();
    m_play->setText(m_playback->IsPlaying() ? T(kStop) : T(kPlay));
    if (!unavailable.isEmpty()) {
        m_play->setEnabled(false);
        m_play->setToolTip(unavailable);
    } else if (m_render->IsRunning()) {
        m_play->setEnabled(false);
        m_play->setToolTip(T(kRendering));
    } else {
        // Once a rendering was cancelled, play renders again first.
        m_play->setEnabled(true);
        m_play->setToolTip(m_playback->IsPlaying() ? T(kStopTip) : T(kPlayTip));
    }
}

// Stops if playing; otherwise plays from m_startAt, or first renders if there is no sound yet.
void CPreviewWindow::OnPlayStop() {
    if (m_playback->IsPlaying()) {
        m_playback->Stop();
        return;
    }
    if (!m_playback->Unavailable().isEmpty()) return;
    if (!m_playback->HasSamples()) {
        // True brings control back here through the Finished handler once the sound exists. A
        // score without channels does nothing.
        if (!m_render->IsRunning() && !m_document.score.channels.empty()) StartRender(true);
        return;
    }
    m_playWhenRendered = false;
    // A start at or past the end goes back to the beginning: after a click at 12 s, a sound of 10
    // s plays from 0.
    if (m_startAt >= m_playback->Seconds()) m_startAt = 0;
    // The timer runs only if playback really began; otherwise the cursor stays put.
    if (m_playback->Play(m_startAt)) m_follow->start();
    UpdatePlayButton();
}

void CPreviewWindow::ShowPlaybackTime(double seconds) { m_view->SetCursorTime(seconds, true); }

void CPreviewWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Space) {
        // The check keeps the key in step with the button. Space is used up either way and does
        // not reach the base class.
        if (m_play->isEnabled()) OnPlayStop();
        return;
    }
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyPressEvent(event);
}
