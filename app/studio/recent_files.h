// The studio's Open Recent: the files opened or saved last, most recent first, kept between runs
// as the system's bytes, and the menu that opens them.
#pragma once

#include <QObject>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

class QMenu;

class RecentFiles : public QObject {
    Q_OBJECT

public:
    static constexpr int kKept = 8;

    // `menu` lists them; choosing one calls `open` with its path.
    RecentFiles(QMenu& menu, std::function<void(const std::string&)> open, QObject* parent);

    // `path` made absolute and put first.
    void remember(const std::string& path);
    // Their names as shown, most recent first.
    QStringList names() const;
    // The menu made again from what is kept.
    void rebuild();

private:
    std::vector<std::string> paths() const;

    QMenu& menu_;
    std::function<void(const std::string&)> open_;
};
