#include "roll_view.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using voxtrope::playback::PianoRoll;
using voxtrope::playback::RollFrame;
using voxtrope::playback::RollNote;

namespace {

constexpr double kAxisHeight = 16;    // time labels at the bottom
constexpr double kLaneHeight = 60;    // loudness
constexpr double kTimbreHeight = 16;  // timbre changes
constexpr double kGap = 6;

const char* const kNames[] = {"C", "C+", "D", "D+", "E", "F", "F+", "G", "G+", "A", "A+", "B"};

// A pitch in semitones (57 = A4) as the MML writes it: "O4A+".
QString NoteName(int note) {
    const int octave = note >= 0 ? note / 12 : (note - 11) / 12;
    return QStringLiteral("O%1%2").arg(octave).arg(QLatin1String(kNames[note - octave * 12]));
}

double BarSeconds(int tempo) { return 192 * 60.0 / (48.0 * std::max(1, tempo)); }

// The first element whose end lies after `seconds`, over parallel sorted starts and ends.
template <typename Items, typename End>
size_t FirstEndingAfter(const Items& items, double seconds, End end) {
    return static_cast<size_t>(
        std::partition_point(items.begin(), items.end(), [&](const auto& item) { return end(item) <= seconds; }) -
        items.begin());
}

// A step for grid labels of at least `pixels` apart at the zoom, from 1-2-5 steps.
double LabelStep(double pixelsPerSecond, double pixels) {
    static const double kSteps[] = {0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 15, 30, 60, 120, 300};
    for (double step : kSteps) {
        if (step * pixelsPerSecond >= pixels) return step;
    }
    return 600;
}

}  // namespace

// Where things lie in the viewport, in pixels.
struct CPianoRollView::Layout {
    double rollTop = 0, rollHeight = 0, semitone = 1;
    double laneTop = 0, timbreTop = 0, axisTop = 0;
    double y(double pitch, int highest) const { return rollTop + (highest + 0.5 - pitch) * semitone; }
};

CPianoRollView::CPianoRollView(QWidget* parent) : QAbstractScrollArea(parent) {
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setMouseTracking(true);
    viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
    setMinimumSize(320, 240);
}

void CPianoRollView::SetRoll(PianoRoll roll) {
    m_roll = std::move(roll);
    UpdateScrollRange();
    viewport()->update();
}

CPianoRollView::Layout CPianoRollView::MakeLayout() const {
    Layout layout;
    const double height = viewport()->height();
    layout.axisTop = height - kAxisHeight;
    layout.timbreTop = layout.axisTop - kTimbreHeight;
    layout.laneTop = layout.timbreTop - kGap - kLaneHeight;
    layout.rollTop = 2;
    layout.rollHeight = std::max(1.0, layout.laneTop - kGap - layout.rollTop);
    layout.semitone = layout.rollHeight / (m_roll.highest - m_roll.lowest + 1);
    return layout;
}

double CPianoRollView::NotesWidth() const { return std::max(1.0, viewport()->width() - kKeyboardWidth); }

void CPianoRollView::UpdateScrollRange() {
    const double content = m_roll.seconds * m_pixelsPerSecond;
    QScrollBar* bar = horizontalScrollBar();
    bar->setRange(0, static_cast<int>(std::ceil(std::max(0.0, content - NotesWidth() + 20))));
    bar->setPageStep(static_cast<int>(NotesWidth()));
    bar->setSingleStep(20);
}

double CPianoRollView::FirstVisibleSecond() const { return horizontalScrollBar()->value() / m_pixelsPerSecond; }

double CPianoRollView::XAtTime(double seconds) const {
    return kKeyboardWidth + seconds * m_pixelsPerSecond - horizontalScrollBar()->value();
}

double CPianoRollView::TimeAtX(double x) const {
    return (x - kKeyboardWidth + horizontalScrollBar()->value()) / m_pixelsPerSecond;
}

double CPianoRollView::YAtPitch(double pitch) const { return MakeLayout().y(pitch, m_roll.highest); }

