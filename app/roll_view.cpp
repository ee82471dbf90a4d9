#include "roll_view.h"

#include <QImage>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollBar>
#include <QStringList>
#include <QFontMetrics>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

using voxtrope::playback::BarSeconds;
using voxtrope::playback::IsSharp;
using voxtrope::playback::PianoRoll;
using voxtrope::playback::RollFrame;
using voxtrope::playback::RollNote;

namespace {

constexpr double kAxisHeight = 16;    // time labels at the bottom
constexpr double kLaneHeight = 60;    // loudness
constexpr double kTimbreHeight = 16;  // timbre changes
constexpr double kGap = 6;

QString NoteName(int semitone) { return QString::fromStdString(voxtrope::playback::NoteName(semitone)); }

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
    // The note each channel sounds there; with several channels, each named by its letter.
    QStringList notes;
    for (size_t c = 0; c < m_roll.channels.size(); ++c) {
        const std::span<const RollNote> channelNotes = ChannelNotes(c);
        const size_t n = FirstEndingAfter(channelNotes, t, [](const RollNote& note) { return note.end; });
        if (n >= channelNotes.size() || channelNotes[n].start > t) continue;
        const QString letter = m_roll.channels.size() > 1 ? QStringLiteral("%1:").arg(QChar::fromLatin1(m_roll.channels[c].letter)) : QString();
        notes.push_back(QStringLiteral("%1%2 V%3").arg(letter, NoteName(channelNotes[n].note)).arg(channelNotes[n].volume));
    }
    text += notes.isEmpty() ? QStringLiteral("  休符") : QStringLiteral("  音符 ") + notes.join(QLatin1Char(' '));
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
        const bool sharp = IsSharp(pitch);
        painter.fillRect(QRectF(kKeyboardWidth, y(pitch) - layout.semitone / 2, width, layout.semitone),
                         sharp ? QColor(0xee, 0xee, 0xee) : QColor(0xf8, 0xf8, 0xf8));
    }
    painter.setClipRect(QRectF(kKeyboardWidth, 0, width - kKeyboardWidth, viewport()->height()));
    const int rollTop = static_cast<int>(layout.rollTop), rollHeight = static_cast<int>(std::lround(layout.rollHeight));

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
    // Rests shaded. Whole pixels throughout: zoomed out, neighbouring shapes in one pixel column
    // are drawn once.
    auto pixel = [&](double seconds) { return static_cast<int>(std::clamp(std::floor(x(seconds)), -1.0, width + 1)); };
    {
        // The rows darkened, as an opaque stripe stretched sideways: the raster engine fills tall
        // narrow shapes span by span, many times slower than it copies an image.
        QImage stripe(1, viewport()->height(), QImage::Format_RGB32);
        for (int row = 0; row < stripe.height(); ++row) {
            const double pitch = highest + 0.5 - (row + 0.5 - layout.rollTop) / layout.semitone;
            const int p = static_cast<int>(std::floor(pitch + 0.5));
            const bool sharp = IsSharp(p);
            stripe.setPixel(0, row, sharp ? qRgb(0xe0, 0xe0, 0xe0) : qRgb(0xe9, 0xe9, 0xe9));
        }
        int openLeft = 0, openRight = -1;
        auto flush = [&] {
            if (openRight > openLeft) {
                painter.drawImage(QRect(openLeft, rollTop, openRight - openLeft, rollHeight), stripe, QRect(0, rollTop, 1, rollHeight));
            }
        };
        for (size_t r = static_cast<size_t>(std::lower_bound(m_roll.restEnds.begin(), m_roll.restEnds.end(), t0) -
                                            m_roll.restEnds.begin());
             r < m_roll.restStarts.size() && m_roll.restStarts[r] <= t1; ++r) {
            const int left = pixel(m_roll.restStarts[r]), end = std::max(left + 1, pixel(m_roll.restEnds[r]));
            if (left <= openRight) {
                openRight = std::max(openRight, end);
                continue;
            }
            flush();
            openLeft = left, openRight = end;
        }
        flush();
    }
    // Notes, with their V steps in the loudness lane. Zoomed out, notes of one row that touch in
    // pixels are drawn as one run, and each lane column once at its highest step.
    for (size_t c = 0; c < m_roll.channels.size(); ++c) {
        const voxtrope::playback::RollChannel& channel = m_roll.channels[c];
        const QColor noteColour(QString::fromLatin1(voxtrope::playback::ChannelNoteColour(c)));
        const QColor volumeColour(QString::fromLatin1(voxtrope::playback::ChannelVolumeColour(c)));
        const int laneBottom = static_cast<int>(std::lround(layout.laneTop + kLaneHeight));
        const int rowHeight = std::max(1, static_cast<int>(std::lround(layout.semitone)));
        const int columns = static_cast<int>(width) + 2;
        std::vector<int> volume(static_cast<size_t>(columns), 0);
        struct Run {
            int top = 0, left = 0, right = -1;
        };
        std::vector<Run> runs(static_cast<size_t>(highest - m_roll.lowest + 1));
        auto flush = [&](const Run& run) {
            if (run.right > run.left) painter.fillRect(QRect(run.left, run.top, run.right - run.left, rowHeight), noteColour);
        };
        const size_t firstNote = FirstEndingAfter(ChannelNotes(c), t0, [](const RollNote& note) { return note.end; });
        for (size_t n = channel.firstNote + firstNote; n < channel.endNote && m_roll.notes[n].start <= t1; ++n) {
            const RollNote& note = m_roll.notes[n];
            const int left = pixel(note.start), end = std::max(left + 1, pixel(note.end));
            const int top = static_cast<int>(std::lround(y(note.pitch) - layout.semitone / 2));
            Run& run = runs[static_cast<size_t>(std::clamp(note.note - m_roll.lowest, 0, static_cast<int>(runs.size()) - 1))];
            if (run.top == top && left <= run.right) {
                run.right = std::max(run.right, end);
            } else {
                flush(run);
                run = {top, left, end};
            }
            const int h = static_cast<int>(std::lround(note.volume / 15.0 * kLaneHeight));
            for (int c = std::max(left, 0); c < std::min(end, columns); ++c) volume[static_cast<size_t>(c)] = std::max(volume[static_cast<size_t>(c)], h);
        }
        for (const Run& run : runs) flush(run);
        for (int c = 0; c < columns;) {
            int next = c + 1;
            while (next < columns && volume[static_cast<size_t>(next)] == volume[static_cast<size_t>(c)]) ++next;
            const int h = volume[static_cast<size_t>(c)];
            if (h > 0) painter.fillRect(QRect(c, laneBottom - h, next - c, h), volumeColour);
            c = next;
        }
    }

    // The frames' pitch and level.
    if (!m_roll.frames.empty()) {
        const auto count = static_cast<int64_t>(m_roll.frames.size());
        const int64_t k0 = std::clamp<int64_t>(static_cast<int64_t>(t0 * 60) - 1, 0, count);
        const int64_t k1 = std::clamp<int64_t>(static_cast<int64_t>(t1 * 60) + 2, 0, count);
        const double levelBase = layout.laneTop + kLaneHeight;
        const QPen pitchPen(QColor(0xd9, 0x48, 0x0f), 1), levelPen(QColor(0x33, 0x33, 0x33), 1);
        const QColor offColour(0xc0, 0, 0);
        if (m_pixelsPerSecond >= 60) {
            // A frame a pixel or more: lines from frame to frame, broken where there is no pitch.
            QPainterPath pitchPath, levelPath;
            QVector<QRectF> off;
            bool pitchOpen = false;
            for (int64_t k = k0; k < k1; ++k) {
                const RollFrame& frame = m_roll.frames[static_cast<size_t>(k)];
                const QPointF level(x(frame.time), levelBase - frame.amplitude * kLaneHeight);
                k == k0 ? levelPath.moveTo(level) : levelPath.lineTo(level);
                if (frame.pitch < 0) {
                    pitchOpen = false;
                    continue;
                }
                const QPointF point(x(frame.time), y(frame.pitch));
                pitchOpen ? pitchPath.lineTo(point) : pitchPath.moveTo(point);
                pitchOpen = true;
                if (frame.offPitch) off.push_back(QRectF(point.x() - 1.5, point.y() - 1.5, 3, 3));
            }
            painter.setRenderHint(QPainter::Antialiasing, true);
            painter.setBrush(Qt::NoBrush);
            painter.setPen(levelPen);
            painter.drawPath(levelPath);
            painter.setPen(pitchPen);
            painter.drawPath(pitchPath);
            painter.setRenderHint(QPainter::Antialiasing, false);
            for (const QRectF& mark : off) painter.fillRect(mark, offColour);
        } else {
            // Several frames a pixel: each pixel column drawn once, from its lowest value to its
            // highest, joined to the next column; an off-pitch mark where any frame is off.
            struct Column {
                double pitchLow = 1e9, pitchHigh = -1e9, levelLow = 1e9, levelHigh = -1e9;
                bool off = false;
            };
            const int firstColumn = static_cast<int>(std::floor(x(m_roll.frames[static_cast<size_t>(k0)].time)));
            std::vector<Column> columns(static_cast<size_t>(std::max(1, static_cast<int>(width) - firstColumn + 2)));
            for (int64_t k = k0; k < k1; ++k) {
                const RollFrame& frame = m_roll.frames[static_cast<size_t>(k)];
                const auto c = static_cast<size_t>(std::clamp(static_cast<int>(std::floor(x(frame.time))) - firstColumn, 0,
                                                              static_cast<int>(columns.size()) - 1));
                Column& column = columns[c];
                const double level = levelBase - frame.amplitude * kLaneHeight;
                column.levelLow = std::min(column.levelLow, level), column.levelHigh = std::max(column.levelHigh, level);
                if (frame.pitch < 0) continue;
                const double py = y(frame.pitch);
                column.pitchLow = std::min(column.pitchLow, py), column.pitchHigh = std::max(column.pitchHigh, py);
                column.off = column.off || frame.offPitch;
            }
            QVector<QLineF> pitchLines, levelLines;
            QVector<QRectF> off;
            for (size_t c = 0; c < columns.size(); ++c) {
                const Column& column = columns[c];
                const double cx = firstColumn + static_cast<double>(c) + 0.5;
                if (column.levelLow <= column.levelHigh) {
                    levelLines.push_back(QLineF(cx, column.levelLow, cx, column.levelHigh + 0.5));
                    if (c + 1 < columns.size() && columns[c + 1].levelLow <= columns[c + 1].levelHigh) {
                        const double next = (columns[c + 1].levelLow + columns[c + 1].levelHigh) / 2;
                        levelLines.push_back(QLineF(cx, (column.levelLow + column.levelHigh) / 2, cx + 1, next));
                    }
                }
                if (column.pitchLow > column.pitchHigh) continue;
                pitchLines.push_back(QLineF(cx, column.pitchLow, cx, column.pitchHigh + 0.5));
                if (c + 1 < columns.size() && columns[c + 1].pitchLow <= columns[c + 1].pitchHigh) {
                    pitchLines.push_back(QLineF(cx, (column.pitchLow + column.pitchHigh) / 2, cx + 1,
                                                (columns[c + 1].pitchLow + columns[c + 1].pitchHigh) / 2));
                }
                if (column.off && (off.isEmpty() || cx - off.back().center().x() >= 3)) {
                    off.push_back(QRectF(cx - 1.5, (column.pitchLow + column.pitchHigh) / 2 - 1.5, 3, 3));
                }
            }
            painter.setPen(levelPen);
            painter.drawLines(levelLines);
            painter.setPen(pitchPen);
            painter.drawLines(pitchLines);
            for (const QRectF& mark : off) painter.fillRect(mark, offColour);
        }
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
        const bool sharp = IsSharp(pitch);
        if (sharp) {
            painter.fillRect(QRectF(0, y(pitch) - layout.semitone / 2, kKeyboardWidth * 0.5, layout.semitone),
                             QColor(0x44, 0x44, 0x44));
        }
        if (pitch % 12 == 0 || (layout.semitone >= 11 && !sharp)) {
            painter.drawText(QPointF(kKeyboardWidth * 0.5 + 3, y(pitch) + 4), NoteName(pitch));
        }
    }
    painter.drawText(QPointF(4, layout.laneTop + 12), QStringLiteral("V"));
    painter.drawText(QPointF(4, layout.timbreTop + 12), QStringLiteral("y"));

    // With several channels, a legend of their colours at the top right of the roll.
    if (m_roll.channels.size() > 1) {
        const QFontMetrics metrics(small);
        double right = width - 6;
        for (size_t c = m_roll.channels.size(); c-- > 0;) {
            const QString label = QString::fromStdString(voxtrope::playback::ChannelLabel(m_roll.channels[c]));
            const double left = right - 14 - metrics.horizontalAdvance(label);
            painter.fillRect(QRectF(left - 3, layout.rollTop + 14, right - left + 6, 14), QColor(0xff, 0xff, 0xff, 0xd0));
            painter.fillRect(QRectF(left, layout.rollTop + 17, 9, 9),
                             QColor(QString::fromLatin1(voxtrope::playback::ChannelNoteColour(c))));
            painter.setPen(QColor(0x33, 0x33, 0x33));
            painter.drawText(QPointF(left + 12, layout.rollTop + 25), label);
            right = left - 10;
        }
    }
}

std::span<const RollNote> CPianoRollView::ChannelNotes(size_t channel) const {
    const voxtrope::playback::RollChannel& shown = m_roll.channels[channel];
    return std::span<const RollNote>(m_roll.notes).subspan(shown.firstNote, shown.endNote - shown.firstNote);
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
