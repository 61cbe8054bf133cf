#include "screens/style.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace norvesta {

QFont arial(int point_size, bool bold) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(point_size);
    f.setBold(bold);
    return f;
}

double char_unit(const QFont& font) {
    const QFontMetricsF m(font);
    double sum = 0;
    for (char c = 'A'; c <= 'Z'; ++c)
        sum += m.horizontalAdvance(QChar(c)) + m.horizontalAdvance(QChar(c - 'A' + 'a'));
    return sum / 52.0;
}

int chars_width(const QFont& font, int chars) {
    return static_cast<int>(std::lround(chars * char_unit(font)));
}

Panel::Panel(QWidget* parent, const QColor& background, bool border)
    : QWidget(parent), background_(background), border_(border) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void Panel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), background_);
    if (border_) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

namespace {
template <class Layout>
Layout* give_layout(Panel* panel, int pad_x, int pad_y) {
    auto* layout = new Layout(panel);
    const int b = panel->has_border() ? 1 : 0;
    layout->setContentsMargins(pad_x + b, pad_y + b, pad_x + b, pad_y + b);
    layout->setSpacing(0);
    return layout;
}
}  // namespace

QVBoxLayout* stack(Panel* panel, int pad_x, int pad_y) { return give_layout<QVBoxLayout>(panel, pad_x, pad_y); }
QHBoxLayout* row(Panel* panel, int pad_x, int pad_y) { return give_layout<QHBoxLayout>(panel, pad_x, pad_y); }

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg) {
    auto* l = new QLabel(text, parent);
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, fg);
    pal.setColor(QPalette::Window, bg);
    l->setPalette(pal);
    l->setAutoFillBackground(true);
    return l;
}

void set_fixed_chars(QLabel* l, int chars) {
    l->setFixedWidth(chars_width(l->font(), chars));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QWidget* separator(QWidget* parent) {
    auto* line = new Panel(parent, QColor(palette::C_BORDER));
    line->setFixedHeight(1);
    line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    return line;
}

void add_stacked(QVBoxLayout* layout, QWidget* child, Place place, int above, int below) {
    if (above > 0)
        layout->addSpacing(above);
    switch (place) {
    case Place::Stretch: layout->addWidget(child); break;
    case Place::Left: layout->addWidget(child, 0, Qt::AlignLeft); break;
    case Place::Center: layout->addWidget(child, 0, Qt::AlignHCenter); break;
    }
    if (below > 0)
        layout->addSpacing(below);
}

}  // namespace norvesta
