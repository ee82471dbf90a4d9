#include "recording_analysis.h"

#include <QProgressDialog>

#include "analyser_messages.h"
#include "convert_dlg.h"
#include "window_texts.h"

CRecordingAnalysis::CRecordingAnalysis(voxtrope::analyser::TimbreTableCache& tables, QWidget* window)
    : QObject(window), m_tables(tables), m_window(window), m_job(new BackgroundJob(this)) {
    connect(m_job, &BackgroundJob::progressed, this, [this](int permille) {
        if (m_progress != nullptr) m_progress->setValue(permille);
    });
}

void CRecordingAnalysis::Start(const QString& audioPath) {
    if (IsRunning()) return;
    m_progress = new QProgressDialog(QString::fromUtf8(voxtrope::texts::kAnalysingRecording) + audioPath,
                                     QString::fromUtf8(voxtrope::texts::kCancel), 0, 1000, m_window);
    m_progress->setWindowTitle(CConvertDlg::ProgramTitle());
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, m_job, &BackgroundJob::cancel);

    const std::string audio = audioPath.toStdString();
    // The work touches nothing of this object's but the tables it was given, which outlive it.
    m_job->start([this, &tables = m_tables, audio](const BackgroundJob::Progress& progress) -> std::function<void()> {
        const std::string target = voxtrope::analyser::FrameFilePath(audio);
        const voxtrope::analyser::FrameFileOutcome outcome = voxtrope::analyser::MakeFrameFile(
            audio, target, {}, voxtrope::analyser::AnalysisOptions{}, tables, progress);
        const QString frameFile = QString::fromStdString(target);
        const QString message = QString::fromStdString(outcome.message);
        const int voiced = outcome.voicedFrames;
        return [this, frameFile, message, voiced] { Done(frameFile, message, voiced); };
    });
}

void CRecordingAnalysis::Done(const QString& frameFile, const QString& message, int voicedFrames) {
    const bool cancelled = m_job->wasCancelled();
    delete m_progress;
    m_progress = nullptr;
    if (message.isEmpty()) {
        emit Finished(frameFile, voicedFrames);
    } else if (cancelled && message == QString::fromUtf8(voxtrope::analyser::messages::kCancelled)) {
        emit Cancelled();
    } else {
        emit Failed(message);
    }
}
