// The whole recording's loudness as a strip above the roll, with the section that is analysed
// marked on it: drag across the strip to choose another (5 minutes at the most, a frame file's
// length), double-click to take as much as fits from the start.
#pragma once

#include <QWidget>
#include <vector>

#include "frame_record.h"

class SectionStrip : public QWidget {
    Q_OBJECT

public:
    explicit SectionStrip(QWidget* parent);

    // The loudness of each 1/60 s of the recording (any scale), or none to show nothing.
    void setLoudness(std::vector<float> loudness);
    double seconds() const { return static_cast<double>(loudness_.size()) / 60; }
    // The section shown, seconds; `to` < 0 for as far as it may reach.
    void setSection(double from, double to);
    double sectionFrom() const { return from_; }
    double sectionTo() const;  // the end shown

    // Seconds: as long as a frame file may be.
    static constexpr double kLongestSection = static_cast<double>(voxtrope::kMaxFrames) / voxtrope::kFramesPerSecond;

    QSize sizeHint() const override { return {400, 48}; }

signals:
    void sectionChosen(double from, double to);  // `to` < 0: as far as it may reach

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    double timeAt(double x) const;
    double xAt(double seconds) const;

    std::vector<float> loudness_;
    float loudest_ = 0;
    double from_ = 0, to_ = -1;
    double dragFrom_ = -1;  // seconds where a drag began, < 0 without one
};
