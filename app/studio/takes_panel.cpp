/*
 * Shows a song's takes as rows of a table and turns what the user does there into signals; the
 * song itself is changed by whoever receives them. showSong rebuilds the rows from a song and
 * keeps a copy, and an edit in a cell sends that copy's placement with one field altered. While
 * the rows are being filled, showing_ silences the handlers, since Qt reports values set by code
 * as it does those set by hand. A receiver that accepts or refuses a change calls showSong again
 * to bring the table in line.
 */
#include "takes_panel.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "mml_dialect.h"
#include "piano_roll.h"
#include "studio_song.h"

using voxtrope::studio::Placement;
using voxtrope::studio::Song;

namespace {

// A double, so that frames divided by it keep their fraction of a second.
constexpr double kFramesPerSecond = 60;

}  // namespace

TakesPanel::TakesPanel(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TakesPanel"));
    table_ = new QTableWidget(0, Columns, this);
    table_->setObjectName(QStringLiteral("TakesTable"));
    // The labels stand in the order of the column constants, which index the cells elsewhere. They
    // must be set before the tooltips below, as a header item does not exist until it has a label.
    table_->setHorizontalHeaderLabels({tr("Take"), tr("Channel"), tr("Transpose"), tr("Offset"), tr("Volume"),
                                       tr("M", "mute"), tr("S", "solo")});
    table_->horizontalHeaderItem(Mute)->setToolTip(tr("Mute"));
    table_->horizontalHeaderItem(Solo)->setToolTip(tr("Solo: where any take is soloed, only soloed takes play"));
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    add_ = new QPushButton(tr("Add Take…"), this);
    add_->setObjectName(QStringLiteral("AddTakeButton"));
    duplicate_ = new QPushButton(tr("Duplicate"), this);
    duplicate_->setObjectName(QStringLiteral("DuplicateTakeButton"));
    remove_ = new QPushButton(tr("Remove"), this);
    remove_->setObjectName(QStringLiteral("RemoveTakeButton"));
    up_ = new QPushButton(QStringLiteral("↑"), this);
    up_->setObjectName(QStringLiteral("TakeUpButton"));
    up_->setToolTip(tr("Move the take up"));
    down_ = new QPushButton(QStringLiteral("↓"), this);
    down_->setObjectName(QStringLiteral("TakeDownButton"));
    down_->setToolTip(tr("Move the take down"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(add_);
    buttons->addWidget(duplicate_);
    buttons->addWidget(remove_);
    buttons->addStretch(1);
    buttons->addWidget(up_);
    buttons->addWidget(down_);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_, 1);
    layout->addLayout(buttons);

    // Moving sideways within a row is not a new choice, hence the comparison with the previous
    // row. A row of -1 means that no cell is current.
    connect(table_, &QTableWidget::currentCellChanged, this, [this](int row, int, int previous, int) {
        if (!showing_ && row >= 0 && row != previous) emit takeChosen(row);
    });
    // Serves the name, mute and solo cells, which are plain items. The other columns hold widgets
    // with connections of their own, made in showSong.
    connect(table_, &QTableWidget::cellChanged, this, &TakesPanel::cellChanged);
    connect(add_, &QPushButton::clicked, this, &TakesPanel::addAsked);
    connect(duplicate_, &QPushButton::clicked, this, [this] {
        if (chosen() >= 0) emit duplicateAsked(chosen());
    });
    connect(remove_, &QPushButton::clicked, this, [this] {
        if (chosen() >= 0) emit removeAsked(chosen());
    });
    // The first row cannot go up and, below, the last cannot go down; the tests hold even if the
    // buttons' enabled state lags behind the table.
    connect(up_, &QPushButton::clicked, this, [this] {
        if (chosen() > 0) emit moveAsked(chosen(), chosen() - 1);
    });
    connect(down_, &QPushButton::clicked, this, [this] {
        if (chosen() >= 0 && chosen() + 1 < table_->rowCount()) emit moveAsked(chosen(), chosen() + 1);
    });
}

// The colour goes by the row, not by the take, so a take that is moved changes colour.
QColor TakesPanel::colourOf(size_t take) { return QColor(QString::fromLatin1(voxtrope::playback::ChannelNoteColour(take))); }

// Turns a channel letter into the chip's name and a number counted from the chip's first letter. A
// letter of no known chip is returned as it is.
QString TakesPanel::channelName(char letter) {
    voxtrope::SoundSource chip = voxtrope::SoundSource::Fm;
    if (!voxtrope::mml::SourceOfLetter(letter, chip)) return QString(QLatin1Char(letter));
    const std::string_view letters = voxtrope::mml::kChannelLetters;
    // Relies on a chip's letters standing together in kChannelLetters. The chip's third letter
    // lies 2 places after its first, which gives 3, and for the PSG 'A' + 2, that is C.
    const auto number = static_cast<int>(letters.find(letter) - letters.find(voxtrope::mml::FirstChannelLetter(chip))) + 1;
    const QString name = QString::fromLatin1(voxtrope::mml::SourceName(chip).data(),
                                             static_cast<qsizetype>(voxtrope::mml::SourceName(chip).size()));
    // The PSG's channels are A, B and C on the datasheet and in every tracker.
    if (chip == voxtrope::SoundSource::Psg) return name + QLatin1Char(' ') + QChar(u'A' + (number - 1));
    return name + QLatin1Char(' ') + QString::number(number);
}

QString TakesPanel::channelsName(const std::string& letters) {
    // A chip's channels once: "SCC 2+3, PSG A".
    QStringList parts;
    QString chip;
    for (char letter : letters) {
        const QString name = channelName(letter);
        // Split at the last space, so "SCC 2" gives "SCC" and "2". Only neighbours of the same
        // chip are joined: SCC 2, PSG A, SCC 3 stays in three parts.
        const qsizetype space = name.lastIndexOf(QLatin1Char(' '));
        const QString of = name.left(space), number = name.mid(space + 1);
        if (!parts.isEmpty() && of == chip) {
            parts.back() += QLatin1Char('+') + number;
        } else {
            parts << name;
            chip = of;
        }
    }
    return parts.join(QStringLiteral(", "));
}

// The current row, or -1 when there is none; the button handlers test for that before they emit.
int TakesPanel::chosen() const { return table_->currentRow(); }

// Locks or frees the panel, and sets the buttons by the current row and the number of rows. Remove
// needs a second take, as a song keeps at least one.
void TakesPanel::setChangeable(bool changeable) {
    table_->setEnabled(changeable);
    add_->setEnabled(changeable);
    const bool one = table_->currentRow() >= 0;
    duplicate_->setEnabled(changeable && one);
    remove_->setEnabled(changeable && one && table_->rowCount() > 1);
    up_->setEnabled(changeable && table_->currentRow() > 0);
    down_->setEnabled(changeable && one && table_->currentRow() + 1 < table_->rowCount());
}

// Rebuilds the rows from the song and selects one. It also serves to undo what a cell shows after
// a refused change.
void TakesPanel::showSong(const Song& song, size_t selected) {
    // Held up to the end of the filling: setting items, values and the current cell all fire
    // signals that would otherwise be sent on as the user's edits.
    showing_ = true;
    song_ = song;
    table_->setRowCount(static_cast<int>(song.takes.size()));
    for (int row = 0; row < table_->rowCount(); ++row) {
        const voxtrope::studio::Take& take = song.takes[static_cast<size_t>(row)];
        const Placement& p = take.placement;
        auto* name = new QTableWidgetItem(QString::fromStdString(take.name));
        QPixmap swatch(12, 12);
        swatch.fill(colourOf(static_cast<size_t>(row)));
        name->setIcon(QIcon(swatch));
        table_->setItem(row, Name, name);

        auto* channel = new QComboBox(table_);
        // A take without channels of its own in the placement shows those its settings imply.
        const std::string letters = p.channels.empty() ? voxtrope::studio::OwnChannels(take.project.settings) : p.channels;
        channel->addItem(channelsName(letters), QString::fromStdString(letters));
        // Only a take on a single channel gets alternatives. Each candidate letter is put into a
        // copy of the song at the same row, and it is offered if CheckSong finds no fault, so a
        // channel held by another take does not appear.
        if (letters.size() == 1) {
            // The other free channels of its chip.
            Song others = song;
            others.takes.erase(others.takes.begin() + row);
            voxtrope::SoundSource chip = voxtrope::SoundSource::Fm;
            voxtrope::mml::SourceOfLetter(letters[0], chip);
            for (char letter : voxtrope::mml::kChannelLetters) {
                voxtrope::SoundSource of = voxtrope::SoundSource::Fm;
                if (letter == letters[0] || !voxtrope::mml::SourceOfLetter(letter, of) || of != chip) continue;
                voxtrope::studio::Take trial = take;
                trial.placement.channels = std::string(1, letter);
                Song tried = others;
                tried.takes.insert(tried.takes.begin() + row, trial);
                if (!voxtrope::studio::CheckSong(tried)) channel->addItem(channelName(letter), QString(QLatin1Char(letter)));
            }
        }
        channel->setEnabled(channel->count() > 1);
        channel->setToolTip(tr("The chip's channel the take plays on"));
        // The handlers capture the row by value, which holds because the rows are built anew with
        // every song shown. Starting from the kept placement leaves the fields not touched as they
        // were.
        connect(channel, &QComboBox::currentIndexChanged, this, [this, row, channel] {
            if (showing_) return;
            Placement changed = song_.takes[static_cast<size_t>(row)].placement;
            changed.channels = channel->currentData().toString().toStdString();
            emit placementChanged(row, changed);
        });
        table_->setCellWidget(row, Channel, channel);

        auto* transpose = new QSpinBox(table_);
        transpose->setRange(-voxtrope::studio::kMostTranspose, voxtrope::studio::kMostTranspose);
        transpose->setValue(p.transpose);
        transpose->setToolTip(tr("Semitones"));
        // Without keyboard tracking the value is reported once typing ends. Otherwise typing 12
        // would send a placement with 1 and then another with 12.
        transpose->setKeyboardTracking(false);
        connect(transpose, &QSpinBox::valueChanged, this, [this, row](int value) {
            if (showing_) return;
            Placement changed = song_.takes[static_cast<size_t>(row)].placement;
            changed.transpose = value;
            emit placementChanged(row, changed);
        });
        table_->setCellWidget(row, Transpose, transpose);

        auto* offset = new QDoubleSpinBox(table_);
        offset->setDecimals(3);
        offset->setRange(0, voxtrope::kMaxFrames / kFramesPerSecond);
        offset->setSingleStep(0.1);
        offset->setSuffix(tr(" s"));
        offset->setValue(p.offset / kFramesPerSecond);
        offset->setToolTip(tr("Silence before the take, in seconds (a frame is 1/60 s)"));
        offset->setKeyboardTracking(false);
        connect(offset, &QDoubleSpinBox::valueChanged, this, [this, row](double seconds) {
            if (showing_) return;
            Placement changed = song_.takes[static_cast<size_t>(row)].placement;
            // Three decimals cannot hold a sixtieth exactly, so the value is rounded to the
            // nearest frame: one frame shows as 0.017 s, and 0.017 × 60 = 1.02 gives 1 again.
            // Cutting off the fraction could lose a frame.
            changed.offset = static_cast<int>(std::lround(seconds * kFramesPerSecond));
            emit placementChanged(row, changed);
        });
        table_->setCellWidget(row, Offset, offset);

        auto* volume = new QSpinBox(table_);
        volume->setRange(0, voxtrope::studio::kMostVolumeScale);
        volume->setSuffix(QStringLiteral(" %"));
        volume->setValue(p.volumeScale);
        volume->setToolTip(tr("Percent of every volume the take writes"));
        volume->setKeyboardTracking(false);
        connect(volume, &QSpinBox::valueChanged, this, [this, row](int value) {
            if (showing_) return;
            Placement changed = song_.takes[static_cast<size_t>(row)].placement;
            changed.volumeScale = value;
            emit placementChanged(row, changed);
        });
        table_->setCellWidget(row, Volume, volume);

        for (const auto& [column, on] : {std::pair{Mute, p.mute}, std::pair{Solo, p.solo}}) {
            auto* item = new QTableWidgetItem;
            // Not editable, so a click toggles the box and no text can be typed. The change
            // arrives through cellChanged.
            item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
            item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
            table_->setItem(row, column, item);
        }
    }
    // Still under showing_, so selecting the row here does not emit takeChosen.
    table_->setCurrentCell(static_cast<int>(selected), Name);
    // Every column in view beside the settings, where the screen leaves the roll room (at most
    // kMostScreenShare of it); else the list scrolls.
    table_->resizeColumnsToContents();
    const int wanted = static_cast<int>(table_->verticalHeader()->width()) + table_->horizontalHeader()->length() +
                       2 * table_->frameWidth() + 4;
    // Without a screen to measure, the wanted width stands in for the screen's.
    const int screenWidth = screen() != nullptr ? screen()->availableGeometry().width() : wanted;
    setMinimumWidth(std::min(wanted, static_cast<int>(screenWidth * kMostScreenShare)));
    showing_ = false;
    // The rows and the current one may have changed, so the buttons are set again; passing the
    // table's own state keeps a locked panel locked.
    setChangeable(table_->isEnabled());
}

// Handles edits of the name, mute and solo items. It compares with the kept song, so the row must
// exist there as well as in the table.
void TakesPanel::cellChanged(int row, int column) {
    if (showing_ || row < 0 || static_cast<size_t>(row) >= song_.takes.size()) return;
    QTableWidgetItem* item = table_->item(row, column);
    if (item == nullptr) return;
    if (column == Name) {
        const QString name = item->text().trimmed();
        // A blank or unchanged name is not sent on, but the cell may still show stray spaces or
        // nothing. Showing the kept song again restores it: "  Bass " typed over "Bass" goes back
        // to "Bass".
        if (name.isEmpty() || name.toStdString() == song_.takes[static_cast<size_t>(row)].name) {
            showSong(song_, static_cast<size_t>(std::max(0, table_->currentRow())));
            return;
        }
        emit renamed(row, name);
        return;
    }
    if (column != Mute && column != Solo) return;
    // Just the flag of the clicked column is altered; the rest of the placement goes out as last
    // shown.
    Placement changed = song_.takes[static_cast<size_t>(row)].placement;
    (column == Mute ? changed.mute : changed.solo) = item->checkState() == Qt::Checked;
    emit placementChanged(row, changed);
}
