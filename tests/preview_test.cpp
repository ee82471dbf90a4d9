// The preview window: opening with the roll drawn where the notes are, zoom by keys and wheel,
// the cursor placed from a playback time, the values under the mouse, play disabled without an
// audio device, and the rendering's progress and cancel; and voxtrope-render's PNG picture.
// Runs headless on the offscreen platform, or on a real display.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QMediaDevices>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QThread>
#include <QtTest>
#include <cmath>
#include <memory>

#include "audio_playback.h"
#include "error_texts.h"
#include "render_job.h"
#include "preview_render.h"
#include "preview_window.h"
#include "mml_reader.h"
#include "roll_view.h"
#include "test_support.h"

namespace {

// One second of A4 at V15 and one of rest at tempo 120; the frames sing A+4 (466 Hz, 100 cents
// above the written note) for the first second and nothing after.
constexpr char kText[] = "9 @15Q0L%2\r\n\r\n9 y0,33y2,20y3,0V15O4A%96R%96\r\n  ;TOTAL R%192\r\n";

// `minutes` of notes, a bar each, climbing and falling an octave.
// What the window would show for the error.
std::string Text(const voxtrope::playback::PlaybackError& error) { return voxtrope::texts::ErrorText(error); }

std::string LongText(int minutes) {
    std::string body = "9 y0,33y2,20y3,0V12";
    const int bars = minutes * 30;  // a bar lasts 2 s at 120
    for (int b = 0; b < bars; ++b) body += "O4" + std::string(1, "CDEFGAB"[b % 7]) + "%192";
    return "9 @15Q0L%2\r\n\r\n" + body + "\r\n  ;TOTAL R%" + std::to_string(bars * 192) + "\r\n";
}

QColor Pixel(const QImage& image, double x, double y) {
    return image.pixelColor(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)));
}

const QColor kNoteColour(0x4a, 0x7f, 0xd4);

}  // namespace

class PreviewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<voxtrope::test::TempFolder> folder;

    // A preview window of `text` (with the frames above when `withFrames`), on no audio device.
    PreviewWindow* open(const std::string& text = kText, bool withFrames = true, bool show = true) {
        voxtrope::test::WriteText(folder->file("song.txt"), text);
        std::vector<voxtrope::test::FrameSpec> frames(60, voxtrope::test::FrameSpec{0x0141, 233, 1000});
        frames.resize(120, voxtrope::test::FrameSpec{0, 0, 0});
        voxtrope::test::WriteBytes(folder->file("song.bin"), voxtrope::test::Records(frames));
        voxtrope::playback::ScoreDocument document;
        const std::string message = Text(voxtrope::playback::LoadScoreDocument(
            folder->file("song.txt"), withFrames ? folder->file("song.bin") : "", 120, document));
        if (!message.empty()) qWarning("%s", message.c_str());
        auto* window = new PreviewWindow(std::move(document), QAudioDevice());
        if (show) {
            window->show();
            if (!QTest::qWaitForWindowExposed(window)) qWarning("the preview window was not exposed");
        }
        return window;
    }

    static QImage grab(PianoRollView* view) { return view->viewport()->grab().toImage(); }

