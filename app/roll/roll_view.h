// The piano roll drawn in the preview window: the written notes over the frames' own pitch, the
// loudness and timbre lanes, a time axis in seconds and bars, and the playback cursor. Scrolls
// sideways, zooms with the wheel and +/-, and tells what lies under the mouse; the lanes paint
// themselves (roll_lanes.h) over the geometry the view's size, zoom and scroll give (roll_geometry.h).
#pragma once

#include <QAbstractScrollArea>
#include <QKeySequence>
#include <QList>
#include <QString>

#include "piano_roll.h"
#include "roll_geometry.h"

class QPainter;
namespace voxtrope::app {
struct RollColours;
}

class PianoRollView : public QAbstractScrollArea {
    Q_OBJECT

public:
    explicit PianoRollView(QWidget* parent = nullptr);

    void setRoll(voxtrope::playback::PianoRoll roll);
    const voxtrope::playback::PianoRoll& roll() const { return roll_; }

    // Zoom: pixels a second of music, kept within kMinPixelsPerSecond-kMaxPixelsPerSecond. The
    // time under viewport x `anchor` stays where it is.
    double pixelsPerSecond() const { return pixelsPerSecond_; }
    void setPixelsPerSecond(double pixelsPerSecond, int anchor);
    void zoomIn();   // one step, about the middle of the view
    void zoomOut();
    // The whole song across the view and every row of the roll.
    void zoomToFit();

    // Vertical zoom: the rows shown at once (all of the roll's at the least zoom), scrolled with
    // the vertical bar; a step shows a fifth fewer or more.
    int rowsShown() const;
    void setRowsShown(int rows);
    void zoomRowsIn();
    void zoomRowsOut();
    static constexpr double kBehindOpacity = 0.4;  // a song's takes other than the one in front
    static constexpr int kFewestRows = 12;
    static constexpr int kMinimumSize[2] = {240, 150};  // pixels

    // The keys of the zooms, first the one a menu shows. None holds Shift with a symbol: a layout
    // that needs Shift for the symbol (+ on a US or Japanese keyboard) consumes it, so that
    // Ctrl+Shift++ would arrive as Ctrl++. Time: Ctrl++ and Ctrl+= (the same key unshifted on a
    // US keyboard); rows: Ctrl+Alt++, Ctrl+Alt+= and Ctrl+Alt+-.
    static QList<QKeySequence> zoomInKeys();
    static QList<QKeySequence> rowsInKeys();
    static QList<QKeySequence> rowsOutKeys();

    // Time at the left edge of the notes (right of the keyboard), in seconds.
    double firstVisibleSecond() const;
    // Viewport x of a time, and the time at a viewport x.
    double xAtTime(double seconds) const;
    double timeAtX(double x) const;
    // Viewport y of the middle of a pitch's row (semitones, 57 = A4), and the row at a viewport y.
    double yAtPitch(double pitch) const;
    int pitchAtY(double y) const;

    // The playback cursor at `seconds` (< 0 hides it). With `follow`, a cursor leaving the view
    // scrolls the view on.
    void setCursorTime(double seconds, bool follow);
    double cursorTime() const { return cursor_; }
    // Viewport x of the cursor, or -1 when it is hidden or out of view.
    int cursorX() const;

    // What lies at viewport x: the time, the bar, the written note and its V, the frame's own
    // pitch and its distance from the nearest semitone, and the frame's level.
    QString describeAt(double x) const;

    // The words of that readout, given by the window that shows the roll (%1… as describeAt fills them).
    struct ValuesWords {
        QString timeBar, rest, notes, voice, noVoice, amplitude;
        QString axisSeconds = QStringLiteral("%1s");  // a label of the time axis
    };
    void setValuesWords(ValuesWords words) { words_ = std::move(words); }
    const ValuesWords& valuesWords() const { return words_; }

    static constexpr double kKeyboardWidth = voxtrope::app::RollGeometry::kKeyboardWidth;  // pixels
    static constexpr double kMinPixelsPerSecond = 2;
    static constexpr double kMaxPixelsPerSecond = 2000;
    static constexpr double kZoomStep = 1.25;

signals:
    void hoverText(const QString& text);  // empty when the mouse leaves
    void clicked(double seconds);         // a click on the roll, at that time

protected:
    // Where the roll's rows and lanes lie in the viewport at the present zoom and scroll.
    voxtrope::app::RollGeometry rollGeometry() const;
    // Painted over the notes, under the frames' pitch and the labels: nothing here.
    virtual void paintOverNotes(QPainter&, const voxtrope::app::RollGeometry&, const voxtrope::app::RollColours&) {}

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void updateScrollRange();
    int shownHighest() const;  // the top row in view
    double notesWidth() const;

    voxtrope::playback::PianoRoll roll_;
    double pixelsPerSecond_ = 100;
    double cursor_ = -1;
    int rowsShown_ = 0;  // 0: every row of the roll
    std::vector<bool> labelledRows_;  // the roll's, LabelledRows
    ValuesWords words_;
};
