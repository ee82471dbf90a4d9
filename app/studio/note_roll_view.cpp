/*
 * Lets the user select and edit sung notes on a piano roll by mouse and keyboard. A press picks
 * the kind of drag, moves only update its preview, and the release turns it into a selection, an
 * undo command or takeMoved. Edits compute new notes from the document's and push a
 * NoteEditCommand, which writes them back; the document's selectionChanged then repaints the view.
 * Notes count in frames from the take's start, which lies shift_ seconds into the roll: noteRect()
 * adds that shift and frameAtX() takes it off.
 */
#include "note_roll_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QUndoStack>
#include <algorithm>
#include <cmath>

#include "note_commands.h"
#include "roll_columns.h"
#include "roll_lanes.h"

using voxtrope::SungNote;
using voxtrope::studio::Notes;
using voxtrope::studio::Selection;

NoteRollView::NoteRollView(NoteDocument& document, QUndoStack& undo, QWidget* parent)
    : PianoRollView(parent), document_(document), undo_(undo) {
    setObjectName(QStringLiteral("NoteRollView"));
    // The document's apply() and reset() emit selectionChanged as well, so this one connection
    // also repaints after the notes changed.
    connect(&document_, &NoteDocument::selectionChanged, viewport(), qOverload<>(&QWidget::update));
}

void NoteRollView::setEditable(bool editable, int32_t frameCount) {
    editable_ = editable;
    frameCount_ = frameCount;
    // A drag under way ends without an edit: its release then finds Drag::None.
    drag_ = Drag::None;
    viewport()->update();
}

int32_t NoteRollView::frameAtX(double x) const {
    // Points left of the take's start give frame 0. With shift_ at 2 s, a point at 2.5 s gives the
    // frame half a second into the take.
    return static_cast<int32_t>(std::lround(std::max(0.0, timeAtX(x) - shift_) * voxtrope::app::kFramesPerSecond));
}

QRectF NoteRollView::noteRect(size_t index) const {
    const SungNote& note = document_.notes()[index];
    const double left = xAtTime(shift_ + note.first / voxtrope::app::kFramesPerSecond);
    // The end is exclusive: first 10 with 5 frames reaches from frame 10 to 15. However short the
    // note, the rectangle stays at least one pixel wide.
    const double right = xAtTime(shift_ + (note.first + note.frames) / voxtrope::app::kFramesPerSecond);
    const double y = yAtPitch(voxtrope::studio::NoteRow(note));
    const double row = std::abs(yAtPitch(0) - yAtPitch(1));
    return QRectF(left, y - row / 2, std::max(1.0, right - left), row);
}

void NoteRollView::transposeBy(int semitones) {
    if (!editable_ || document_.notes().empty()) return;
    Selection which = document_.selection();
    // No selection means all notes. The command still gets the document's own empty selection, so
    // nothing is selected afterwards either.
    if (which.empty()) {
        which.resize(document_.notes().size());
        for (size_t i = 0; i < which.size(); ++i) which[i] = i;
    }
    const QString name = std::abs(semitones) == 12 ? tr("Transpose by an octave") : tr("Transpose by a semitone");
    undo_.push(new NoteEditCommand(document_, NoteEditCommand::Transpose, name,
                                   voxtrope::studio::Transpose(document_.notes(), which, semitones),
                                   document_.selection()));
}

void NoteRollView::splitSelected() {
    const Selection& which = document_.selection();
    if (!editable_ || which.size() != 1) return;
    const SungNote& note = document_.notes()[which.front()];
    // The cut falls in the middle unless the cursor stands strictly inside the note. For frames 10
    // to 15 the middle is 12; a cursor at 13 cuts there, while one at 10 or 15 is ignored, since
    // one part would be empty.
    int32_t at = note.first + note.frames / 2;
    const auto cursor = static_cast<int32_t>(std::lround((cursorTime() - shift_) * voxtrope::app::kFramesPerSecond));
    if (cursorTime() >= 0 && cursor > note.first && cursor < note.first + note.frames) at = cursor;
    Notes after = voxtrope::studio::Split(document_.notes(), which.front(), at);
    // An unchanged number of notes means nothing was cut, so no empty step goes on the undo stack.
    if (after.size() == document_.notes().size()) return;
    undo_.push(new NoteEditCommand(document_, NoteEditCommand::Split, tr("Split note"), std::move(after),
                                   {which.front(), which.front() + 1}));
}

void NoteRollView::mergeSelected() {
    const Selection& which = document_.selection();
    if (!editable_ || which.size() < 2) return;
    // The indices ascend, so the front one is the lowest, and that is where the selection goes
    // after the merge.
    undo_.push(new NoteEditCommand(document_, NoteEditCommand::Merge, tr("Merge notes"),
                                   voxtrope::studio::Merge(document_.notes(), which), {which.front()}));
}

