// The sound of a preview, rendered through the chip models on a worker thread that reports its
// progress and can be cancelled; the window's event loop keeps running.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>
#include <atomic>
#include <thread>

#include "mml_reader.h"

class CPreviewRender : public QObject {
    Q_OBJECT

public:
    explicit CPreviewRender(QObject* parent);
    ~CPreviewRender() override;  // cancels a running rendering and waits for it

    // Starts rendering `score` unless a rendering is running already.
    void Start(const voxtrope::playback::MmlScore& score, int tempo, int rate);
    void Cancel() { m_cancel = true; }
    bool IsRunning() const { return m_worker.joinable(); }

    // The sound of the last finished rendering as 16-bit mono PCM, handed over once.
    QByteArray TakePcm() { return std::move(m_pcm); }

signals:
    void Progress(int permille);
    void Finished();
    void Cancelled();
    void Failed(const QString& message);  // no memory for the sound

private:
    void Done(QByteArray pcm, bool failed);

    std::thread m_worker;
    std::atomic<bool> m_cancel{false};
    QByteArray m_pcm;
};
