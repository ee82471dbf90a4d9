#include "convert_app.h"

#include "convert_dlg.h"

namespace {

// The working memory of conversions, one for the process. Zero until a run touches it.
voxtrope::Workspace workspace;

}  // namespace

CConvertApp::CConvertApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Voxtrope"));
    setApplicationVersion(QStringLiteral(VOXTROPE_VERSION));
    setDesktopFileName(QStringLiteral(VOXTROPE_APP_ID));
}

bool CConvertApp::InitInstance() {
    CConvertDlg dialog(m_remembered, workspace, m_timbreTables);
    dialog.exec();  // accepted or cancelled, the program ends
    return false;
}