void NoteRollView::deleteSelected() {
    const Selection& which = document_.selection();
    if (!editable_ || which.empty()) return;
    // Nothing is selected afterwards, since the old indices would name other notes or none.
    undo_.push(new NoteEditCommand(document_, NoteEditCommand::Delete, tr("Delete notes"),
                                   voxtrope::studio::Remove(document_.notes(), which), {}));
}

void NoteRollView::selectAll() {
    Selection all(document_.notes().size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    document_.select(std::move(all));
}

void NoteRollView::paintEvent(QPaintEvent* event) {
    PianoRollView::paintEvent(event);
    QPainter painter(viewport());
    // A take can be dragged while the notes are not editable, so its outlines have to be drawn
    // then too.
    if (editable_ || drag_ == Drag::Take) paintSelection(painter);
}

void NoteRollView::paintOverNotes(QPainter& painter, const voxtrope::app::RollGeometry& geometry,
                                  const voxtrope::app::RollColours& colours) {
    if (!editable_) return;
    const Notes& notes = document_.notes();
    const auto rollNote = [this](const SungNote& note) {
        const int row = voxtrope::studio::NoteRow(note);
        return voxtrope::playback::RollNote{shift_ + note.first / voxtrope::app::kFramesPerSecond,
                                            shift_ + (note.first + note.frames) / voxtrope::app::kFramesPerSecond, double(row), row, 0};
    };
    std::vector<voxtrope::playback::RollNote> selected;
    for (size_t i : document_.selection()) {
        if (i < notes.size()) selected.push_back(rollNote(notes[i]));
    }
    for (const voxtrope::app::PixelRect& r : voxtrope::app::NoteRects(selected, geometry)) {
        painter.fillRect(QRect(r.left, r.top, r.width, r.height), colours.selectedNote);
    }
    std::vector<voxtrope::playback::RollNote> all;
    all.reserve(notes.size());
    for (const SungNote& note : notes) all.push_back(rollNote(note));
    // The joins come after the selected fill, which would otherwise cover them and let selected
    // neighbours run together.
    for (const voxtrope::app::PixelRect& r : voxtrope::app::NoteJoins(all, geometry)) {
        painter.fillRect(QRect(r.left, r.top, r.width, r.height), colours.background);
    }
}

void NoteRollView::changeEvent(QEvent* event) {
    PianoRollView::changeEvent(event);
    // legend() takes colours from the palette.
    if (event->type() == QEvent::PaletteChange) emit legendChanged();
}

void NoteRollView::paintSelection(QPainter& painter) {
    // Keeps the outlines off the keyboard column at the left.
    painter.setClipRect(QRectF(kKeyboardWidth, 0, viewport()->width() - kKeyboardWidth, viewport()->height()));
    const QColor highlight = palette().color(QPalette::Highlight);
    painter.setPen(QPen(highlight, 2));
    painter.setBrush(Qt::NoBrush);
    const double row = std::abs(yAtPitch(0) - yAtPitch(1));
    // The selected notes are filled (paintOverNotes); where a drag would take them, outlined.
    for (size_t i : document_.selection()) {
        if (i >= document_.notes().size()) continue;
        QRectF rect = noteRect(i);
        const QRectF at = rect;
        // Rows count upwards but y downwards: three rows up at 8 pixels a row shift by -24.
        if (drag_ == Drag::Pitch) rect.translate(0, -dragRows_ * row);
        if (drag_ == Drag::StartEdge && i == dragged_) rect.setLeft(xAtTime(shift_ + dragFrame_ / voxtrope::app::kFramesPerSecond));
        if (drag_ == Drag::EndEdge && i == dragged_) rect.setRight(xAtTime(shift_ + dragFrame_ / voxtrope::app::kFramesPerSecond));
        // A note that the drag leaves in place gets no outline.
        if (rect == at || rect.right() < kKeyboardWidth || rect.left() > viewport()->width()) continue;
        painter.drawRect(rect);
    }
    if (drag_ == Drag::Band) {
        QColor fill = highlight;
        fill.setAlpha(50);
        painter.setPen(QPen(highlight, 1, Qt::DashLine));
        painter.setBrush(fill);
        painter.drawRect(band_);
    }
    if (drag_ == Drag::Take && takeFrames_ != 0) {
        // Where every note of the take lands, outlined.
        painter.setPen(QPen(highlight, 1, Qt::DashLine));
        // This is a difference of two positions, so only the distance counts and not where the
        // roll is scrolled to.
        const double dx = xAtTime(takeFrames_ / voxtrope::app::kFramesPerSecond) - xAtTime(0);
        for (size_t i = 0; i < document_.notes().size(); ++i) painter.drawRect(noteRect(i).translated(dx, 0));
    }
}

// Built anew from the loaded roll and the palette on each call: without channels it is empty, and
// the pitch, amplitude and timbre entries appear only when the roll has frames or timbre changes.
std::vector<voxtrope::app::LegendEntry> NoteRollView::legend() const {
    using voxtrope::app::LegendEntry;
    using Mark = LegendEntry::Mark;
    std::vector<LegendEntry> entries;
    if (roll().channels.empty()) return entries;
    const voxtrope::app::RollColours colours = voxtrope::app::RollColoursOf(palette());
    // With several channels their colours are named in the row above; with one, its notes here.
    if (roll().channels.size() == 1) {
        entries.push_back({Mark::Box, QColor(QString::fromLatin1(voxtrope::playback::ChannelNoteColour(0))), tr("Notes")});
    }
    if (!roll().frames.empty()) {
        entries.push_back({Mark::Line, voxtrope::app::PitchLineColour(), tr("Voice's pitch")});
        entries.push_back({Mark::Dot, voxtrope::app::OffNoteColour(colours), tr("Off its note")});
        entries.push_back({Mark::Line, colours.lines, tr("Amplitude (V lane)")});
    }
    entries.push_back({Mark::Box, voxtrope::app::VolumeBarColour(0, colours), tr("Volume V")});
    if (!roll().timbreChanges.empty()) {
        entries.push_back({Mark::Tick, voxtrope::app::TimbreTickColour(), tr("Timbre written (y lane)")});
    }
    return entries;
}


void NoteRollView::keyPressEvent(QKeyEvent* event) {
    if (editable_) {
        const int step = event->modifiers() & Qt::ShiftModifier ? 12 : 1;
        switch (event->key()) {
            // Without a selection the arrow keys go on to the base class, as transposeBy() would
            // move all notes.
            case Qt::Key_Up: if (!document_.selection().empty()) { transposeBy(step); return; } break;
            case Qt::Key_Down: if (!document_.selection().empty()) { transposeBy(-step); return; } break;
            case Qt::Key_Delete:
            case Qt::Key_Backspace: deleteSelected(); return;
            case Qt::Key_Escape: document_.select({}); return;
            default: break;
        }
    }
    PianoRollView::keyPressEvent(event);
}

void NoteRollView::mousePressEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    // Checked first, so Alt wins over a note under the pointer and works without editable notes.
    if (takeMovable_ && event->button() == Qt::LeftButton && (event->modifiers() & Qt::AltModifier) && at.x() >= kKeyboardWidth) {
        // The whole take, as a DAW drags a clip.
        pressedAt_ = at;
        drag_ = Drag::Take;
        takeFrames_ = 0;
        viewport()->setCursor(Qt::ClosedHandCursor);
        return;
    }
    if (!editable_ || event->button() != Qt::LeftButton || at.x() < kKeyboardWidth) {
        PianoRollView::mousePressEvent(event);
        return;
    }
    pressedAt_ = at;
    const size_t hit = voxtrope::studio::NoteAt(document_.notes(), frameAtX(at.x()), pitchAtY(at.y()));
    // An end a few pixels off still takes the note whose end it is.
    size_t edgeNote = document_.notes().size();
    // The search reaches kEdgeGrab pixels to both sides but stays in the row under the pointer.
    // Where the ends of two touching notes both match, the last one found is taken.
    for (size_t i : voxtrope::studio::NotesWithin(document_.notes(), frameAtX(at.x() - kEdgeGrab),
                                                  frameAtX(at.x() + kEdgeGrab) + 1, pitchAtY(at.y()), pitchAtY(at.y()))) {
        const QRectF rect = noteRect(i);
        if (std::abs(at.x() - rect.left()) <= kEdgeGrab || std::abs(at.x() - rect.right()) <= kEdgeGrab) edgeNote = i;
    }
    if (edgeNote < document_.notes().size()) {
        const QRectF rect = noteRect(edgeNote);
        dragged_ = edgeNote;
        // The nearer end is taken, and on a tie the right one: with edges at 100 and 106, a press
        // at 102 takes the start and one at 103 the end.
        drag_ = std::abs(at.x() - rect.left()) < std::abs(at.x() - rect.right()) ? Drag::StartEdge : Drag::EndEdge;
        const SungNote& note = document_.notes()[edgeNote];
        // Starts at the edge itself, so a press without a move asks for the length the note
        // already has.
        dragFrame_ = drag_ == Drag::StartEdge ? note.first : note.first + note.frames;
        document_.select({edgeNote});
        return;
    }
    if (hit < document_.notes().size()) {
        Selection selection = document_.selection();
        // This needs the ascending order, and inserting at the place found keeps it: with 2 and 5
        // selected, 3 goes between them, while 5 is taken out.
        const auto place = std::lower_bound(selection.begin(), selection.end(), hit);
        const bool selected = place != selection.end() && *place == hit;
        if (event->modifiers() & Qt::ControlModifier) {
            selected ? selection.erase(place) : selection.insert(place, hit);
            document_.select(std::move(selection));
            return;
        }
        // Pressing a note that is already selected keeps the others selected, so the drag moves
        // them all.
        if (!selected) document_.select({hit});
        drag_ = Drag::Pitch;
        dragged_ = hit;
        dragRows_ = 0;
        PianoRollView::mousePressEvent(event);  // the cursor goes there too
        return;
    }
    drag_ = Drag::Band;
    band_ = QRectF(at, at);
    PianoRollView::mousePressEvent(event);
}

