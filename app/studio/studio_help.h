// The studio's Help menu: the manual (docs/studio.md, or docs/studio.ja.md under the Japanese
// catalogue, kept in the program's resources) and the About box.
#pragma once

#include <QCoreApplication>
#include <QString>

class QWidget;

class StudioHelp {
    Q_DECLARE_TR_FUNCTIONS(StudioHelp)

public:
    // The manual's resource in the window's language, and its Markdown.
    static QString manualResource();
    static QString manualText();

    // Each opens a window of its own over `parent`.
    static void showManual(QWidget* parent);
    static void showAbout(QWidget* parent);
};
