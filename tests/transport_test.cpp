// The transport both windows play through (app/roll/transport.h), on its own: a click on the roll
// while stopped and while playing, the start from 0 where the start point lies past the sound, the
// loop following the span the window names while playing, and the play button's words and state.
// Without an audio output nothing plays, so only the stopped side runs everywhere; the rest runs
// where CTest has set up a null output (VOXTROPE_EXPECT_AUDIO) and is skipped elsewhere.
#include <QApplication>
#include <QMediaDevices>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>
#include <cmath>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "audio_playback.h"
#include "roll_view.h"
#include "transport.h"

namespace {

constexpr int kRate = 44100;

const Transport::Words kWords{QStringLiteral("Play"), QStringLiteral("Stop"), QStringLiteral("Play it"),
                              QStringLiteral("Stop it")};
const QString kNoOutput = QStringLiteral("no output");

// A window with a roll of `rollSeconds`, a play button and a transport over a playback of
// `soundSeconds` (none: no sound yet) on `device`.
struct Rig {
    QWidget window;
    PianoRollView* roll;
    QPushButton* button;
    AudioPlayback* playback;
    Transport* transport;

    Rig(const QAudioDevice& device, double rollSeconds, double soundSeconds) {
        roll = new PianoRollView(&window);
        voxtrope::playback::PianoRoll shown;
        shown.seconds = rollSeconds;
        roll->setRoll(shown);
        button = new QPushButton(&window);
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(button);
        layout->addWidget(roll, 1);
        playback = new AudioPlayback(device, {kNoOutput, QStringLiteral("refused at %1 Hz")}, &window);
        if (soundSeconds > 0) {
            playback->setSamples(std::vector<float>(static_cast<size_t>(soundSeconds * kRate), 0.1f), kRate);
        }
        transport = new Transport(*playback, *roll, *button, kWords, &window);
        window.resize(800, 300);
        window.show();
        if (!QTest::qWaitForWindowExposed(&window)) qWarning("the window was not exposed");
        roll->zoomToFit();
    }
    ~Rig() { playback->stop(); }

    // A click on the roll at `seconds`, as the user makes it.
    void click(double seconds) const {
        QTest::mouseClick(roll->viewport(), Qt::LeftButton, {},
                          QPoint(static_cast<int>(std::lround(roll->xAtTime(seconds))), 40));
    }
    // The time a click at `seconds` lands on, to a pixel.
    double clickedTime(double seconds) const { return roll->timeAtX(std::lround(roll->xAtTime(seconds))); }
};

bool ExpectsAudio() { return qEnvironmentVariableIsSet("VOXTROPE_EXPECT_AUDIO"); }

}  // namespace

class TransportTest : public QObject {
    Q_OBJECT

private slots:
    // Stopped, a click moves the cursor and where the next play starts, and plays nothing.
    void clickWhileStoppedMovesTheCursorAndTheStart() {
        Rig rig(QAudioDevice(), 4.0, 3.0);
        rig.click(1.5);
        const double at = rig.clickedTime(1.5);
        QCOMPARE(rig.roll->cursorTime(), at);
        QCOMPARE(rig.transport->startAt(), at);
        QVERIFY(!rig.playback->isPlaying());
        QVERIFY(!rig.transport->isFollowing());
        QCOMPARE(rig.button->text(), kWords.play);
    }

    // Without an output, play is disabled with the output's reason, above anything the window
    // waits for or would make, and pressing it plays and makes nothing.
    void withoutAnOutputPlayIsDisabledWithItsReason_data() {
        QTest::addColumn<double>("soundSeconds");
        QTest::addColumn<bool>("makes");
        QTest::addColumn<QString>("waiting");
        QTest::newRow("a sound") << 3.0 << false << QString();
        QTest::newRow("no sound, the window makes it") << 0.0 << true << QString();
        QTest::newRow("waiting for the window") << 0.0 << true << QStringLiteral("rendering");
    }
    void withoutAnOutputPlayIsDisabledWithItsReason() {
        QFETCH(double, soundSeconds);
        QFETCH(bool, makes);
        QFETCH(QString, waiting);
        Rig rig(QAudioDevice(), 4.0, soundSeconds);
        int made = 0;
        if (makes) rig.transport->setMakeSound([&made] { ++made; });
        rig.transport->setWaiting(waiting);
        QVERIFY(!rig.button->isEnabled());
        QCOMPARE(rig.button->toolTip(), kNoOutput);
        QCOMPARE(rig.button->text(), kWords.play);
        rig.transport->playOrStop();
        QVERIFY(!rig.playback->isPlaying());
        QCOMPARE(made, 0);
    }

    // ---- on the tests' own null output only (a test run never sounds on speakers)

