/*
 * Shows a piano roll in a scroll area and turns wheel, keys and mouse into zoom, scroll, hover
 * text and clicks. What is in view follows from the roll, the time scale, the row count and the
 * two scroll bars; rollGeometry() is built from them anew for each paint and each conversion
 * between pixels and time or pitch, so the drawing and the mouse agree. A change of roll, scale,
 * row count or size has to pass through updateScrollRange() before a bar is moved, because a bar
 * cuts any value to the range it has at that moment.
 */
#include "roll_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStringList>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "mml_dialect.h"
#include "roll_columns.h"
#include "roll_lanes.h"

using voxtrope::app::RollGeometry;
using voxtrope::playback::BarSeconds;
using voxtrope::playback::PianoRoll;
using voxtrope::playback::RollFrame;
using voxtrope::playback::RollNote;

namespace {

QString NoteName(int semitone) { return QString::fromStdString(voxtrope::playback::NoteName(semitone)); }

}  // namespace

PianoRollView::PianoRollView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // Without tracking, move events come only while a button is held, and the hover text would
    // stay blank.
    viewport()->setMouseTracking(true);
    // Qt does not clear the viewport before a paint, so paintEvent has to cover all of it.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    // Small enough that the studio fits a 1280×800 screen at twice the scale (640×400).
    setMinimumSize(kMinimumSize[0], kMinimumSize[1]);
}

// The labelled rows are worked out from the roll and indexed by it, so both are replaced together,
// before the repaint that uses them.
void PianoRollView::setRoll(PianoRoll roll) {
    roll_ = std::move(roll);
    labelledRows_ = voxtrope::playback::LabelledRows(roll_);
    updateScrollRange();
    viewport()->update();
}

// The lower bound is the smaller of the roll's rows and kFewestRows, which keeps std::clamp's
// bounds in order: a roll of 8 rows clamps between 8 and 8, not between 12 and 8. The stored count
// is left as it was asked for and is fitted again to whatever roll is set later.
int PianoRollView::rowsShown() const {
    const int all = roll_.highest - roll_.lowest + 1;
    return rowsShown_ <= 0 ? all : std::clamp(rowsShown_, std::min(all, kFewestRows), all);
}

// The vertical bar counts rows hidden above the view: with a highest row of 83 and the bar at 5,
// the top row is 78.
int PianoRollView::shownHighest() const { return roll_.highest - verticalScrollBar()->value(); }

// Both row limits are inclusive, hence the + 1: from a top row of 78, 38 rows reach down to 41.
RollGeometry PianoRollView::rollGeometry() const {
    const int highest = shownHighest();
    return voxtrope::app::MakeRollGeometry(roll_, viewport()->width(), viewport()->height(), pixelsPerSecond_,
                                           horizontalScrollBar()->value(), highest - rowsShown() + 1, highest);
}

// Keeps the pitch in the middle of the view in place. Of a roll from 36 to 83 shown whole, the
// middle is 83 - 47 / 2 = 59.5; asking for 38 rows puts the top at 59.5 + 37 / 2 = 78, so the bar
// goes to 83 - 78 = 5.
void PianoRollView::setRowsShown(int rows) {
    const int all = roll_.highest - roll_.lowest + 1;
    // Taken before rowsShown_ changes, as both calls here depend on the old count.
    const double middle = shownHighest() - (rowsShown() - 1) / 2.0;
    // Showing everything is stored as 0, not as a number, so that a later roll with more rows is
    // shown whole too.
    rowsShown_ = rows >= all ? 0 : std::max(rows, std::min(all, kFewestRows));
    updateScrollRange();
    verticalScrollBar()->setValue(static_cast<int>(std::lround(roll_.highest - (middle + (rowsShown() - 1) / 2.0))));
    emit hoverText(QString());
    viewport()->update();
}

QList<QKeySequence> PianoRollView::zoomInKeys() { return {QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)}; }

QList<QKeySequence> PianoRollView::rowsInKeys() {
    return {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Plus), QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Equal)};
}

QList<QKeySequence> PianoRollView::rowsOutKeys() { return {QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_Minus)}; }

// Cutting off the fraction takes away at least one row: 48 gives 38. From 13 the result is 10,
// which setRowsShown raises to the fewest allowed.
void PianoRollView::zoomRowsIn() { setRowsShown(static_cast<int>(rowsShown() * 0.8)); }

