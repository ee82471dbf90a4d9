// The studio's words in both its languages: every value of every error type the stages hand up
// has its words in each catalogue (Japanese ones in Japanese), and Help's manual is the one of the
// window's language, its two versions with the same headings. Runs headless.
#include <QAction>
#include <QApplication>
#include <QFile>
#include <QStandardPaths>
#include <QTextBrowser>
#include <QTranslator>
#include <QtTest>
#include <algorithm>
#include <utility>

#include "studio_help.h"
#include "studio_language.h"
#include "studio_messages.h"
#include "studio_window.h"

namespace {

voxtrope::Workspace workspace;

// Every value but None of every error type the window words, named, with its words in the
// catalogue installed. A value that carries another (a file's failure, a refused speech file)
// carries one that has words of its own.
QList<std::pair<QString, QString>> EveryErrorWorded() {
    using voxtrope::FileError;
    QList<std::pair<QString, QString>> worded;
    const auto add = [&worded](const char* type, int value, const QString& words) {
        worded.append({QStringLiteral("%1 %2").arg(QLatin1String(type)).arg(value), words});
    };
    for (int v = 1; v <= static_cast<int>(voxtrope::kLastFileError); ++v) {
        add("FileError", v, StudioMessages::text(static_cast<FileError>(v)));
    }
    for (int v = 1; v <= static_cast<int>(voxtrope::analyser::kLastAnalysisProblem); ++v) {
        voxtrope::analyser::AnalysisError error(static_cast<voxtrope::analyser::AnalysisProblem>(v));
        error.file = FileError::NotFound;
        add("AnalysisProblem", v, StudioMessages::text(error));
    }
    for (int v = 1; v <= static_cast<int>(voxtrope::playback::kLastPlaybackProblem); ++v) {
        voxtrope::playback::PlaybackError error(static_cast<voxtrope::playback::PlaybackProblem>(v));
        error.file = FileError::NotFound;
        error.mml.fault = voxtrope::playback::MmlFault::EmptyText;
        error.letters[0] = 'A';
        error.letters[1] = 'B';
        add("PlaybackProblem", v, StudioMessages::text(error));
    }
    for (int v = 1; v <= static_cast<int>(voxtrope::speech::kLastSpeechFileFault); ++v) {
        add("SpeechFileFault", v, StudioMessages::text(static_cast<voxtrope::speech::SpeechFileFault>(v)));
    }
    for (int v = 1; v <= static_cast<int>(voxtrope::kLastSpeechProblem); ++v) {
        // A speech file that cannot be opened, and one that is not there (worded with the way to make one).
        for (FileError file : {FileError::CannotOpen, FileError::NotFound}) {
            const voxtrope::SpeechError error{static_cast<voxtrope::SpeechProblem>(v), file,
                                              voxtrope::speech::SpeechFileFault::OtherVersion};
            add("SpeechProblem", v, StudioMessages::text(error));
        }
    }
    for (int v = 1; v <= static_cast<int>(voxtrope::kLastConversionProblem); ++v) {
        voxtrope::ConversionError error(static_cast<voxtrope::ConversionProblem>(v));
        error.file = FileError::NotFound;
        add("ConversionProblem", v, StudioMessages::text(error));
    }
    for (int v = 1; v <= static_cast<int>(voxtrope::studio::kLastProjectFault); ++v) {
        const voxtrope::studio::ProjectReading reading{static_cast<voxtrope::studio::ProjectFault>(v), 3, "tempo"};
        add("ProjectFault", v, StudioMessages::projectText(reading, QStringLiteral("song.vxproj")));
    }
    return worded;
}

// Kana or kanji (a picture's placeholder in a document's text is no word).
bool HasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        return (c.unicode() >= 0x3040 && c.unicode() <= 0x30ff) || (c.unicode() >= 0x4e00 && c.unicode() <= 0x9fff);
    });
}

// How many headings a Markdown text has at each level (# to ######), outside code blocks.
QList<int> HeadingLevels(const QString& markdown) {
    QList<int> counts(6, 0);
    bool code = false;
    for (const QString& line : markdown.split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1String("```"))) code = !code;
        if (code || !line.startsWith(QLatin1Char('#'))) continue;
        const qsizetype level = line.indexOf(QLatin1Char(' '));
        if (level >= 1 && level <= 6 && line.left(level) == QString(level, QLatin1Char('#'))) ++counts[level - 1];
    }
    return counts;
}

QString Resource(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

}  // namespace

class StudioWordsTest : public QObject {
    Q_OBJECT

private:
    voxtrope::analyser::TimbreTableCache tables;

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Every error value has words in each catalogue, and the Japanese ones are Japanese: none
    // left in English for want of an entry.
    void everyErrorValueHasItsWordsInBothLanguages() {
        QList<std::pair<QString, QString>> english, japanese;
        {
            const Language language(QStringLiteral("en_GB"));
            QVERIFY(language.loaded());
            english = EveryErrorWorded();
        }
        {
            const Language language(QStringLiteral("ja_JP"));
            QVERIFY(language.loaded());
            japanese = EveryErrorWorded();
        }
        QCOMPARE(japanese.size(), english.size());
        for (qsizetype i = 0; i < english.size(); ++i) {
            const auto& [value, words] = english[i];
            const QString& japaneseWords = japanese[i].second;
            QVERIFY2(!words.isEmpty(), qPrintable(value));
            QVERIFY2(!HasJapanese(words), qPrintable(value + QStringLiteral(": ") + words));
            QVERIFY2(japaneseWords != words && HasJapanese(japaneseWords),
                     qPrintable(value + QStringLiteral(": ") + japaneseWords));
        }
    }

    // The two manuals say the same things in the same order: as many headings at each level.
    void manualsHaveTheSameHeadings() {
        const QString english = Resource(QStringLiteral(":/manual/studio.md"));
        const QString japanese = Resource(QStringLiteral(":/manual/studio.ja.md"));
        QVERIFY(!english.isEmpty());
        QVERIFY(!japanese.isEmpty());
        QVERIFY(HasJapanese(japanese));
        QCOMPARE(HeadingLevels(japanese), HeadingLevels(english));
    }

    void manualFollowsTheLanguage_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("title");  // the manual's first heading
        QTest::newRow("Japanese") << "ja_JP" << QString::fromUtf8("スタジオのウィンドウ");
        QTest::newRow("English") << "en_GB" << "The studio window";
    }

    void manualFollowsTheLanguage() {
        QFETCH(QString, locale);
        QFETCH(QString, title);
        const Language language(locale);
        QVERIFY(language.loaded());
        StudioWindow window(tables, workspace, QAudioDevice());
        window.findChild<QAction*>(QStringLiteral("actionManual"))->trigger();
        auto* text = window.findChild<QTextBrowser*>(QStringLiteral("ManualText"));
        QVERIFY(text != nullptr);
        const QString shown = text->toPlainText();
        QVERIFY2(shown.startsWith(title), qPrintable(shown.left(80)));
        QCOMPARE(HasJapanese(shown), locale == QLatin1String("ja_JP"));
        // Its picture is the program's own, not a missing file's mark.
        QVERIFY(!text->loadResource(QTextDocument::ImageResource, QUrl(locale == QLatin1String("ja_JP")
                                                                           ? QStringLiteral("studio-ja.png")
                                                                           : QStringLiteral("studio-en.png")))
                     .isNull());
        text->window()->close();
    }
};

QTEST_MAIN(StudioWordsTest)
#include "studio_words_test.moc"
