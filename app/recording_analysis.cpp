/*
 * Runs the analysis of a recording as a background job behind a modal progress window. The work
 * started by start() makes the frame file and returns a step that brings the result to done(),
 * where the window goes and one closing signal is sent. The result is told by its message: an
 * empty one is success, and a cancel is known by its text.
 */
#include "recording_analysis.h"

#include <QProgressDialog>

#include "analyser_messages.h"
#include "convert_dlg.h"
#include "window_texts.h"

// The window becomes this object's parent and deletes it; tables is kept as a reference and has to
// live longer than the job's work.
RecordingAnalysis::RecordingAnalysis(voxtrope::analyser::TimbreTableCache& tables, QWidget* window)
    : QObject(window), tables_(tables), window_(window), job_(new BackgroundJob(this)) {
    connect(job_, &BackgroundJob::progressed, this, [this](int permille) {
        if (progress_ != nullptr) progress_->setValue(permille);
    });
}

void RecordingAnalysis::start(const QString& audioPath) {
    // Only one progress window can be held in progress_, so a call during an analysis is ignored.
    if (isRunning()) return;
    progress_ = new QProgressDialog(QString::fromUtf8(voxtrope::texts::kAnalysingRecording) + audioPath,
                                     QString::fromUtf8(voxtrope::texts::kCancel), 0, 1000, window_);
    progress_->setWindowTitle(CConvertDlg::ProgramTitle());
    progress_->setWindowModality(Qt::WindowModal);
    progress_->setMinimumDuration(0);
    // Reaching 1000 must not hide or reset the window; done() alone takes it down.
    progress_->setAutoClose(false);
    progress_->setAutoReset(false);
    progress_->setValue(0);
    connect(progress_, &QProgressDialog::canceled, job_, &BackgroundJob::cancel);

    // The work gets its own copy of the path, as audioPath may be gone when it runs.
    const std::string audio = audioPath.toStdString();
    // The work touches nothing of this object's but the tables it was given, which outlive it.
    job_->start([this, &tables = tables_, audio](const BackgroundJob::Progress& progress) -> std::function<void()> {
        const std::string target = voxtrope::analyser::FrameFilePath(audio);
        const voxtrope::analyser::FrameFileOutcome outcome = voxtrope::analyser::MakeFrameFile(
            audio, target, {}, voxtrope::analyser::AnalysisOptions{}, tables, progress);
        const QString frameFile = QString::fromStdString(target);
        const QString message = QString::fromStdString(outcome.message);
        const int voiced = outcome.voicedFrames;
        return [this, frameFile, message, voiced] { done(frameFile, message, voiced); };
    });
}

void RecordingAnalysis::done(const QString& frameFile, const QString& message, int voicedFrames) {
    const bool stoppedByUser = job_->wasCancelled();
    delete progress_;
    progress_ = nullptr;
    if (message.isEmpty()) {
        // An empty message wins over a cancel pressed too late to stop the file being made.
        emit finished(frameFile, voicedFrames);
    } else if (stoppedByUser && message == QString::fromUtf8(voxtrope::analyser::messages::kCancelled)) {
        emit cancelled();
    } else {
        emit failed(message);
    }
}