    // On an output, the button tells what play would do: play a sound there is, ask the window
    // for one there is not (the preview renders first), or wait with the window's reason.
    void playButtonOnAnOutput_data() {
        QTest::addColumn<double>("soundSeconds");
        QTest::addColumn<bool>("makes");
        QTest::addColumn<QString>("waiting");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QString>("tip");
        QTest::addColumn<int>("made");  // times play asked the window for the sound
        QTest::addColumn<bool>("plays");
        QTest::newRow("a sound") << 3.0 << false << QString() << true << kWords.playTip << 0 << true;
        QTest::newRow("no sound") << 0.0 << false << QString() << false << kWords.playTip << 0 << false;
        QTest::newRow("no sound, the window makes it") << 0.0 << true << QString() << true << kWords.playTip << 1 << false;
        QTest::newRow("waiting for the window") << 0.0 << true << QStringLiteral("rendering") << false
                                                << QStringLiteral("rendering") << 0 << false;
    }
    void playButtonOnAnOutput() {
        if (!ExpectsAudio()) QSKIP("plays only on the tests' own null output");
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) QFAIL("no audio output, though one was set up");
        QFETCH(double, soundSeconds);
        QFETCH(bool, makes);
        QFETCH(QString, waiting);
        QFETCH(bool, enabled);
        QFETCH(QString, tip);
        QFETCH(int, made);
        QFETCH(bool, plays);
        Rig rig(output, 4.0, soundSeconds);
        int asked = 0;
        if (makes) rig.transport->setMakeSound([&asked] { ++asked; });
        rig.transport->setWaiting(waiting);
        QCOMPARE(rig.button->isEnabled(), enabled);
        QCOMPARE(rig.button->toolTip(), tip);
        // Pressed as Space or a menu presses it, whether or not the button is enabled.
        rig.transport->playOrStop();
        QCOMPARE(asked, made);
        QCOMPARE(rig.playback->isPlaying(), plays);
        if (plays) {
            QCOMPARE(rig.button->text(), kWords.stop);
            QCOMPARE(rig.button->toolTip(), kWords.stopTip);
            QVERIFY(rig.button->isEnabled());
            QTest::mouseClick(rig.button, Qt::LeftButton);
            QVERIFY(!rig.playback->isPlaying());
            QVERIFY(!rig.transport->isFollowing());
            QCOMPARE(rig.button->text(), kWords.play);
        }
    }

    // Playing, a click goes on from there at once: still playing, the sound and then the cursor
    // there; the next play starts there too.
    void clickWhilePlayingGoesOnFromThere() {
        if (!ExpectsAudio()) QSKIP("plays only on the tests' own null output");
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) QFAIL("no audio output, though one was set up");
        Rig rig(output, 4.0, 4.0);
        QSignalSpy stopped(rig.playback, &AudioPlayback::stopped);
        QTest::mouseClick(rig.button, Qt::LeftButton);
        QVERIFY(rig.playback->isPlaying());
        QVERIFY(rig.transport->isFollowing());
        QTRY_VERIFY_WITH_TIMEOUT(rig.playback->heardSeconds() > 0.05, 10000);
        rig.click(2.5);
        const double at = rig.clickedTime(2.5);
        QVERIFY(rig.playback->isPlaying());
        QCOMPARE(stopped.count(), 0);
        QCOMPARE(rig.transport->startAt(), at);
        QCOMPARE(rig.button->text(), kWords.stop);
        QTRY_VERIFY_WITH_TIMEOUT(rig.playback->heardSeconds() >= at, 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.roll->cursorTime() >= at, 10000);
        rig.transport->playOrStop();
        QVERIFY(!rig.playback->isPlaying());
        rig.transport->playOrStop();
        QVERIFY(rig.playback->isPlaying());
        const double heard = rig.playback->heardSeconds();
        QVERIFY2(heard >= at - 1e-3 && heard < at + 0.5, qPrintable(QString::number(heard)));
    }

    // A start point at or past the end of the sound (the roll runs on beyond it) plays from 0,
    // as a DAW's play at the end of the song starts it again.
    void playFromPastTheEndStartsAtZero() {
        if (!ExpectsAudio()) QSKIP("plays only on the tests' own null output");
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) QFAIL("no audio output, though one was set up");
        Rig rig(output, 4.0, 1.0);
        rig.click(2.5);
        QCOMPARE(rig.roll->cursorTime(), rig.clickedTime(2.5));
        rig.transport->playOrStop();
        QVERIFY(rig.playback->isPlaying());
        QCOMPARE(rig.transport->startAt(), 0.0);
        QVERIFY2(rig.playback->heardSeconds() < 0.5, qPrintable(QString::number(rig.playback->heardSeconds())));
        QTRY_VERIFY_WITH_TIMEOUT(!rig.playback->isPlaying(), 20000);
        QVERIFY(!rig.transport->isFollowing());
        QCOMPARE(rig.button->text(), kWords.play);
    }

    // The loop is set before the first frame and follows the window's span while playing: the
    // sound moves into a new span at the next move of the cursor, and once the span is gone it
    // plays on to the end and stops.
    void loopFollowsTheSpanWhilePlaying() {
        if (!ExpectsAudio()) QSKIP("plays only on the tests' own null output");
        const QAudioDevice output = QMediaDevices::defaultAudioOutput();
        if (output.isNull()) QFAIL("no audio output, though one was set up");
        Rig rig(output, 4.0, 4.0);
        std::optional<std::pair<double, double>> span = std::pair{0.5, 0.8};
        rig.transport->setLoopSpan([&span] { return span; });
        QSignalSpy stopped(rig.playback, &AudioPlayback::stopped);
        rig.transport->playOrStop();
        QVERIFY(rig.playback->isPlaying());
        const auto within = [&rig](double from, double to) {
            const double heard = rig.playback->heardSeconds();
            return heard >= from - 1e-3 && heard <= to + 1e-3;
        };
        QVERIFY2(within(0.5, 0.8), qPrintable(QString::number(rig.playback->heardSeconds())));
        span = std::pair{2.0, 2.3};
        QTRY_VERIFY_WITH_TIMEOUT(within(2.0, 2.3), 10000);
        QTRY_VERIFY_WITH_TIMEOUT(rig.roll->cursorTime() >= 2.0 - 0.05 && rig.roll->cursorTime() <= 2.3 + 0.05, 10000);
        QCOMPARE(stopped.count(), 0);
        span.reset();
        QTRY_VERIFY_WITH_TIMEOUT(!rig.playback->isPlaying(), 20000);
        QCOMPARE(stopped.count(), 1);
        QVERIFY2(rig.playback->stoppedAt() > 3.5, qPrintable(QString::number(rig.playback->stoppedAt())));
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TransportTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "transport_test.moc"
