// The sound of a preview, rendered through the chip models as a background job that reports its
// progress and can be cancelled; the window's event loop keeps running.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "background_job.h"
#include "mml_reader.h"

class PreviewRender : public QObject {
    Q_OBJECT

public:
    explicit PreviewRender(QObject* parent);

    // Starts rendering `score` unless a rendering is running already.
    void start(const voxtrope::playback::MmlScore& score, int tempo, int rate);
    void cancel() { job_->cancel(); }
    bool isRunning() const { return job_->isRunning(); }

    // The sound of the last finished rendering as 16-bit mono PCM, handed over once.
    QByteArray takePcm() { return std::move(pcm_); }

signals:
    void progressed(int permille);
    void finished();
    void cancelled();
    void failed(const QString& message);  // no memory for the sound

private:
    BackgroundJob* job_;
    QByteArray pcm_;
};
