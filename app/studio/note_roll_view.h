// The studio's piano roll: the preview's roll with note mode's notes to edit on it. Click a note
// to select it (Ctrl adds or takes away), drag across the rows to select every note the band
// touches, drag a note up or down to move its pitch, drag either end to change its length; the
// arrow keys move the selection a semitone (Shift: an octave), Delete turns it into rests. Every
// edit goes onto the undo stack as one command.
#pragma once

#include <QPoint>
#include <QRect>

#include "note_edits.h"
#include "roll_lanes.h"
#include "roll_view.h"

class NoteDocument;
class QPainter;
class QUndoStack;

class NoteRollView : public PianoRollView {
    Q_OBJECT

public:
    NoteRollView(NoteDocument& document, QUndoStack& undo, QWidget* parent);

    // Whether the notes may be edited (a note-mode text with its frames); otherwise the roll
    // only shows and places the cursor.
    void setEditable(bool editable, int32_t frameCount);
    bool editable() const { return editable_; }
    // Where the notes' frame 0 lies on the roll's time axis, in seconds: a take's place in its song.
    void setShift(double seconds) { shift_ = seconds; }
    // Whether Alt and a drag move the whole take in time (in a song): takeMoved() tells by how much.
    void setTakeMovable(bool movable) { takeMovable_ = movable; }

    // The edits the menus and keys make, on the selection (transpose: on every note when none is
    // selected). Split cuts the selected note at the cursor, or in its middle.
    void transposeBy(int semitones);
    void splitSelected();
    void mergeSelected();
    void deleteSelected();
    void selectAll();

    // The viewport rectangle a note is drawn in.
    QRectF noteRect(size_t index) const;

    // The legend of the lanes (LaneLegendBar shows it): what each colour and mark stands for.
    std::vector<voxtrope::app::LegendEntry> legend() const;

    static constexpr double kEdgeGrab = 4;  // pixels either side of a note's end that take it

signals:
    // The legend's colours changed with the palette (a desktop turned dark or light).
    void legendChanged();
    // The take was dragged `frames` (1/60 s) later, or earlier where negative.
    void takeMoved(int frames);

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    // The selected notes filled, and a gap where a note follows one of its pitch at once.
    void paintOverNotes(QPainter& painter, const voxtrope::app::RollGeometry& geometry,
                        const voxtrope::app::RollColours& colours) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    enum class Drag { None, Band, Pitch, StartEdge, EndEdge, Take };
    int32_t frameAtX(double x) const;
    void paintSelection(QPainter& painter);

    NoteDocument& document_;
    QUndoStack& undo_;
    bool editable_ = false;
    double shift_ = 0;
    bool takeMovable_ = false;
    int32_t takeFrames_ = 0;  // how far a take drag has moved so far (shown, not yet applied)
    int32_t frameCount_ = 0;
    Drag drag_ = Drag::None;
    QPointF pressedAt_;
    size_t dragged_ = 0;   // the note whose end or pitch is dragged
    QRectF band_;          // the rubber band while it is dragged
    int dragRows_ = 0;     // semitones a pitch drag has moved so far (shown, not yet applied)
    int32_t dragFrame_ = 0;  // where a dragged end is
};
