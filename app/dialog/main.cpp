// voxtrope: the converter's dialog application. `voxtrope FILE` opens it with FILE, a frame file
// or a recording to analyse first.
#include <cstdio>
#include <cstring>

#include "convert_app.h"
#include "platform_signals.h"

namespace {

constexpr char kHelp[] =
    "Usage: voxtrope [FILE]\n"
    "Opens the Voxtrope window, which converts a frame file (.bin) into MML text for one channel\n"
    "of an FM (YM2413), SCC or PSG sound source, analyses recordings into frame files, and\n"
    "previews and plays a conversion.\n"
    "\n"
    "Arguments:\n"
    "  FILE           a frame file to fill in, or a recording (WAV, FLAC, Ogg, AIFF) to analyse\n"
    "                 into a frame file next to it first\n"
    "\n"
    "Options:\n"
    "  -h, --help     Print this help message and exit\n"
    "  --version      Display program version information and exit\n"
    "\n"
    "Qt's own options (-platform, -style and the like) are accepted too.\n";

}  // namespace

int main(int argc, char** argv) {
    // Answered before any window system is needed.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--") == 0) break;
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kHelp, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("voxtrope %s\n", VOXTROPE_VERSION);
            return 0;
        }
    }
    // A save cut short by a file size limit or a signal leaves no temporary file behind.
    voxtrope::platform::InstallSaveSignalHandling();
    CConvertApp app(argc, argv);
    app.InitInstance();
    return 0;
}
