/*
 * Shows the Markdown manual in a window and the About box. The manual's language follows the
 * loaded catalogue: manualResource picks the resource, manualText reads it and showManual puts it
 * in a text browser. FitPictures then resizes the images, which it can do only once setMarkdown
 * has built the document.
 */
#include "studio_help.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QMessageBox>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextImageFormat>
#include <QVBoxLayout>

#include "studio_messages.h"

namespace {

constexpr int kPictureWidth = 640;  // the manual's pictures, in the dialog's own pixels

// The manual's pictures drawn as wide as the dialog shows them, their height in proportion.
void FitPictures(QTextDocument& document) {
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        for (auto part = block.begin(); !part.atEnd(); ++part) {
            const QTextFragment fragment = part.fragment();
            // An image sits in the document as a fragment with an image format; ordinary text is
            // left as it is.
            if (!fragment.charFormat().isImageFormat()) continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            format.setWidth(kPictureWidth);
            QTextCursor cursor(&document);
            cursor.setPosition(fragment.position());
            // The selection spans the whole fragment, because without one setCharFormat would
            // change only the format of text inserted later.
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
    }
}

}  // namespace

QString StudioHelp::manualResource() {
    // Whatever the catalogue, if it is not the Japanese one the English manual is shown.
    return StudioMessages::language() == voxtrope::texts::Language::Japanese ? QStringLiteral(":/manual/studio.ja.md")
                                                                             : QStringLiteral(":/manual/studio.md");
}

QString StudioHelp::manualText() {
    QFile file(manualResource());
    // A resource that cannot be opened gives an empty text, and the dialog then opens blank.
    if (!file.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(file.readAll());
}

void StudioHelp::showManual(QWidget* parent) {
    auto* dialog = new QDialog(parent);
    dialog->setObjectName(QStringLiteral("ManualDialog"));
    // show() returns at once and the dialog outlives this call; closing it deletes it together
    // with its child widgets.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(tr("Voxtrope Studio Manual"));
    auto* text = new QTextBrowser(dialog);
    text->setObjectName(QStringLiteral("ManualText"));
    // A link to the web opens in the browser; one to another of the project's documents, which
    // the program does not carry, does nothing.
    text->setOpenLinks(false);
    text->setOpenExternalLinks(true);
    text->setSearchPaths({QStringLiteral(":/manual")});  // its pictures
    text->setMarkdown(manualText());
    FitPictures(*text->document());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, dialog);
    // Close has the reject role, so its click arrives as rejected, not accepted.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    auto* layout = new QVBoxLayout(dialog);
    layout->addWidget(text);
    layout->addWidget(buttons);
    // 740 pixels wide, which leaves a 640-pixel picture 100 for the margins and a scroll bar.
    dialog->resize(kPictureWidth + 100, 640);
    dialog->show();
}

void StudioHelp::showAbout(QWidget* parent) {
    // Unlike the manual's window this box is modal, and the call returns once it is closed. The
    // version is put in after the translation, so one catalogue entry serves every version.
    QMessageBox::about(parent, tr("About Voxtrope Studio"),
                       tr("<p><b>Voxtrope Studio %1</b></p><p>Turns a sung recording into MML for the FM "
                          "(YM2413), SCC and PSG sound chips, plays it beside the recording, and lets its "
                          "notes be corrected.</p>")
                           .arg(QCoreApplication::applicationVersion()));
}
