/*
 * Makes a frame file from a recording on a background job while a modal window shows the progress.
 * start() opens that window and gives the job its work, which returns a closing step holding the
 * outcome. The step calls done(), which removes the window and emits one of finished, cancelled or
 * failed. progress_ is null outside that span, so the progress handler checks it.
 */
#include "recording_analysis.h"

#include <QProgressDialog>

#include "convert_dlg.h"
#include "error_texts.h"
#include "window_texts.h"

RecordingAnalysis::RecordingAnalysis(voxtrope::analyser::TimbreTableCache& tables, QWidget* window)
    : QObject(window), tables_(tables), window_(window), job_(new BackgroundJob(this)) {
    connect(job_, &BackgroundJob::progressed, this, [this](int permille) {
        if (progress_ != nullptr) progress_->setValue(permille);
    });
}

void RecordingAnalysis::start(const QString& audioPath) {
    // A second start would overwrite progress_ and leave the first window with nobody to delete
    // it.
    if (isRunning()) return;
    progress_ = new QProgressDialog(QString::fromUtf8(voxtrope::texts::kAnalysingRecording) + audioPath,
                                     QString::fromUtf8(voxtrope::texts::kCancel), 0, 1000, window_);
    progress_->setWindowTitle(CConvertDlg::ProgramTitle());
    progress_->setWindowModality(Qt::WindowModal);
    // Shows the window without the dialog's default wait of some seconds.
    progress_->setMinimumDuration(0);
    // Without these two the dialog would reset and hide itself on reaching 1000, before done() has
    // the outcome.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, job_, &BackgroundJob::cancel);

    const std::string audio = audioPath.toStdString();
    // The work touches nothing of this object's but the tables it was given, which outlive it.
    job_->start([this, &tables = tables_, audio](const BackgroundJob::Progress& progress) -> std::function<void()> {
        const std::string target = voxtrope::analyser::FrameFilePath(audio);
        const voxtrope::analyser::FrameFileOutcome outcome = voxtrope::analyser::MakeFrameFile(
            audio, target, {}, voxtrope::analyser::AnalysisOptions{}, tables, progress);
        const QString frameFile = QString::fromStdString(target);
        const voxtrope::analyser::AnalysisError error = outcome.error;
        const int voiced = outcome.voicedFrames;
        // The outcome travels by value, as the work's locals are gone when this step runs. It
        // deletes a widget, so it belongs on the GUI thread.
        return [this, frameFile, error, voiced] { done(frameFile, error, voiced); };
    });
}

void RecordingAnalysis::done(const QString& frameFile, const voxtrope::analyser::AnalysisError& error,
                             int voicedFrames) {
    const bool stoppedByUser = job_->wasCancelled();
    delete progress_;
    progress_ = nullptr;
    // A file completed despite a late cancel still counts as finished; another error after a
    // cancel is reported as failed.
    if (!error) {
        emit finished(frameFile, voicedFrames);
    } else if (stoppedByUser && error.problem == voxtrope::analyser::AnalysisProblem::Cancelled) {
        emit cancelled();
    } else {
        emit failed(QString::fromStdString(voxtrope::texts::ErrorText(error)));
    }
}
