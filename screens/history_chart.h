// The last minute of processor and memory use as two lines over a grid with
// some headroom above 100 % and a time axis ("hace 60 s" … "ahora"), drawn
// with QPainter; the newest reading at the right edge.
#pragma once

#include <QColor>
#include <QWidget>

#include <optional>
#include <vector>

namespace norvesta {

class HistoryChart : public QWidget {
public:
    struct Series {
        std::vector<std::optional<double>> values;  // 0 to 100, oldest first, one a second
        QColor colour;
    };
    // `span` readings fill the width (60 for a minute).
    HistoryChart(QWidget* parent, int span);
    void set_series(std::vector<Series> series);
    const std::vector<Series>& series() const { return series_; }
    QSize sizeHint() const override { return {400, 140}; }
    QSize minimumSizeHint() const override { return {120, 80}; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int span_;
    std::vector<Series> series_;
};

}  // namespace norvesta
