/*
 * Paints the legend in a band that sets its own height: the entries are laid out in rows for the
 * current width, and the height is fixed to hold them. New entries and a new width both refit it,
 * and without entries the band is 0 pixels high.
 */
#include "lane_legend_bar.h"

#include <QPainter>
#include <QResizeEvent>
#include <cmath>

#include "roll_geometry.h"

LaneLegendBar::LaneLegendBar(QWidget* parent) : QWidget(parent) {
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    fitHeight();
}

void LaneLegendBar::setEntries(std::vector<voxtrope::app::LegendEntry> entries) {
    entries_ = std::move(entries);
    fitHeight();
    update();
}

// Measuring and painting both use this font, so the rows counted are the rows drawn.
QFont LaneLegendBar::legendFont() const {
    QFont labels = font();
    labels.setPixelSize(10);
    return labels;
}

int LaneLegendBar::heightForWidth(int width) const {
    if (entries_.empty()) return 0;
    const size_t rows = voxtrope::app::LaneLegendRows(entries_, width, legendFont()).size();
    // Rounded up, with 4 pixels to spare: 2 rows of 13.2 pixels give 27 + 4 = 31.
    return static_cast<int>(std::ceil(rows * voxtrope::app::LaneLegendLine(legendFont()))) + 4;
}

QSize LaneLegendBar::sizeHint() const { return {400, heightForWidth(std::max(width(), 400))}; }

void LaneLegendBar::fitHeight() { setFixedHeight(heightForWidth(std::max(width(), 1))); }

void LaneLegendBar::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // fitHeight() changes the height and so brings another resize; checking the width ends it
    // there.
    if (event->size().width() != event->oldSize().width()) fitHeight();
}

void LaneLegendBar::paintEvent(QPaintEvent*) {
    if (entries_.empty()) return;
    QPainter painter(this);
    voxtrope::app::RollGeometry geometry;
    geometry.width = width();
    geometry.height = height();
    geometry.rollTop = 2 - 14;  // the legend's first row 2 pixels from the top
    voxtrope::app::PaintLaneLegend(painter, geometry, entries_, 0, legendFont(),
                                   voxtrope::app::RollColoursOf(palette()));
}