private slots:
    void init() { folder = std::make_unique<voxtrope::test::TempFolder>(); }

    void cleanup() {
        for (QWidget* window : QApplication::topLevelWidgets()) window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        folder.reset();
    }

    void opensWithTheNotesDrawnOverTheSungPitch() {
        PreviewWindow* window = open();
        QCOMPARE(window->windowTitle(), QStringLiteral("プレビュー: song.txt"));
        PianoRollView* view = window->rollView();
        QCOMPARE(view->roll().notes.size(), size_t{1});
        QCOMPARE(view->roll().frames.size(), size_t{120});
        const QImage image = grab(view);
        // The note's bar at A4 from 0 to 1 s; the frames' line at A+4; a rest after 1 s.
        QCOMPARE(Pixel(image, view->xAtTime(0.5), view->yAtPitch(57)), kNoteColour);
        QVERIFY(Pixel(image, view->xAtTime(1.5), view->yAtPitch(57)) != kNoteColour);
        // The rest is shaded: its rows darker than the same rows under the note.
        for (int pitch : {56, 59}) {
            QVERIFY(Pixel(image, view->xAtTime(1.5), view->yAtPitch(pitch)).lightness() <
                    Pixel(image, view->xAtTime(0.5), view->yAtPitch(pitch)).lightness());
        }
        // The line is drawn smoothly: in one of the pixels it crosses, closer to its own colour
        // (#d9480f) than to the grey behind it.
        int redder = 0;
        for (int dy = -1; dy <= 1; ++dy) {
            const QColor line = Pixel(image, view->xAtTime(0.5), view->yAtPitch(58 - 0.0059) + dy);
            redder = std::max(redder, line.red() - line.blue());
        }
        QVERIFY2(redder > 0x60, qPrintable(QString::number(redder)));
        // Resizable.
        QVERIFY(window->minimumSize() != window->maximumSize());
    }

    void playIsDisabledWithAReasonWithoutAnAudioDevice() {
        PreviewWindow* window = open();
        QTRY_VERIFY_WITH_TIMEOUT(!window->rendering()->isRunning(), 60000);
        QVERIFY(window->renderProgress()->isHidden());
        QVERIFY(!window->playButton()->isEnabled());
        QCOMPARE(window->playButton()->toolTip(), QStringLiteral("音声の出力先が見つからないため再生できません"));
        // Everything else works: the keys still zoom, the roll still answers the mouse.
        const double before = window->rollView()->pixelsPerSecond();
        QTest::keyClick(window->rollView(), Qt::Key_Plus);
        QCOMPARE(window->rollView()->pixelsPerSecond(), before * PianoRollView::kZoomStep);
    }

    void zoom_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<double>("factor");
        QTest::newRow("+ key") << "+" << PianoRollView::kZoomStep;
        QTest::newRow("= key (unshifted +)") << "=" << PianoRollView::kZoomStep;
        QTest::newRow("- key") << "-" << 1 / PianoRollView::kZoomStep;
        QTest::newRow("wheel up a notch") << "wheel 120" << PianoRollView::kZoomStep;
        QTest::newRow("wheel down two notches") << "wheel -240" << 1 / (PianoRollView::kZoomStep * PianoRollView::kZoomStep);
    }

    void zoom() {
        QFETCH(QString, how);
        QFETCH(double, factor);
        PreviewWindow* window = open(LongText(1));
        PianoRollView* view = window->rollView();
        view->horizontalScrollBar()->setValue(500);
        const double before = view->pixelsPerSecond();
        const double anchorX = how.startsWith("wheel") ? 300 : PianoRollView::kKeyboardWidth + (view->viewport()->width() - PianoRollView::kKeyboardWidth) / 2;
        const double anchored = view->timeAtX(anchorX);
        if (how.startsWith("wheel")) {
            const int delta = how.mid(6).toInt();
            QWheelEvent wheel(QPointF(anchorX, 100), view->viewport()->mapToGlobal(QPointF(anchorX, 100)), QPoint(),
                              QPoint(0, delta), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(view->viewport(), &wheel);
        } else {
            QTest::keyClick(view, how.at(0).toLatin1());
        }
        QVERIFY(std::abs(view->pixelsPerSecond() - before * factor) < 1e-9);
        // The time under the anchor stays under it, within a pixel.
        QVERIFY2(std::abs(view->xAtTime(anchored) - anchorX) <= 1.0, qPrintable(QString::number(view->xAtTime(anchored))));
    }

    void zoomStaysWithinItsLimits() {
        PreviewWindow* window = open(LongText(5));
        PianoRollView* view = window->rollView();
        for (int i = 0; i < 60; ++i) view->zoomIn();
        QCOMPARE(view->pixelsPerSecond(), PianoRollView::kMaxPixelsPerSecond);
        for (int i = 0; i < 60; ++i) view->zoomOut();
        QCOMPARE(view->pixelsPerSecond(), PianoRollView::kMinPixelsPerSecond);
        // Zoomed out, five minutes fit in the view: nothing to scroll.
        QCOMPARE(view->horizontalScrollBar()->maximum(), 0);
    }

    void cursorStandsAtThePlaybackTime_data() {
        QTest::addColumn<double>("pixelsPerSecond");
        QTest::addColumn<int>("scroll");
        QTest::addColumn<double>("seconds");
        QTest::addColumn<int>("expected");  // viewport x; -1 out of view
        // Keyboard 64 px wide; x = 64 + seconds · zoom − scroll.
        QTest::newRow("start") << 100.0 << 0 << 0.0 << 64;
        QTest::newRow("3.21 s at 100 px/s") << 100.0 << 0 << 3.21 << 385;
        QTest::newRow("scrolled by 1000 px") << 100.0 << 1000 << 12.5 << 314;
        QTest::newRow("zoomed in") << 400.0 << 2000 << 6.0 << 464;
        QTest::newRow("left of the view") << 100.0 << 1000 << 2.0 << -1;
    }

    void cursorStandsAtThePlaybackTime() {
        QFETCH(double, pixelsPerSecond);
        QFETCH(int, scroll);
        QFETCH(double, seconds);
        QFETCH(int, expected);
        PreviewWindow* window = open(LongText(1));
        PianoRollView* view = window->rollView();
        view->setPixelsPerSecond(pixelsPerSecond, 0);
        view->horizontalScrollBar()->setValue(scroll);
        view->setCursorTime(seconds, false);
        QCOMPARE(view->cursorX(), expected);
        if (expected >= 0) {  // a 2-pixel line over x and x + 1
            const QImage image = grab(view);
            const QColor cursor = Pixel(image, expected, 5), after = Pixel(image, expected + 1, 5);
            QVERIFY2(cursor == after && cursor == QColor(0x10, 0x90, 0x10), qPrintable(cursor.name() + after.name()));
        }
    }

    void cursorFollowingPlaybackScrollsTheView() {
        PreviewWindow* window = open(LongText(1));
        PianoRollView* view = window->rollView();
        const double beyond = view->timeAtX(view->viewport()->width()) + 5;
        window->showPlaybackTime(beyond);
        QVERIFY(view->cursorX() > PianoRollView::kKeyboardWidth);
        QVERIFY(view->cursorX() < view->viewport()->width() / 2);
        QCOMPARE(view->cursorTime(), beyond);
    }

    void valuesUnderTheMouse_data() {
        QTest::addColumn<double>("seconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("in the note") << 0.5
                                     << QStringLiteral("0.50秒  1小節目  音符 O4A V15  声 O4A+ -1セント (466.0 Hz)  振幅 100%");
        QTest::newRow("in the rest") << 1.5 << QStringLiteral("1.50秒  1小節目  休符  声 なし  振幅 0%");
    }

    void valuesUnderTheMouse() {
        QFETCH(double, seconds);
        QFETCH(QString, expected);
        PreviewWindow* window = open();
        PianoRollView* view = window->rollView();
        QTest::mouseMove(view->viewport(), QPoint(static_cast<int>(std::lround(view->xAtTime(seconds))), 50));
        QTRY_COMPARE(window->valuesLabel()->text(), expected);
    }

    // A text of two channels: each drawn in its colour over the whole length, both named under the
    // mouse (only the first channel was once shown, cut at its length).
    void everyChannelInItsColour() {
        PreviewWindow* window =
            open("1 L%2\r\n9 @15Q0L%2\r\n\r\n1 V15O5C%48\r\n9 y0,33y2,20y3,0V12O4A%192\r\n"
                 "  ;TOTAL R%48\r\n  ;TOTAL R%192\r\n",
                 false);
        PianoRollView* view = window->rollView();
        QCOMPARE(view->roll().seconds, 2.0);
        const QImage image = grab(view);
        QCOMPARE(Pixel(image, view->xAtTime(0.25), view->yAtPitch(60)), QColor(voxtrope::playback::ChannelNoteColour(0)));
        QCOMPARE(Pixel(image, view->xAtTime(1.5), view->yAtPitch(57)), QColor(voxtrope::playback::ChannelNoteColour(1)));
        QTest::mouseMove(view->viewport(), QPoint(static_cast<int>(std::lround(view->xAtTime(0.25))), 50));
        QTRY_COMPARE(window->valuesLabel()->text(), QStringLiteral("0.25秒  1小節目  音符 1:O5C V15 9:O4A V12"));
        QTest::mouseMove(view->viewport(), QPoint(static_cast<int>(std::lround(view->xAtTime(1.5))), 50));
        QTRY_COMPARE(window->valuesLabel()->text(), QStringLiteral("1.50秒  1小節目  音符 9:O4A V12"));
    }

    void notesAloneWithoutAFrameFile() {
        PreviewWindow* window = open(kText, false);
        QVERIFY(window->document().framePath.empty());
        QVERIFY(window->rollView()->roll().frames.empty());
        QCOMPARE(Pixel(grab(window->rollView()), window->rollView()->xAtTime(0.5), window->rollView()->yAtPitch(57)),
                 kNoteColour);
    }

    void unreadableTextIsAMessage() {
        voxtrope::test::WriteText(folder->file("bad.txt"), "9 @15Q0L%2\r\n\r\n9 V15O4Q%96\r\n  ;TOTAL R%96\r\n");
        voxtrope::playback::ScoreDocument document;
        const std::string message =
            Text(voxtrope::playback::LoadScoreDocument(folder->file("bad.txt"), "", 120, document));
        QVERIFY2(QString::fromStdString(message).startsWith(QStringLiteral("MMLとして読めません: line 3")), message.c_str());
        QCOMPARE(Text(voxtrope::playback::LoadScoreDocument(folder->file("missing.txt"), "", 120, document)), std::string("ファイルが見つかりません"));
        // Over an hour at the tempo: refused before anything is rendered or drawn.
        voxtrope::test::WriteText(folder->file("long.txt"), LongText(61));
        QCOMPARE(Text(voxtrope::playback::LoadScoreDocument(folder->file("long.txt"), "", 120, document)), std::string("曲が長過ぎます (1時間まで)"));
        QCOMPARE(Text(voxtrope::playback::LoadScoreDocument(folder->file("long.txt"), "", 240, document)), std::string());
    }

    void renderingReportsItsProgress() {
        voxtrope::playback::MmlScore score;
        QCOMPARE(voxtrope::texts::ErrorText(voxtrope::playback::ReadMml(LongText(5), score)), std::string());
        PreviewRender render(nullptr);
        QSignalSpy progress(&render, &PreviewRender::progressed);
        QSignalSpy finished(&render, &PreviewRender::finished);
        render.start(score, 120, 44100);
        QVERIFY(finished.wait(120000));
        QVERIFY(progress.size() > 10);
        for (qsizetype i = 1; i < progress.size(); ++i) QVERIFY(progress[i][0].toInt() > progress[i - 1][0].toInt());
        QVERIFY(progress.last().at(0).toInt() >= 990);
        QCOMPARE(render.takePcm().size(), qsizetype{300 * 44100 * 2});
    }

    void finishedRenderingHidesTheProgress() {
        PreviewWindow* window = open(LongText(1));
        QVERIFY(window->renderProgress()->isVisibleTo(window));
        QTRY_VERIFY_WITH_TIMEOUT(!window->rendering()->isRunning(), 120000);
        QVERIFY(window->renderProgress()->isHidden());
        QVERIFY(window->cancelButton()->isHidden());
    }

    void cancelledRenderingStopsAndHidesTheProgress() {
        PreviewWindow* window = open(LongText(5), true, false);
        QSignalSpy cancelled(window->rendering(), &PreviewRender::cancelled);
        QVERIFY(window->rendering()->isRunning());
        window->cancelButton()->click();
        QVERIFY(cancelled.wait(60000));
        QVERIFY(!window->rendering()->isRunning());
        QVERIFY(window->renderProgress()->isHidden());
        QVERIFY(!window->playButton()->isEnabled());
        window->close();
    }

    void closingDuringRenderingWaitsForTheWorker() {
        PreviewWindow* window = open(LongText(5));
        QVERIFY(window->rendering()->isRunning());
        window->close();  // deletes the window, which stops and joins the worker
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    void playbackSamplesAndHeardTimeWithoutADevice() {
        AudioPlayback playback{QAudioDevice(), {}, nullptr};
        playback.setSamples(std::vector<float>(44100 * 3, 0.25f), 44100);
        QCOMPARE(playback.seconds(), 3.0);
        QVERIFY(!playback.play(1.0));
        QVERIFY(!playback.isPlaying());
    }

    // On the default audio output, only where CTest has set up a null one (a private PulseAudio
    // server) and says so through VOXTROPE_EXPECT_AUDIO: a test run never sounds on speakers.
    void playsWithTheCursorFollowing() {
        if (!qEnvironmentVariableIsSet("VOXTROPE_EXPECT_AUDIO")) QSKIP("plays only on the tests' own null output");
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) QFAIL("no audio output, though one was set up");
        voxtrope::test::WriteText(folder->file("song.txt"), kText);
        voxtrope::playback::ScoreDocument document;
        QCOMPARE(Text(voxtrope::playback::LoadScoreDocument(folder->file("song.txt"), "", 120, document)), std::string());
        auto* window = new PreviewWindow(std::move(document), output);
        window->show();
        QTRY_VERIFY_WITH_TIMEOUT(window->playButton()->isEnabled(), 60000);
        QCOMPARE(window->playButton()->toolTip(), QStringLiteral("再生 (スペース)"));
        QTest::keyClick(window->rollView(), Qt::Key_Space);
        QCOMPARE(window->playButton()->text(), QStringLiteral("停止"));
        // The cursor moves on with the sound, then the sound ends by itself.
        QTRY_VERIFY_WITH_TIMEOUT(window->rollView()->cursorTime() > 0.5, 15000);
        const int x = window->rollView()->cursorX();
        QTRY_VERIFY_WITH_TIMEOUT(window->rollView()->cursorX() > x + 20, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(window->playButton()->text(), QStringLiteral("再生"), 15000);
        QVERIFY(window->rollView()->cursorTime() > 1.5);
        // Played again from a click at 1 s, and stopped by the button.
        QTest::mouseClick(window->rollView()->viewport(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(std::lround(window->rollView()->xAtTime(1.0))), 40));
        QTest::mouseClick(window->playButton(), Qt::LeftButton);
        QCOMPARE(window->playButton()->text(), QStringLiteral("停止"));
        QVERIFY(window->rollView()->cursorTime() >= 0.99);
        QTest::mouseClick(window->playButton(), Qt::LeftButton);
        QCOMPARE(window->playButton()->text(), QStringLiteral("再生"));
        // Closed while playing: the sound stops with the window.
        QTest::mouseClick(window->playButton(), Qt::LeftButton);
        QCOMPARE(window->playButton()->text(), QStringLiteral("停止"));
        window->close();
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A window busy for a moment lets the sink's buffer run dry, which Qt also reports as idle:
    // the sound must go on to its last sample all the same.
    void playbackOutlastsABusyWindow() {
        if (!qEnvironmentVariableIsSet("VOXTROPE_EXPECT_AUDIO")) QSKIP("plays only on the tests' own null output");
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) QFAIL("no audio output, though one was set up");
        AudioPlayback playback{output, {}, nullptr};
        playback.setSamples(std::vector<float>(44100 * 3, 0.1f), 44100);
        QVERIFY(playback.play(0.0));
        // The event loop stalled far longer than the sink's buffer lasts, once the sound is going.
        QTRY_VERIFY_WITH_TIMEOUT(playback.heardSeconds() > 0.05, 30000);
        QThread::msleep(2000);
        QTRY_VERIFY_WITH_TIMEOUT(!playback.isPlaying(), 60000);
        QVERIFY2(playback.stoppedAt() > 2.5, qPrintable(QString::number(playback.stoppedAt())));
    }

    void renderWritesThePngOfTheSameRoll() {
        voxtrope::test::WriteText(folder->file("song.txt"), kText);
        std::vector<voxtrope::test::FrameSpec> frames(60, voxtrope::test::FrameSpec{0x0141, 233, 1000});
        voxtrope::test::WriteBytes(folder->file("song.bin"), voxtrope::test::Records(frames));
        const voxtrope::test::ProgramRun run =
            voxtrope::test::RunProgram(VOXTROPE_RENDER_PATH, {"--plot", "--png", "song.txt"}, folder->path());
        QCOMPARE(run.status, 0);
        QCOMPARE(QString::fromStdString(run.out), QStringLiteral("song.txt: 終了しました\n"));
        QCOMPARE(QString::fromStdString(run.err), QString());
        QImage png;
        QVERIFY(png.load(QString::fromStdString(folder->file("song.png")), "PNG"));
        // The SVG's size, and the note's bar where the SVG puts it (x 40-140, y 24-32).
        const std::string svg = voxtrope::test::ReadText(folder->file("song.svg"));
        const QString size = QStringLiteral("width=\"%1\" height=\"%2\"").arg(png.width()).arg(png.height());
        QVERIFY2(QString::fromStdString(svg).contains(size), qPrintable(size));
        QCOMPARE(png.pixelColor(90, 28), kNoteColour);
        QVERIFY(png.pixelColor(190, 28) != kNoteColour);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    PreviewTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "preview_test.moc"
