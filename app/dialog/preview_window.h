// The preview of a conversion: its piano roll, which zooms and scrolls, a play/stop button that
// plays the rendered sound with a cursor following it, the rendering's progress with a cancel
// button, and the values under the mouse. Opened from the converter's window; resizable.
#pragma once

#include <QAudioDevice>
#include <QWidget>

#include "render_job.h"

class AudioPlayback;
class PianoRollView;
class PreviewRender;
class QLabel;
class QProgressBar;
class QPushButton;
class Transport;

class PreviewWindow : public QWidget {
    Q_OBJECT

public:
    static constexpr int kRate = 44100;  // Hz, the rendered sound's

    // `device` is the audio output to play on; a null device disables play (with a tooltip).
    PreviewWindow(voxtrope::playback::ScoreDocument document, const QAudioDevice& device, QWidget* parent = nullptr);
    ~PreviewWindow() override;

    PianoRollView* rollView() const { return view_; }
    QPushButton* playButton() const { return play_; }
    QProgressBar* renderProgress() const { return progress_; }
    QPushButton* cancelButton() const { return cancel_; }
    QLabel* valuesLabel() const { return values_; }
    PreviewRender* rendering() const { return render_; }
    const voxtrope::playback::ScoreDocument& document() const { return document_; }

    // Moves the cursor to the time playback has reached, scrolling to keep it in view.
    void showPlaybackTime(double seconds);

public slots:
    void playOrStop();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void startRender(bool playWhenDone);
    void renderEnded();  // finished, cancelled or failed: the progress goes, play is set anew
    void updatePlayButton();

    voxtrope::playback::ScoreDocument document_;
    PianoRollView* view_ = nullptr;
    QPushButton* play_ = nullptr;
    QPushButton* zoomOut_ = nullptr;
    QPushButton* zoomIn_ = nullptr;
    QProgressBar* progress_ = nullptr;
    QPushButton* cancel_ = nullptr;
    QLabel* values_ = nullptr;
    AudioPlayback* playback_ = nullptr;
    PreviewRender* render_ = nullptr;
    Transport* transport_ = nullptr;
    bool playWhenRendered_ = false;
};
