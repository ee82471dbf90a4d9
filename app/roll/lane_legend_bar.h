// The legend of the roll's lanes in a band of its own above the roll, so that it never covers a
// note however small the window or large the scale: what each colour and mark stands for.
#pragma once

#include <QWidget>
#include <vector>

#include "roll_lanes.h"

class LaneLegendBar : public QWidget {
    Q_OBJECT

public:
    explicit LaneLegendBar(QWidget* parent = nullptr);

    void setEntries(std::vector<voxtrope::app::LegendEntry> entries);
    const std::vector<voxtrope::app::LegendEntry>& entries() const { return entries_; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QFont legendFont() const;
    void fitHeight();

    std::vector<voxtrope::app::LegendEntry> entries_;
};
