// The application object: runs the converter dialog and ends the program when it closes. Named
// as the original converter's application (CConvertApp), like the dialog it runs.
#pragma once

#include <QApplication>

#include "conversion.h"
#include "frame_file_job.h"
#include "settings.h"

class CConvertApp : public QApplication {
public:
    CConvertApp(int& argc, char** argv);

    // Runs the dialog modally until it closes, by any way; returns false, so the program ends. A
    // file named on the command line (`voxtrope FILE`) is opened in it as a drop would be.
    bool InitInstance();

    // The file named on a command line (the program's name first; Qt's own options already taken
    // out), or an empty text.
    static QString FileArgument(QStringList words);

private:
    voxtrope::RememberedSettings m_remembered;
    voxtrope::analyser::TimbreTableCache m_timbreTables;  // built when a recording is first dropped
};