void CPianoRollView::SetPixelsPerSecond(double pixelsPerSecond, int anchor) {
    pixelsPerSecond = std::clamp(pixelsPerSecond, kMinPixelsPerSecond, kMaxPixelsPerSecond);
    const double anchored = TimeAtX(anchor);
    m_pixelsPerSecond = pixelsPerSecond;
    UpdateScrollRange();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(anchored * m_pixelsPerSecond - (anchor - kKeyboardWidth))));
    viewport()->update();
}

void CPianoRollView::ZoomIn() {
    SetPixelsPerSecond(m_pixelsPerSecond * kZoomStep, static_cast<int>(kKeyboardWidth + NotesWidth() / 2));
}

void CPianoRollView::ZoomOut() {
    SetPixelsPerSecond(m_pixelsPerSecond / kZoomStep, static_cast<int>(kKeyboardWidth + NotesWidth() / 2));
}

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

int CPianoRollView::CursorX() const {
    if (m_cursor < 0) return -1;
    const double x = XAtTime(m_cursor);
    return x < kKeyboardWidth || x >= viewport()->width() ? -1 : static_cast<int>(std::lround(x));
}

QString CPianoRollView::DescribeAt(double x) const {
    const double t = TimeAtX(x);
    if (x < kKeyboardWidth || t < 0 || t > m_roll.seconds) return {};
    QString text = QStringLiteral("%1秒  %2小節目").arg(t, 0, 'f', 2).arg(static_cast<int>(t / BarSeconds(m_roll.tempo)) + 1);
    const size_t n = FirstEndingAfter(m_roll.notes, t, [](const RollNote& note) { return note.end; });
    if (n < m_roll.notes.size() && m_roll.notes[n].start <= t) {
        text += QStringLiteral("  音符 %1 V%2").arg(NoteName(m_roll.notes[n].note)).arg(m_roll.notes[n].volume);
    } else {
        text += QStringLiteral("  休符");
    }
    const auto k = static_cast<size_t>(t * 60);
    if (k < m_roll.frames.size()) {
        const RollFrame& frame = m_roll.frames[k];
        if (frame.pitch >= 0) {
            const int nearest = static_cast<int>(std::lround(frame.pitch));
            const int cents = static_cast<int>(std::lround((frame.pitch - nearest) * 100));
            text += QStringLiteral("  声 %1 %2%3セント (%4 Hz)")
                        .arg(NoteName(nearest))
                        .arg(cents >= 0 ? QStringLiteral("+") : QString())
                        .arg(cents)
                        .arg(440.0 * std::exp2((frame.pitch - 57) / 12), 0, 'f', 1);
        } else {
            text += QStringLiteral("  声 なし");
        }
        text += QStringLiteral("  振幅 %1%").arg(static_cast<int>(std::lround(frame.amplitude * 100)));
    }
    return text;
}

