/*
 * Keeps the list of recent files in QSettings and mirrors it in a menu. No copy is held in the
 * object: paths() reads and decodes the stored list on each call, remember() writes a changed one
 * back, and rebuild() makes the menu's actions from it. The constructor leaves the menu as it is,
 * so rebuild() must run once before the kept files show there.
 */
#include "recent_files.h"

#include <QMenu>
#include <QSettings>
#include <QVariant>
#include <algorithm>

#include "native_names.h"
#include "studio_files.h"

namespace {

const QString kKey = QStringLiteral("studio/recent");

}  // namespace

RecentFiles::RecentFiles(QMenu& menu, std::function<void(const std::string&)> open, QObject* parent)
    : QObject(parent), menu_(menu), open_(std::move(open)) {}

std::vector<std::string> RecentFiles::paths() const {
    std::vector<std::string> recent;
    const QVariant stored = QSettings().value(kKey);
    // Earlier versions kept a list of text, which reads back as one text where it held one name.
    const QVariantList entries = stored.typeId() == QMetaType::QString ? QVariantList{stored} : stored.toList();
    for (const QVariant& entry : entries) {
        // The names as the system's bytes (earlier versions kept them as text).
        recent.push_back(entry.typeId() == QMetaType::QByteArray ? entry.toByteArray().toStdString()
                                                                  : ToNative(entry.toString()));
    }
    return recent;
}

QStringList RecentFiles::names() const {
    QStringList names;
    for (const std::string& path : paths()) names << FromNative(path);
    return names;
}

void RecentFiles::remember(const std::string& path) {
    std::vector<std::string> recent = paths();
    const std::string absolute = voxtrope::studio::AbsolutePath(path);
    // Taken out before it goes in front, so a file opened again moves up instead of being listed
    // twice.
    std::erase(recent, absolute);
    recent.insert(recent.begin(), absolute);
    if (recent.size() > static_cast<size_t>(kKept)) recent.resize(kKept);
    QVariantList kept;
    for (const std::string& name : recent) kept << QByteArray::fromStdString(name);
    QSettings().setValue(kKey, kept);
    rebuild();
}

void RecentFiles::rebuild() {
    menu_.clear();
    const std::vector<std::string> recent = paths();
    for (const std::string& path : recent) {
        // The path is captured by value, since `recent` is gone by the time an action is chosen.
        menu_.addAction(ShownName(path), this, [this, path] { open_(path); })->setToolTip(FromNative(path));
    }
    menu_.setEnabled(!recent.empty());
}