// Rounding up adds at least one row, so that a step out cannot stall: 38 gives 47.5, so 48.
void PianoRollView::zoomRowsOut() { setRowsShown(static_cast<int>(std::ceil(rowsShown() * 1.25))); }

// 40 seconds over 800 pixels of notes give 20 pixels a second. The scale is still held to its
// limits, so at the least of 2 pixels a second those 800 pixels hold no more than 400 seconds, and
// a longer song runs on past the edge. A roll without length takes 100.
void PianoRollView::zoomToFit() {
    rowsShown_ = 0;
    updateScrollRange();
    setPixelsPerSecond(roll_.seconds > 0 ? notesWidth() / roll_.seconds : 100, static_cast<int>(kKeyboardWidth));
    // Even a song that fits leaves the bar some range, from the spare pixels updateScrollRange()
    // adds, so the start has to be set.
    horizontalScrollBar()->setValue(0);
}

// The top edge of the highest row counts as highest + 1 and each row's height takes off one. With
// 72 on top and rows of 10 pixels, 25 pixels down is 73 - 2.5 = 70.5, floored to row 70. Nothing
// is clamped: a y outside the rows gives a pitch outside those shown.
int PianoRollView::pitchAtY(double y) const {
    const RollGeometry geometry = rollGeometry();
    return static_cast<int>(std::floor(geometry.highest + 1 - (y - geometry.rollTop) / geometry.semitone));
}

// At least one pixel, so that a viewport narrower than the keyboard gives no zero or negative
// width to the scales and page steps.
double PianoRollView::notesWidth() const { return std::max(1.0, viewport()->width() - kKeyboardWidth); }

// The horizontal bar counts pixels at the present scale, with 20 spare after the end: 60 seconds
// at 100 pixels a second over 800 pixels of notes give 0 to 5220. The vertical bar counts the rows
// that do not fit, so it has no range when all are shown.
void PianoRollView::updateScrollRange() {
    const double content = roll_.seconds * pixelsPerSecond_;
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, static_cast<int>(std::ceil(std::max(0.0, content - notesWidth() + 20))));
    bar->setPageStep(static_cast<int>(notesWidth()));
    bar->setSingleStep(20);
    QScrollBar* rows = verticalScrollBar();
    rows->setRange(0, roll_.highest - roll_.lowest + 1 - rowsShown());
    rows->setPageStep(rowsShown());
    rows->setSingleStep(1);
}

double PianoRollView::firstVisibleSecond() const { return horizontalScrollBar()->value() / pixelsPerSecond_; }

double PianoRollView::xAtTime(double seconds) const { return rollGeometry().X(seconds); }

double PianoRollView::timeAtX(double x) const { return rollGeometry().Time(x); }

double PianoRollView::yAtPitch(double pitch) const { return rollGeometry().Y(pitch); }

// Zooms about a viewport x. With the bar at 500 and 100 pixels a second, a point 300 pixels right
// of the keyboard lies at 8 seconds; at 125 that time is 1000 pixels in, so the bar moves to 700.
void PianoRollView::setPixelsPerSecond(double pixelsPerSecond, int anchor) {
    pixelsPerSecond = std::clamp(pixelsPerSecond, kMinPixelsPerSecond, kMaxPixelsPerSecond);
    // Read while the old scale and scroll still hold; after the next line the same x would mean
    // another time.
    const double anchored = timeAtX(anchor);
    pixelsPerSecond_ = pixelsPerSecond;
    updateScrollRange();
    // The bar cuts this to its range, so close to the start or end of the song the anchored time
    // may slip from its place.
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(anchored * pixelsPerSecond_ - (anchor - kKeyboardWidth))));
    // What lay under the mouse has moved.
    emit hoverText(QString());
    viewport()->update();
}

void PianoRollView::zoomIn() {
    setPixelsPerSecond(pixelsPerSecond_ * kZoomStep, static_cast<int>(kKeyboardWidth + notesWidth() / 2));
}

void PianoRollView::zoomOut() {
    setPixelsPerSecond(pixelsPerSecond_ / kZoomStep, static_cast<int>(kKeyboardWidth + notesWidth() / 2));
}

