#include "convert_app.h"

#include "convert_dlg.h"

#include <QStringList>
#include <QTimer>

namespace {

// The working memory of conversions, one for the process. Zero until a run touches it.
voxtrope::Workspace workspace;

}  // namespace

CConvertApp::CConvertApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Voxtrope"));
    setApplicationVersion(QStringLiteral(VOXTROPE_VERSION));
    setDesktopFileName(QStringLiteral(VOXTROPE_APP_ID));
}

QString CConvertApp::FileArgument(QStringList words) {
    if (words.size() >= 2 && words[1] == QStringLiteral("--")) words.removeAt(1);
    return words.size() >= 2 ? words[1] : QString();
}

bool CConvertApp::InitInstance() {
    CConvertDlg dialog(m_remembered, workspace, m_timbreTables);
    if (const QString file = FileArgument(arguments()); !file.isEmpty()) {
        // Once the dialog shows, so that an analysis' progress window has its parent on screen.
        QTimer::singleShot(0, &dialog, [&dialog, file] { dialog.OpenFile(file); });
    }
    dialog.exec();  // accepted or cancelled, the program ends
    return false;
}
