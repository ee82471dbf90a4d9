// The studio's sound of its text, rendered on a worker: whole the first time, and after an edit
// only from the second the edit falls in until the chips are back where the kept render had them
// (playback/kept_render.h), so that an edit is heard within moments on a long song. Where they do
// not come back (the PSG's and SCC's oscillators run on), the sound is handed over a few seconds
// past the edit and the rest follows at once on the same worker, handed over again when done.
// Equal sample for sample to a whole render of the edited text once no rendering runs.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

#include "background_job.h"
#include "kept_render.h"
#include "mml_reader.h"

class EditRender : public QObject {
    Q_OBJECT

public:
    explicit EditRender(QObject* parent);

    // Starts rendering `score` unless a rendering is running already: in part when the last
    // finished render was at the same tempo and rate, else whole.
    void start(const voxtrope::playback::MmlScore& score, int tempo, int rate) { run(score, tempo, rate, kSecondsPastAnEdit); }
    void cancel() { job_->cancel(); }
    bool isRunning() const { return job_->isRunning(); }
    // The next start renders whole (a new text, not an edit of the kept one).
    void forget() { kept_.reset(); }

    // The sound of the last finished rendering as 16-bit mono PCM.
    QByteArray pcm() const;
    // The player ticks the last finished rendering rendered; the rest was kept.
    voxtrope::playback::RenderedAgain lastRendered() const { return again_; }

signals:
    void progressed(int permille);
    void finished();
    void cancelled();
    void failed(const QString& message);  // no memory for the sound

private:
    static constexpr int kSecondsPastAnEdit = 5;  // rendered before the sound is handed over

    // `secondsPast`: as RenderEdited takes it.
    void run(const voxtrope::playback::MmlScore& score, int tempo, int rate, int secondsPast);

    BackgroundJob* job_;
    std::shared_ptr<const voxtrope::playback::KeptRender> kept_;
    voxtrope::playback::RenderedAgain again_;
};
