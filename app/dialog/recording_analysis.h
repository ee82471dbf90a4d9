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

class RecordingAnalysis : public QObject {
    Q_OBJECT

public:
    // `tables` is the process's timbre table holder; `window` owns the progress window.
    RecordingAnalysis(voxtrope::analyser::TimbreTableCache& tables, QWidget* window);

    // Starts analysing `audioPath` unless an analysis is running already.
    void start(const QString& audioPath);
    bool isRunning() const { return job_->isRunning(); }

    // The progress window while an analysis runs, otherwise null.
    QProgressDialog* progressWindow() const { return progress_; }

signals:
    // The frame file was written; `voicedFrames` is 0 when it holds only rests.
    void finished(const QString& frameFile, int voicedFrames);
    void failed(const QString& message);
    void cancelled();

private:
    void done(const QString& frameFile, const voxtrope::analyser::AnalysisError& error, int voicedFrames);

    voxtrope::analyser::TimbreTableCache& tables_;
    QWidget* window_;
    QProgressDialog* progress_ = nullptr;
    BackgroundJob* job_;
};
