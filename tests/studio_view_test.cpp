// The studio window's look, keys and language: the menus' mnemonics beside the settings' fields,
// the zoom keys as a US keyboard delivers them, the selection and the notes as drawn, the window's
// first size and its lanes on a small screen, the time axis of a section, the PNG export's size,
// a drop of a file, the palette, and the texts in Japanese and English. Runs headless on the
// offscreen platform.
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTranslator>
#include <QUndoStack>
#include <QtTest>
#include <cmath>
#include <memory>
#include <set>

#include "lane_legend_bar.h"
#include "note_commands.h"
#include "note_roll_view.h"
#include "piano_roll.h"
#include "section_strip.h"
#include "wav_writer.h"
#include "roll_lanes.h"
#include "settings_panel.h"
#include "studio_export.h"
#include "studio_style.h"
#include "studio_fixtures.h"
#include "studio_window.h"
#include "test_support.h"
#include "studio_language.h"

namespace {

voxtrope::Workspace workspace;

// The contrast of two colours as the web's accessibility guidelines measure it: 1 to 21.
double Contrast(const QColor& a, const QColor& b) {
    const auto luminance = [](const QColor& c) {
        const auto linear = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * linear(c.redF()) + 0.7152 * linear(c.greenF()) + 0.0722 * linear(c.blueF());
    };
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

}  // namespace

class StudioViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<voxtrope::test::TempFolder> folder;
    voxtrope::analyser::TimbreTableCache tables;

    QString file(const char* name) const { return QString::fromStdString(folder->file(name)); }

    // A window on no audio device with `path` opened and converted.
    StudioWindow* open(const QString& path) {
        auto* window = new StudioWindow(tables, workspace, QAudioDevice());
        window->show();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->openFile(path);
        if (ready.isEmpty() && !ready.wait(60000)) return window;
        for (int waited = 0; window->isRendering() && waited < 30000; waited += 10) QTest::qWait(10);
        return window;
    }

    StudioWindow* openSung(std::initializer_list<int> notes) {
        voxtrope::test::WriteBytes(folder->file("sung.bin"), voxtrope::test::Records(voxtrope::test::SungFrames(notes)));
        return open(file("sung.bin"));
    }

    // Closes the window without a question about its edits.
    static void close(StudioWindow* window) {
        window->undoStack()->setClean();
        window->close();
    }

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void init() {
        folder = std::make_unique<voxtrope::test::TempFolder>();
        QSettings().clear();
    }

