// The sound of a preview, rendered through the chip models as a background job that reports its
// progress and can be cancelled; the window's event loop keeps running.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

#include "background_job.h"
#include "mml_reader.h"

class CPreviewRender : public QObject {
    Q_OBJECT

public:
    explicit CPreviewRender(QObject* parent);

    // Starts rendering `score` unless a rendering is running already.
    void Start(const voxtrope::playback::MmlScore& score, int tempo, int rate);
    void Cancel() { m_job->cancel(); }
    bool IsRunning() const { return m_job->isRunning(); }

    // The sound of the last finished rendering as 16-bit mono PCM, handed over once.
    QByteArray TakePcm() { return std::move(m_pcm); }

signals:
    void Progress(int permille);
    void Finished();
    void Cancelled();
    void Failed(const QString& message);  // no memory for the sound

private:
    BackgroundJob* m_job;
    QByteArray m_pcm;
};
