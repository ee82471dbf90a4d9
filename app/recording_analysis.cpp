#include "recording_analysis.h"

#include <QProgressDialog>

#include "analyser_messages.h"
#include "convert_dlg.h"

CRecordingAnalysis::CRecordingAnalysis(voxtrope::analyser::TimbreTableCache& tables, QWidget* window)
    : QObject(window), m_tables(tables), m_window(window) {}

CRecordingAnalysis::~CRecordingAnalysis() {
    m_cancel = true;
    if (m_worker.joinable()) m_worker.join();
}

void CRecordingAnalysis::Start(const QString& audioPath) {
    if (IsRunning()) return;
    m_cancel = false;
    m_progress = new QProgressDialog(QString::fromUtf8("録音を分析しています: ") + audioPath,
                                     QString::fromUtf8("キャンセル"), 0, 1000, m_window);
    m_progress->setWindowTitle(CConvertDlg::ProgramTitle());
    m_progress->setWindowModality(Qt::WindowModal);
    m_progress->setMinimumDuration(0);
    m_progress->setAutoClose(false);
    m_progress->setAutoReset(false);
    m_progress->setValue(0);
    connect(m_progress, &QProgressDialog::canceled, this, [this] { m_cancel = true; });

    const std::string audio = audioPath.toStdString();
    m_worker = std::thread([this, audio] {
        const std::string target = voxtrope::analyser::FrameFilePath(audio);
        auto progress = [this](double done) {
            QMetaObject::invokeMethod(
                this, [this, done] {
                    if (m_progress != nullptr) m_progress->setValue(static_cast<int>(done * 1000));
                },
                Qt::QueuedConnection);
            return !m_cancel.load();
        };
        const voxtrope::analyser::FrameFileOutcome outcome = voxtrope::analyser::MakeFrameFile(
            audio, target, {}, voxtrope::analyser::AnalysisOptions{}, m_tables, progress);
        const QString frameFile = QString::fromStdString(target);
        const QString message = QString::fromStdString(outcome.message);
        const int voiced = outcome.voicedFrames;
        QMetaObject::invokeMethod(
            this, [this, frameFile, message, voiced] { Done(frameFile, message, voiced); }, Qt::QueuedConnection);
    });
}

void CRecordingAnalysis::Done(const QString& frameFile, const QString& message, int voicedFrames) {
    if (m_worker.joinable()) m_worker.join();
    const bool cancelled = m_cancel.load();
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
