/*
 * Shows a piano roll with all its rows in view, scrolling and zooming along time only, and reports
 * hover text and clicked times. The roll, the scale and the horizontal bar decide what is seen;
 * Geometry() is rebuilt from them for each paint and each conversion, so nothing cached can go
 * stale. SetRoll, SetPixelsPerSecond and a resize each renew the bar's range, which has to happen
 * before the bar is moved.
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

#include "roll_columns.h"
#include "roll_lanes.h"
#include "window_texts.h"

using voxtrope::app::RollGeometry;
using voxtrope::playback::BarSeconds;
using voxtrope::playback::PianoRoll;
using voxtrope::playback::RollFrame;
using voxtrope::playback::RollNote;

namespace {

QString NoteName(int semitone) { return QString::fromStdString(voxtrope::playback::NoteName(semitone)); }

}  // namespace

CPianoRollView::CPianoRollView(QWidget* parent) : QAbstractScrollArea(parent) {
    // No vertical position enters Geometry(), so a vertical bar would have nothing to move.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    // Makes move events arrive with no button held, which the hover text depends on.
    viewport()->setMouseTracking(true);
    // Turns off Qt's own clearing of the viewport, leaving paintEvent to fill it completely.
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
}

// A new roll may be shorter or longer, so the range is renewed; a scroll position beyond the new
// end is pulled back by the bar.
void CPianoRollView::SetRoll(PianoRoll roll) {
    m_roll = std::move(roll);
    UpdateScrollRange();
    viewport()->update();
}

RollGeometry CPianoRollView::Geometry() const {
    return voxtrope::app::MakeRollGeometry(m_roll, viewport()->width(), viewport()->height(), m_pixelsPerSecond,
                                           horizontalScrollBar()->value());
}

// Never below 1, even where the keyboard is wider than the viewport, since page steps and scroll
// positions are reckoned from it.
double CPianoRollView::NotesWidth() const { return std::max(1.0, viewport()->width() - kKeyboardWidth); }

// The range is the song's width less the part in view, plus 20 pixels of room after the end: 30
// seconds at 100 pixels a second over 600 pixels of notes give 0 to 2420. A song shorter than the
// view by 20 pixels or more gets no range.
void CPianoRollView::UpdateScrollRange() {
    const double content = m_roll.seconds * m_pixelsPerSecond;
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, static_cast<int>(std::ceil(std::max(0.0, content - NotesWidth() + 20))));
    bar->setPageStep(static_cast<int>(NotesWidth()));
    bar->setSingleStep(20);
}

// The bar's value is in pixels, so the same value means a later second at a smaller scale: 500 is
// 5 seconds at 100 pixels a second and 10 at 50.
double CPianoRollView::FirstVisibleSecond() const { return horizontalScrollBar()->value() / m_pixelsPerSecond; }

double CPianoRollView::XAtTime(double seconds) const { return Geometry().X(seconds); }

double CPianoRollView::TimeAtX(double x) const { return Geometry().Time(x); }

double CPianoRollView::YAtPitch(double pitch) const { return Geometry().Y(pitch); }

// Keeps the time under the anchor in place. With the bar at 200 and 100 pixels a second, a point
// 400 pixels right of the keyboard is at 6 seconds; at 200 a second that is 1200 pixels in, so the
// bar goes to 800.
void CPianoRollView::SetPixelsPerSecond(double pixelsPerSecond, int anchor) {
    pixelsPerSecond = std::clamp(pixelsPerSecond, kMinPixelsPerSecond, kMaxPixelsPerSecond);
    // Has to come before the scale changes, as TimeAtX() reads the scale and the bar.
    const double anchored = TimeAtX(anchor);
    m_pixelsPerSecond = pixelsPerSecond;
    // Has to come before the bar is set: zooming in needs values the old range would cut off.
    UpdateScrollRange();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(anchored * m_pixelsPerSecond - (anchor - kKeyboardWidth))));
    viewport()->update();
}

// The middle is that of the notes, not of the viewport, which includes the keyboard.
void CPianoRollView::ZoomIn() {
    SetPixelsPerSecond(m_pixelsPerSecond * kZoomStep, static_cast<int>(kKeyboardWidth + NotesWidth() / 2));
}

void CPianoRollView::ZoomOut() {
    SetPixelsPerSecond(m_pixelsPerSecond / kZoomStep, static_cast<int>(kKeyboardWidth + NotesWidth() / 2));
}

// When following, the view jumps only once the cursor has left it or is within 8 pixels of the
// right edge, and then leaves nine tenths of the notes' width ahead of it. A negative time hides
// the cursor and does not scroll.
void CPianoRollView::SetCursorTime(double seconds, bool follow) {
    m_cursor = seconds;
    if (follow && seconds >= 0) {
        const double x = XAtTime(seconds);
        if (x < kKeyboardWidth || x > viewport()->width() - 8) {
            horizontalScrollBar()->setValue(static_cast<int>(seconds * m_pixelsPerSecond - NotesWidth() * 0.1));
        }
    }
    viewport()->update();
}

// The value -1 stands both for a hidden cursor and for one outside the notes in view.
int CPianoRollView::CursorX() const {
    if (m_cursor < 0) return -1;
    const double x = XAtTime(m_cursor);
    return x < kKeyboardWidth || x >= viewport()->width() ? -1 : static_cast<int>(std::lround(x));
}

QString CPianoRollView::DescribeAt(double x) const {
    const double t = TimeAtX(x);
    // Past this line t lies within the song, so the casts to unsigned below get no negative value.
    if (x < kKeyboardWidth || t < 0 || t > m_roll.seconds) return {};
    // Bars count from 1: with bars of 2 seconds, 5 seconds is 2 whole bars in and reads as bar 3.
    // QString's arg fills the lowest marker left, so the order of the calls has to match the
    // text's numbers.
    QString text = QString::fromUtf8(voxtrope::texts::kValuesTimeBar).arg(t, 0, 'f', 2).arg(static_cast<int>(t / BarSeconds(m_roll.tempo)) + 1);
    // The note each channel sounds there; with several channels, each named by its letter.
    QStringList notes;
    for (size_t c = 0; c < m_roll.channels.size(); ++c) {
        const std::span<const RollNote> channelNotes = voxtrope::playback::ChannelNotes(m_roll, c);
        const size_t n = voxtrope::app::FirstNoteEndingAfter(channelNotes, t);
        // An index at the end means all the channel's notes are over; a start after t means that t
        // lies in a gap before the next one. Either way the channel adds nothing, and if none adds
        // a note the text gives the rest.
        if (n >= channelNotes.size() || channelNotes[n].start > t) continue;
        const QString letter = m_roll.channels.size() > 1 ? QStringLiteral("%1:").arg(QChar::fromLatin1(m_roll.channels[c].letter)) : QString();
        notes.push_back(QStringLiteral("%1%2 V%3").arg(letter, NoteName(channelNotes[n].note)).arg(channelNotes[n].volume));
    }
    text += notes.isEmpty() ? QString::fromUtf8(voxtrope::texts::kValuesRest) : QString::fromUtf8(voxtrope::texts::kValuesNotes) + notes.join(QLatin1Char(' '));
    // Cut down to the frame under way, at 60 a second: 2.99 seconds is 179.4, so frame 179. Where
    // the frames run out before the song does, pitch and level are left out.
    const auto k = static_cast<size_t>(t * 60);
    if (k < m_roll.frames.size()) {
        const RollFrame& frame = m_roll.frames[k];
        if (frame.pitch >= 0) {
            const int nearest = static_cast<int>(std::lround(frame.pitch));
            const int cents = static_cast<int>(std::lround((frame.pitch - nearest) * 100));
            // The last value is the frequency in hertz, with pitch 57 at 440 and 12 semitones to a
            // doubling: 60 gives 440 × 2^(3/12), shown as 523.3.
            text += QString::fromUtf8(voxtrope::texts::kValuesVoice)
                        .arg(NoteName(nearest))
                        .arg(cents >= 0 ? QStringLiteral("+") : QString())
                        .arg(cents)
                        .arg(440.0 * std::exp2((frame.pitch - 57) / 12), 0, 'f', 1);
        } else {
            text += QString::fromUtf8(voxtrope::texts::kValuesNoVoice);
        }
        text += QString::fromUtf8(voxtrope::texts::kValuesAmplitude).arg(static_cast<int>(std::lround(frame.amplitude * 100)));
    }
    return text;
}

// Later layers cover earlier ones, so the frames' pitch stays visible over the notes and the
// cursor over both.
void CPianoRollView::paintEvent(QPaintEvent*) {
    using namespace voxtrope::app;
    QPainter painter(viewport());
    const RollGeometry geometry = Geometry();
    QFont labels = font();
    labels.setPixelSize(10);
    // Drawn before the clip is set, so the rows are not held to the right of the keyboard.
    PaintRows(painter, geometry);
    // The lanes along time, right of the keyboard.
    painter.setClipRect(QRectF(kKeyboardWidth, 0, geometry.width - kKeyboardWidth, geometry.height));
    PaintGrid(painter, geometry, m_roll);
    PaintRests(painter, geometry, m_roll);
    for (size_t c = 0; c < m_roll.channels.size(); ++c) PaintChannelNotes(painter, geometry, m_roll, c);
    PaintFrames(painter, geometry, m_roll.frames);
    PaintTimbreChanges(painter, geometry, m_roll.timbreChanges);
    PaintTimeLabels(painter, geometry, m_roll, labels);
    PaintCursor(painter, geometry, CursorX());
    // The keyboard and the legend, over everything.
    painter.setClipping(false);
    PaintKeyboard(painter, geometry, labels);
    PaintLegend(painter, geometry, m_roll, labels);
}

// The scale stays as it was; a wider view shows more time, and so the bar needs less range.
void CPianoRollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

// A full repaint, since the keyboard does not move with the time beside it.
void CPianoRollView::scrollContentsBy(int, int) { viewport()->update(); }

// The zoom is a power of the angle, 120 units to a notch, so turning back by the same angle
// restores the scale unless a limit cut it.
void CPianoRollView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (angle.y() != 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        // The wheel zooms about the mouse; Shift+wheel and sideways wheels scroll.
        SetPixelsPerSecond(m_pixelsPerSecond * std::pow(kZoomStep, angle.y() / 120.0),
                           static_cast<int>(event->position().x()));
    } else {
        // A sideways angle is used if there is one; otherwise this is the wheel with Shift held,
        // or no turn at all.
        const int delta = angle.x() != 0 ? angle.x() : angle.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta);
    }
    event->accept();
}

// Equal counts as plus, so zooming in works without Shift on layouts that have both on one key.
void CPianoRollView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal: ZoomIn(); return;
        case Qt::Key_Minus: ZoomOut(); return;
        case Qt::Key_Home: horizontalScrollBar()->setValue(0); return;
        case Qt::Key_End: horizontalScrollBar()->setValue(horizontalScrollBar()->maximum()); return;
        default: QAbstractScrollArea::keyPressEvent(event);  // arrows and page keys scroll
    }
}

void CPianoRollView::mouseMoveEvent(QMouseEvent* event) {
    emit HoverText(DescribeAt(event->position().x()));
    QAbstractScrollArea::mouseMoveEvent(event);
}

// The time sent lies from 0 to the song's length: clicks on the keyboard or beyond the end send
// nothing, though the base class still gets the event.
void CPianoRollView::mousePressEvent(QMouseEvent* event) {
    const double t = TimeAtX(event->position().x());
    if (event->button() == Qt::LeftButton && event->position().x() >= kKeyboardWidth && t >= 0 && t <= m_roll.seconds) {
        emit Clicked(t);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

// Sends the empty text that clears the readout, as no move event follows to do it.
void CPianoRollView::leaveEvent(QEvent* event) {
    emit HoverText(QString());
    QAbstractScrollArea::leaveEvent(event);
}
