// The application object: runs the converter dialog and ends the program when it closes.
#pragma once

#include <QApplication>

#include "conversion.h"
#include "settings.h"

class CConvertApp : public QApplication {
public:
    CConvertApp(int& argc, char** argv);

    // Runs the dialog modally until it closes, by any way; returns false, so the program ends.
    bool InitInstance();

private:
    voxtrope::RememberedSettings m_remembered;
};
