#include "screens/history_chart.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

#include "screens/parts.h"

namespace norvesta {

HistoryChart::HistoryChart(QWidget* parent, int span) : QWidget(parent), span_(std::max(2, span)) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(140);
}

void HistoryChart::set_series(std::vector<Series> series) {
    series_ = std::move(series);
    update();
}

void HistoryChart::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), role_colour(Role::headline_card));
    const QFont small = text_style::axis();
    p.setFont(small);
    const QFontMetrics fm(small);
    const int label_w = fm.horizontalAdvance(QStringLiteral("100 %")) + 6;
    const int axis_h = fm.height() + 4;
    // A tenth of headroom above 100 %, so a line at the top stays in sight.
    const QRectF plot(label_w, 6, width() - label_w - 10, height() - 12 - axis_h);
    const double top_pct = 110.0;
    const auto y_of = [&](double pct) { return plot.bottom() - plot.height() * pct / top_pct; };
    // Grid: 0, 25, 50, 75 and 100 %.
    for (int pct = 0; pct <= 100; pct += 25) {
        const double y = y_of(pct);
        p.setPen(QPen(role_colour(Role::border), 1));
        p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
        if (pct % 50 == 0) {
            p.setPen(role_colour(Role::text_muted));
            p.drawText(QRectF(0, y - 6, label_w - 4, 12), Qt::AlignRight | Qt::AlignVCenter,
                       QStringLiteral("%1 %").arg(pct));
        }
    }
    // Time axis: how long ago, one mark every quarter of the span.
    p.setPen(role_colour(Role::text_muted));
    const int seconds = span_ - 1;
    for (int q = 0; q <= 4; ++q) {
        const double x = plot.left() + plot.width() * q / 4.0;
        const int ago = seconds - seconds * q / 4;
        const QString text = ago == 0 ? QStringLiteral("ahora") : QStringLiteral("hace %1 s").arg(ago);
        const int w = fm.horizontalAdvance(text);
        const double left = q == 0 ? x : q == 4 ? x - w : x - w / 2.0;
        p.drawLine(QPointF(x, plot.bottom()), QPointF(x, plot.bottom() + 3));
        p.drawText(QRectF(left, plot.bottom() + 3, w + 1, axis_h), Qt::AlignLeft | Qt::AlignTop, text);
    }
    p.setRenderHint(QPainter::Antialiasing);
    const double step = plot.width() / (span_ - 1);
    for (const auto& s : series_) {
        // Right-aligned: the newest reading at the right edge; a gap breaks the line.
        const auto n = static_cast<int>(s.values.size());
        QPainterPath path;
        bool drawing = false;
        for (int i = 0; i < n; ++i) {
            const auto& v = s.values[static_cast<std::size_t>(i)];
            if (!v) {
                drawing = false;
                continue;
            }
            const double x = plot.right() - (n - 1 - i) * step;
            const double y = y_of(std::clamp(*v, 0.0, 100.0));
            if (drawing)
                path.lineTo(x, y);
            else
                path.moveTo(x, y);
            drawing = true;
        }
        p.setPen(QPen(s.colour, 2));
        p.setBrush(Qt::NoBrush);
        p.drawPath(path);
    }
}

}  // namespace norvesta
