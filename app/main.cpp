// voxtrope: the converter's dialog application.
#include "convert_app.h"
#include "platform_signals.h"

int main(int argc, char** argv) {
    // A save cut short by a file size limit or a signal leaves no temporary file behind.
    voxtrope::platform::InstallSaveSignalHandling();
    CConvertApp app(argc, argv);
    app.InitInstance();
    return 0;
}
