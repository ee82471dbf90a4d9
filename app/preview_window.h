// The preview of a conversion: its piano roll, which zooms and scrolls, a play/stop button that
// plays the rendered sound with a cursor following it, the rendering's progress with a cancel
// button, and the values under the mouse. Opened from the converter's window; resizable.
#pragma once

#include <QAudioDevice>
#include <QWidget>

#include "render_job.h"

class CAudioPlayback;
class CPianoRollView;
class CPreviewRender;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

class CPreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRate = 44100;  // Hz, the rendered sound's

    // `device` is the audio output to play on; a null device disables play (with a tooltip).
    CPreviewWindow(voxtrope::playback::ScoreDocument document, const QAudioDevice& device, QWidget* parent = nullptr);
    ~CPreviewWindow() override;

    CPianoRollView* RollView() const { return m_view; }
    QPushButton* PlayButton() const { return m_play; }
    QProgressBar* RenderProgress() const { return m_progress; }
    QPushButton* CancelButton() const { return m_cancel; }
    QLabel* ValuesLabel() const { return m_values; }
    CPreviewRender* Render() const { return m_render; }
    const voxtrope::playback::ScoreDocument& Document() const { return m_document; }

    // Moves the cursor to the time playback has reached, scrolling to keep it in view.
    void ShowPlaybackTime(double seconds);

public slots:
    void OnPlayStop();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartRender(bool playWhenDone);
    void RenderEnded();  // finished, cancelled or failed: the progress goes, play is set anew
    void UpdatePlayButton();

    voxtrope::playback::ScoreDocument m_document;
    CPianoRollView* m_view = nullptr;
    QPushButton* m_play = nullptr;
    QPushButton* m_zoomOut = nullptr;
    QPushButton* m_zoomIn = nullptr;
    QProgressBar* m_progress = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_values = nullptr;
    CAudioPlayback* m_playback = nullptr;
    CPreviewRender* m_render = nullptr;
    QTimer* m_follow = nullptr;
    bool m_playWhenRendered = false;
    double m_startAt = 0;  // seconds: where play starts (the last click on the roll)
};