    void cleanup() {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            // A failed test leaves its window: closed without a question about its edits.
            if (auto* studio = qobject_cast<StudioWindow*>(window)) studio->undoStack()->setClean();
            if (window->isVisible()) window->close();
        }
        QApplication::processEvents();
        folder.reset();
    }

    // Alt and a menu's letter opens the menu: no field of the settings takes the letter.
    void menuLettersAreNotTakenByFields_data() {
        QTest::addColumn<QString>("locale");
        QTest::newRow("English") << "en_GB";
        QTest::newRow("Japanese") << "ja_JP";
    }

    void menuLettersAreNotTakenByFields() {
        QFETCH(QString, locale);
        const Language language(locale);
        QVERIFY(language.loaded());
        StudioWindow window(tables, workspace, QAudioDevice());
        std::set<QKeySequence> menus;
        for (QAction* menu : window.menuBar()->actions()) {
            const QKeySequence letter = QKeySequence::mnemonic(menu->text());
            QVERIFY2(!letter.isEmpty(), qPrintable(menu->text()));
            menus.insert(letter);
        }
        std::set<QKeySequence> fields;
        for (QLabel* label : window.settingsPanel()->findChildren<QLabel*>()) {
            const QKeySequence letter = QKeySequence::mnemonic(label->text());
            if (letter.isEmpty()) continue;
            QVERIFY2(!menus.count(letter), qPrintable(label->text() + QLatin1String(" takes the letter of a menu")));
            QVERIFY2(fields.insert(letter).second, qPrintable(label->text() + QLatin1String(" takes another field's letter")));
        }
        QVERIFY(fields.size() >= 8);
    }

    // The zoom keys as the X11 keyboard of a US layout hands them to the shortcuts: a symbol that
    // needs Shift arrives without it (Ctrl+Shift+= is Ctrl++).
    void zoomKeysOnAUsKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        const int ctrl = Qt::ControlModifier, ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
        QTest::newRow("Ctrl+=") << int(Qt::Key_Equal) << ctrl << "actionZoomIn";
        QTest::newRow("Ctrl+Shift+= (Ctrl++)") << int(Qt::Key_Plus) << ctrl << "actionZoomIn";
        QTest::newRow("Ctrl+-") << int(Qt::Key_Minus) << ctrl << "actionZoomOut";
        QTest::newRow("Ctrl+Alt+=") << int(Qt::Key_Equal) << ctrlAlt << "actionRowsIn";
        QTest::newRow("Ctrl+Alt+Shift+= (Ctrl+Alt++)") << int(Qt::Key_Plus) << ctrlAlt << "actionRowsIn";
        QTest::newRow("Ctrl+Alt+-") << int(Qt::Key_Minus) << ctrlAlt << "actionRowsOut";
    }

    void zoomKeysOnAUsKeyboard() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);
        StudioWindow window(tables, workspace, QAudioDevice());
        window.show();
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QStringList fired;
        for (const char* name : {"actionZoomIn", "actionZoomOut", "actionRowsIn", "actionRowsOut"}) {
            auto* item = window.findChild<QAction*>(QLatin1String(name));
            QVERIFY(item != nullptr);
            connect(item, &QAction::triggered, this, [&fired, name] { fired << QLatin1String(name); });
            // Shift with a symbol is eaten by the layouts that need it for the symbol.
            for (const QKeySequence& keys : item->shortcuts()) {
                QVERIFY2(!(keys[0].keyboardModifiers() & Qt::ShiftModifier), qPrintable(keys.toString()));
            }
        }
        QTest::keyClick(window.rollView(), static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
        QCOMPARE(fired, QStringList{action});
    }

    // --help and --version answered as by a command-line program: without a display, and with
    // nothing on stderr (help2man puts it into the man page).
    void helpAndVersionNeedNoDisplay_data() {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("expected");
        QTest::newRow("--help") << "--help" << "Usage:";
        QTest::newRow("-h") << "-h" << "--version";
        QTest::newRow("--version") << "--version" << "Voxtrope Studio";
    }

    void helpAndVersionNeedNoDisplay() {
        QFETCH(QString, option);
        QFETCH(QString, expected);
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_RUNTIME_DIR", "LANGUAGE", "LC_MESSAGES"}) {
            environment.remove(QLatin1String(name));
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
        program.setProcessEnvironment(environment);
        program.start(QStringLiteral(VOXTROPE_STUDIO_PATH), {option});
        QVERIFY(program.waitForFinished(30000));
        const QString out = QString::fromUtf8(program.readAllStandardOutput());
        const QString errors = QString::fromUtf8(program.readAllStandardError());
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QVERIFY2(program.exitCode() == 0, qPrintable(errors));
        QVERIFY2(out.contains(expected), qPrintable(out));
        QVERIFY2(errors.isEmpty(), qPrintable(errors));
    }

    // VOXTROPE_STYLE=dark, as docs/studio.md says, gives the dark look; unset, the palette stays
    // the desktop's.
    void styleFromTheEnvironment_data() {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<bool>("dark");
        QTest::newRow("dark") << QByteArray("dark") << true;
        QTest::newRow("unset") << QByteArray() << false;
    }

    void styleFromTheEnvironment() {
        QFETCH(QByteArray, value);
        QFETCH(bool, dark);
        const QPalette desktop = QApplication::palette();
        QVERIFY(desktop.color(QPalette::Window).lightnessF() >= 0.5);
        value.isEmpty() ? qunsetenv("VOXTROPE_STYLE") : qputenv("VOXTROPE_STYLE", value);
        voxtrope::studio::ApplyStyleFromEnvironment();
        qunsetenv("VOXTROPE_STYLE");
        const bool madeDark = QApplication::palette().color(QPalette::Window).lightnessF() < 0.5;
        QApplication::setPalette(desktop);
        QCOMPARE(madeDark, dark);
    }

    // The marks of frames off their note stand out from the rows on a light palette, the studio's
    // dark one and a dark desktop's (contrast 4.5:1 or more, as text needs).
    void offNoteMarksStandOut_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QPalette(QColor(0xef, 0xef, 0xef));
        QTest::newRow("VOXTROPE_STYLE=dark") << voxtrope::studio::DarkPalette();
        QPalette desktop(QColor(0x30, 0x30, 0x30));
        desktop.setColor(QPalette::Base, QColor(0x20, 0x20, 0x20));
        desktop.setColor(QPalette::Text, QColor(0xee, 0xee, 0xee));
        QTest::newRow("a dark desktop") << desktop;
    }

    void offNoteMarksStandOut() {
        QFETCH(QPalette, palette);
        const voxtrope::app::RollColours colours = voxtrope::app::RollColoursOf(palette);
        const QColor mark = voxtrope::app::OffNoteColour(colours);
        for (const QColor& under : {colours.background, colours.row, colours.sharpRow, colours.rest}) {
            QVERIFY2(Contrast(mark, under) >= 4.5, qPrintable(QStringLiteral("%1 on %2: %3")
                                                                  .arg(mark.name(), under.name())
                                                                  .arg(Contrast(mark, under))));
        }
    }

    // The time axis and the undo label in the window's language: the seconds as the readout
    // words them, the menu letter where the language's menus put it.
    void axisAndUndoFollowTheLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("undo");
        QTest::addColumn<QString>("redo");
        QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("1秒") << QString::fromUtf8("半音移調を元に戻す(&U)")
                                  << QString::fromUtf8("半音移調をやり直す(&R)");
        QTest::newRow("English") << "en_GB"
                                 << "1s"
                                 << "&Undo Transpose by a semitone"
                                 << "&Redo Transpose by a semitone";
    }

    void axisAndUndoFollowTheLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, second);
        const Language language(locale);
        QVERIFY(language.loaded());
        StudioWindow* window = openSung({45, 48, 52});
        QCOMPARE(window->rollView()->valuesWords().axisSeconds.arg(1), second);
        auto* undo = window->findChild<QAction*>(QStringLiteral("actionUndo"));
        auto* redo = window->findChild<QAction*>(QStringLiteral("actionRedo"));
        QVERIFY(!undo->isEnabled());
        window->notes()->select({0});
        window->rollView()->transposeBy(1);
        QVERIFY(undo->isEnabled());
        QTEST(undo->text(), "undo");
        undo->trigger();
        QVERIFY(!undo->isEnabled());
        QTEST(redo->text(), "redo");
        redo->trigger();
        QCOMPARE(window->undoStack()->index(), 1);
        close(window);
    }

    // With a section chosen, the time axis and the readout show the recording's time; the bars
    // still count from the section's start.
    void aSectionShowsTheRecordingsTime() {
        voxtrope::test::WriteBytes(folder->file("sung.wav"), voxtrope::playback::EncodeWav16(voxtrope::test::SungRecording(), 44100));
        StudioWindow* window = open(file("sung.wav"));
        QCOMPARE(window->rollView()->roll().origin, 0.0);
        QSignalSpy ready(window, &StudioWindow::documentReady);
        emit window->sectionStrip()->sectionChosen(1.25, 4.0);
        QVERIFY(ready.wait(60000));
        NoteRollView* roll = window->rollView();
        QCOMPARE(roll->roll().origin, 1.25);
        const QString readout = roll->describeAt(roll->xAtTime(0.5));
        QVERIFY2(readout.startsWith(QStringLiteral("1.75 s  bar 1")), qPrintable(readout));
        close(window);
    }

    // Selected notes are filled in a colour of their own, apart from the other notes, the rows
    // and the pitch line over them, on a light palette and a dark one (3:1 or more, as marks need).
    void selectedNotesStandOut_data() {
        QTest::addColumn<QPalette>("palette");
        QTest::newRow("light") << QPalette(QColor(0xef, 0xef, 0xef));
        QTest::newRow("dark") << voxtrope::studio::DarkPalette();
    }

    void selectedNotesStandOut() {
        QFETCH(QPalette, palette);
        const voxtrope::app::RollColours colours = voxtrope::app::RollColoursOf(palette);
        const QColor note(QString::fromLatin1(voxtrope::playback::ChannelNoteColour(0)));
        for (const QColor& other : {note, colours.row, colours.sharpRow, voxtrope::app::PitchLineColour()}) {
            QVERIFY2(Contrast(colours.selectedNote, other) >= 3,
                     qPrintable(QStringLiteral("%1 beside %2").arg(colours.selectedNote.name(), other.name())));
        }
    }

    // A note split in two: two notes of one pitch, drawn with a gap between them; the selected
    // one filled in the selection's colour, the other in the notes'.
    void splitNotesAndTheSelectionAsDrawn() {
        StudioWindow* window = openSung({45});
        NoteRollView* roll = window->rollView();
        window->notes()->select({0});
        roll->splitSelected();
        QCOMPARE(window->notes()->notes().size(), size_t{2});
        window->notes()->select({1});
        QTRY_VERIFY(!window->isRendering());
        const QImage image = roll->viewport()->grab().toImage();
        const voxtrope::app::RollColours colours = voxtrope::app::RollColoursOf(roll->palette());
        const QRectF first = roll->noteRect(0), second = roll->noteRect(1);
        const int y = static_cast<int>(first.top()) + 3;
        const auto colourAt = [&](double x) { return QColor(image.pixel(static_cast<int>(std::floor(x)), y)).name(); };
        QCOMPARE(colourAt(first.center().x()), QStringLiteral("#4a7fd4"));
        QCOMPARE(colourAt(second.center().x()), colours.selectedNote.name());
        QCOMPARE(colourAt(second.left()), colours.background.name());
        close(window);
    }

    // The window's least size fits a 1280×800 screen at twice the scale (640×400, of which the
    // window takes nine tenths at first), with a document open and its legend shown.
    void leastSizeFitsASmallScreenAtTwiceTheScale() {
        StudioWindow* window = openSung({45, 48, 52});
        const QSize least = window->minimumSizeHint().expandedTo(window->minimumSize());
        QVERIFY2(least.width() <= 576 && least.height() <= 360,
                 qPrintable(QStringLiteral("%1×%2").arg(least.width()).arg(least.height())));
        close(window);
    }

    // A file dropped onto the roll opens as File → Open opens it, with the same question when the
    // notes were edited.
    void aDroppedFileOpensAsOpenDoes_data() {
        QTest::addColumn<bool>("edited");
        QTest::addColumn<int>("answer");  // to the question about the edits
        QTest::addColumn<bool>("opens");
        QTest::newRow("no edits") << false << int(QMessageBox::NoButton) << true;
        QTest::newRow("edited, the edits dropped") << true << int(QMessageBox::Discard) << true;
        QTest::newRow("edited, cancelled") << true << int(QMessageBox::Cancel) << false;
    }

    void aDroppedFileOpensAsOpenDoes() {
        QFETCH(bool, edited);
        QFETCH(int, answer);
        QFETCH(bool, opens);
        StudioWindow* window = openSung({45, 48});
        voxtrope::test::WriteBytes(folder->file("other.bin"), voxtrope::test::Records(voxtrope::test::SungFrames({52, 55, 57})));
        if (edited) {
            window->notes()->select({0});
            window->rollView()->transposeBy(1);
        }
        auto asked = std::make_shared<bool>(false);
        QTimer poll;
        connect(&poll, &QTimer::timeout, this, [asked, answer] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                *asked = true;
                box->button(static_cast<QMessageBox::StandardButton>(answer))->click();
            }
        });
        poll.start(20);
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file("other.bin"))});
        QWidget* target = window->rollView()->viewport();
        const QPoint at = target->rect().center();
        QDragEnterEvent enter(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QVERIFY(enter.isAccepted());
        QSignalSpy ready(window, &StudioWindow::documentReady);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        QVERIFY(drop.isAccepted());
        if (opens) {
            QVERIFY(ready.wait(60000));
            QCOMPARE(window->sourcePath(), file("other.bin"));
            QCOMPARE(window->notes()->notes().size(), size_t{3});
        } else {
            QTRY_VERIFY(*asked);
            QTest::qWait(100);
            QCOMPARE(window->sourcePath(), file("sung.bin"));
            QCOMPARE(window->undoStack()->count(), 1);
        }
        QCOMPARE(*asked, edited);
        close(window);
    }

    // The PNG export is as wide as the roll is seen, in the screen's pixels, and 1600 pixels at
    // the least.
    void pictureWidthOfTheExport_data() {
        QTest::addColumn<int>("shown");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<int>("width");
        QTest::newRow("a small roll") << 700 << 1.0 << 1600;
        QTest::newRow("a wide roll") << 1800 << 1.0 << 1800;
        QTest::newRow("a roll at 2x") << 1000 << 2.0 << 2000;
        QTest::newRow("at 1.5x") << 1201 << 1.5 << 1802;
    }

    void pictureWidthOfTheExport() {
        QFETCH(int, shown);
        QFETCH(double, ratio);
        QTEST(voxtrope::studio::ExportPictureWidth(shown, ratio), "width");
    }

    void pngExportHasAUsefulSize() {
        StudioWindow* window = openSung({45, 48, 52});  // 4 s: a picture of 450 pixels of its own
        QVERIFY(window->exportTo(voxtrope::studio::ExportFormat::Png, file("roll.png")));
        QImage picture(file("roll.png"));
        QVERIFY(!picture.isNull());
        QVERIFY2(picture.width() >= 1600, qPrintable(QString::number(picture.width())));
        QVERIFY(picture.width() >= window->rollView()->viewport()->width());
        // The shape kept: its height grows with its width.
        QVERIFY2(picture.height() * 450 >= picture.width() * 200, qPrintable(QString::number(picture.height())));
        close(window);
    }

    // The legend follows the palette when it changes under an open document (a desktop turned dark).
    void legendFollowsAPaletteChange() {
        StudioWindow* window = openSung({45, 48});
        auto* legend = window->findChild<LaneLegendBar*>();
        QVERIFY(legend != nullptr);
        const auto offNote = [legend] {
            for (const voxtrope::app::LegendEntry& entry : legend->entries()) {
                if (entry.mark == voxtrope::app::LegendEntry::Mark::Dot) return entry.colour.name();
            }
            return QString();
        };
        const QPalette dark = voxtrope::studio::DarkPalette();
        QCOMPARE(offNote(), voxtrope::app::RollColoursOf(window->palette()).offNote.name());
        window->setPalette(dark);
        QCOMPARE(offNote(), voxtrope::app::RollColoursOf(dark).offNote.name());
        close(window);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VoxtropeTests"));
    QApplication::setApplicationName(QStringLiteral("StudioViewTest"));
    StudioViewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "studio_view_test.moc"
