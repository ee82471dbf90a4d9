// The converter dialog: its initial state, keys, buttons, file chooser, message boxes and drops
// (frame files, and recordings analysed on a worker thread),
// driven through QTest. Runs headless on the offscreen platform, or on a real display.
#include <QAbstractButton>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QMimeData>
#include <QProgressDialog>
#include <QPushButton>
#include <QSignalSpy>
#include <QRadioButton>
#include <QTimer>
#include <QUrl>
#include <QtTest>
#include <functional>
#include <memory>

#include "audio_fixtures.h"
#include "convert_app.h"
#include "convert_dlg.h"
#include "preview_window.h"
#include "recording_analysis.h"
#include "roll_view.h"
#include "dialog_template.h"
#include "messages.h"
#include "test_support.h"

using namespace voxtrope::app;

namespace {

// Once a modal window other than `except` is up (and, when `wanted` is given, one it accepts),
// hands it to `handle`. Polled from the event loop, so it also runs inside the nested loop of a
// modal box.
void WhenModalShows(QWidget* except, std::function<void(QWidget*)> handle,
                    std::function<bool(QWidget*)> wanted = {}) {
    // Has no parent and outlives this call, so each way out of the lambda must stop and delete it.
    auto* timer = new QTimer;
    // Shared, because the lambda copies its captures and is still running after this function has
    // returned.
    auto started = std::make_shared<QElapsedTimer>();
    started->start();
    QObject::connect(timer, &QTimer::timeout, [=] {
        QWidget* modal = QApplication::activeModalWidget();
        // A window that is not wanted is left alone, and the next tick looks again.
        if (modal != nullptr && modal != except && modal->isVisible() && (!wanted || wanted(modal))) {
            // Stopped before the handler runs: the handler may spin an event loop of its own, in
            // which the timer would hand over the same window twice.
            timer->stop();
            timer->deleteLater();
            handle(modal);
        } else if (started->elapsed() > 120000) {  // ms: gives up so that a failing test ends
            // The handler is then never called, so whatever it should have filled in keeps its
            // initial values.
            timer->stop();
            timer->deleteLater();
        }
    });
    // An interval of 0 fires on each pass of the event loop.
    timer->start(0);
}

// What a message box showed. NoIcon is also what a box that never came leaves here, so tests
// compare the icon together with the text or `shown`.
struct BoxSeen {
    bool shown = false;
    QString text, title;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    bool okOnly = false;
};

// Reads the next message box and dismisses it with OK. Other modal windows (the progress window
// of an analysis) are passed over.
void AnswerNextBox(QWidget* dialog, BoxSeen& seen) {
    // `seen` is captured by reference and has to live until the box has been answered.
    WhenModalShows(dialog, [&seen](QWidget* modal) {
        // Not null, since the filter below lets nothing but message boxes through.
        auto* box = qobject_cast<QMessageBox*>(modal);
        seen.shown = true;
        seen.text = box->text();
        seen.title = box->windowTitle();
        seen.icon = box->icon();
        // Both conditions count: a single button, and that button the standard OK.
        seen.okOnly = box->buttons().size() == 1 && box->standardButtons() == QMessageBox::Ok;
        // Comes last, because the click closes the box that the lines above read.
        box->button(QMessageBox::Ok)->click();
    }, [](QWidget* modal) { return qobject_cast<QMessageBox*>(modal) != nullptr; });
}

// For the Japanese texts, which the sources and the messages hold as UTF-8 bytes.
QString Utf8(const char* text) { return QString::fromUtf8(text); }

}  // namespace

