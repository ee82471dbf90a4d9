// The studio window: its menus and their keys, the settings kept between runs, a change that
// converts again, keeps the edited notes or asks before losing them, each edit of the notes and
// its undo, edits saved with the text and reopened, a reopened text's notes written again as it
// said them, an empty frame file, every export, and listening to the chip and
// the recording with an A/B switch while playing (on the tests' own null audio output). Runs
// headless on the offscreen platform, or on a real display.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMediaDevices>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTimer>
#include <QUndoStack>
#include <QTranslator>
#include <algorithm>
#include <QtTest>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "audio_playback.h"
#include "kept_render.h"
#include "note_conversion.h"
#include "note_writer.h"
#include "note_commands.h"
#include "note_roll_view.h"
#include "renderer.h"
#include "section_strip.h"
#include "settings_panel.h"
#include "speech_conversion.h"
#include "speech_file.h"
#include "studio_messages.h"
#include "studio_stages.h"
#include "studio_fixtures.h"
#include "studio_window.h"
#include "takes_panel.h"
#include "wav_writer.h"
#include <QTableWidget>
#include "test_support.h"
#include "wav_writer.h"

using voxtrope::studio::ExportFormat;
using voxtrope::studio::Listening;
using voxtrope::studio::Notes;

Q_DECLARE_METATYPE(ExportFormat)
Q_DECLARE_METATYPE(std::string)

namespace {

using voxtrope::test::Word;

// Something said: a vowel on 140 Hz rising to 180 Hz (harmonics falling 6 dB an octave), a
// consonant's noise, a second vowel on 180 Hz, and silence, 1.7 s in all.
std::vector<float> Said() {
    constexpr int rate = 44100;
    std::vector<float> samples;
    double phase = 0;
    const auto vowel = [&](double fromHz, double toHz, double seconds) {
        const int count = static_cast<int>(seconds * rate);
        for (int i = 0; i < count; ++i) {
            phase += 2 * M_PI * (fromHz + (toHz - fromHz) * i / count) / rate;
            double sum = 0;
            for (int k = 1; k <= 20; ++k) sum += std::sin(k * phase) / k;
            samples.push_back(static_cast<float>(0.25 * sum));
        }
    };
    vowel(140, 180, 0.6);
    uint32_t seed = 12345;
    for (int i = 0; i < rate * 15 / 100; ++i) {
        seed = seed * 1664525u + 1013904223u;  // white noise from a linear congruential generator
        samples.push_back(static_cast<float>(0.3 * (static_cast<double>(seed >> 8) / (1 << 23) - 1)));
    }
    vowel(180, 180, 0.6);
    samples.insert(samples.end(), rate * 35 / 100, 0.0f);
    return samples;
}

// The waveforms a speech text defines ("@Wn=...").
int WaveDefinitions(const std::string& text) {
    int count = 0;
    for (size_t at = text.find("@W"); at != std::string::npos; at = text.find("@W", at + 2)) {
        const size_t equals = text.find_first_not_of("0123456789", at + 2);
        if (equals != std::string::npos && equals > at + 2 && text[equals] == '=') ++count;
    }
    return count;
}

QByteArray FileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

voxtrope::Workspace workspace;

// The settings the next window starts with, changed as `change` says, kept as the window keeps them.
void KeepSettings(const std::function<void(voxtrope::studio::StudioSettings&)>& change) {
    QSettings store;
    voxtrope::studio::StudioSettings settings =
        voxtrope::studio::ReadSettings(store.value(QStringLiteral("studio/settings")).toByteArray().toStdString(), {});
    change(settings);
    store.setValue(QStringLiteral("studio/settings"), QByteArray::fromStdString(voxtrope::studio::WriteSettings(settings)));
}

}  // namespace

class StudioTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<voxtrope::test::TempFolder> folder;
    voxtrope::analyser::TimbreTableCache tables;

    QString file(const char* name) const { return QString::fromStdString(folder->file(name)); }

    // A window on no audio device (or on the default one), with `path` opened and converted.
    StudioWindow* open(const QString& path, bool withAudio = false) {
        auto* window = new StudioWindow(tables, workspace, withAudio ? QMediaDevices::defaultAudioOutput() : QAudioDevice());
        window->show();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->openFile(path);
        if (ready.isEmpty() && !ready.wait(60000)) return window;
        // Until its sound is rendered too.
        for (int waited = 0; window->isRendering() && waited < 30000; waited += 10) QTest::qWait(10);
        return window;
    }

    StudioWindow* openMelody() {
        voxtrope::test::WriteBytes(folder->file("melody.bin"), voxtrope::test::Records(voxtrope::test::SungFrames()));
        return open(file("melody.bin"));
    }

    StudioWindow* openSungMelody() {
        voxtrope::test::WriteBytes(folder->file("sung.wav"), voxtrope::playback::EncodeWav16(voxtrope::test::SungRecording(), 44100));
        return open(file("sung.wav"));
    }

    // The sung melody at tempo 130 with its second note moved up a tone; null if it never converted.
    StudioWindow* openEditedSungMelody() {
        StudioWindow* window = openSungMelody();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->settingsPanel()->tempoBox()->setValue(130);
        if (!ready.wait(60000)) return nullptr;
        for (int waited = 0; window->isWorking() && waited < 60000; waited += 10) QTest::qWait(10);
        if (window->isWorking()) return nullptr;
        window->notes()->select({1});
        window->rollView()->transposeBy(2);
        return window;
    }

    // Answers the question box that comes up next with the button named `button`; the flag says
    // whether one came, `words` what it asked. The poll stops with the test's window.
    std::shared_ptr<bool> answerQuestion(QObject* owner, const QString& button, QString* words = nullptr) {
        auto asked = std::make_shared<bool>(false);
        auto* poll = new QTimer(owner);
        poll->setInterval(20);
        connect(poll, &QTimer::timeout, poll, [asked, button, poll, words] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (box == nullptr) return;
            *asked = true;
            if (words != nullptr) *words = box->text();
            poll->stop();
            if (auto* answer = box->findChild<QPushButton*>(button)) {
                answer->click();
            } else {
                box->reject();
            }
        });
        poll->start();
        return asked;
    }

    // The next name asked for by Save As, Save as Project, Export or Find It answered with `path`;
    // true once it was asked.
    static std::shared_ptr<bool> answerPath(StudioWindow* window, const QString& path) {
        auto asked = std::make_shared<bool>(false);
        window->setPathQuestion([asked, path](StudioWindow::PathFor, const QString&, const QString&, const QString&) {
            *asked = true;
            return path;
        });
        return asked;
    }

    // Speech mode with the given bank and SCC channels, kept as the settings the next window starts with.
    static void chooseSpeech(int bank, int channels = 1) {
        KeepSettings([&](voxtrope::studio::StudioSettings& s) {
            s.mode = voxtrope::studio::ConversionMode::Speech;
            s.bank = bank;
            s.speechChannels = channels;
        });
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
        QStringList open;
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!window->isVisible()) continue;
            open << window->objectName() + QLatin1Char(' ') + window->windowTitle();
            window->close();
        }
        QApplication::processEvents();
        QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
        folder.reset();
    }

    void menusHaveTheirActionsAndKeys_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("keys");
        QTest::newRow("open") << "actionOpen" << QKeySequence(QKeySequence::Open);
        QTest::newRow("save") << "actionSave" << QKeySequence(QKeySequence::Save);
        QTest::newRow("save as") << "actionSaveAs" << QKeySequence(QKeySequence::SaveAs);
        QTest::newRow("save as project") << "actionSaveProject" << QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_S);
        QTest::newRow("quit") << "actionQuit" << QKeySequence(QKeySequence::Quit);
        QTest::newRow("undo") << "actionUndo" << QKeySequence(QKeySequence::Undo);
        QTest::newRow("redo") << "actionRedo" << QKeySequence(QKeySequence::Redo);
        QTest::newRow("zoom in") << "actionZoomIn" << QKeySequence(QKeySequence::ZoomIn);
        QTest::newRow("zoom out") << "actionZoomOut" << QKeySequence(QKeySequence::ZoomOut);
        QTest::newRow("zoom to fit") << "actionZoomFit" << QKeySequence(Qt::CTRL | Qt::Key_0);
        QTest::newRow("manual") << "actionManual" << QKeySequence(QKeySequence::HelpContents);
        QTest::newRow("play") << "actionPlay" << QKeySequence(Qt::Key_Space);
        QTest::newRow("export wav") << "actionExportWav" << QKeySequence();
        QTest::newRow("converter dialog") << "actionConverter" << QKeySequence();
        QTest::newRow("about") << "actionAbout" << QKeySequence();
    }

    void menusHaveTheirActionsAndKeys() {
        QFETCH(QString, action);
        QFETCH(QKeySequence, keys);
        StudioWindow window(tables, workspace, QAudioDevice());
        auto* found = window.findChild<QAction*>(action);
        QVERIFY2(found != nullptr, qPrintable(action));
        QCOMPARE(found->shortcut(), keys);
        // Reached from a menu of the bar.
        bool inMenu = false;
        for (QMenu* menu : window.menuBar()->findChildren<QMenu*>()) inMenu |= menu->actions().contains(found);
        QVERIFY(inMenu);
    }

    void japaneseCatalogueTranslatesTheWindow_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("fileMenu");
        QTest::addColumn<QString>("speechMode");
        QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("ファイル(&F)") << QString::fromUtf8("音声 (SCCの波形)");
        QTest::newRow("English") << "en_GB" << "&File" << "Speech (SCC waveforms)";
    }

    void japaneseCatalogueTranslatesTheWindow() {
        QFETCH(QString, locale);
        QFETCH(QString, fileMenu);
        QFETCH(QString, speechMode);
        QTranslator translator;
        QVERIFY(translator.load(QLocale(locale), QStringLiteral("voxtrope_studio"), QStringLiteral("_"), QStringLiteral(":/i18n")));
        QApplication::installTranslator(&translator);
        StudioWindow window(tables, workspace, QAudioDevice());
        QApplication::removeTranslator(&translator);
        QCOMPARE(window.menuBar()->actions().value(0)->text(), fileMenu);
        QCOMPARE(window.settingsPanel()->modeBox()->itemText(2), speechMode);
    }

    void readoutAndMessagesFollowTheLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("readout");   // the readout over the second note, in part
        QTest::addColumn<QString>("notFound");  // a file that is not there
        QTest::addColumn<QString>("question");  // before edits would be lost
        QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("1小節目  音符 O4C V") << QString::fromUtf8("ファイルが見つかりません")
                                  << QString::fromUtf8("この設定で変換し直すと音符が置き換わり、編集は失われます。");
        // Not one Japanese word in the English window (they came from the dialog's texts before).
        QTest::newRow("English") << "en_GB" << "bar 1  note O4C V" << "File not found"
                                 << "Converting again with this setting replaces the notes: your edits will be lost.";
    }

    void readoutAndMessagesFollowTheLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, readout);
        QFETCH(QString, notFound);
        QTranslator translator;
        QVERIFY(translator.load(QLocale(locale), QStringLiteral("voxtrope_studio"), QStringLiteral("_"), QStringLiteral(":/i18n")));
        QApplication::installTranslator(&translator);
        StudioWindow* window = openMelody();
        NoteRollView* roll = window->rollView();
        const QString text = roll->describeAt(roll->xAtTime(1.8));
        QVERIFY2(text.contains(readout), qPrintable(text));
        const bool japanese = std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x3000; });
        QCOMPARE(japanese, locale == QLatin1String("ja_JP"));
        QFETCH(QString, question);
        window->notes()->select({0});
        window->rollView()->transposeBy(1);
        QString asked;
        const std::shared_ptr<bool> answered = answerQuestion(window, QStringLiteral("KeepEditsButton"), &asked);
        window->settingsPanel()->modeBox()->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(*answered, 10000);
        QCOMPARE(asked, question);
        window->undoStack()->setClean();  // opening asks nothing more
        QSignalSpy failed(window, &StudioWindow::failed);
        window->openFile(file("missing.bin"));
        QVERIFY(failed.wait(10000));
        QApplication::removeTranslator(&translator);
        QCOMPARE(failed.front().front().toString(), notFound);
        close(window);
    }

    // The MML reader's detail in the window's language: the Japanese window said
    // "MMLとして読めません: line 3, column 7: unknown command ' '".
    void mmlDetailFollowsTheLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("MMLとして読めません: 3行目、7桁目: 知らないコマンド '+' です");
        QTest::newRow("English") << "en_GB" << "Not a text in the converter's MML: line 3, column 7: unknown command '+'";
    }

    void mmlDetailFollowsTheLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, shown);
        QTranslator translator;
        QVERIFY(translator.load(QLocale(locale), QStringLiteral("voxtrope_studio"), QStringLiteral("_"), QStringLiteral(":/i18n")));
        QApplication::installTranslator(&translator);
        voxtrope::playback::PlaybackError error(voxtrope::playback::PlaybackProblem::NotMml);
        error.mml.fault = voxtrope::playback::MmlFault::UnknownCommand;
        error.mml.line = 3;
        error.mml.column = 7;
        error.mml.character[0] = '+';
        error.mml.characterBytes = 1;
        const QString text = StudioMessages::text(error);
        QApplication::removeTranslator(&translator);
        QCOMPARE(text, shown);
    }

    void quitClosesTheWindow() {
        StudioWindow* window = openMelody();
        QPointer<StudioWindow> alive(window);
        window->findChild<QAction*>(QStringLiteral("actionQuit"))->trigger();
        QTRY_VERIFY(alive.isNull());  // deleted on close
    }

    void opensAFrameFileInNoteMode() {
        StudioWindow* window = openMelody();
        QCOMPARE(window->notes()->notes().size(), size_t{3});
        QCOMPARE(voxtrope::studio::NoteRow(window->notes()->notes()[1]), 48);
        QVERIFY(window->rollView()->editable());
        QVERIFY(QString::fromStdString(window->text()).startsWith(QStringLiteral("9 @")));
        QCOMPARE(window->textPath(), file("melody.txt"));
        QVERIFY(!window->chipPcm().isEmpty());
        close(window);
    }

    void settingsConvertAgainAndAreKeptBetweenRuns() {
        StudioWindow* window = openMelody();
        SettingsPanel* panel = window->settingsPanel();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        panel->chipBox()->setCurrentIndex(panel->chipBox()->findData(static_cast<int>(voxtrope::SoundSource::Psg)));
        panel->tempoBox()->setValue(150);
        panel->volumeBox()->setValue(80);
        panel->lowestBox()->setValue(70);
        QVERIFY(ready.wait(10000));
        // One conversion for the changes together, in the PSG's channel at the new tempo.
        QTRY_VERIFY(!window->isWorking());
        QVERIFY2(QString::fromStdString(window->text()).startsWith(QStringLiteral("1 ")), window->text().c_str());
        QVERIFY(QString::fromStdString(window->text()).contains(QStringLiteral("T150")));
        close(window);

        auto* again = new StudioWindow(tables, workspace, QAudioDevice());
        const voxtrope::studio::StudioSettings kept = again->settingsPanel()->settings();
        QCOMPARE(kept.chip, voxtrope::SoundSource::Psg);
        QCOMPARE(kept.tempo, 150);
        QCOMPARE(kept.volumePercent, 80);
        QCOMPARE(kept.lowestHz, 70.0);
        QCOMPARE(again->recentFiles().value(0), QFileInfo(file("melody.bin")).absoluteFilePath());
        delete again;

        // The settings as earlier versions kept them, one key each, are read where there are no others.
        QSettings store;
        store.remove(QStringLiteral("studio/settings"));
        store.setValue(QStringLiteral("studio/tempo"), 140);
        store.setValue(QStringLiteral("studio/notes"), false);  // frame by frame, before there were three modes
        store.setValue(QStringLiteral("studio/lowest"), 90.0);
        store.sync();
        auto* earlier = new StudioWindow(tables, workspace, QAudioDevice());
        const voxtrope::studio::StudioSettings read = earlier->settingsPanel()->settings();
        QCOMPARE(read.tempo, 140);
        QCOMPARE(read.mode, voxtrope::studio::ConversionMode::Frames);
        QCOMPARE(read.lowestHz, 90.0);
        delete earlier;
    }

    void settingChangeKeepsEditsOrAsks_data() {
        QTest::addColumn<bool>("recording");  // a recording open, else its frame file
        QTest::addColumn<bool>("edit");       // a note moved before the change
        QTest::addColumn<QString>("setting");
        QTest::addColumn<QString>("answer");  // the button pressed if asked
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("kept");       // the edited notes and their undo stay
        const QString again = QStringLiteral("ConvertAgainButton"), keep = QStringLiteral("KeepEditsButton");
        // The notes are segmented from the frames alone: how they are written changes nothing.
        QTest::newRow("chip") << false << true << "chip" << keep << false << true;
        QTest::newRow("tempo") << false << true << "tempo" << keep << false << true;
        QTest::newRow("volume") << false << true << "volume" << keep << false << true;
        QTest::newRow("detune") << false << true << "detune" << keep << false << true;
        QTest::newRow("pitch range of a frame file") << false << true << "lowest" << keep << false << true;
        QTest::newRow("timbre, analysed again") << true << true << "timbre" << keep << false << true;
        QTest::newRow("mode, the edits kept") << false << true << "mode" << keep << true << true;
        QTest::newRow("mode, converted again") << false << true << "mode" << again << true << false;
        QTest::newRow("mode without edits") << false << false << "mode" << keep << false << false;
        QTest::newRow("pitch range, the edits kept") << true << true << "lowest" << keep << true << true;
        QTest::newRow("pitch range, analysed again") << true << true << "lowest" << again << true << false;
        QTest::newRow("section, the edits kept") << true << true << "section" << keep << true << true;
        QTest::newRow("speech mode, the edits kept") << false << true << "speech" << keep << true << true;
        QTest::newRow("speech mode, converted again") << true << true << "speech" << again << true << false;
    }

    void settingChangeKeepsEditsOrAsks() {
        QFETCH(bool, recording);
        QFETCH(bool, edit);
        QFETCH(QString, setting);
        QFETCH(QString, answer);
        QFETCH(bool, asked);
        QFETCH(bool, kept);
        StudioWindow* window = recording ? openSungMelody() : openMelody();
        QVERIFY2(window->notes()->notes().size() == 3, qPrintable(window->lastMessage()));
        const Notes converted = window->notes()->notes();
        if (edit) {
            window->notes()->select({1});
            window->rollView()->transposeBy(2);
        }
        const Notes edited = window->notes()->notes();
        const std::string textBefore = window->text();
        const voxtrope::studio::StudioSettings settingsBefore = window->settings();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering(), 10000);

        const std::shared_ptr<bool> question = answerQuestion(window, answer);
        QSignalSpy ready(window, &StudioWindow::documentReady);
        SettingsPanel* panel = window->settingsPanel();
        if (setting == QLatin1String("chip")) {
            panel->chipBox()->setCurrentIndex(panel->chipBox()->findData(static_cast<int>(voxtrope::SoundSource::Psg)));
        } else if (setting == QLatin1String("tempo")) {
            panel->tempoBox()->setValue(150);
        } else if (setting == QLatin1String("volume")) {
            panel->volumeBox()->setValue(60);
        } else if (setting == QLatin1String("detune")) {
            panel->detuneBox()->setChecked(true);
        } else if (setting == QLatin1String("lowest")) {
            panel->lowestBox()->setValue(90);
        } else if (setting == QLatin1String("timbre")) {
            panel->timbreBox()->setCurrentIndex(1);
        } else if (setting == QLatin1String("mode")) {
            panel->modeBox()->setCurrentIndex(1);
        } else if (setting == QLatin1String("speech")) {
            panel->modeBox()->setCurrentIndex(2);
        } else if (setting == QLatin1String("section")) {
            emit window->sectionStrip()->sectionChosen(0.5, 3.5);
        }
        if (asked && answer == QLatin1String("KeepEditsButton")) {
            QTRY_VERIFY_WITH_TIMEOUT(*question, 10000);
            // Nothing runs, and the fields show what the notes were converted with.
            QApplication::processEvents();
            QVERIFY(!window->isWorking());
            QCOMPARE(window->settings(), settingsBefore);
            QCOMPARE(window->settingsPanel()->settings(), settingsBefore);
            QCOMPARE(window->text(), textBefore);
        } else {
            QVERIFY(ready.wait(60000));
            QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
            QCOMPARE(*question, asked);
            QVERIFY(!(window->settings() == settingsBefore));
        }
        if (kept) {
            QVERIFY(window->notes()->notes() == edited);
            QCOMPARE(window->undoStack()->count(), edit ? 1 : 0);
            // Written with the setting the fields hold now.
            QCOMPARE(window->text(), voxtrope::studio::WriteEditedText(edited, window->frames(), window->settings()));
            // Undo goes back to the notes as converted, written as a conversion with the new
            // setting writes them; redo brings the edit back.
            window->undoStack()->undo();
            QVERIFY(window->notes()->notes() == converted);
            const voxtrope::studio::Converted fresh =
                voxtrope::studio::ConvertFrames(window->frames(), window->settings(), workspace);
            QCOMPARE(window->text(), fresh.text);
            window->undoStack()->redo();
            QVERIFY(window->notes()->notes() == edited);
        } else {
            QCOMPARE(window->undoStack()->count(), 0);
            if (setting == QLatin1String("mode") || setting == QLatin1String("speech")) {
                QVERIFY(!window->rollView()->editable());
                QVERIFY(!voxtrope::studio::IsNoteText(window->score()));
            }
        }
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering(), 10000);
        close(window);
    }

    void speechModeEachBank_data() {
        QTest::addColumn<int>("bank");
        QTest::addColumn<int>("channels");
        QTest::newRow("a waveform every frame") << 0 << 1;
        QTest::newRow("a waveform every frame, two channels") << 0 << 2;
        QTest::newRow("bank of 32") << 32 << 1;
        QTest::newRow("bank of 64") << 64 << 1;
        QTest::newRow("bank of 128") << 128 << 1;
    }

    void speechModeEachBank() {
        QFETCH(int, bank);
        QFETCH(int, channels);
        chooseSpeech(bank, channels);
        voxtrope::test::WriteBytes(folder->file("said.wav"), voxtrope::playback::EncodeWav16(Said(), 44100));
        StudioWindow* window = open(file("said.wav"));
        QVERIFY2(window->showsSpeech(), qPrintable(window->lastMessage()));
        QCOMPARE(window->settings().mode, voxtrope::studio::ConversionMode::Speech);
        QCOMPARE(window->settings().bank, bank);
        QCOMPARE(window->settings().speechChannels, channels);
        // The second SCC channel, channel 5, where it was chosen (or an s buzzes on it).
        if (channels == 2) QVERIFY(QString::fromStdString(window->text()).contains(QStringLiteral("\r\n5 ")));
        // Its waveforms, within the bank.
        const int waves = WaveDefinitions(window->text());
        QVERIFY2(waves > 1, window->text().c_str());
        if (bank > 0) QVERIFY2(waves <= bank, qPrintable(QString::number(waves)));
        QCOMPARE(static_cast<int>(window->score().waves.size()), waves);
        QCOMPARE(window->speechFrames().size(), window->frames().size());
        // The SCC shown and not chosen; the bank chosen; no notes to edit, none for MIDI.
        SettingsPanel* panel = window->settingsPanel();
        QCOMPARE(panel->chipBox()->currentData().toInt(), static_cast<int>(voxtrope::SoundSource::Scc));
        QVERIFY(!panel->chipBox()->isEnabled());
        QVERIFY(!panel->tempoBox()->isEnabled());
        QVERIFY(panel->bankBox()->isEnabled());
        QCOMPARE(panel->bankBox()->currentData().toInt(), bank);
        QCOMPARE(std::max(1, panel->bankBox()->currentData(Qt::UserRole + 1).toInt()), channels);
        QVERIFY(!window->rollView()->editable());
        QVERIFY(!window->findChild<QAction*>(QStringLiteral("actionSemitoneUp"))->isEnabled());
        auto* midi = window->findChild<QAction*>(QStringLiteral("actionExportMidi"));
        QVERIFY(!midi->isEnabled());
        QVERIFY(!midi->toolTip().isEmpty());
        QVERIFY(!window->exportTo(ExportFormat::Midi, file("said.mid")));
        QVERIFY(!QFile::exists(file("said.mid")));
        // Heard, and beside the recording.
        QVERIFY(!window->chipPcm().isEmpty());
        QCOMPARE(window->listening(), Listening::Chip);
        window->setListening(Listening::SideBySide);
        QCOMPARE(window->playback()->channels(), 2);
        QVERIFY(window->playback()->hasSamples());
        // Exported as the other modes' texts are.
        const struct {
            ExportFormat format;
            QByteArray begins;
        } exports[] = {{ExportFormat::Text, "4 "}, {ExportFormat::Wav, "RIFF"}, {ExportFormat::Vgm, "Vgm "}};
        for (const auto& item : exports) {
            const QString path = file("said-out") + QString::fromLatin1(voxtrope::studio::ExportEnding(item.format));
            QVERIFY2(window->exportTo(item.format, path), qPrintable(window->lastMessage()));
            QVERIFY2(FileBytes(path).startsWith(item.begins), qPrintable(path));
        }
        // Saved with its frame file and speech file beside it, which voxtrope-cli --speech reads
        // into the same text and the window reopens.
        QVERIFY2(window->saveText(file("said.txt")), qPrintable(window->lastMessage()));
        QCOMPARE(FileBytes(file("said.txt")).toStdString(), window->text());
        QCOMPARE(FileBytes(file("said.bin")).size(), static_cast<qsizetype>(window->frames().size() * voxtrope::kRecordSize));
        const QByteArray speechBytes = FileBytes(file("said.speech"));
        std::vector<voxtrope::speech::SpeechFrame> saved;
        QCOMPARE(voxtrope::speech::DecodeSpeechFile(reinterpret_cast<const uint8_t*>(speechBytes.constData()),
                                                    static_cast<size_t>(speechBytes.size()), saved),
                 voxtrope::speech::SpeechFileFault::None);
        QVERIFY(saved == window->speechFrames());
        const std::string text = window->text();
        close(window);
        QVERIFY(!voxtrope::RunSpeechConversion(folder->file("said.bin"), bank, channels));
        QCOMPARE(FileBytes(file("said.txt")).toStdString(), text);
        StudioWindow* frames = open(file("said.bin"));
        QVERIFY2(frames->showsSpeech(), qPrintable(frames->lastMessage()));
        QCOMPARE(frames->text(), text);
        close(frames);
        // The text alone is known by its waveforms: nothing to edit, even with its frames beside it.
        StudioWindow* alone = open(file("said.txt"));
        QVERIFY(alone->showsSpeech());
        QVERIFY(!alone->rollView()->editable());
        QVERIFY(!alone->findChild<QAction*>(QStringLiteral("actionExportMidi"))->isEnabled());
        close(alone);
    }

    void speechModeChosenAndLeft() {
        StudioWindow* window = openSungMelody();
        QVERIFY(window->rollView()->editable());
        SettingsPanel* panel = window->settingsPanel();
        panel->chipBox()->setCurrentIndex(panel->chipBox()->findData(static_cast<int>(voxtrope::SoundSource::Psg)));
        QVERIFY(!panel->bankBox()->isEnabled());
        QSignalSpy ready(window, &StudioWindow::documentReady);
        panel->modeBox()->setCurrentIndex(2);
        QVERIFY(ready.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
        QVERIFY2(window->showsSpeech(), qPrintable(window->lastMessage()));
        QVERIFY(window->text().find("@W0=") != std::string::npos);
        QCOMPARE(window->speechFrames().size(), window->frames().size());
        QCOMPARE(panel->chipBox()->currentData().toInt(), static_cast<int>(voxtrope::SoundSource::Scc));
        QCOMPARE(window->settings().chip, voxtrope::SoundSource::Psg);  // kept for the other modes
        // A bank, then back to notes on the chip chosen before.
        panel->bankBox()->setCurrentIndex(panel->bankBox()->findData(32));
        QVERIFY(ready.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
        QVERIFY(WaveDefinitions(window->text()) <= 32);
        // Rendered again where the waveforms changed, as a whole render sounds.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering(), 30000);
        voxtrope::playback::KeptRender whole;
        QVERIFY(voxtrope::playback::RenderKept(window->score(), window->tempo(), StudioWindow::kRate, whole));
        QCOMPARE(window->chipPcm(), QByteArray(reinterpret_cast<const char*>(whole.pcm.data()),
                                               static_cast<qsizetype>(whole.pcm.size() * sizeof(int16_t))));
        panel->modeBox()->setCurrentIndex(0);
        QVERIFY(ready.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
        QVERIFY(!window->showsSpeech());
        QVERIFY(window->rollView()->editable());
        // The speech mode's word about its notes goes with it.
        QVERIFY2(!window->statusBar()->currentMessage().startsWith(QStringLiteral("Speech mode")),
                 qPrintable(window->statusBar()->currentMessage()));
        QVERIFY2(window->text().starts_with("1 "), window->text().c_str());  // the PSG's channel
        QCOMPARE(panel->chipBox()->currentData().toInt(), static_cast<int>(voxtrope::SoundSource::Psg));
        QVERIFY(panel->chipBox()->isEnabled());
        QVERIFY(!panel->bankBox()->isEnabled());
        QVERIFY(window->findChild<QAction*>(QStringLiteral("actionExportMidi"))->isEnabled());
        // Into speech mode again: its frames are at hand, and only converted.
        panel->modeBox()->setCurrentIndex(2);
        QVERIFY(ready.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
        QVERIFY(window->showsSpeech());
        QCOMPARE(WaveDefinitions(window->text()), static_cast<int>(window->score().waves.size()));
        close(window);
        // Kept for the next window.
        StudioWindow again(tables, workspace, QAudioDevice());
        QCOMPARE(again.settings().mode, voxtrope::studio::ConversionMode::Speech);
        QCOMPARE(again.settings().bank, 32);
        QCOMPARE(again.settings().chip, voxtrope::SoundSource::Psg);
    }

    void speechModeWithoutItsFile_data() {
        QTest::addColumn<int>("speechFrames");  // in the speech file beside the frame file; 0: none there
        QTest::addColumn<QString>("message");
        QTest::newRow("none beside") << 0 << "There is no speech file (.speech) beside the frame file: open the "
                                            "recording itself, or make one with voxtrope-analyse --speech";
        QTest::newRow("of other frames") << 10 << "The speech file (.speech) holds another number of frames than the frame file";
    }

    void speechModeWithoutItsFile() {
        QFETCH(int, speechFrames);
        QFETCH(QString, message);
        chooseSpeech(0);
        voxtrope::test::WriteBytes(folder->file("melody.bin"), voxtrope::test::Records(voxtrope::test::SungFrames()));
        if (speechFrames > 0) {
            voxtrope::test::WriteBytes(folder->file("melody.speech"), voxtrope::speech::EncodeSpeechFile(
                                                                          std::vector<voxtrope::speech::SpeechFrame>(speechFrames)));
        }
        auto* window = new StudioWindow(tables, workspace, QAudioDevice());
        window->show();
        QSignalSpy failed(window, &StudioWindow::failed);
        window->openFile(file("melody.bin"));
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.front().front().toString(), message);
        QVERIFY(window->text().empty());
        close(window);
    }

    // An empty frame file has no frames, whichever mode opens it.
    void anEmptyFrameFileHasNoFrames_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("note mode") << static_cast<int>(voxtrope::studio::ConversionMode::Notes);
        QTest::newRow("frame by frame") << static_cast<int>(voxtrope::studio::ConversionMode::Frames);
    }

    void anEmptyFrameFileHasNoFrames() {
        QFETCH(int, mode);
        KeepSettings([&](voxtrope::studio::StudioSettings& s) { s.mode = static_cast<voxtrope::studio::ConversionMode>(mode); });
        voxtrope::test::WriteBytes(folder->file("empty.bin"), {});
        auto* window = new StudioWindow(tables, workspace, QAudioDevice());
        window->show();
        QSignalSpy failed(window, &StudioWindow::failed);
        window->openFile(file("empty.bin"));
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.front().front().toString(), QStringLiteral("There are no frames"));
        QVERIFY(window->text().empty());
        close(window);
    }

    void editsAndTheirUndo_data() {
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QList<int>>("selected");
        QTest::addColumn<QList<int>>("rowsAfter");   // each note's row after the edit
        QTest::addColumn<QList<int>>("framesAfter"); // each note's length after the edit
        QTest::newRow("semitone up") << "actionSemitoneUp" << QList<int>{1} << QList<int>{45, 49, 52} << QList<int>{60, 60, 60};
        QTest::newRow("all an octave down") << "actionOctaveDown" << QList<int>{} << QList<int>{33, 36, 40} << QList<int>{60, 60, 60};
        QTest::newRow("split") << "actionSplit" << QList<int>{0} << QList<int>{45, 45, 48, 52} << QList<int>{30, 30, 60, 60};
        QTest::newRow("merge") << "actionMerge" << QList<int>{0, 1} << QList<int>{45, 52} << QList<int>{140, 60};
        QTest::newRow("delete") << "actionDelete" << QList<int>{1} << QList<int>{45, 52} << QList<int>{60, 60};
    }

    void editsAndTheirUndo() {
        QFETCH(QString, edit);
        QFETCH(QList<int>, selected);
        QFETCH(QList<int>, rowsAfter);
        QFETCH(QList<int>, framesAfter);
        StudioWindow* window = openMelody();
        const Notes before = window->notes()->notes();
        const std::string textBefore = window->text();
        voxtrope::studio::Selection selection(selected.begin(), selected.end());
        window->notes()->select(selection);
        window->findChild<QAction*>(edit)->trigger();
        const Notes& after = window->notes()->notes();
        QCOMPARE(static_cast<int>(after.size()), rowsAfter.size());
        for (size_t i = 0; i < after.size(); ++i) {
            QCOMPARE(voxtrope::studio::NoteRow(after[i]), rowsAfter[static_cast<int>(i)]);
            QCOMPARE(after[i].frames, framesAfter[static_cast<int>(i)]);
        }
        // The text, the roll and the sound follow the edit.
        QVERIFY(window->text() != textBefore);
        QCOMPARE(window->undoStack()->count(), 1);
        QVERIFY(window->isWindowModified());
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering(), 10000);
        window->findChild<QAction*>(QStringLiteral("actionUndo"))->trigger();
        QVERIFY(window->notes()->notes() == before);
        QCOMPARE(window->text(), textBefore);
        QVERIFY(!window->isWindowModified());
        window->findChild<QAction*>(QStringLiteral("actionRedo"))->trigger();
        QCOMPARE(static_cast<int>(window->notes()->notes().size()), rowsAfter.size());
        close(window);
    }

    // On the PSG and the SCC an edit near the start never lets the oscillators come back to the
    // render kept before it: the sound is handed over a few seconds past the edit and the rest
    // follows on its own; once no rendering runs, it is the whole render of the edited text.
    void anEditLeftForLaterEndsAsTheWholeRender_data() {
        QTest::addColumn<int>("chip");
        QTest::newRow("PSG") << static_cast<int>(voxtrope::SoundSource::Psg);
        QTest::newRow("SCC") << static_cast<int>(voxtrope::SoundSource::Scc);
    }

    void anEditLeftForLaterEndsAsTheWholeRender() {
        QFETCH(int, chip);
        std::vector<voxtrope::test::FrameSpec> frames;  // twelve notes, sixteen seconds
        for (int n = 0; n < 12; ++n) {
            for (int f = 0; f < 60; ++f) frames.push_back({0x0141, Word(45 + n % 5), 30000});
            for (int f = 0; f < 20; ++f) frames.push_back({0x0141, 0, 0});
        }
        voxtrope::test::WriteBytes(folder->file("long.bin"), voxtrope::test::Records(frames));
        StudioWindow* window = open(file("long.bin"));
        SettingsPanel* panel = window->settingsPanel();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        panel->chipBox()->setCurrentIndex(panel->chipBox()->findData(chip));
        QVERIFY(ready.wait(10000));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking() && !window->isRendering(), 20000);
        QSignalSpy rendered(window, &StudioWindow::renderReady);
        window->notes()->select({0});
        window->findChild<QAction*>(QStringLiteral("actionSemitoneUp"))->trigger();
        QTRY_VERIFY_WITH_TIMEOUT(rendered.count() >= 1 && !window->isRendering(), 20000);
        QCOMPARE(rendered.count(), 2);  // the sound handed over twice: past the edit, then whole
        const std::vector<float> whole = voxtrope::playback::RenderScore(window->score(), window->tempo(), StudioWindow::kRate);
        const QByteArray pcm = window->chipPcm();
        QCOMPARE(static_cast<size_t>(pcm.size() / 2), whole.size());
        const auto* samples = reinterpret_cast<const int16_t*>(pcm.constData());
        size_t differs = 0;
        while (differs < whole.size() && samples[differs] == voxtrope::playback::Pcm16Sample(whole[differs])) ++differs;
        QCOMPARE(differs, whole.size());
        close(window);
    }

    void dragsMovePitchAndEnds() {
        StudioWindow* window = openMelody();
        NoteRollView* roll = window->rollView();
        window->resize(1000, 700);
        roll->zoomToFit();
        QApplication::processEvents();
        // The middle note dragged up two rows.
        const QRectF note = roll->noteRect(1);
        const double row = roll->yAtPitch(48) - roll->yAtPitch(49);
        QTest::mousePress(roll->viewport(), Qt::LeftButton, {}, note.center().toPoint());
        QTest::mouseMove(roll->viewport(), (note.center() - QPointF(0, 2 * row)).toPoint());
        QTest::mouseRelease(roll->viewport(), Qt::LeftButton, {}, (note.center() - QPointF(0, 2 * row)).toPoint());
        QCOMPARE(voxtrope::studio::NoteRow(window->notes()->notes()[1]), 50);
        // Its end dragged left by a quarter of its length.
        const QRectF moved = roll->noteRect(1);
        const QPoint end(static_cast<int>(moved.right()) - 1, static_cast<int>(moved.center().y()));
        const QPoint shorter(static_cast<int>(moved.right() - moved.width() / 4), end.y());
        QTest::mousePress(roll->viewport(), Qt::LeftButton, {}, end);
        QTest::mouseMove(roll->viewport(), shorter);
        QTest::mouseRelease(roll->viewport(), Qt::LeftButton, {}, shorter);
        QVERIFY2(std::abs(window->notes()->notes()[1].frames - 45) <= 2,
                 qPrintable(QString::number(window->notes()->notes()[1].frames)));
        QCOMPARE(window->undoStack()->count(), 2);
        // A band across the first two notes selects them.
        const QRectF first = roll->noteRect(0), second = roll->noteRect(1);
        const QPoint from(static_cast<int>(first.left()) + 2, static_cast<int>(std::min(first.top(), second.top())) - 2);
        const QPoint to(static_cast<int>(second.right()) - 2, static_cast<int>(std::max(first.bottom(), second.bottom())) + 2);
        QTest::mousePress(roll->viewport(), Qt::LeftButton, {}, QPoint(from.x(), roll->viewport()->height() / 20));
        QTest::mouseMove(roll->viewport(), QPoint(to.x(), to.y()));
        QTest::mouseRelease(roll->viewport(), Qt::LeftButton, {}, QPoint(to.x(), to.y()));
        QCOMPARE(window->notes()->selection(), (voxtrope::studio::Selection{0, 1}));
        close(window);
    }

    void editsAreSavedWithTheTextAndReopen() {
        StudioWindow* window = openMelody();
        window->notes()->select({2});
        window->rollView()->transposeBy(3);
        const Notes edited = window->notes()->notes();
        const QByteArray frames = [&] {
            QFile bin(file("melody.bin"));
            return bin.open(QIODevice::ReadOnly) ? bin.readAll() : QByteArray();
        }();
        QVERIFY(window->saveText(file("melody.txt")));
        QVERIFY(!window->isWindowModified());
        close(window);
        // The frame file is never changed.
        QFile bin(file("melody.bin"));
        QVERIFY(bin.open(QIODevice::ReadOnly));
        QCOMPARE(bin.readAll(), frames);

        StudioWindow* reopened = open(file("melody.txt"));
        QVERIFY(reopened->rollView()->editable());
        const Notes& notes = reopened->notes()->notes();
        QCOMPARE(notes.size(), edited.size());
        for (size_t i = 0; i < notes.size(); ++i) {
            QCOMPARE(notes[i].first, edited[i].first);
            QCOMPARE(notes[i].frames, edited[i].frames);
            QCOMPARE(voxtrope::studio::NoteRow(notes[i]), voxtrope::studio::NoteRow(edited[i]));
        }
        close(reopened);
    }

    // A text converted with --detune at 50 % and reopened, beside all its frames or a frame file
    // shorter than it, under a window whose settings say no detune and 100 %: a note moved up and
    // back leaves the text as it was, and one moved changes only its own line.
    void aReopenedTextKeepsWhatItSays_data() {
        QTest::addColumn<int>("framesBeside");  // of the melody's 240
        QTest::newRow("beside its frames") << 240;
        QTest::newRow("beside a shorter frame file") << 100;
    }

    void aReopenedTextKeepsWhatItSays() {
        QFETCH(int, framesBeside);
        const std::vector<voxtrope::test::FrameSpec> frames = voxtrope::test::SungFrames();
        voxtrope::studio::StudioSettings made;
        made.detune = true;
        made.volumePercent = 50;
        const std::string text = voxtrope::WriteNoteText(voxtrope::SegmentNotes(voxtrope::NoteFramesOf(frames)), frames,
                                                         voxtrope::studio::EngineSettings(made));
        voxtrope::test::WriteText(folder->file("melody.txt"), text);
        voxtrope::test::WriteBytes(folder->file("melody.bin"),
                                   voxtrope::test::Records({frames.begin(), frames.begin() + framesBeside}));
        // The last session's settings, kept for the next window.
        KeepSettings([](voxtrope::studio::StudioSettings& s) {
            s.detune = false;
            s.volumePercent = 100;
        });
        StudioWindow* window = open(file("melody.txt"));
        QVERIFY(window->rollView()->editable());
        QCOMPARE(window->notes()->notes().size(), size_t{3});
        window->notes()->select({1});
        window->rollView()->transposeBy(1);
        window->rollView()->transposeBy(-1);
        QCOMPARE(window->text(), text);
        window->rollView()->transposeBy(2);
        const QStringList before = QString::fromStdString(text).split(QStringLiteral("\r\n"));
        const QStringList after = QString::fromStdString(window->text()).split(QStringLiteral("\r\n"));
        QCOMPARE(after.size(), before.size());
        for (qsizetype i = 0; i < before.size(); ++i) {
            if (i != 3) QCOMPARE(after[i], before[i]);
        }
        QVERIFY(after[3].contains(QStringLiteral("@\\")));  // still detuned
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering(), 10000);
        close(window);
    }

    void exportsEachFormat_data() {
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QByteArray>("begins");
        QTest::newRow("text") << ExportFormat::Text << QByteArray("9 @");
        QTest::newRow("wav") << ExportFormat::Wav << QByteArray("RIFF");
        QTest::newRow("vgm") << ExportFormat::Vgm << QByteArray("Vgm ");
        QTest::newRow("midi") << ExportFormat::Midi << QByteArray("MThd");
        QTest::newRow("svg") << ExportFormat::Svg << QByteArray("<svg");
        QTest::newRow("png") << ExportFormat::Png << QByteArray("\x89PNG");
    }

    void exportsEachFormat() {
        QFETCH(ExportFormat, format);
        QFETCH(QByteArray, begins);
        StudioWindow* window = openMelody();
        // An edited text exports as it is heard.
        window->notes()->select({0});
        window->rollView()->transposeBy(12);
        const QString path = file("out") + QString::fromLatin1(voxtrope::studio::ExportEnding(format));
        QVERIFY2(window->exportTo(format, path), qPrintable(window->lastMessage()));
        QFile exported(path);
        QVERIFY(exported.open(QIODevice::ReadOnly));
        const QByteArray bytes = exported.readAll();
        QVERIFY2(bytes.startsWith(begins), bytes.left(8).toHex().constData());
        if (format == ExportFormat::Text) QCOMPARE(bytes.toStdString(), window->text());
        if (format == ExportFormat::Svg) QVERIFY(bytes.contains(">O4A<"));  // the note moved there is named
        close(window);
    }

    // No output of the window replaces a file the document is made from, however its name leads
    // there: the frame file or the recording itself, a symbolic link to it, a hard link of it.
    void outputNeverReplacesItsInput_data() {
        QTest::addColumn<bool>("recording");  // sung.wav open, else melody.bin
        QTest::addColumn<QString>("how");     // "save" (File → Save), "saveAs", or an export
        QTest::addColumn<ExportFormat>("format");
        QTest::addColumn<QString>("name");    // where it goes
        QTest::addColumn<QString>("link");    // "", "symbolic" or "hard": name made a link to the input
        QTest::newRow("save as onto the frame file") << false << "saveAs" << ExportFormat::Text << "melody.bin" << "";
        QTest::newRow("save through a link to the frame file") << false << "save" << ExportFormat::Text << "melody.txt" << "symbolic";
        QTest::newRow("save as a hard link of the frame file") << false << "saveAs" << ExportFormat::Text << "other.txt" << "hard";
        QTest::newRow("MIDI through a link to the frame file") << false << "export" << ExportFormat::Midi << "song.mid" << "symbolic";
        QTest::newRow("text export onto the frame file") << false << "export" << ExportFormat::Text << "melody.bin" << "";
        QTest::newRow("save as onto the recording") << true << "saveAs" << ExportFormat::Text << "sung.wav" << "";
        QTest::newRow("WAV onto the recording") << true << "export" << ExportFormat::Wav << "sung.wav" << "";
        QTest::newRow("WAV through a link to the recording") << true << "export" << ExportFormat::Wav << "take.wav" << "symbolic";
        QTest::newRow("save through a link to the recording") << true << "save" << ExportFormat::Text << "sung.txt" << "symbolic";
    }

    void outputNeverReplacesItsInput() {
        QFETCH(bool, recording);
        QFETCH(QString, how);
        QFETCH(ExportFormat, format);
        QFETCH(QString, name);
        QFETCH(QString, link);
        const std::string input = folder->file(recording ? "sung.wav" : "melody.bin");
        const std::string target = folder->file(name.toStdString());
        if (recording) {
            voxtrope::test::WriteBytes(input, voxtrope::playback::EncodeWav16(voxtrope::test::SungRecording(), 44100));
        } else {
            voxtrope::test::WriteBytes(input, voxtrope::test::Records(voxtrope::test::SungFrames()));
        }
        if (link == QLatin1String("symbolic")) std::filesystem::create_symlink(input, target);
        if (link == QLatin1String("hard")) std::filesystem::create_hard_link(input, target);
        const QByteArray before = FileBytes(QString::fromStdString(input));
        StudioWindow* window = open(QString::fromStdString(input));
        QVERIFY2(!window->text().empty(), qPrintable(window->lastMessage()));
        bool saved = true;
        if (how == QLatin1String("save")) {
            // Save names a project: there, it would replace the input.
            const std::shared_ptr<bool> named = answerPath(window, QString::fromStdString(target));
            saved = window->save();
            QVERIFY(*named);
        } else if (how == QLatin1String("saveAs")) {
            saved = window->saveText(QString::fromStdString(target));
        } else {
            saved = window->exportTo(format, QString::fromStdString(target));
        }
        QVERIFY(!saved);
        QCOMPARE(window->lastMessage(), QStringLiteral("The output would replace the file it is made from"));
        QCOMPARE(FileBytes(QString::fromStdString(input)), before);
        close(window);
    }

    // Opening a recording or a frame file beside a text saved with edits asks which to go on
    // with; Save makes the new conversion a project and leaves the saved text as it is; the title
    // names the file the window holds, and Open Recent the text saved.
    void savedEditsAreNeverReplacedUnasked_data() {
        QTest::addColumn<bool>("recording");
        QTest::newRow("frame file") << false;
        QTest::newRow("recording") << true;
    }

    void savedEditsAreNeverReplacedUnasked() {
        QFETCH(bool, recording);
        StudioWindow* window = recording ? openSungMelody() : openMelody();
        const QString opened = recording ? file("sung.wav") : file("melody.bin");
        const QString textName = recording ? QStringLiteral("sung.txt") : QStringLiteral("melody.txt");
        QVERIFY2(window->notes()->notes().size() == 3, qPrintable(window->lastMessage()));
        QVERIFY(window->windowTitle().startsWith(QFileInfo(opened).fileName()));
        window->notes()->select({1});
        window->rollView()->transposeBy(5);
        const Notes edited = window->notes()->notes();
        QVERIFY(window->saveText(window->textPath()));
        QVERIFY(window->windowTitle().startsWith(textName));
        QCOMPARE(window->recentFiles().value(0), QFileInfo(file(textName.toLatin1().constData())).absoluteFilePath());
        const QByteArray saved = FileBytes(window->textPath());
        close(window);

        // Converted anew: the title names what was opened, and Save makes a project beside it.
        const std::shared_ptr<bool> asked = answerQuestion(this, QStringLiteral("NewConversionButton"));
        StudioWindow* fresh = open(opened);
        QVERIFY(*asked);
        QVERIFY(!fresh->holdsTextFile());
        QVERIFY(fresh->windowTitle().startsWith(QFileInfo(opened).fileName()));
        fresh->notes()->select({0});
        fresh->rollView()->transposeBy(1);
        const std::shared_ptr<bool> named = answerPath(fresh, file("fresh.vxproj"));
        QVERIFY2(fresh->save(), qPrintable(fresh->lastMessage()));
        QVERIFY(*named);
        QCOMPARE(fresh->projectFile(), folder->file("fresh.vxproj"));
        QVERIFY(fresh->windowTitle().startsWith(QStringLiteral("fresh.vxproj")));
        QCOMPARE(FileBytes(fresh->textPath()), saved);
        close(fresh);

        // The saved text opened instead, with its edits.
        const std::shared_ptr<bool> openSaved = answerQuestion(this, QStringLiteral("OpenSavedTextButton"));
        StudioWindow* again = open(opened);
        QTRY_VERIFY_WITH_TIMEOUT(*openSaved && again->document().source() == voxtrope::studio::SourceKind::Text, 60000);
        QVERIFY(again->holdsTextFile());
        QVERIFY(again->windowTitle().startsWith(textName));
        QVERIFY(again->notes()->notes().size() == edited.size());
        QCOMPARE(voxtrope::studio::NoteRow(again->notes()->notes()[1]), voxtrope::studio::NoteRow(edited[1]));
        QTRY_VERIFY_WITH_TIMEOUT(!again->isWorking(), 60000);
        close(again);
    }

    // A reopened text is heard beside its recording, shows the settings it says, and converts
    // again from its frames: a change that keeps the notes writes them again, one that does not asks.
    void reopenedTextHasItsRecordingAndSettings() {
        StudioWindow* window = openEditedSungMelody();
        QVERIFY(window != nullptr);
        const Notes edited = window->notes()->notes();
        QVERIFY(window->saveText(file("sung.txt")));
        close(window);
        KeepSettings([](voxtrope::studio::StudioSettings& s) { s.tempo = 100; });

        auto* text = new StudioWindow(tables, workspace, QAudioDevice());
        text->show();
        text->openFile(file("sung.txt"));
        QCOMPARE(text->document().source(), voxtrope::studio::SourceKind::Text);
        QCOMPARE(text->recordingFile(), folder->file("sung.wav"));
        SettingsPanel* panel = text->settingsPanel();
        QVERIFY(panel->tempoBox()->isEnabled());
        QCOMPARE(panel->tempoBox()->value(), 130);
        const Notes reopened = text->notes()->notes();
        QCOMPARE(reopened.size(), edited.size());
        for (size_t i = 0; i < reopened.size(); ++i) {
            QCOMPARE(voxtrope::studio::NoteRow(reopened[i]), voxtrope::studio::NoteRow(edited[i]));
        }
        // The chip changes how the notes are written: they stay as saved, even while the
        // recording is still being read.
        QVERIFY(text->isWorking());
        panel->chipBox()->setCurrentIndex(panel->chipBox()->findData(static_cast<int>(voxtrope::SoundSource::Psg)));
        emit panel->settingsChanged(panel->settings());
        QVERIFY2(text->text().starts_with("1 "), text->text().c_str());
        QTRY_VERIFY_WITH_TIMEOUT(text->recordingSamples() > 0 && !text->isWorking(), 60000);
        QVERIFY(text->notes()->notes() == reopened);
        QVERIFY2(text->text().starts_with("1 "), text->text().c_str());
        text->setListening(Listening::Original);
        QCOMPARE(text->listening(), Listening::Original);
        QVERIFY(text->playback()->hasSamples());
        // Another mode would replace them: asked first.
        const std::shared_ptr<bool> asked = answerQuestion(text, QStringLiteral("KeepEditsButton"));
        panel->modeBox()->setCurrentIndex(1);
        QTRY_VERIFY_WITH_TIMEOUT(*asked, 10000);
        QApplication::processEvents();
        QVERIFY(text->notes()->notes() == reopened);
        QCOMPARE(text->settings().mode, voxtrope::studio::ConversionMode::Notes);
        close(text);
    }

    // A project saved from a recording reopens with its settings and edits, over the recording
    // converted again; Save then saves the project. A moved recording is asked for, and a project
    // file with a fault is named with its line, leaving the window as it was.
    void projectsReopenWithTheirEditsAndSettings() {
        StudioWindow* window = openEditedSungMelody();
        QVERIFY(window != nullptr);
        const Notes edited = window->notes()->notes();
        const std::string editedText = window->text();
        QVERIFY2(window->saveProject(file("song.vxproj")), qPrintable(window->lastMessage()));
        QVERIFY(!window->isWindowModified());
        QVERIFY(window->windowTitle().startsWith(QStringLiteral("song.vxproj")));
        const QByteArray saved = FileBytes(file("song.vxproj"));
        QVERIFY2(saved.contains("\nsource sung.wav\n") && saved.contains("\ntempo 130\n"), saved.constData());
        close(window);
        KeepSettings([](voxtrope::studio::StudioSettings& s) { s.tempo = 100; });

        StudioWindow* reopened = open(file("song.vxproj"));
        QTRY_VERIFY_WITH_TIMEOUT(!reopened->isWorking(), 60000);
        QCOMPARE(reopened->projectFile(), folder->file("song.vxproj"));
        QCOMPARE(reopened->settingsPanel()->tempoBox()->value(), 130);
        QVERIFY(reopened->notes()->notes() == edited);
        QCOMPARE(reopened->text(), editedText);
        QVERIFY(reopened->recentFiles().contains(file("song.vxproj")));
        // Another edit, saved by File → Save into the project.
        reopened->notes()->select({0});
        reopened->rollView()->transposeBy(-1);
        const Notes again = reopened->notes()->notes();
        QVERIFY(reopened->save());
        QVERIFY(FileBytes(file("song.vxproj")) != saved);
        close(reopened);

        // The recording moved: asked for, and found again.
        QVERIFY(QFile::rename(file("sung.wav"), file("moved.wav")));
        auto* moved = new StudioWindow(tables, workspace, QAudioDevice());
        moved->show();
        QString asked;
        const std::shared_ptr<bool> question = answerQuestion(moved, QStringLiteral("no such button"), &asked);
        QSignalSpy failed(moved, &StudioWindow::failed);
        moved->openFile(file("song.vxproj"));
        QVERIFY(*question);
        QVERIFY2(asked.contains(QStringLiteral("sung.wav")), qPrintable(asked));
        QCOMPARE(failed.size(), 1);
        QVERIFY2(moved->lastMessage().contains(QStringLiteral("sung.wav")), qPrintable(moved->lastMessage()));
        QCOMPARE(moved->projectFile(), std::string());
        close(moved);

        // Found where it went: the edits over it, and the project changed until saved with its new place.
        auto* found = new StudioWindow(tables, workspace, QAudioDevice());
        found->show();
        const std::shared_ptr<bool> locate = answerQuestion(found, QStringLiteral("FindSourceButton"));
        const std::shared_ptr<bool> where = answerPath(found, file("moved.wav"));
        QSignalSpy shown(found, &StudioWindow::documentReady);
        found->openFile(file("song.vxproj"));
        QVERIFY(*locate && *where);
        QTRY_VERIFY_WITH_TIMEOUT(!shown.isEmpty() && !found->isWorking(), 60000);
        QVERIFY(found->notes()->notes() == again);
        QVERIFY(found->isWindowModified());
        QVERIFY2(found->save(), qPrintable(found->lastMessage()));
        QVERIFY(!found->isWindowModified());
        QVERIFY(FileBytes(file("song.vxproj")).contains("\nsource moved.wav\n"));
        close(found);

        // A hand-edited fault.
        QByteArray faulty = FileBytes(file("song.vxproj"));
        faulty.replace("tempo 130", "tempo 999");
        QFile edit(file("bad.vxproj"));
        QVERIFY(edit.open(QIODevice::WriteOnly));
        edit.write(faulty);
        edit.close();
        auto* bad = new StudioWindow(tables, workspace, QAudioDevice());
        bad->show();
        bad->openFile(file("bad.vxproj"));
        QVERIFY2(bad->lastMessage().contains(QStringLiteral("bad.vxproj")) && bad->lastMessage().contains(QStringLiteral("5")),
                 qPrintable(bad->lastMessage()));
        QCOMPARE(bad->document().source(), voxtrope::studio::SourceKind::None);
        close(bad);
        Q_UNUSED(again);
    }

    // A failed open shows no other file's notes under its name; the speech mode's word goes with
    // it; the readout under the mouse follows an edit.
    void failedOpenLeavesNoStaleRoll_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");  // written there first ("frames": a frame file), or none
        QTest::addColumn<bool>("speech");       // in speech mode
        QTest::newRow("a deleted recent file") << "gone.wav" << QByteArray() << false;
        QTest::newRow("not a recording") << "notes.wav" << QByteArray("not a recording at all") << false;
        QTest::newRow("no speech file") << "other.bin" << QByteArray("frames") << true;
    }

    void failedOpenLeavesNoStaleRoll() {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, speech);
        if (bytes == "frames") {
            voxtrope::test::WriteBytes(folder->file(name.toStdString()), voxtrope::test::Records(voxtrope::test::SungFrames()));
        } else if (!bytes.isEmpty()) {
            voxtrope::test::WriteBytes(folder->file(name.toStdString()), std::vector<uint8_t>(bytes.begin(), bytes.end()));
        }
        StudioWindow* window = openMelody();
        QVERIFY(!window->rollView()->roll().notes.empty());
        if (speech) {
            // Into speech mode: melody.bin has no speech file either.
            QSignalSpy failed(window, &StudioWindow::failed);
            window->settingsPanel()->modeBox()->setCurrentIndex(2);
            QVERIFY(failed.wait(10000));
        }
        QSignalSpy failed(window, &StudioWindow::failed);
        window->openFile(file(name.toLatin1().constData()));
        if (failed.isEmpty()) QVERIFY(failed.wait(30000));
        QVERIFY(window->rollView()->roll().notes.empty());
        QVERIFY(window->notes()->notes().empty());
        QVERIFY(!window->rollView()->editable());
        QVERIFY(window->text().empty());
        close(window);
    }

    void readoutAndStatusFollowTheText() {
        StudioWindow* window = openMelody();
        NoteRollView* roll = window->rollView();
        auto* readout = window->findChild<QLabel*>(QStringLiteral("ValuesLabel"));
        QVERIFY(readout != nullptr);
        const QPointF over(roll->xAtTime(1.8), roll->viewport()->height() / 2.0);
        QMouseEvent move(QEvent::MouseMove, over, roll->viewport()->mapToGlobal(over), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(roll->viewport(), &move);
        QVERIFY2(readout->text().contains(QStringLiteral("note O4C ")), qPrintable(readout->text()));
        window->notes()->select({1});
        roll->transposeBy(2);
        QVERIFY2(readout->text().contains(QStringLiteral("note O4D ")), qPrintable(readout->text()));
        close(window);
    }

    // A setting that needs the analysis, then during it one that only converts: the text follows both.
    void analysisThenConversionFollowsBoth() {
        StudioWindow* window = openSungMelody();
        QVERIFY2(window->frames().size() == 240, qPrintable(QString::number(window->frames().size())));
        QSignalSpy ready(window, &StudioWindow::documentReady);
        emit window->sectionStrip()->sectionChosen(0.5, 3.5);
        QVERIFY(window->isWorking());
        // Handed over at once, while the analysis runs (the panel's own hand-over waits a moment).
        SettingsPanel* panel = window->settingsPanel();
        panel->tempoBox()->setValue(150);
        emit panel->settingsChanged(panel->settings());
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() && !window->isWorking(), 60000);
        QCOMPARE(window->settings().sectionFrom, 0.5);
        QCOMPARE(window->settings().tempo, 150);
        QCOMPARE(window->frames().size(), size_t{180});
        QVERIFY(QString::fromStdString(window->text()).contains(QStringLiteral("T150")));
        close(window);
    }

    // Another recording opened while one is analysed: the strip and what is heard are the new one's.
    void openingDuringAnalysisTakesTheNewRecording() {
        std::vector<float> longer;
        for (int i = 0; i < 3; ++i) {
            const std::vector<float> part = voxtrope::test::SungRecording();
            longer.insert(longer.end(), part.begin(), part.end());
        }
        voxtrope::test::WriteBytes(folder->file("long.wav"), voxtrope::playback::EncodeWav16(longer, 44100));
        std::vector<float> shorter(44100);
        for (size_t i = 0; i < shorter.size(); ++i) shorter[i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 220 * i / 44100.0));
        voxtrope::test::WriteBytes(folder->file("short.wav"), voxtrope::playback::EncodeWav16(shorter, 44100));
        auto* window = new StudioWindow(tables, workspace, QAudioDevice());
        window->show();
        window->openFile(file("long.wav"));
        QVERIFY(window->isWorking());
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->openFile(file("short.wav"));
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() && !window->isWorking(), 60000);
        QCOMPARE(window->recordingSamples(), shorter.size());
        QCOMPARE(window->sectionStrip()->seconds(), 1.0);
        QCOMPARE(window->frames().size(), size_t{60});
        close(window);
    }

    // While a change has the notes analysed again, they cannot be edited, undone or redone.
    void notesAreLockedWhileBeingReplaced() {
        StudioWindow* window = openSungMelody();
        window->notes()->select({1});
        window->rollView()->transposeBy(2);
        const Notes edited = window->notes()->notes();
        const std::shared_ptr<bool> asked = answerQuestion(window, QStringLiteral("ConvertAgainButton"));
        emit window->sectionStrip()->sectionChosen(0.5, 3.5);
        QVERIFY(*asked);
        QVERIFY(window->isWorking());
        QVERIFY(!window->rollView()->editable());
        for (const char* action : {"actionSemitoneUp", "actionUndo", "actionSplit", "actionDelete"}) {
            QVERIFY2(!window->findChild<QAction*>(QString::fromLatin1(action))->isEnabled(), action);
        }
        window->rollView()->transposeBy(1);
        QVERIFY(window->notes()->notes() == edited);
        QSignalSpy ready(window, &StudioWindow::documentReady);
        QTRY_VERIFY_WITH_TIMEOUT(!ready.isEmpty() && !window->isWorking(), 60000);
        QVERIFY(window->rollView()->editable());
        QCOMPARE(window->undoStack()->count(), 0);
        close(window);
    }

    // A name that is not valid UTF-8 opens, and its text is saved beside it under its own bytes.
    void opensANameThatIsNotUtf8() {
        const std::string name = folder->file("take\xff.bin");
        voxtrope::test::WriteBytes(name, voxtrope::test::Records(voxtrope::test::SungFrames()));
        auto* window = new StudioWindow(tables, workspace, QAudioDevice());
        window->show();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->openNative(name);
        QVERIFY2(ready.wait(30000), qPrintable(window->lastMessage()));
        QCOMPARE(window->notes()->notes().size(), size_t{3});
        QCOMPARE(window->textFile(), folder->file("take\xff.txt"));
        QVERIFY2(window->saveNative(window->textFile()), qPrintable(window->lastMessage()));
        QVERIFY(std::filesystem::is_regular_file(folder->file("take\xff.txt")));
        close(window);
    }

    // A frame file converts in memory, in either mode: the text is the command line's, and no file
    // is written for it, neither in the temporary folder nor beside the frame file.
    void convertsWithoutWritingAFile_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("note mode") << static_cast<int>(voxtrope::studio::ConversionMode::Notes);
        QTest::newRow("frame by frame") << static_cast<int>(voxtrope::studio::ConversionMode::Frames);
    }

    void convertsWithoutWritingAFile() {
        QFETCH(int, mode);
        KeepSettings([&](voxtrope::studio::StudioSettings& s) { s.mode = static_cast<voxtrope::studio::ConversionMode>(mode); });
        const std::filesystem::path temporary = folder->path() / "tmp";
        std::filesystem::create_directories(temporary);
        const bool wasSet = qEnvironmentVariableIsSet("TMPDIR");
        const QByteArray before = qgetenv("TMPDIR");
        qputenv("TMPDIR", QByteArray::fromStdString(temporary.string()));
        StudioWindow* window = openMelody();
        if (wasSet) {
            qputenv("TMPDIR", before);
        } else {
            qunsetenv("TMPDIR");
        }
        QVERIFY2(!window->text().empty(), qPrintable(window->lastMessage()));

        const std::vector<std::string> beside = voxtrope::test::FolderEntries(folder->path());
        QCOMPARE(beside, (std::vector<std::string>{"melody.bin", "tmp"}));
        // Qt may make its runtime folder there; nothing else is.
        for (const std::string& name : voxtrope::test::FolderEntries(temporary)) QVERIFY2(name.starts_with("runtime-"), name.c_str());

        voxtrope::RememberedSettings remembered;
        voxtrope::ConversionSettings engine = voxtrope::studio::EngineSettings(window->settings());
        engine.inputPath = folder->file("melody.bin");
        const std::string message = mode == static_cast<int>(voxtrope::studio::ConversionMode::Notes)
                                        ? voxtrope::RunNoteConversion(engine, remembered)
                                        : voxtrope::RunConversion(engine, remembered, workspace);
        QCOMPARE(message, std::string());
        QCOMPARE(window->text(), voxtrope::test::ReadText(folder->file("melody.txt")));
        close(window);
    }

    // What stopped a conversion, in the window's words in each language (the Japanese the
    // converter's own).
    void conversionErrorsInTheWindowsWords_data() {
        QTest::addColumn<int>("problem");
        QTest::addColumn<int>("file");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("japanese");
        using voxtrope::ConversionProblem;
        using voxtrope::FileError;
        const auto row = [](const char* name, ConversionProblem problem, FileError file, const char* english,
                            const char* japanese) {
            QTest::newRow(name) << static_cast<int>(problem) << static_cast<int>(file) << QString::fromUtf8(english)
                                << QString::fromUtf8(japanese);
        };
        row("tempo", ConversionProblem::TempoRange, FileError::None, "The tempo must be 75-320",
            "テンポを75-320までに指定して下さい");
        row("measured tempo", ConversionProblem::MeasuredTempo, FileError::None, "The measured tempo is not valid",
            "テンポ補整値を正しく指定して下さい");
        row("volume", ConversionProblem::VolumeRange, FileError::None, "The volume must be 20-200 %",
            "音量(%)を20-200までに指定して下さい");
        row("correction", ConversionProblem::CorrectionRange, FileError::None,
            "The start correction must be 0-191 (192 to a whole note)",
            "補整値を0-191までに指定して下さい（全音符で192の計算です）");
        row("not a frame file", ConversionProblem::NotBinFile, FileError::None, "Not a frame file (.bin)",
            "BINファイルを指定して下さい");
        row("file not found", ConversionProblem::File, FileError::NotFound, "File not found", "ファイルが見つかりません");
        row("no memory", ConversionProblem::NoMemory, FileError::None, "Out of memory", "メモリを確保できませんでした");
        row("no frames", ConversionProblem::NoData, FileError::None, "There are no frames", "データがありません");
        row("too many frames", ConversionProblem::TooMuchData, FileError::None, "There are too many frames",
            "データが大き過ぎます");
        row("frame unit", ConversionProblem::WrongUnit, FileError::None, "The frame unit differs (1/60 s)",
            "発音単位が違います （1/60秒）");
    }

    void conversionErrorsInTheWindowsWords() {
        QFETCH(int, problem);
        QFETCH(int, file);
        QFETCH(QString, english);
        QFETCH(QString, japanese);
        voxtrope::ConversionError error(static_cast<voxtrope::ConversionProblem>(problem));
        error.file = static_cast<voxtrope::FileError>(file);
        QCOMPARE(StudioMessages::text(error), english);
        QTranslator translator;
        QVERIFY(translator.load(QLocale(QStringLiteral("ja_JP")), QStringLiteral("voxtrope_studio"), QStringLiteral("_"),
                                QStringLiteral(":/i18n")));
        QApplication::installTranslator(&translator);
        const QString shown = StudioMessages::text(error);
        QApplication::removeTranslator(&translator);
        QCOMPARE(shown, japanese);
    }

    // A song of three takes on three chips: listed beside the roll, the others drawn and heard
    // with the one edited; a mute, an added take and their undo; another take chosen keeps the
    // first's edit, and Save writes the song that reopens with it.
    // The song's text as the player renders it whole, 16-bit: what the window must be playing.
    static QByteArray renderedSong(StudioWindow* window) {
        voxtrope::playback::MmlScore score;
        if (voxtrope::playback::ReadMml(window->songText(), score)) return QByteArray();
        const std::vector<float> samples =
            voxtrope::playback::RenderScore(score, voxtrope::studio::SongTempo(window->song().song()), StudioWindow::kRate);
        QByteArray pcm;
        for (float sample : samples) {
            const int16_t value = voxtrope::playback::Pcm16Sample(sample);
            pcm.append(reinterpret_cast<const char*>(&value), sizeof value);
        }
        return pcm;
    }

    // A song of three takes made from frame files here: a lead on FM 1, a bass an octave down on
    // PSG A half a second late, and the lead frame by frame on SCC 2.
    void writeSong() {
        std::vector<voxtrope::FrameRecord> low = voxtrope::test::SungFrames();
        for (voxtrope::FrameRecord& f : low) f.frequencyWord = static_cast<uint16_t>(f.frequencyWord / 2);
        voxtrope::test::WriteBytes(folder->file("lead.bin"), voxtrope::test::Records(voxtrope::test::SungFrames()));
        voxtrope::test::WriteBytes(folder->file("bass.bin"), voxtrope::test::Records(low));
        const std::string song =
            "voxtrope-project 2\ntake lead\nsource lead.bin\nchip fm\nchannel fm 1\n"
            "take bass\nsource bass.bin\nchip psg\nchannel psg 1\noffset 30\n"
            "take tune\nsource lead.bin\nchip scc\nmode frames\nchannel scc 2\n";
        voxtrope::test::WriteBytes(folder->file("song.vxproj"), std::vector<uint8_t>(song.begin(), song.end()));
    }

    void aSongOpensWithItsTakesAndSavesThem() {
        writeSong();
        StudioWindow* window = open(file("song.vxproj"));
        QVERIFY(window->holdsSong());
        const auto hasChannel = [window](char letter) {
            const std::string& text = window->songText();
            return text.find(std::string("\n") + letter + " ") != std::string::npos;
        };
        QTRY_VERIFY_WITH_TIMEOUT(hasChannel('9') && hasChannel('1') && hasChannel('5'), 60000);
        QTableWidget* table = window->takesPanel()->table();
        QCOMPARE(table->rowCount(), 3);
        QVERIFY(window->takesPanel()->isVisible());
        QStringList lanes;
        for (const auto& part : window->rollView()->roll().parts) lanes << QString::fromStdString(part.name);
        QCOMPARE(lanes, QStringList({"lead", "bass", "tune"}));

        // Exported as the song: a MIDI track a take (after the tempo's), a stem a take.
        QVERIFY(window->exportTo(voxtrope::studio::ExportFormat::Midi, file("song.mid")));
        QCOMPARE(FileBytes(file("song.mid")).count("MTrk"), 4);
        QVERIFY(window->exportStems(file("song.wav")));
        for (const char* stem : {"song.lead.wav", "song.bass.wav", "song.tune.wav"}) QVERIFY2(QFile::exists(file(stem)), stem);

        // Heard as the song's text renders, sample for sample; a mute is a mix at once, no render.
        const auto rendered = [window] { return renderedSong(window); };
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering(), 60000);
        QVERIFY(window->chipPcm() == rendered());
        table->item(1, TakesPanel::Solo)->setCheckState(Qt::Checked);
        QVERIFY(!window->isRendering());
        QVERIFY(window->chipPcm() == rendered());
        window->undoStack()->undo();

        // Muted and back.
        table->item(1, TakesPanel::Mute)->setCheckState(Qt::Checked);
        QVERIFY(!hasChannel('1'));
        QVERIFY(!window->isRendering());
        QVERIFY(window->chipPcm() == rendered());
        QVERIFY(window->song().song().takes[1].placement.mute);
        window->undoStack()->undo();
        QVERIFY(hasChannel('1'));
        QCOMPARE(table->item(1, TakesPanel::Mute)->checkState(), Qt::Unchecked);

        // The lead dragged half a second later with Alt held, as a DAW drags a clip; and back.
        {
            NoteRollView* roll = window->rollView();
            QWidget* viewport = roll->viewport();
            const QPoint from(static_cast<int>(roll->xAtTime(1.0)), viewport->height() / 3);
            const QPoint to(static_cast<int>(roll->xAtTime(1.5)), viewport->height() / 3);
            QTest::mousePress(viewport, Qt::LeftButton, Qt::AltModifier, from);
            QMouseEvent move(QEvent::MouseMove, to, viewport->mapToGlobal(to), Qt::LeftButton, Qt::LeftButton, Qt::AltModifier);
            QApplication::sendEvent(viewport, &move);
            QTest::mouseRelease(viewport, Qt::LeftButton, Qt::AltModifier, to);
            QVERIFY(std::abs(window->song().song().takes[0].placement.offset - 30) <= 1);
            QVERIFY(window->songText().find("9 R%") != std::string::npos);
            window->undoStack()->undo();
            QCOMPARE(window->song().song().takes[0].placement.offset, 0);
        }

        // A take added on the next free PSG channel, and undone.
        voxtrope::test::WriteBytes(folder->file("alto.bin"), voxtrope::test::Records(voxtrope::test::SungFrames()));
        // (The lead holds the YM2413's user instrument with its fitted timbre: the next free channel
        // that keeps it is the SCC's first.)
        QVERIFY(window->addTake(file("alto.bin")));
        QCOMPARE(table->rowCount(), 4);
        QCOMPARE(window->song().song().takes[3].placement.channels, std::string("4"));
        QTRY_VERIFY_WITH_TIMEOUT(hasChannel('4'), 60000);
        window->undoStack()->undo();
        QCOMPARE(table->rowCount(), 3);
        QVERIFY(!hasChannel('4'));

        // An edit of the lead, kept when the bass is chosen, saved and read back.
        window->notes()->select({1});
        window->rollView()->transposeBy(2);
        const voxtrope::studio::Notes edited = window->notes()->notes();
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->selectTake(1);
        QVERIFY(ready.wait(60000));
        QCOMPARE(window->song().selected(), size_t{1});
        QCOMPARE(window->song().song().takes[0].project.notes, edited);
        QVERIFY(window->isWindowModified());
        QVERIFY(window->save());
        QVERIFY(!window->isWindowModified());
        close(window);
        StudioWindow* again = open(file("song.vxproj"));
        QVERIFY(again->holdsSong());
        QCOMPARE(again->notes()->notes(), edited);
        QCOMPARE(again->song().song().takes.size(), size_t{3});
        QCOMPARE(again->song().song().takes[1].placement.offset, 30);
        close(again);
    }

    // A document becomes a song when a take is added to it: the song is named at its first Save,
    // as a new session is, and saved with both takes.
    void aTakeAddedMakesTheDocumentASong() {
        StudioWindow* window = openMelody();
        QVERIFY(!window->holdsSong());
        voxtrope::test::WriteBytes(folder->file("second.bin"), voxtrope::test::Records(voxtrope::test::SungFrames()));
        QVERIFY(window->addTake(file("second.bin")));
        QVERIFY(window->holdsSong());
        QCOMPARE(window->takesPanel()->table()->rowCount(), 2);
        const auto asked = answerPath(window, file("duet.vxproj"));
        QVERIFY(window->save());
        QVERIFY(*asked);
        voxtrope::studio::Song read;
        const QByteArray bytes = FileBytes(file("duet.vxproj"));
        QCOMPARE(voxtrope::studio::ReadSong(bytes.toStdString(), read).fault, voxtrope::studio::ProjectFault::None);
        QCOMPARE(read.takes.size(), size_t{2});
        QCOMPARE(read.takes[0].project.source, std::string("melody.bin"));
        QCOMPARE(read.takes[1].project.source, std::string("second.bin"));
        // Later saves go there without asking.
        *asked = false;
        QVERIFY(window->save());
        QVERIFY(!*asked);
        close(window);
    }

    // One history for the whole song: a note edit of one take, another take chosen and edited, a
    // take removed; undone step by step back to the song as opened, and done again.
    void undoGoesBackAcrossTheTakes() {
        writeSong();
        StudioWindow* window = open(file("song.vxproj"));
        QVERIFY(window->holdsSong());
        const voxtrope::studio::Notes leadBefore = window->notes()->notes();
        window->notes()->select({1});
        window->rollView()->transposeBy(2);
        const voxtrope::studio::Notes leadEdited = window->notes()->notes();
        // The edit heard: the lead rendered again from the edit on, the others kept.
        QTRY_VERIFY_WITH_TIMEOUT(!window->isRendering() && window->songText().find("\n5 ") != std::string::npos, 60000);
        QVERIFY(window->chipPcm() == renderedSong(window));
        QSignalSpy ready(window, &StudioWindow::documentReady);
        window->selectTake(1);
        QVERIFY(ready.wait(60000));
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking() && window->rollView()->editable(), 60000);
        const voxtrope::studio::Notes bassBefore = window->notes()->notes();
        window->notes()->select({0});
        window->rollView()->transposeBy(-1);
        const voxtrope::studio::Notes bassEdited = window->notes()->notes();
        QVERIFY(bassEdited != bassBefore);
        // The bass removed while edited: the tune is edited, and the undo brings the bass back.
        const int before = window->takesPanel()->table()->rowCount();
        window->takesPanel()->removeButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
        QCOMPARE(window->takesPanel()->table()->rowCount(), before - 1);
        QCOMPARE(window->song().song().takes[window->song().selected()].name, std::string("tune"));

        QUndoStack* undo = window->undoStack();
        undo->undo();  // the removal
        QCOMPARE(window->takesPanel()->table()->rowCount(), before);
        QCOMPARE(window->song().selected(), size_t{1});
        QCOMPARE(window->notes()->notes(), bassEdited);
        undo->undo();  // the bass's edit
        QCOMPARE(window->notes()->notes(), bassBefore);
        undo->undo();  // the bass chosen: the lead is edited again, as it was left
        QCOMPARE(window->song().selected(), size_t{0});
        QCOMPARE(window->notes()->notes(), leadEdited);
        undo->undo();  // the lead's edit
        QCOMPARE(window->notes()->notes(), leadBefore);
        QVERIFY(!undo->canUndo());

        while (undo->canRedo()) undo->redo();
        QTRY_VERIFY_WITH_TIMEOUT(!window->isWorking(), 60000);
        QCOMPARE(window->song().song().takes.size(), size_t{2});
        QCOMPARE(window->song().song().takes[0].project.notes, leadEdited);
        undo->undo();
        QCOMPARE(window->notes()->notes(), bassEdited);
        close(window);
    }

    void abSwitchKeepsPlaying() {
        if (!qEnvironmentVariableIsSet("VOXTROPE_EXPECT_AUDIO")) QSKIP("plays only on the tests' own null output");
        if (QMediaDevices::defaultAudioOutput().isNull()) QFAIL("no audio output, though one was set up");
        // Two seconds of a sung A3 as a recording.
        std::vector<float> samples(44100 * 2);
        for (size_t i = 0; i < samples.size(); ++i) samples[i] = 0.3f * static_cast<float>(std::sin(2 * M_PI * 220 * i / 44100.0));
        voxtrope::test::WriteBytes(folder->file("voice.wav"), voxtrope::playback::EncodeWav16(samples, 44100));
        StudioWindow* window = open(file("voice.wav"), true);
        QVERIFY2(!window->chipPcm().isEmpty(), qPrintable(window->lastMessage()));
        window->setListening(Listening::Chip);
        // Heard at once: the output is open (playing silence) before Play, as a DAW keeps its
        // device running, and holds at most a quarter of a second before it is heard.
        QVERIFY(window->playback()->outputOpen());
        QSignalSpy stopped(window->playback(), &AudioPlayback::stopped);
        window->playOrStop();
        QVERIFY(window->playback()->isPlaying());
        QVERIFY2(window->playback()->outputBufferSeconds() > 0 && window->playback()->outputBufferSeconds() <= 0.25,
                 qPrintable(QString::number(window->playback()->outputBufferSeconds())));
        QTRY_VERIFY_WITH_TIMEOUT(window->playback()->heardSeconds() > 0.3, 10000);
        const double before = window->playback()->heardSeconds();
        window->findChild<QAction*>(QStringLiteral("actionAB"))->trigger();
        QCOMPARE(window->listening(), Listening::Original);
        // Still playing, from where it was, in stereo, the output never stopped (no gap).
        QVERIFY(window->playback()->isPlaying());
        QCOMPARE(window->playback()->channels(), 2);
        QVERIFY(window->playback()->heardSeconds() >= before - 0.05);
        window->setListening(Listening::SideBySide);
        QVERIFY(window->playback()->isPlaying());
        QCOMPARE(stopped.count(), 0);
        QTRY_VERIFY_WITH_TIMEOUT(!window->playback()->isPlaying(), 20000);
        QVERIFY(window->playback()->stoppedAt() > 1.5);
        QCOMPARE(stopped.count(), 1);
        QVERIFY(window->playback()->outputOpen());  // for the next Play
        close(window);
    }

    // Loop the Selection: the selected note over and over, the window showing Stop and its cursor
    // going round inside the note, until Stop stops it for good. Waits only for the sound to come
    // round; assumes nothing of how fast it comes.
    void loopRepeatsTheSelectionUntilStopped() {
        if (!qEnvironmentVariableIsSet("VOXTROPE_EXPECT_AUDIO")) QSKIP("plays only on the tests' own null output");
        if (QMediaDevices::defaultAudioOutput().isNull()) QFAIL("no audio output, though one was set up");
        voxtrope::test::WriteBytes(folder->file("melody.bin"), voxtrope::test::Records(voxtrope::test::SungFrames()));
        StudioWindow* window = open(file("melody.bin"), true);
        QVERIFY2(!window->chipPcm().isEmpty(), qPrintable(window->lastMessage()));
        window->notes()->select({1});
        const voxtrope::SungNote note = window->notes()->notes()[1];
        const double from = note.first / 60.0, to = (note.first + note.frames) / 60.0;
        window->findChild<QAction*>(QStringLiteral("actionLoop"))->setChecked(true);
        auto* button = window->findChild<QPushButton*>(QStringLiteral("PlayButton"));
        const QString playText = button->text();
        QSignalSpy stopped(window->playback(), &AudioPlayback::stopped);
        window->playOrStop();
        QVERIFY(window->playback()->isPlaying());
        int rounds = 0;
        double last = window->playback()->heardSeconds();
        QVERIFY2(last >= from - 1e-3 && last <= to, qPrintable(QString::number(last)));
        QTRY_VERIFY_WITH_TIMEOUT(([&] {
                                     const double heard = window->playback()->heardSeconds();
                                     if (heard < last - (to - from) / 2) ++rounds;
                                     last = heard;
                                     return rounds >= 2;
                                 }()),
                                 60000);
        QVERIFY(window->playback()->isPlaying());
        QCOMPARE(stopped.count(), 0);
        QVERIFY(button->text() != playText);
        QTRY_VERIFY(window->rollView()->cursorTime() >= from - 0.05 && window->rollView()->cursorTime() <= to + 0.05);
        window->playOrStop();
        QVERIFY(!window->playback()->isPlaying());
        QCOMPARE(button->text(), playText);
        // Stopped for good: nothing starts it again.
        QTest::qWait(500);
        QVERIFY(!window->playback()->isPlaying());
        QCOMPARE(stopped.count(), 1);
        close(window);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("VoxtropeTests"));
    QApplication::setApplicationName(QStringLiteral("StudioTest"));
    StudioTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "studio_test.moc"