void NoteRollView::mouseMoveEvent(QMouseEvent* event) {
    const QPointF at = event->position();
    switch (drag_) {
        case Drag::None: {
            // The cursor says what a press would take.
            bool onEdge = false;
            if (editable_) {
                for (size_t i : voxtrope::studio::NotesWithin(document_.notes(), frameAtX(at.x() - kEdgeGrab),
                                                              frameAtX(at.x() + kEdgeGrab) + 1, pitchAtY(at.y()),
                                                              pitchAtY(at.y()))) {
                    const QRectF rect = noteRect(i);
                    onEdge |= std::abs(at.x() - rect.left()) <= kEdgeGrab || std::abs(at.x() - rect.right()) <= kEdgeGrab;
                }
            }
            viewport()->setCursor(onEdge ? Qt::SizeHorCursor : Qt::ArrowCursor);
            break;
        }
        case Drag::Band: band_ = QRectF(pressedAt_, at).normalized(); break;
        // Counted from the press and not from the last move, so returning to the starting row
        // gives 0 and no edit.
        case Drag::Pitch: dragRows_ = pitchAtY(at.y()) - pitchAtY(pressedAt_.y()); break;
        case Drag::StartEdge:
        case Drag::EndEdge: dragFrame_ = frameAtX(at.x()); break;
        case Drag::Take:
            // Being a difference of times, this needs no shift_ and is negative to the left.
            takeFrames_ = static_cast<int32_t>(
                std::lround((timeAtX(at.x()) - timeAtX(pressedAt_.x())) * voxtrope::app::kFramesPerSecond));
            break;
    }
    if (drag_ != Drag::None) viewport()->update();
    PianoRollView::mouseMoveEvent(event);
}