// QTest calls each private slot as a test, with init() before and cleanup() after it, once for
// every row of the matching _data slot. Helpers therefore stay outside that section, or they would
// run as tests. Each test gets a new folder, workspace and dialog; the timbre tables are kept for
// the whole run. The class is declared in a .cpp file, so its generated moc code is included at
// the end.
class DialogTest : public QObject {
    Q_OBJECT

private:
    // Plays a drag of one local file with two events sent straight to the dialog, in the order a
    // real drag delivers them. The handlers have finished when this returns, but an analysis they
    // start has not.
    void Drop(const QString& file) {
        // May live on the stack, since sendEvent returns after the event has been handled.
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(file)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &enter);
        // On failure this leaves Drop() alone; the calling test goes on, though it is marked as
        // failed.
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &drop);
    }

    template <typename T>
    T* control(int id) const {
        // Null when the ID belongs to another kind of widget, so an ID has to be asked for with
        // its own type.
        return qobject_cast<T*>(dialog->controlById(id));
    }
    QLineEdit* edit(int id) const { return control<QLineEdit>(id); }
    QRadioButton* radio(int id) const { return control<QRadioButton>(id); }
    QPushButton* button(int id) const { return control<QPushButton>(id); }

    // Two sounding frames one frequency step apart and a silent one; the preview counts them as a
    // single note. Also puts the path into its field, ready to convert.
    void writeTrack() {
        voxtrope::test::WriteBytes(folder->file("track.bin"),
                                   voxtrope::test::Records({{0x0C5A, 220, 900}, {0x0C5A, 221, 900}, {0, 0, 0}}));
        edit(IDC_EDIT_PATH)->setText(QString::fromStdString(folder->file("track.bin")));
    }
    QString outputText() const { return QString::fromStdString(voxtrope::test::ReadText(folder->file("track.txt"))); }
    bool outputExists() const { return QFileInfo::exists(QString::fromStdString(folder->file("track.txt"))); }

    std::unique_ptr<voxtrope::test::TempFolder> folder;
    std::unique_ptr<voxtrope::Workspace> workspace;
    // Handed to every dialog; init() clears it so that a unit remembered in one test does not
    // reach the next.
    voxtrope::RememberedSettings remembered;
    voxtrope::analyser::TimbreTableCache tables;  // built once, for the first recording dropped
    // Declared last and so destroyed first, before the objects its constructor was given.
    std::unique_ptr<CConvertDlg> dialog;