// The view does not glide with the cursor but turns like a page: once the cursor comes within 8
// pixels of the right edge, or lies left of the notes, it is put a tenth of the way in. Over 800
// pixels of notes that is 80 pixels from the keyboard, leaving 712 until the next turn.
void PianoRollView::setCursorTime(double seconds, bool follow) {
    cursor_ = seconds;
    if (follow && seconds >= 0) {
        const double x = xAtTime(seconds);
        if (x < kKeyboardWidth || x > viewport()->width() - 8) {
            horizontalScrollBar()->setValue(static_cast<int>(seconds * pixelsPerSecond_ - notesWidth() * 0.1));
        }
    }
    viewport()->update();
}

// The bounds leave out the keyboard's width, so a cursor scrolled under the keyboard counts as out
// of view.
int PianoRollView::cursorX() const {
    if (cursor_ < 0) return -1;
    const double x = xAtTime(cursor_);
    return x < kKeyboardWidth || x >= viewport()->width() ? -1 : static_cast<int>(std::lround(x));
}

QString PianoRollView::describeAt(double x) const {
    const double t = timeAtX(x);
    // This also keeps t from being negative, which the casts to size_t further down rely on.
    if (x < kKeyboardWidth || t < 0 || t > roll_.seconds) return {};
    // The recording's time; the bars the song's.
    QString text = words_.timeBar.arg(t + roll_.origin, 0, 'f', 2).arg(static_cast<int>(t / BarSeconds(roll_.tempo)) + 1);
    // The note each channel sounds there; with several channels, each named by its letter.
    QStringList notes;
    for (size_t c = 0; c < roll_.channels.size(); ++c) {
        const std::span<const RollNote> channelNotes = voxtrope::playback::ChannelNotes(roll_, c);
        const size_t n = voxtrope::app::FirstNoteEndingAfter(channelNotes, t);
        // The note found is the first that ends after t, but it may not have begun: with notes at
        // 0-1 and 2-3 seconds, 1.5 finds the second, whose start is still ahead, so the channel
        // rests.
        if (n >= channelNotes.size() || channelNotes[n].start > t) continue;
        const QString letter = roll_.channels.size() > 1 ? QStringLiteral("%1:").arg(QChar::fromLatin1(roll_.channels[c].letter)) : QString();
        notes.push_back(QStringLiteral("%1%2 V%3").arg(letter, NoteName(channelNotes[n].note)).arg(channelNotes[n].volume));
    }
    text += notes.isEmpty() ? words_.rest : words_.notes + notes.join(QLatin1Char(' '));
    // Frames are 60 a second, so 1.51 seconds falls in frame 90. Past the last frame the text ends
    // with the notes.
    const auto k = static_cast<size_t>(t * 60);
    if (k < roll_.frames.size()) {
        const RollFrame& frame = roll_.frames[k];
        // A negative pitch marks a frame without a voice.
        if (frame.pitch >= 0) {
            const int nearest = static_cast<int>(std::lround(frame.pitch));
            // Measured from the nearest semitone, so between -50 and +50: 57.3 reads as 57 and
            // +30, 56.8 as 57 and -20. The plus is passed on its own because a number brings only
            // its minus.
            const int cents = static_cast<int>(std::lround((frame.pitch - nearest) * 100));
            text += words_.voice
                        .arg(NoteName(nearest))
                        .arg(cents >= 0 ? QStringLiteral("+") : QString())
                        .arg(cents)
                        .arg(voxtrope::mml::PitchFrequency(frame.pitch), 0, 'f', 1);
        } else {
            text += words_.noVoice;
        }
        text += words_.amplitude.arg(static_cast<int>(std::lround(frame.amplitude * 100)));
    }
    return text;
}

