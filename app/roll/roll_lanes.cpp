/*
 * Paints the piano roll with QPainter, a function for each layer, all placing their shapes through
 * the same RollGeometry so that the lanes line up. Rests, notes and zoomed-out frames are first
 * reduced to whole pixel columns by the functions of roll_columns.h, and only the resulting shapes
 * are drawn. Most colours come from one RollColours worked out from the palette. Nothing is kept
 * between calls, but the painter's pen and font stay changed, so each function sets those it draws
 * with. Later calls paint over earlier ones, which makes the caller's order part of the picture.
 */
#include "roll_lanes.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QString>
#include <QVector>
#include <algorithm>
#include <cmath>

#include "roll_columns.h"

using voxtrope::playback::IsSharp;
using voxtrope::playback::PianoRoll;
using voxtrope::playback::RollFrame;

namespace voxtrope::app {
namespace {

constexpr double kKeyboardWidth = RollGeometry::kKeyboardWidth;

QString NoteName(int semitone) { return QString::fromStdString(playback::NoteName(semitone)); }

QRect ToQRect(const PixelRect& rect) { return QRect(rect.left, rect.top, rect.width, rect.height); }

// A frame a pixel or more: lines from frame to frame, the pitch broken where there is none.
void PaintFrameLines(QPainter& painter, const RollGeometry& geometry, std::span<const RollFrame> frames,
                     FrameRange range, const QPen& pitchPen, const QPen& levelPen, const QColor& offColour) {
    QPainterPath pitchPath, levelPath;
    QVector<QRectF> off;
    // Whether the last frame had a pitch. A negative pitch closes the line, and the next pitched
    // frame then starts a new piece with moveTo, so no line crosses the gap. The level path has no
    // such breaks, since a frame's amplitude is drawn with or without a pitch.
    bool pitchOpen = false;
    for (size_t k = range.first; k < range.end; ++k) {
        const RollFrame& frame = frames[k];
        const QPointF level(geometry.X(frame.time), geometry.LoudnessY(frame.amplitude));
        k == range.first ? levelPath.moveTo(level) : levelPath.lineTo(level);
        if (frame.pitch < 0) {
            pitchOpen = false;
            continue;
        }
        const QPointF point(geometry.X(frame.time), geometry.Y(frame.pitch));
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
    // Switched off again before the marks, so that they and whatever this painter draws next keep
    // hard pixel edges. The marks come after both paths because they sit on the pitch line and
    // would be hidden under it.
    painter.setRenderHint(QPainter::Antialiasing, false);
    for (const QRectF& mark : off) painter.fillRect(mark, offColour);
}

// Several frames a pixel: each pixel column drawn once, from its lowest value to its highest,
// joined to the next column; an off-pitch mark where any frame is off, 3 pixels apart at the least.
void PaintFrameColumns(QPainter& painter, const RollGeometry& geometry, std::span<const RollFrame> frames,
                       FrameRange range, const QPen& pitchPen, const QPen& levelPen, const QColor& offColour) {
    const FrameColumns thinned = ThinFrames(frames, range, geometry);
    const std::vector<FrameColumn>& columns = thinned.columns;
    QVector<QLineF> pitchLines, levelLines;
    QVector<QRectF> off;
    for (size_t c = 0; c < columns.size(); ++c) {
        const FrameColumn& column = columns[c];
        // The middle of the column, so that a line one pixel wide covers that column rather than
        // straddling two.
        const double cx = thinned.firstColumn + static_cast<double>(c) + 0.5;
        if (column.HasLevel()) {
            // These are y values, which grow downwards, so levelLow is the loudest frame's. The
            // extra half pixel gives a column with a single value a line of some length instead of
            // a point.
            levelLines.push_back(QLineF(cx, column.levelLow, cx, column.levelHigh + 0.5));
            // The join runs from the middle of this span to the middle of the next, and only where
            // the next column has a span: an empty one holds 1e9 and -1e9, whose mean would draw a
            // false line to y 0. The pitch below is joined by the same rule, which keeps its gaps
            // open.
            if (c + 1 < columns.size() && columns[c + 1].HasLevel()) {
                const double next = (columns[c + 1].levelLow + columns[c + 1].levelHigh) / 2;
                levelLines.push_back(QLineF(cx, (column.levelLow + column.levelHigh) / 2, cx + 1, next));
            }
        }
        if (!column.HasPitch()) continue;
        pitchLines.push_back(QLineF(cx, column.pitchLow, cx, column.pitchHigh + 0.5));
        if (c + 1 < columns.size() && columns[c + 1].HasPitch()) {
            pitchLines.push_back(QLineF(cx, (column.pitchLow + column.pitchHigh) / 2, cx + 1,
                                        (columns[c + 1].pitchLow + columns[c + 1].pitchHigh) / 2));
        }
        // A mark is 3 pixels wide and centred on its column, so after one at 10.5 the next may
        // come at 13.5, where the two just touch. Columns without a pitch have been skipped by
        // now, since a mark needs a pitch to sit on.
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

// The colour `share` of the way from `from` to `to`.
QColor Mix(const QColor& from, const QColor& to, double share) {
    // A share of 0 gives `from` and 1 gives `to`. Only red, green and blue are mixed: the result
    // is opaque whatever the alpha of the two colours.
    return QColor::fromRgbF(static_cast<float>(from.redF() + (to.redF() - from.redF()) * share),
                            static_cast<float>(from.greenF() + (to.greenF() - from.greenF()) * share),
                            static_cast<float>(from.blueF() + (to.blueF() - from.blueF()) * share));
}

}  // namespace

RollColours RollColoursOf(const QPalette& palette) {
    const QColor base = palette.color(QPalette::Base), text = palette.color(QPalette::Text);
    // On the light palette these give the roll's colours as they have always been (#fcfcfc, …).
    RollColours colours;
    // With a white base and black text, 0.012 gives 255 * 0.988, about 252 or 0xfc. With light
    // text on a dark base the same shares make each colour lighter than the background instead of
    // darker.
    colours.background = Mix(base, text, 0.012);
    colours.row = Mix(base, text, 0.03);
    colours.sharpRow = Mix(base, text, 0.066);
    colours.rest = Mix(base, text, 0.086);
    colours.sharpRest = Mix(base, text, 0.12);
    colours.grid = Mix(base, text, 0.133);
    colours.labels = Mix(base, text, 0.667);
    colours.lines = Mix(base, text, 0.8);
    colours.keyboard = Mix(base, text, 0.06);
    colours.blackKey = Mix(base, text, 0.733);
    colours.legend = base;
    // About four fifths opaque, so that notes behind a legend still show faintly while its text
    // stays readable.
    colours.legend.setAlpha(0xd0);
    colours.base = base;
    // The V bars' light blue would drown the amplitude's light line on a dark palette.
    const bool dark = base.lightnessF() < 0.5;
    colours.volumeFade = dark ? 0.6 : 0.0;
    // The marks sit on the pitch line and the notes: as clear against the dark rows as the dark
    // red is against the light ones.
    colours.offNote = dark ? QColor(0xff, 0x6b, 0x6b) : QColor(0xc0, 0, 0);
    // Selected notes stand apart from the others (the notes' blue lies between the two) and from
    // the rows, with the pitch line still clear over them.
    colours.selectedNote = dark ? QColor(0xd6, 0xe6, 0xff) : QColor(0x14, 0x2b, 0x55);
    return colours;
}

void PaintRows(QPainter& painter, const RollGeometry& geometry, const RollColours& colours) {
    painter.fillRect(QRect(0, 0, static_cast<int>(geometry.width), static_cast<int>(geometry.height)),
                     colours.background);
    for (int pitch = geometry.lowest; pitch <= geometry.highest; ++pitch) {
        // Y gives the middle of a row, hence the half row up to its top edge.
        painter.fillRect(QRectF(kKeyboardWidth, geometry.Y(pitch) - geometry.semitone / 2, geometry.width, geometry.semitone),
                         IsSharp(pitch) ? colours.sharpRow : colours.row);
    }
}

void PaintGrid(QPainter& painter, const RollGeometry& geometry, const PianoRoll& roll, const RollColours& colours) {
    painter.setPen(colours.grid);
    // The same step and ticks as in PaintTimeLabels, so that each line gets its label; change the
    // 60 in both. The ticks are in the song's seconds, as X expects, with the origin only deciding
    // where they fall.
    for (double s : SecondTicks(geometry, LabelStep(geometry.pixelsPerSecond, 60), roll.seconds, roll.origin)) {
        painter.drawLine(QPointF(geometry.X(s), 0), QPointF(geometry.X(s), geometry.axisTop));
    }
    const double bar = playback::BarSeconds(roll.tempo);
    // A bar of 2 s is drawn from 3 pixels a second on; closer together the dashes would run into a
    // tint over the rows.
    if (bar * geometry.pixelsPerSecond >= 6) {
        QPen dashed(QColor(0x99, 0x99, 0xcc));
        dashed.setStyle(Qt::DashLine);
        painter.setPen(dashed);
        for (double b : BarTicks(geometry, bar, 1, roll.seconds)) {
            painter.drawLine(QPointF(geometry.X(b * bar), geometry.rollTop),
                             QPointF(geometry.X(b * bar), geometry.rollTop + geometry.rollHeight));
        }
    }
}

void PaintRests(QPainter& painter, const RollGeometry& geometry, const PianoRoll& roll, const RollColours& colours) {
    // The rows darkened, as an opaque stripe stretched sideways: the raster engine fills tall
    // narrow shapes span by span, many times slower than it copies an image.
    QImage stripe(1, static_cast<int>(geometry.height), QImage::Format_RGB32);
    for (int row = 0; row < stripe.height(); ++row) {
        // The inverse of RollGeometry::Y, taken at the pixel's middle, then rounded to the nearest
        // semitone. With the top row 60, rows 10 pixels high and rollTop 2, pixel 2 gives 60.45,
        // so row 60, and pixel 12 gives 59.45, so row 59.
        const double pitch = geometry.highest + 0.5 - (row + 0.5 - geometry.rollTop) / geometry.semitone;
        const int p = static_cast<int>(std::floor(pitch + 0.5));
        stripe.setPixel(0, row, IsSharp(p) ? colours.sharpRest.rgb() : colours.rest.rgb());
    }
    for (const PixelRect& rest : RestRects(roll, geometry)) {
        // The stripe is indexed by viewport y, so a rest copies from its own top. Its pixels
        // replace the rows instead of blending with them, and also cover any grid lines painted
        // before.
        painter.drawImage(ToQRect(rest), stripe, QRect(0, rest.top, 1, rest.height));
    }
}

void PaintChannelNotes(QPainter& painter, const RollGeometry& geometry, const PianoRoll& roll, size_t channel,
                       const RollColours& colours) {
    const std::span<const playback::RollNote> notes = playback::ChannelNotes(roll, channel);
    // One colour index serves both the note bars and the V steps, so that the two can be matched
    // by eye.
    const size_t colour = playback::ChannelColour(roll, channel);
    const QColor noteColour(QString::fromLatin1(playback::ChannelNoteColour(colour)));
    for (const PixelRect& rect : NoteRects(notes, geometry)) painter.fillRect(ToQRect(rect), noteColour);
    const QColor volumeColour = VolumeBarColour(colour, colours);
    for (const PixelRect& rect : VolumeRects(notes, geometry)) painter.fillRect(ToQRect(rect), volumeColour);
}

void PaintFrames(QPainter& painter, const RollGeometry& geometry, std::span<const RollFrame> frames,
                 const RollColours& colours) {
    const FrameRange range = VisibleFrames(frames.size(), geometry);
    if (range.first >= range.end) return;
    const QPen pitchPen(PitchLineColour(), 1), levelPen(colours.lines, 1);
    const QColor offColour = OffNoteColour(colours);
    // At 60 frames a second this limit is exactly one pixel a frame. At 30 pixels a second two
    // frames share a column, and lines from frame to frame would double back within it.
    if (geometry.pixelsPerSecond >= kFrameLinesPixelsPerSecond) {
        PaintFrameLines(painter, geometry, frames, range, pitchPen, levelPen, offColour);
    } else {
        PaintFrameColumns(painter, geometry, frames, range, pitchPen, levelPen, offColour);
    }
}

void PaintTimbreChanges(QPainter& painter, const RollGeometry& geometry, const std::vector<double>& changes) {
    painter.setPen(QPen(TimbreTickColour(), 1));
    // The binary search needs the changes in time order, and so does the loop, which stops at the
    // first one past the right edge.
    for (auto change = std::lower_bound(changes.begin(), changes.end(), geometry.firstSecond);
         change != changes.end() && *change <= geometry.lastSecond; ++change) {
        painter.drawLine(QPointF(geometry.X(*change), geometry.timbreTop + 1),
                         QPointF(geometry.X(*change), geometry.timbreTop + RollGeometry::kTimbreHeight - 1));
    }
}

void PaintTimeLabels(QPainter& painter, const RollGeometry& geometry, const PianoRoll& roll, const QFont& font,
                     const RollColours& colours, const QString& seconds) {
    painter.setPen(colours.labels);
    painter.setFont(font);
    for (double s : SecondTicks(geometry, LabelStep(geometry.pixelsPerSecond, 60), roll.seconds, roll.origin)) {
        // The tick's song time is turned back into the recording's by adding the origin. Six
        // significant digits hide rounding noise from the tick sums, and the 'g' format drops
        // trailing zeros: 0.5, 15.
        painter.drawText(QPointF(geometry.X(s) + 2, geometry.axisTop + 12), seconds.arg(s + roll.origin, 0, 'g', 6));
    }
    const double bar = playback::BarSeconds(roll.tempo);
    const double barStep = std::ceil(LabelStep(geometry.pixelsPerSecond / bar, 40));
    if (bar * geometry.pixelsPerSecond * barStep >= 40) {
        painter.setPen(QColor(0x66, 0x66, 0xaa));
        for (double b : BarTicks(geometry, bar, barStep, roll.seconds)) {
            // Bars are counted from 0 but shown from 1.
            painter.drawText(QPointF(geometry.X(b * bar) + 2, geometry.rollTop + 10), QString::number(static_cast<int>(b) + 1));
        }
    }
}

void PaintCursor(QPainter& painter, const RollGeometry& geometry, int x) {
    if (x >= 0) painter.fillRect(QRectF(x, 0, 2, geometry.axisTop), QColor(0x10, 0x90, 0x10));
}

void PaintKeyboard(QPainter& painter, const RollGeometry& geometry, const PianoRoll& roll,
                   const std::vector<bool>& labelled, const QFont& font, const RollColours& colours) {
    painter.fillRect(QRectF(0, 0, kKeyboardWidth, geometry.height), colours.keyboard);
    painter.setPen(colours.lines);
    painter.setFont(font);
    for (int pitch = geometry.lowest; pitch <= geometry.highest; ++pitch) {
        if (IsSharp(pitch)) {
            painter.fillRect(QRectF(0, geometry.Y(pitch) - geometry.semitone / 2, kKeyboardWidth * 0.5, geometry.semitone),
                             colours.blackKey);
        }
    }
    // From the top down, a name where it keeps clear of the one above; every C first, so that
    // the octaves read however small the rows.
    const double clear = 9;
    std::vector<double> placed;
    // Names are compared by their rows' middles, and exactly 9 pixels apart still fits. Both
    // passes below share `placed`, so a name from the second gives way to a C already drawn. With
    // rows 4 pixels high, the two names on either side of a C are dropped and the third, 12 pixels
    // off, fits.
    auto fits = [&](double y) {
        return std::none_of(placed.begin(), placed.end(), [&](double other) { return std::abs(other - y) < clear; });
    };
    auto name = [&](int pitch) {
        const double y = geometry.Y(pitch);
        if (!fits(y)) return;
        placed.push_back(y);
        painter.drawText(QPointF(kKeyboardWidth * 0.5 + 3, y + 4), NoteName(pitch));
    };
    auto isLabelled = [&](int pitch) {
        // `labelled` is indexed from the roll's lowest pitch, not from the lowest row shown, which
        // differs when zoomed in on the pitch axis. With roll.lowest 50, pitch 57 is entry 7. Rows
        // outside the list count as unlabelled.
        const int row = pitch - roll.lowest;
        return row >= 0 && row < static_cast<int>(labelled.size()) && labelled[row];
    };
    for (int pitch = geometry.highest; pitch >= geometry.lowest; --pitch) {
        // Pitch 57 is A4, so multiples of 12 are the Cs: 48 is C4, 60 is C5. At 0.75 pixels a row
        // the Cs are 9 pixels apart and still all fit.
        if (pitch % 12 == 0) name(pitch);
    }
    for (int pitch = geometry.highest; pitch >= geometry.lowest; --pitch) {
        if (isLabelled(pitch) || (geometry.semitone >= 11 && !IsSharp(pitch))) name(pitch);
    }
    painter.drawText(QPointF(4, geometry.loudnessTop + 12), QStringLiteral("V"));
    painter.drawText(QPointF(4, geometry.timbreTop + 12), QStringLiteral("y"));
}

void PaintLegend(QPainter& painter, const RollGeometry& geometry, const PianoRoll& roll, const QFont& font,
                 const RollColours& colours) {
    if (roll.channels.size() <= 1 && roll.parts.size() <= 1) return;
    painter.setFont(font);
    const QFontMetrics metrics(font);
    double right = geometry.width - 6;
    // From the last channel (or take) leftwards, so that the first one reads first.
    const std::vector<playback::ScorePart> parts = playback::PartsOf(roll);
    // The test comes before the decrement takes effect, so the unsigned index ends after entry 0
    // without wrapping. Each entry is placed from its right end: with `right` at 794 and a label
    // 40 wide, the box starts at 740, the text at 752, and the next entry ends at 730.
    for (size_t c = parts.size(); c-- > 0;) {
        const QString label = QString::fromStdString(parts[c].name);
        const double left = right - 14 - metrics.horizontalAdvance(label);
        painter.fillRect(QRectF(left - 3, geometry.rollTop + 14, right - left + 6, 14), colours.legend);
        painter.fillRect(QRectF(left, geometry.rollTop + 17, 9, 9), QColor(QString::fromLatin1(playback::ChannelNoteColour(parts[c].colour))));
        painter.setPen(colours.lines);
        painter.drawText(QPointF(left + 12, geometry.rollTop + 25), label);
        right = left - 10;
    }
}

QColor PitchLineColour() { return {0xd9, 0x48, 0x0f}; }
// PaintChannelNotes passes the colour index from ChannelColour here, not the channel's own number;
// a legend must do the same to match the bars.
QColor VolumeBarColour(size_t channel, const RollColours& colours) {
    return Mix(QColor(QString::fromLatin1(playback::ChannelVolumeColour(channel))), colours.base, colours.volumeFade);
}
QColor OffNoteColour(const RollColours& colours) { return colours.offNote; }
QColor TimbreTickColour() { return {0x2b, 0x8a, 0x3e}; }

namespace {
double LegendEntryWidth(const QFontMetrics& metrics, const LegendEntry& entry) {
    // 11 pixels for the mark and 5 of space before the label, then 10 before the next entry.
    // Wrapping, alignment and drawing all advance by this width, so they stay in step.
    return 16 + metrics.horizontalAdvance(entry.label) + 10;
}
}  // namespace

std::vector<std::pair<size_t, size_t>> LaneLegendRows(const std::vector<LegendEntry>& entries, double width,
                                                      const QFont& font) {
    const QFontMetrics metrics(font);
    // As many entries to a row as fit right of the keyboard.
    const double room = width - 6 - (kKeyboardWidth + 4);
    std::vector<std::pair<size_t, size_t>> rows;
    for (size_t first = 0; first < entries.size();) {
        size_t end = first;
        double used = 0;
        // A row takes its first entry even when that alone is too wide; otherwise `end` would stay
        // at `first` and the outer loop would never finish. With room for 200, entries of 90, 80
        // and 50 give the rows (0, 2) and (2, 3).
        while (end < entries.size() && (end == first || used + LegendEntryWidth(metrics, entries[end]) <= room)) {
            used += LegendEntryWidth(metrics, entries[end++]);
        }
        rows.emplace_back(first, end);
        first = end;
    }
    return rows;
}

double LaneLegendLine(const QFont& font) { return QFontMetrics(font).height() + 4; }

void PaintLaneLegend(QPainter& painter, const RollGeometry& geometry, const std::vector<LegendEntry>& entries,
                     int row, const QFont& font, const RollColours& colours) {
    if (entries.empty()) return;
    painter.setFont(font);
    const QFontMetrics metrics(font);
    const double line = LaneLegendLine(font);
    // Row 0 starts at the same height as PaintLegend's backdrop; a higher `row` moves below it by
    // that many lines, each with 2 pixels of space.
    double top = geometry.rollTop + 14 + row * (line + 2);
    for (const auto& [first, end] : LaneLegendRows(entries, geometry.width, font)) {
        double width = 0;
        for (size_t e = first; e < end; ++e) width += LegendEntryWidth(metrics, entries[e]);
        // The rows right-aligned.
        double left = std::max(kKeyboardWidth + 4, geometry.width - 6 - width);
        painter.fillRect(QRectF(left - 3, top, width + 3, line), colours.legend);
        const double middle = top + line / 2;
        for (size_t e = first; e < end; ++e) {
            const LegendEntry& entry = entries[e];
            // Each mark is centred 5.5 pixels in, the middle of the 11 kept for it, so that labels
            // line up whatever the mark.
            switch (entry.mark) {
                case LegendEntry::Mark::Box: painter.fillRect(QRectF(left, middle - 4.5, 11, 9), entry.colour); break;
                case LegendEntry::Mark::Line:
                    painter.setPen(QPen(entry.colour, 1.5));
                    painter.drawLine(QPointF(left, middle), QPointF(left + 11, middle));
                    break;
                case LegendEntry::Mark::Dot: painter.fillRect(QRectF(left + 3.5, middle - 2, 4, 4), entry.colour); break;
                case LegendEntry::Mark::Tick:
                    painter.setPen(QPen(entry.colour, 1.5));
                    painter.drawLine(QPointF(left + 5.5, middle - 5), QPointF(left + 5.5, middle + 5));
                    break;
            }
            // Set again for each entry, because a line or tick leaves the pen in the entry's own
            // colour.
            painter.setPen(colours.lines);
            // drawText takes the baseline, so it is put about half the ascent below the middle to
            // centre the letters on the mark.
            painter.drawText(QPointF(left + 16, middle + metrics.ascent() / 2.0 - 1), entry.label);
            left += LegendEntryWidth(metrics, entry);
        }
        top += line;
    }
}

}  // namespace voxtrope::app
