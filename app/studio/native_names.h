// A native path (the system's bytes) as the window shows and takes it: decoded and encoded as Qt
// does for file names, so that a name that is not valid UTF-8 goes back to the same bytes.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <string>

inline QString FromNative(const std::string& path) { return QFile::decodeName(QByteArray::fromStdString(path)); }
inline std::string ToNative(const QString& path) { return QFile::encodeName(path).toStdString(); }

// The name shown for a native path: its last part.
inline QString ShownName(const std::string& path) { return QFileInfo(FromNative(path)).fileName(); }