// The order of the calls is the stacking order, each layer covering those before it.
void PianoRollView::paintEvent(QPaintEvent*) {
    using namespace voxtrope::app;
    QPainter painter(viewport());
    const RollGeometry geometry = rollGeometry();
    QFont labels = font();
    labels.setPixelSize(10);
    const RollColours colours = RollColoursOf(palette());
    PaintRows(painter, geometry, colours);
    // The lanes along time, right of the keyboard.
    painter.setClipRect(QRectF(kKeyboardWidth, 0, geometry.width - kKeyboardWidth, geometry.height));
    PaintGrid(painter, geometry, roll_, colours);
    PaintRests(painter, geometry, roll_, colours);
    if (roll_.parts.empty()) {
        for (size_t c = 0; c < roll_.channels.size(); ++c) PaintChannelNotes(painter, geometry, roll_, c, colours);
    } else {
        // A song: its first part is the take in front (the one edited), the others faded behind it,
        // as a DAW's editor shows the other tracks' notes.
        const std::vector<size_t>& front = roll_.parts.front().channels;
        const auto inFront = [&front](size_t c) { return std::find(front.begin(), front.end(), c) != front.end(); };
        // The opacity stays with the painter until it is set again, so it has to return to 1
        // before the front part and the layers after it.
        painter.setOpacity(kBehindOpacity);
        for (size_t c = 0; c < roll_.channels.size(); ++c) {
            if (!inFront(c)) PaintChannelNotes(painter, geometry, roll_, c, colours);
        }
        painter.setOpacity(1);
        for (size_t c : front) {
            // The part's list is held apart from the channels, so an index beyond them is skipped.
            if (c < roll_.channels.size()) PaintChannelNotes(painter, geometry, roll_, c, colours);
        }
    }
    // A subclass paints here at full opacity and clipped to the area right of the keyboard.
    paintOverNotes(painter, geometry, colours);
    PaintFrames(painter, geometry, roll_.frames, colours);
    PaintTimbreChanges(painter, geometry, roll_.timbreChanges);
    PaintTimeLabels(painter, geometry, roll_, labels, colours, words_.axisSeconds);
    PaintCursor(painter, geometry, cursorX());
    // The keyboard and the legend, over everything.
    painter.setClipping(false);
    PaintKeyboard(painter, geometry, roll_, labelledRows_, labels, colours);
    PaintLegend(painter, geometry, roll_, labels, colours);
}

void PianoRollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    updateScrollRange();
}

// Repaints everything instead of shifting pixels, as the keyboard stays in place while the notes
// move beside it.
void PianoRollView::scrollContentsBy(int, int) { viewport()->update(); }

// A wheel notch is 120 units and zooms by one kZoomStep. Smaller turns take a matching power, so
// two of 60 units multiply to the same 1.25.
void PianoRollView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    // Tested first, so Ctrl wins over Shift. Each event is one step of rows, however far the wheel
    // turned.
    if (angle.y() != 0 && (event->modifiers() & Qt::ControlModifier)) {
        // Ctrl+wheel zooms the rows.
        angle.y() > 0 ? zoomRowsIn() : zoomRowsOut();
    } else if (angle.y() != 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        // The wheel zooms about the mouse; Shift+wheel and sideways wheels scroll.
        setPixelsPerSecond(pixelsPerSecond_ * std::pow(kZoomStep, angle.y() / 120.0),
                           static_cast<int>(event->position().x()));
    } else {
        const int delta = angle.x() != 0 ? angle.x() : angle.y();
        // A positive angle goes back towards the start.
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta);
    }
    event->accept();
}

// The keys handled here return at once, so the base class does not act on them a second time.
void PianoRollView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: zoomIn(); return;
        case Qt::Key_Minus: zoomOut(); return;
        case Qt::Key_Home: horizontalScrollBar()->setValue(0); return;
        case Qt::Key_End: horizontalScrollBar()->setValue(horizontalScrollBar()->maximum()); return;
        default: QAbstractScrollArea::keyPressEvent(event);  // arrows and page keys scroll
    }
}

void PianoRollView::mouseMoveEvent(QMouseEvent* event) {
    emit hoverText(describeAt(event->position().x()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

// Clicks count only where describeAt() has something to tell, so the time sent lies within the
// song.
void PianoRollView::mousePressEvent(QMouseEvent* event) {
    const double t = timeAtX(event->position().x());
    if (event->button() == Qt::LeftButton && event->position().x() >= kKeyboardWidth && t >= 0 && t <= roll_.seconds) {
        emit clicked(t);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// No more moves arrive once the mouse is outside, so the last readout would otherwise remain.
void PianoRollView::leaveEvent(QEvent* event) {
    emit hoverText(QString());
    QAbstractScrollArea::leaveEvent(event);
}