private slots:
    // The previous dialog is already gone here, since cleanup() destroyed it, so the workspace can
    // be replaced.
    void init() {
        folder = std::make_unique<voxtrope::test::TempFolder>();
        workspace = voxtrope::test::NewWorkspace();
        remembered = {};
        dialog = std::make_unique<CConvertDlg>(remembered, *workspace, tables);
        dialog->show();
        dialog->activateWindow();
        // Focus and key tests need an active window, and activation arrives through the event
        // loop.
        QVERIFY(QTest::qWaitForWindowActive(dialog.get()));
    }

    // Runs after failed tests too. With the dialog gone, a window that is still visible was opened
    // by the test and never closed.
    void cleanup() {
        dialog.reset();
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY2(!window->isVisible(), qPrintable("left open: " + window->windowTitle()));
        }
    }

    // One row for each control. `checked` has no meaning for the line edits, and the test does not
    // compare it there. A greyed-out choice can still be the chosen one, as with the 5 channels.
    void initialState_data() {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("checked");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("path") << IDC_EDIT_PATH << "" << false << true;
        QTest::newRow("browse") << IDC_BUTTON_BROWSE << Utf8("参照") << false << true;
        QTest::newRow("convert") << IDC_BUTTON_CONVERT << Utf8("変換") << false << true;
        QTest::newRow("exit") << IDC_BUTTON_EXIT << Utf8("終了") << false << true;
        QTest::newRow("tempo") << IDC_EDIT_TEMPO << "120" << false << true;
        QTest::newRow("detune off") << IDC_RADIO_DETUNE_OFF << Utf8("無し") << true << true;
        QTest::newRow("detune on") << IDC_RADIO_DETUNE_ON << Utf8("有り") << false << true;
        QTest::newRow("PSG") << IDC_RADIO_PSG << "PSG" << false << false;
        QTest::newRow("SCC") << IDC_RADIO_SCC << "SCC" << false << false;
        QTest::newRow("FM") << IDC_RADIO_FM << "FM" << true << true;
        QTest::newRow("3 channels") << IDC_RADIO_CHANNELS3 << Utf8("３") << false << false;
        QTest::newRow("4 channels") << IDC_RADIO_CHANNELS4 << Utf8("４") << false << false;
        QTest::newRow("5 channels") << IDC_RADIO_CHANNELS5 << Utf8("５") << true << false;
        QTest::newRow("1/15 s") << IDC_RADIO_UNIT15 << Utf8("1/15秒") << false << false;
        QTest::newRow("1/20 s") << IDC_RADIO_UNIT20 << Utf8("1/20秒") << false << false;
        QTest::newRow("1/30 s") << IDC_RADIO_UNIT30 << Utf8("1/30秒") << false << false;
        QTest::newRow("1/60 s") << IDC_RADIO_UNIT60 << Utf8("1/60秒") << true << true;
        QTest::newRow("volume") << IDC_EDIT_VOLUME << "100" << false << true;
        QTest::newRow("correction") << IDC_EDIT_CORRECTION << "0" << false << true;
        QTest::newRow("sort on") << IDC_RADIO_SORT_ON << Utf8("する") << true << false;
        QTest::newRow("sort off") << IDC_RADIO_SORT_OFF << Utf8("しない") << false << false;
        QTest::newRow("preview, until a conversion") << IDC_BUTTON_PREVIEW << Utf8("プレビュー") << false << false;
    }

    void initialState() {
        QFETCH(int, id);
        QFETCH(QString, text);
        QFETCH(bool, checked);
        QFETCH(bool, enabled);
        QWidget* widget = dialog->controlById(id);
        QVERIFY(widget != nullptr);
        // Line edits and buttons share no text() in a common base class, so each kind is read
        // through its own type.
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            QCOMPARE(line->text(), text);
        } else {
            auto* buttonWidget = qobject_cast<QAbstractButton*>(widget);
            QVERIFY(buttonWidget != nullptr);
            // Compared exactly, so the full-width digits of the channel buttons matter.
            QCOMPARE(buttonWidget->text(), text);
            QCOMPARE(buttonWidget->isChecked(), checked);
        }
        QCOMPARE(widget->isEnabled(), enabled);
    }

    void windowIsAFixedDialogWithItsCaptionAndIcon() {
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Voxtrope"));
        // Equal minimum and maximum sizes are what keep the user from resizing the window.
        QCOMPARE(dialog->minimumSize(), dialog->maximumSize());
        const Qt::WindowFlags flags = dialog->windowFlags();
        QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
        QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
        QVERIFY(flags & Qt::WindowCloseButtonHint);
        for (int size : {16, 32, 48}) QVERIFY(dialog->windowIcon().availableSizes().contains(QSize(size, size)));
        // QDialog clicks its default button when Enter is pressed in a field; with no default
        // button, Enter there cannot start a conversion.
        for (QPushButton* pushButton : dialog->findChildren<QPushButton*>()) QVERIFY(!pushButton->isDefault());
    }

    void textsFitTheirControls() {
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            // These three kinds have a caption to clip; a line edit scrolls its text instead.
            const bool hasText = qobject_cast<QLabel*>(widget) || qobject_cast<QAbstractButton*>(widget) ||
                                 qobject_cast<QGroupBox*>(widget);
            // Geometry is relative to the parent, so the comparison with the dialog's own area
            // holds for direct children alone.
            if (!hasText || widget->parentWidget() != dialog.get()) continue;
            // The hint depends on the font in use, so a wider font or a longer caption fails here.
            QVERIFY2(widget->width() >= widget->minimumSizeHint().width(), qPrintable(widget->objectName()));
            QVERIFY2(widget->height() >= widget->minimumSizeHint().height(), qPrintable(widget->objectName()));
            QVERIFY2(dialog->rect().contains(widget->geometry()), qPrintable(widget->objectName()));
        }
    }

    void previewButtonSitsBesideTheTemplateControlsWithoutMovingThem() {
        const QRect preview = dialog->controlById(IDC_BUTTON_PREVIEW)->geometry();
        for (QWidget* widget : dialog->findChildren<QWidget*>()) {
            // Passes over the button itself, and over nested widgets, whose coordinates start from
            // another parent.
            if (widget->parentWidget() != dialog.get() || widget == dialog->controlById(IDC_BUTTON_PREVIEW)) continue;
            QVERIFY2(!widget->geometry().intersects(preview), qPrintable(widget->objectName()));
        }
        // Right above the convert button, with the template's left edge.
        const QRect convert = dialog->controlById(IDC_BUTTON_CONVERT)->geometry();
        QCOMPARE(preview.left(), convert.left());
        // QRect::bottom() is the last row inside the rectangle, so the strict comparison leaves no
        // shared row.
        QVERIFY(preview.bottom() < convert.top());
    }

    void previewOpensTheLastConvertedFile() {
        writeTrack();
        BoxSeen seen;
        // Armed before the click, because the message box runs its own event loop and the click
        // does not return until the box is closed.
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        QCOMPARE(seen.text, Utf8(voxtrope::messages::kFinished));
        QVERIFY(button(IDC_BUTTON_PREVIEW)->isEnabled());
        // A path typed afterwards does not change what the preview shows.
        edit(IDC_EDIT_PATH)->setText(QStringLiteral("other.bin"));
        QTest::mouseClick(button(IDC_BUTTON_PREVIEW), Qt::LeftButton);
        auto* preview = qobject_cast<PreviewWindow*>(dialog->PreviewWindow());
        QVERIFY(preview != nullptr);
        QVERIFY(preview->isVisible());
        QCOMPARE(preview->windowTitle(), Utf8("プレビュー: track.txt"));
        QCOMPARE(preview->document().framePath, folder->file("track.bin"));
        // Three frames but one note: the frames at 220 and 221 are joined, and the silent one adds
        // none.
        QCOMPARE(preview->rollView()->roll().frames.size(), size_t{3});
        QCOMPARE(preview->rollView()->roll().notes.size(), size_t{1});
        QVERIFY(!preview->isModal());
        // Its controls answer while the dialog stays modal.
        QTest::keyClick(preview->rollView(), Qt::Key_Plus);
        // One press of Plus takes the scale from 100 pixels a second to 100 times the step.
        QCOMPARE(preview->rollView()->pixelsPerSecond(), 100 * PianoRollView::kZoomStep);
        preview->close();
        // The window goes away through the event loop after close(), so the test waits for the
        // pointer to clear.
        QTRY_VERIFY(dialog->PreviewWindow() == nullptr);
    }

    void previewOfATextRemovedSinceSaysSo() {
        writeTrack();
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        // The conversion has enabled the button already; removing the text now makes the preview
        // meet a missing file.
        QVERIFY(QFile::remove(QString::fromStdString(folder->file("track.txt"))));
        // A second record, so that the text of the first box cannot stand in for this one.
        BoxSeen missing;
        AnswerNextBox(dialog.get(), missing);
        QTest::mouseClick(button(IDC_BUTTON_PREVIEW), Qt::LeftButton);
        QCOMPARE(missing.text, Utf8(voxtrope::messages::kFileNotFound));
        QVERIFY(dialog->PreviewWindow() == nullptr);
    }

    void focusStartsInThePathAndTabVisitsTheSevenStops() {
        QCOMPARE(QApplication::focusWidget(), dialog->controlById(IDC_EDIT_PATH));
        // Seven presses go through the other six stops and come back to the path. The radio
        // buttons are not among the stops.
        for (int id : {IDC_BUTTON_BROWSE, IDC_BUTTON_CONVERT, IDC_BUTTON_EXIT, IDC_EDIT_TEMPO, IDC_EDIT_VOLUME,
                       IDC_EDIT_CORRECTION, IDC_EDIT_PATH}) {
            // Sent to whichever widget has the focus, so a stop in the wrong place fails at the
            // comparison below.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), dialog->controlById(id));
        }
    }

    void radiosAreExclusiveWithinTheirGroupOnly() {
        QTest::mouseClick(radio(IDC_RADIO_DETUNE_ON), Qt::LeftButton);
        QVERIFY(radio(IDC_RADIO_DETUNE_ON)->isChecked());
        QVERIFY(!radio(IDC_RADIO_DETUNE_OFF)->isChecked());
        // Radio buttons under one parent exclude each other unless they are grouped; a missing
        // group would have cleared these two.
        QVERIFY(radio(IDC_RADIO_FM)->isChecked());
        QVERIFY(radio(IDC_RADIO_UNIT60)->isChecked());
        QTest::mouseClick(radio(IDC_RADIO_PSG), Qt::LeftButton);  // greyed out: nothing happens
        QVERIFY(radio(IDC_RADIO_FM)->isChecked());
    }

    void enterOutsideAPushButtonAcceptsWithoutConverting_data() {
        QTest::addColumn<int>("id");
        QTest::newRow("tempo") << IDC_EDIT_TEMPO;
        QTest::newRow("path") << IDC_EDIT_PATH;
        QTest::newRow("detune radio") << IDC_RADIO_DETUNE_OFF;
    }

    void enterOutsideAPushButtonAcceptsWithoutConverting() {
        QFETCH(int, id);
        // With a valid path a conversion would succeed, so the absence of a text at the end means
        // something.
        writeTrack();
        QWidget* target = dialog->controlById(id);
        target->setFocus();
        QTest::keyClick(target, Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        // Enter closes the dialog as accepted, the same result as the exit button and unlike
        // Escape.
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
        QVERIFY(!outputExists());
    }

    void enterOnAPushButtonPressesIt() {
        writeTrack();
        // With the focus on a push button, Enter presses that button instead of closing the
        // dialog.
        button(IDC_BUTTON_CONVERT)->setFocus();
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::keyClick(button(IDC_BUTTON_CONVERT), Qt::Key_Return);
        QVERIFY(seen.shown);
        QVERIFY(dialog->isVisible());
        QVERIFY(outputExists());
    }

    void escapeCancels() {
        // Sent to a line edit, which passes Escape on to the dialog.
        QTest::keyClick(edit(IDC_EDIT_TEMPO), Qt::Key_Escape);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
    }

    void exitButtonAccepts() {
        QTest::mouseClick(button(IDC_BUTTON_EXIT), Qt::LeftButton);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Accepted));
    }

    void successfulConversionShowsAPlainBoxAndKeepsTheFields() {
        writeTrack();
        // Differs from the initial 120, so the check at the end can tell a kept field from a reset
        // one.
        edit(IDC_EDIT_TEMPO)->setText("150");
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, Utf8(voxtrope::messages::kFinished));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QVERIFY(seen.okOnly);
        QCOMPARE(seen.title, QStringLiteral("voxtrope_dialog_tests"));  // the executable's base name
        // Tempo 150 makes 120 ticks a second, exactly 2 for each frame. Both notes then have the
        // default length %2 and need no number, and R%6 fills the five-frame line up to 10 ticks.
        QCOMPARE(outputText(), QStringLiteral("9 @15Q0L%2\r\n\r\n9 y0,42y2,5y3,3V15O4AAR%6\r\n  ;TOTAL R%10\r\n"));
        QVERIFY(dialog->isVisible());
        QCOMPARE(edit(IDC_EDIT_TEMPO)->text(), QStringLiteral("150"));
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), QString::fromStdString(folder->file("track.bin")));
    }

    // A failure met during the run comes in a box without an icon, while a rejected setting comes
    // with a warning icon.
    void runMessageShowsInAPlainBox() {
        edit(IDC_EDIT_PATH)->setText(QString::fromStdString(folder->file("missing.bin")));
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        QCOMPARE(seen.text, Utf8(voxtrope::messages::kFileNotFound));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
    }

    void rejectedSettingShowsAWarningAndWritesNothing_data() {
        QTest::addColumn<QString>("tempo");
        QTest::addColumn<QString>("volume");
        QTest::addColumn<QString>("correction");
        QTest::addColumn<QString>("message");
        QTest::newRow("tempo") << "74" << "100" << "0" << Utf8(voxtrope::messages::kTempoRange);
        QTest::newRow("measured tempo") << "120/125001" << "100" << "0" << Utf8(voxtrope::messages::kMeasuredTempo);
        // An empty field is answered with the range message of the volume.
        QTest::newRow("volume") << "120" << "" << "0" << Utf8(voxtrope::messages::kVolumeRange);
        QTest::newRow("correction") << "120" << "100" << "192" << Utf8(voxtrope::messages::kCorrectionRange);
    }

    void rejectedSettingShowsAWarningAndWritesNothing() {
        QFETCH(QString, tempo);
        QFETCH(QString, volume);
        QFETCH(QString, correction);
        QFETCH(QString, message);
        // The track is valid, so the setting under test is the one thing that stops the
        // conversion.
        writeTrack();
        edit(IDC_EDIT_TEMPO)->setText(tempo);
        edit(IDC_EDIT_VOLUME)->setText(volume);
        edit(IDC_EDIT_CORRECTION)->setText(correction);
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        QVERIFY(seen.shown);
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.icon, QMessageBox::Warning);
        QVERIFY(seen.okOnly);
        QVERIFY(!outputExists());
        // The rejected text stays in its field for the user to correct.
        QCOMPARE(edit(IDC_EDIT_TEMPO)->text(), tempo);
    }

    void notABinFileIsAWarning() {
        // This file does not exist either; the message shows that the name is checked before the
        // file is looked for.
        edit(IDC_EDIT_PATH)->setText(QString::fromStdString(folder->file("track.txt")));
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        QCOMPARE(seen.text, Utf8(voxtrope::messages::kNotBinFile));
        QCOMPARE(seen.icon, QMessageBox::Warning);
    }

    void detuneRadioChangesTheNextConversion() {
        writeTrack();
        BoxSeen seen;
        // Armed before the radio click, which opens no box; the timer waits on until the
        // conversion does.
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(radio(IDC_RADIO_DETUNE_ON), Qt::LeftButton);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        // In the text this is @\20; the backslash is doubled for the string literal.
        QVERIFY(outputText().contains(QStringLiteral("@\\20")));

        // Each call answers one box, so the second conversion needs its own.
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(radio(IDC_RADIO_DETUNE_OFF), Qt::LeftButton);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        // Searched without the number, so that no detune of any amount goes unnoticed.
        QVERIFY(!outputText().contains(QStringLiteral("@\\")));
    }

    void browseConfirmedReplacesThePath_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("with extension") << "song.bin" << "song.bin";
        // A name typed without an extension gains .BIN in capitals, even though song.bin is there.
        QTest::newRow("without extension") << "song" << "song.BIN";
        // The chooser accepts a name that is not there yet; the missing file is reported at
        // conversion.
        QTest::newRow("not existing") << "new.bin" << "new.bin";
    }

    void browseConfirmedReplacesThePath() {
        QFETCH(QString, typed);
        QFETCH(QString, chosen);
        const QString where = QString::fromStdString(folder->path().string());
        voxtrope::test::WriteBytes(folder->file("song.bin"), {});
        edit(IDC_EDIT_PATH)->setText("old text");
        QString filter;
        // The lambda may refer to locals, because the browse click returns after the chooser has
        // closed.
        WhenModalShows(dialog.get(), [&](QWidget* modal) {
            auto* chooser = qobject_cast<QFileDialog*>(modal);
            if (chooser == nullptr) return;
            // The object name belongs to Qt's own file dialog; a native chooser has no such child,
            // and `filter` would stay empty.
            if (auto* types = chooser->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"))) {
                filter = types->currentText();
            }
            chooser->setDirectory(where);
            chooser->selectFile(typed);
            // QFileDialog makes accept() protected while QDialog has it public; through the base
            // pointer the virtual call still reaches the chooser's own version.
            static_cast<QDialog*>(chooser)->accept();  // as the chooser's open button does
        });
        QTest::mouseClick(button(IDC_BUTTON_BROWSE), Qt::LeftButton);
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), where + "/" + chosen);
        QCOMPARE(filter, Utf8("BIN File  （ *.bin ）"));
    }

    void browseCancelledChangesNothing() {
        edit(IDC_EDIT_PATH)->setText("kept");
        WhenModalShows(dialog.get(), [](QWidget* modal) {
            if (auto* chooser = qobject_cast<QFileDialog*>(modal)) chooser->reject();
        });
        QTest::mouseClick(button(IDC_BUTTON_BROWSE), Qt::LeftButton);
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), QStringLiteral("kept"));
    }

    void droppedFileFillsThePath() {
        const QString file = QString::fromStdString(folder->file("dropped.bin"));
        // An empty file is enough, since dropping it just fills in the path.
        voxtrope::test::WriteBytes(file.toStdString(), {});
        Drop(file);
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), file);
    }

    // Each row breaks one condition: no file at all, not a local file, more than one file, not a
    // regular file.
    void otherDropsChangeNothing_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::addColumn<QString>("text");
        QTest::newRow("text") << QList<QUrl>{} << "some text";
        QTest::newRow("web address") << QList<QUrl>{QUrl("https://example.org/a.bin")} << "";
        QTest::newRow("two files") << QList<QUrl>{QUrl::fromLocalFile("/tmp/a.bin"), QUrl::fromLocalFile("/tmp/b.bin")}
                                   << "";
        QTest::newRow("folder") << QList<QUrl>{QUrl::fromLocalFile("/tmp")} << "";
    }

    void otherDropsChangeNothing() {
        QFETCH(QList<QUrl>, urls);
        QFETCH(QString, text);
        edit(IDC_EDIT_PATH)->setText("kept");
        QMimeData data;
        // Set only when the row has URLs, so that the text row carries text alone.
        if (!urls.isEmpty()) data.setUrls(urls);
        if (!text.isEmpty()) data.setText(text);
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        // Starts out refused, so that acceptance afterwards can come from nowhere but the dialog.
        enter.ignore();
        QApplication::sendEvent(dialog.get(), &enter);
        QVERIFY(!enter.isAccepted());
        // Sent although the enter was refused, to show that the drop handler makes its own check.
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(dialog.get(), &drop);
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), QStringLiteral("kept"));
    }

    // A recording dropped onto the window is analysed on a worker thread behind a progress window;
    // its frame file then fills the path, and converts.
    void droppedRecordingIsAnalysedAndFillsThePath() {
        const std::string wav = folder->file("voice.wav");
        // Half a second of a 220 Hz tone, mono; its length sets the size of the frame file checked
        // below.
        QVERIFY(voxtrope::test::WriteAudio(wav, voxtrope::test::Tone(220, 0.5, 1, 44100), 1, 44100,
                                           SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        edit(IDC_EDIT_PATH)->setText("kept");
        Drop(QString::fromStdString(wav));
        // Drop() has returned while the worker is still busy, so the window was not blocked.
        QVERIFY(dialog->RecordingAnalysis()->isRunning());
        QVERIFY(dialog->RecordingAnalysis()->progressWindow() != nullptr);
        // Waiting this way keeps the event loop turning, which the worker's result needs to reach
        // the dialog.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->RecordingAnalysis()->isRunning(), 300000);
        const QString frameFile = QString::fromStdString(folder->file("voice.bin"));
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), frameFile);
        // 0.5 s at 60 frames a second is 30 frames of 16 bytes, 480 bytes.
        QCOMPARE(QFileInfo(frameFile).size(), 30 * 16);
        QVERIFY(dialog->RecordingAnalysis()->progressWindow() == nullptr);

        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        QTest::mouseClick(button(IDC_BUTTON_CONVERT), Qt::LeftButton);
        QCOMPARE(seen.text, Utf8(voxtrope::messages::kFinished));
        // Named after the analysed frame file: voice.wav gives voice.bin, and that gives
        // voice.txt.
        QVERIFY(QFileInfo::exists(QString::fromStdString(folder->file("voice.txt"))));
    }

    void cancelledAnalysisWritesNothing() {
        const std::string wav = folder->file("long.wav");
        // Four minutes of sound keep the worker busy long enough for the click to arrive before it
        // has finished.
        QVERIFY(voxtrope::test::WriteAudio(wav, voxtrope::test::Tone(110, 240, 1, 8000), 1, 8000,
                                           SF_FORMAT_WAV | SF_FORMAT_PCM_16));
        edit(IDC_EDIT_PATH)->setText("kept");
        // Set up before the drop, so that no signal can be missed.
        QSignalSpy cancelled(dialog->RecordingAnalysis(), &RecordingAnalysis::cancelled);
        Drop(QString::fromStdString(wav));
        QProgressDialog* progress = dialog->RecordingAnalysis()->progressWindow();
        QVERIFY(progress != nullptr);
        // The window stays responsive while the worker runs: the progress window takes the click.
        QTRY_VERIFY_WITH_TIMEOUT(progress->value() > 0, 300000);
        auto* cancelButton = progress->findChild<QPushButton*>();
        QVERIFY(cancelButton != nullptr);
        QCOMPARE(cancelButton->text(), QString::fromUtf8("キャンセル"));
        QTest::mouseClick(cancelButton, Qt::LeftButton);
        // The click asks the worker to stop; it ends a little later, so the test waits for that.
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->RecordingAnalysis()->isRunning(), 300000);
        QCOMPARE(cancelled.count(), 1);
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), QStringLiteral("kept"));
        // No frame file may appear, not even a partial one.
        QVERIFY(!QFileInfo::exists(QString::fromStdString(folder->file("long.bin"))));
    }

    void droppedFileThatIsNotARecordingSaysSo() {
        const std::string path = folder->file("notes.wav");
        // The .wav name gets the file as far as the analysis; its content is what fails there.
        voxtrope::test::WriteText(path, "not a recording");
        edit(IDC_EDIT_PATH)->setText("kept");
        BoxSeen seen;
        AnswerNextBox(dialog.get(), seen);
        Drop(QString::fromStdString(path));
        // The box comes once the worker has reported back, after Drop() has returned, so the test
        // polls for it.
        QTRY_VERIFY_WITH_TIMEOUT(seen.shown, 60000);
        QCOMPARE(seen.text, QStringLiteral("音声ファイルとして読めません"));
        QCOMPARE(seen.icon, QMessageBox::NoIcon);
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), QStringLiteral("kept"));
    }

    void fileNamedOnTheCommandLine_data() {
        QTest::addColumn<QStringList>("words");
        QTest::addColumn<QString>("file");
        QTest::newRow("none") << QStringList{"voxtrope"} << QString();
        QTest::newRow("a recording") << QStringList{"voxtrope", "/music/take 1.wav"} << "/music/take 1.wav";
        // After the double dash a name that begins with a dash counts as a file, not as an option.
        QTest::newRow("after --") << QStringList{"voxtrope", "--", "-odd.bin"} << "-odd.bin";
    }

    void fileNamedOnTheCommandLine() {
        QFETCH(QStringList, words);
        QFETCH(QString, file);
        // Static, and it works on the words alone: the files named in the rows need not exist.
        QCOMPARE(CConvertApp::FileArgument(words), file);
    }

    // The rest of opening a file is the drop's (the drop tests above).
    void openedFrameFileFillsThePath() {
        // The extension counts in capitals too, and the path is taken over as it was written.
        dialog->OpenFile(QStringLiteral("/music/take.BIN"));
        QCOMPARE(edit(IDC_EDIT_PATH)->text(), QStringLiteral("/music/take.BIN"));
        // A frame file goes straight into the path; starting an analysis is for recordings.
        QVERIFY(!dialog->RecordingAnalysis()->isRunning());
    }

    void applicationRunsTheDialogUntilItClosesAndReturnsFalse() {
        QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Voxtrope"));
        QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral("1.0.0.1"));
        // Valid because main() makes the application object a CConvertApp.
        auto* app = static_cast<CConvertApp*>(QCoreApplication::instance());
        QString caption;
        // The fixture's dialog is excepted, so the handler gets the one that InitInstance() opens.
        WhenModalShows(dialog.get(), [&caption](QWidget* modal) {
            caption = modal->windowTitle();
            // InitInstance() returns when its dialog closes, so without this key the test would
            // hang here.
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(app->InitInstance(), false);
        QCOMPARE(caption, QStringLiteral("Voxtrope"));
    }
};

int main(int argc, char** argv) {
    // Has to exist before any widget is made, and so before the tests run.
    CConvertApp app(argc, argv);
    DialogTest test;
    // Returns the number of failed tests, so the process ends with 0 when all have passed.
    return QTest::qExec(&test, argc, argv);
}

#include "dialog_test.moc"