void NoteRollView::mouseReleaseEvent(QMouseEvent* event) {
    const Drag drag = drag_;
    // Cleared before the edit, so whatever the signals below set off sees no drag; the local copy
    // still tells its kind.
    drag_ = Drag::None;
    switch (drag) {
        case Drag::None: break;
        case Drag::Band: {
            const QRectF band = band_.normalized();
            // Both sides must be this small: a band 40 pixels wide and 1 high still selects.
            if (band.width() < 3 && band.height() < 3) {
                document_.select({});  // a click on no note
                break;
            }
            // The bottom of the band is the lower pitch, so it goes before the top.
            document_.select(voxtrope::studio::NotesWithin(document_.notes(), frameAtX(band.left()),
                                                           frameAtX(band.right()) + 1, pitchAtY(band.bottom()),
                                                           pitchAtY(band.top())));
            break;
        }
        case Drag::Pitch:
            if (dragRows_ != 0) transposeBy(dragRows_);
            break;
        case Drag::Take:
            viewport()->setCursor(Qt::ArrowCursor);
            // No command is pushed here: the notes keep their frames, and the signal reports only
            // the distance.
            if (takeFrames_ != 0) emit takeMoved(takeFrames_);
            takeFrames_ = 0;
            break;
        case Drag::StartEdge:
        case Drag::EndEdge: {
            const SungNote& note = document_.notes()[dragged_];
            // Only the dragged end moves: a note from 10 to 15 whose start is dropped at 12 asks
            // Resize for 12 to 15.
            const int32_t first = drag == Drag::StartEdge ? dragFrame_ : note.first;
            const int32_t end = drag == Drag::EndEdge ? dragFrame_ : note.first + note.frames;
            Notes after = voxtrope::studio::Resize(document_.notes(), dragged_, first, end, frameCount_);
            // A click on an edge that changes nothing leaves no undo step.
            if (after != document_.notes()) {
                undo_.push(new NoteEditCommand(document_, NoteEditCommand::Resize, tr("Change note length"),
                                               std::move(after), {dragged_}));
            }
            break;
        }
    }
    dragRows_ = 0;
    viewport()->update();
    PianoRollView::mouseReleaseEvent(event);
}
