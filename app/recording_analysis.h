// A recording dropped onto the window, made into a frame file beside it: the analysis runs as a
// background job while a progress window with a cancel button shows how far it is; the window's
// event loop keeps running.
#pragma once

#include <QObject>
#include <QString>

#include "background_job.h"
#include "frame_file_job.h"

class QProgressDialog;
class QWidget;

class CRecordingAnalysis : public QObject {
    Q_OBJECT

public:
    // `tables` is the process's timbre table holder; `window` owns the progress window.
    CRecordingAnalysis(voxtrope::analyser::TimbreTableCache& tables, QWidget* window);

    // Starts analysing `audioPath` unless an analysis is running already.
    void Start(const QString& audioPath);
    bool IsRunning() const { return m_job->isRunning(); }

    // The progress window while an analysis runs, otherwise null.
    QProgressDialog* ProgressWindow() const { return m_progress; }

signals:
    // The frame file was written; `voicedFrames` is 0 when it holds only rests.
    void Finished(const QString& frameFile, int voicedFrames);
    void Failed(const QString& message);
    void Cancelled();

private:
    void Done(const QString& frameFile, const QString& message, int voicedFrames);

    voxtrope::analyser::TimbreTableCache& m_tables;
    QWidget* m_window;
    QProgressDialog* m_progress = nullptr;
    BackgroundJob* m_job;
};
