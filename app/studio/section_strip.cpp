/*
 * Draws a recording's loudness across the widget's width and turns left-button drags on it into a
 * section in seconds. A press stores its time in dragFrom_, moves show the stretch between there
 * and the pointer, and the release emits sectionChosen; a negative dragFrom_ means no drag is
 * going. setSection() changes what is shown and emits nothing, so an owner can call it without
 * hearing its own change back.
 */
#include "section_strip.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

SectionStrip::SectionStrip(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("SectionStrip"));
    setMinimumHeight(40);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setToolTip(tr("The recording: drag to choose the section to convert (5 minutes at the most)"));
}

void SectionStrip::setLoudness(std::vector<float> loudness) {
    loudness_ = std::move(loudness);
    loudest_ = loudness_.empty() ? 0 : *std::max_element(loudness_.begin(), loudness_.end());
    update();
}

void SectionStrip::setSection(double from, double to) {
    from_ = from;
    to_ = to;
    update();
}

// An open end (to_ below 0) becomes the furthest one allowed, and a set end is held to the same
// limit. With 400 s of recording, from_ 20 and to_ -1 the result is 320.
double SectionStrip::sectionTo() const {
    const double reach = std::min(seconds(), from_ + kLongestSection);
    return to_ < 0 ? reach : std::min(to_, reach);
}

double SectionStrip::timeAt(double x) const {
    // The clamp matters while dragging, when the pointer can leave the widget on either side.
    return std::clamp(x / std::max(1, width()) * seconds(), 0.0, seconds());
}

double SectionStrip::xAt(double seconds) const {
    return this->seconds() <= 0 ? 0 : seconds / this->seconds() * width();
}

void SectionStrip::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& colours = palette();
    painter.fillRect(rect(), colours.color(QPalette::Base));
    if (loudness_.empty() || loudest_ <= 0) return;
    // A column a pixel: the loudest 1/60 s it covers, on a square-root scale so that quiet
    // singing shows.
    const int w = width(), h = height();
    painter.setPen(colours.color(QPalette::Text));
    const double perPixel = static_cast<double>(loudness_.size()) / std::max(1, w);
    for (int x = 0; x < w; ++x) {
        const auto first = static_cast<size_t>(x * perPixel);
        // Each column takes at least one value, even with fewer values than pixels: 100 values on
        // 400 pixels give column 5 value 1 alone (first 1, end 2).
        const auto end = std::min(loudness_.size(), std::max(first + 1, static_cast<size_t>((x + 1) * perPixel)));
        float most = 0;
        for (size_t k = first; k < end; ++k) most = std::max(most, loudness_[k]);
        const double level = std::sqrt(most / loudest_) * (h - 4) / 2;
        painter.drawLine(QPointF(x + 0.5, h / 2.0 - level), QPointF(x + 0.5, h / 2.0 + level));
    }
    QColor selection = colours.color(QPalette::Highlight);
    selection.setAlpha(90);
    painter.fillRect(QRectF(xAt(from_), 0, std::max(1.0, xAt(sectionTo()) - xAt(from_)), h), selection);
    painter.setPen(colours.color(QPalette::Highlight));
    painter.drawRect(QRectF(xAt(from_), 0.5, std::max(1.0, xAt(sectionTo()) - xAt(from_)), h - 1));
}

void SectionStrip::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && seconds() > 0) dragFrom_ = timeAt(event->position().x());
}

void SectionStrip::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_ < 0) return;
    const double t = timeAt(event->position().x());
    const double from = std::min(dragFrom_, t);
    // The limit counts from the left end, so a long drag leftwards follows the pointer and lets go
    // of the place pressed.
    setSection(from, std::min(std::max(dragFrom_, t), from + kLongestSection));
}

void SectionStrip::mouseReleaseEvent(QMouseEvent* event) {
    if (dragFrom_ < 0) return;
    const double t = timeAt(event->position().x());
    const double from = std::min(dragFrom_, t);
    const double to = std::min(std::max(dragFrom_, t), from + kLongestSection);
    dragFrom_ = -1;
    // A click without a drag moves nothing.
    if (to - from < 0.1) {
        update();
        return;
    }
    setSection(from, to);
    emit sectionChosen(from, to);
}

void SectionStrip::mouseDoubleClickEvent(QMouseEvent*) {
    setSection(0, -1);
    emit sectionChosen(0, -1);
}