void CPianoRollView::paintEvent(QPaintEvent*) {
    QPainter painter(viewport());
    const Layout layout = MakeLayout();
    const double width = viewport()->width();
    const double t0 = std::max(0.0, TimeAtX(kKeyboardWidth)), t1 = TimeAtX(width);
    const int highest = m_roll.highest;
    auto y = [&](double pitch) { return layout.y(pitch, highest); };
    auto x = [&](double seconds) { return XAtTime(seconds); };

    painter.fillRect(viewport()->rect(), QColor(0xfc, 0xfc, 0xfc));
    // Rows: the sharps darker.
    for (int pitch = m_roll.lowest; pitch <= highest; ++pitch) {
        const bool sharp = kNames[((pitch % 12) + 12) % 12][1] == '+';
        painter.fillRect(QRectF(kKeyboardWidth, y(pitch) - layout.semitone / 2, width, layout.semitone),
                         sharp ? QColor(0xee, 0xee, 0xee) : QColor(0xf8, 0xf8, 0xf8));
    }
    painter.setClipRect(QRectF(kKeyboardWidth, 0, width - kKeyboardWidth, viewport()->height()));

    // Seconds and bars.
    const double secondStep = LabelStep(m_pixelsPerSecond, 60);
    painter.setPen(QColor(0xdd, 0xdd, 0xdd));
    for (double s = std::floor(t0 / secondStep) * secondStep; s <= std::min(t1, m_roll.seconds); s += secondStep) {
        painter.drawLine(QPointF(x(s), 0), QPointF(x(s), layout.axisTop));
    }
    const double bar = BarSeconds(m_roll.tempo);
    if (bar * m_pixelsPerSecond >= 6) {
        QPen dashed(QColor(0x99, 0x99, 0xcc));
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        for (double b = std::floor(t0 / bar); b * bar <= std::min(t1, m_roll.seconds); ++b) {
            painter.drawLine(QPointF(x(b * bar), layout.rollTop), QPointF(x(b * bar), layout.rollTop + layout.rollHeight));
        }
    }
    // Rests shaded.
    for (size_t r = static_cast<size_t>(std::lower_bound(m_roll.restEnds.begin(), m_roll.restEnds.end(), t0) -
                                        m_roll.restEnds.begin());
         r < m_roll.restStarts.size() && m_roll.restStarts[r] <= t1; ++r) {
        painter.fillRect(QRectF(x(m_roll.restStarts[r]), layout.rollTop,
                                (m_roll.restEnds[r] - m_roll.restStarts[r]) * m_pixelsPerSecond, layout.rollHeight),
                         QColor(0, 0, 0, 15));
    }
    // Notes, with their V steps in the loudness lane.
    const size_t firstNote = FirstEndingAfter(m_roll.notes, t0, [](const RollNote& note) { return note.end; });
    for (size_t n = firstNote; n < m_roll.notes.size() && m_roll.notes[n].start <= t1; ++n) {
        const RollNote& note = m_roll.notes[n];
        const double left = x(note.start), w = std::max(1.0, (note.end - note.start) * m_pixelsPerSecond);
        painter.fillRect(QRectF(left, y(note.pitch) - layout.semitone / 2, w, layout.semitone), QColor(0x4a, 0x7f, 0xd4));
        const double h = note.volume / 15.0 * kLaneHeight;
        painter.fillRect(QRectF(left, layout.laneTop + kLaneHeight - h, w, h), QColor(0x9b, 0xb8, 0xe8));
    }

    // The frames' pitch and level. Zoomed out, a pixel column holds several frames: each column is
    // drawn once, from its lowest to its highest value.
    if (!m_roll.frames.empty()) {
        const auto count = static_cast<int64_t>(m_roll.frames.size());
        const int64_t k0 = std::clamp<int64_t>(static_cast<int64_t>(t0 * 60) - 1, 0, count);
        const int64_t k1 = std::clamp<int64_t>(static_cast<int64_t>(t1 * 60) + 2, 0, count);
        QPen pitchPen(QColor(0xd9, 0x48, 0x0f), 1.5);
        QPen levelPen(QColor(0x33, 0x33, 0x33), 1);
        QPainterPath pitchPath, levelPath, offPath;
        const double levelBase = layout.laneTop + kLaneHeight;
        bool pitchOpen = false;
        double lastOffX = -1e9;
        for (int64_t k = k0; k < k1; ++k) {
            const RollFrame& frame = m_roll.frames[static_cast<size_t>(k)];
            const QPointF level(x(frame.time), levelBase - frame.amplitude * kLaneHeight);
            if (k == k0) {
                levelPath.moveTo(level);
            } else {
                levelPath.lineTo(level);
            }
            if (frame.pitch < 0) {
                pitchOpen = false;
                continue;
            }
            const QPointF point(x(frame.time), y(frame.pitch));
            if (pitchOpen) {
                pitchPath.lineTo(point);
            } else {
                pitchPath.moveTo(point);
                pitchOpen = true;
            }
            if (frame.offPitch && point.x() - lastOffX >= 3) {
                offPath.addRect(QRectF(point.x() - 1.5, point.y() - 1.5, 3, 3));
                lastOffX = point.x();
            }
        }
        painter.setRenderHint(QPainter::Antialiasing, m_pixelsPerSecond >= 30);
        painter.strokePath(levelPath, levelPen);
        painter.strokePath(pitchPath, pitchPen);
        painter.setRenderHint(QPainter::Antialiasing, false);
        painter.fillPath(offPath, QColor(0xc0, 0, 0));
    }
    // Timbre changes.
    painter.setPen(QPen(QColor(0x2b, 0x8a, 0x3e), 1));
    for (auto change = std::lower_bound(m_roll.timbreChanges.begin(), m_roll.timbreChanges.end(), t0);
         change != m_roll.timbreChanges.end() && *change <= t1; ++change) {
        painter.drawLine(QPointF(x(*change), layout.timbreTop + 1), QPointF(x(*change), layout.timbreTop + kTimbreHeight - 1));
    }
    // Time labels: seconds, and bar numbers where they fit.
    painter.setPen(QColor(0x55, 0x55, 0x55));
    QFont small = font();
    small.setPixelSize(10);
    painter.setFont(small);
    for (double s = std::floor(t0 / secondStep) * secondStep; s <= std::min(t1, m_roll.seconds); s += secondStep) {
        painter.drawText(QPointF(x(s) + 2, layout.axisTop + 12), QStringLiteral("%1s").arg(s, 0, 'g', 4));
    }
    const double barStep = std::ceil(LabelStep(m_pixelsPerSecond / bar, 40));
    if (bar * m_pixelsPerSecond * barStep >= 40) {
        painter.setPen(QColor(0x66, 0x66, 0xaa));
        for (double b = std::floor(t0 / bar / barStep) * barStep; b * bar <= std::min(t1, m_roll.seconds); b += barStep) {
            painter.drawText(QPointF(x(b * bar) + 2, layout.rollTop + 10), QString::number(static_cast<int>(b) + 1));
        }
    }
    // The playback cursor.
    if (const int cursor = CursorX(); cursor >= 0) {
        painter.fillRect(QRectF(cursor, 0, 2, layout.axisTop), QColor(0x10, 0x90, 0x10));
    }

    // The keyboard and the lanes' names, over everything.
    painter.setClipping(false);
    painter.fillRect(QRectF(0, 0, kKeyboardWidth, viewport()->height()), QColor(0xf0, 0xf0, 0xf0));
    painter.setPen(QColor(0x33, 0x33, 0x33));
    for (int pitch = m_roll.lowest; pitch <= highest; ++pitch) {
        const bool sharp = kNames[((pitch % 12) + 12) % 12][1] == '+';
        if (sharp) {
            painter.fillRect(QRectF(0, y(pitch) - layout.semitone / 2, kKeyboardWidth * 0.6, layout.semitone),
                             QColor(0x44, 0x44, 0x44));
        }
        if (pitch % 12 == 0 || (layout.semitone >= 11 && !sharp)) {
            painter.drawText(QPointF(kKeyboardWidth * 0.62, y(pitch) + 4), NoteName(pitch));
        }
    }
    painter.drawText(QPointF(4, layout.laneTop + 12), QStringLiteral("V"));
    painter.drawText(QPointF(4, layout.timbreTop + 12), QStringLiteral("y"));
}

void CPianoRollView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    UpdateScrollRange();
}

void CPianoRollView::scrollContentsBy(int, int) { viewport()->update(); }

void CPianoRollView::wheelEvent(QWheelEvent* event) {
    const QPoint angle = event->angleDelta();
    if (angle.y() != 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        // The wheel zooms about the mouse; Shift+wheel and sideways wheels scroll.
        SetPixelsPerSecond(m_pixelsPerSecond * std::pow(kZoomStep, angle.y() / 120.0),
                           static_cast<int>(event->position().x()));
    } else {
        const int delta = angle.x() != 0 ? angle.x() : angle.y();
        horizontalScrollBar()->setValue(horizontalScrollBar()->value() - delta);
    }
    event->accept();
}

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

void CPianoRollView::mousePressEvent(QMouseEvent* event) {
    const double t = TimeAtX(event->position().x());
    if (event->button() == Qt::LeftButton && event->position().x() >= kKeyboardWidth && t >= 0 && t <= m_roll.seconds) {
        emit Clicked(t);
    }
    QAbstractScrollArea::mousePressEvent(event);
}

void CPianoRollView::leaveEvent(QEvent* event) {
    emit HoverText(QString());
    QAbstractScrollArea::leaveEvent(event);
}
