// The song's takes beside the roll, as a DAW lists its tracks: each take's name in its lane's
// colour, its channel, transpose, start offset, volume, mute and solo, one row a take; the row
// chosen is the take edited. Buttons add a take from a file, duplicate, remove and move the chosen
// one. It shows a song and tells the window what the musician changed, as whole placements.
#pragma once

#include <QWidget>
#include <string>

#include "studio_project.h"

class QPushButton;
class QTableWidget;

class TakesPanel : public QWidget {
    Q_OBJECT

public:
    explicit TakesPanel(QWidget* parent);

    // Shows `song` with take `selected` chosen, without telling anyone.
    void showSong(const voxtrope::studio::Song& song, size_t selected);
    // Whether the takes may change now (not while a take is being converted).
    void setChangeable(bool changeable);

    QTableWidget* table() const { return table_; }
    QPushButton* addButton() const { return add_; }
    QPushButton* duplicateButton() const { return duplicate_; }
    QPushButton* removeButton() const { return remove_; }

    // The colour a take's lane is drawn in.
    static QColor colourOf(size_t take);
    // A channel letter as the musician names it: "FM 1", "SCC 4", "PSG A".
    static QString channelName(char letter);
    // A take's channels: "FM 1", or "SCC 2+3, PSG A".
    static QString channelsName(const std::string& letters);

    enum Column { Name, Channel, Transpose, Offset, Volume, Mute, Solo, Columns };
    static constexpr double kMostScreenShare = 0.4;  // of the screen's width, the list's at the most

signals:
    void takeChosen(int take);
    void placementChanged(int take, const voxtrope::studio::Placement& placement);
    void renamed(int take, const QString& name);
    void addAsked();
    void duplicateAsked(int take);
    void removeAsked(int take);
    void moveAsked(int take, int to);

private:
    int chosen() const;
    void cellChanged(int row, int column);

    QTableWidget* table_;
    QPushButton* add_;
    QPushButton* duplicate_;
    QPushButton* remove_;
    QPushButton* up_;
    QPushButton* down_;
    voxtrope::studio::Song song_;
    bool showing_ = false;
};
