// voxtrope-studio: the main window over the whole path, from a recording to a corrected,
// exported text. `voxtrope-studio FILE` opens FILE in it: a recording, a frame file, a text or a project.
// Its texts follow the system's language (Japanese or English), Qt's own dialogs too; its look the
// desktop's palette, or VOXTROPE_STYLE=dark (studio_style.h).
#include <QApplication>
#include <QCommandLineParser>
#include <QFile>
#include <QLibraryInfo>
#include <QLocale>
#include <QMediaDevices>
#include <QTimer>
#include <QTranslator>

#include "conversion.h"
#include "frame_file_job.h"
#include "platform_signals.h"
#include "studio_style.h"
#include "studio_window.h"

// The icon images live in a static library: its resources must be registered by hand.
static void RegisterResources() { Q_INIT_RESOURCE(voxtrope); }

namespace {

// The working memory of conversions, one for the process. Zero until a run touches it.
voxtrope::Workspace workspace;

// The window's catalogue for the system's language, and Qt's own for its dialogs where installed.
void LoadTranslations(QCoreApplication& application) {
    const QLocale locale;
    auto* own = new QTranslator(&application);
    if (own->load(locale, QStringLiteral("voxtrope_studio"), QStringLiteral("_"), QStringLiteral(":/i18n"))) {
        QCoreApplication::installTranslator(own);
    }
    auto* qt = new QTranslator(&application);
    if (qt->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(qt);
    }
}

void NameTheApplication() {
    QCoreApplication::setOrganizationName(QStringLiteral("Voxtrope"));
    QCoreApplication::setApplicationName(QStringLiteral("Voxtrope Studio"));
    QCoreApplication::setApplicationVersion(QStringLiteral(VOXTROPE_VERSION));
}

// The command line: --help, --version and the file to open.
void Describe(QCommandLineParser& parser) {
    parser.setApplicationDescription(QCoreApplication::translate(
        "main", "Opens the Voxtrope Studio window: a recording made into MML for the FM (YM2413), SCC or PSG "
                "sound chip, heard beside the recording, its notes corrected and exported."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QCoreApplication::translate("main", "a recording, a frame file (.bin), a text (.txt) or a project (.vxproj) to open"),
                                 QStringLiteral("[FILE]"));
}

// Whether the command line asks only for the help or the version, which a command-line program
// answers without a display.
bool AsksForHelpOrVersion(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        const QByteArray word(argv[i]);
        if (word == "--") return false;
        for (const char* option : {"-h", "--help", "-?", "--help-all", "-v", "--version"}) {
            if (word == option) return true;
        }
    }
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    // A save cut short by a file size limit or a signal leaves no temporary file behind.
    voxtrope::platform::InstallSaveSignalHandling();
    if (AsksForHelpOrVersion(argc, argv)) {
        // Answered as it is asked for: without the GUI, its display or its runtime folder.
        QCoreApplication core(argc, argv);
        NameTheApplication();
        LoadTranslations(core);
        QCommandLineParser parser;
        Describe(parser);
        parser.process(core);  // prints and exits
        return 0;
    }
    QApplication application(argc, argv);
    NameTheApplication();
    QApplication::setDesktopFileName(QStringLiteral(VOXTROPE_STUDIO_ID));
    RegisterResources();
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/voxtrope-48.png")));
    LoadTranslations(application);
    voxtrope::studio::ApplyStyleFromEnvironment();

    QCommandLineParser parser;
    Describe(parser);
    parser.process(application);

    voxtrope::analyser::TimbreTableCache tables;
    auto* window = new StudioWindow(tables, workspace, QMediaDevices::defaultAudioOutput());
    window->show();
    if (const QStringList files = parser.positionalArguments(); !files.isEmpty()) {
        // Opened by the name's own bytes: one that is not valid in the system's encoding opens too.
        std::string file = QFile::encodeName(files.front()).toStdString();
        for (int i = argc - 1; i > 0; --i) {
            if (QFile::decodeName(argv[i]) == files.front()) {
                file = argv[i];
                break;
            }
        }
        QTimer::singleShot(0, window, [window, file] { window->openNative(file); });
    }
    return QApplication::exec();
}
