#include "screens/widgets.h"

#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>

#include <algorithm>
#include <cmath>

#include "screens/text_style.h"

namespace norvesta {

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

QLabel* styled(QLabel* l, const QFont& font, const QColor& fg, const QColor& bg) {
    l->setFont(font);
    l->setTextFormat(Qt::PlainText);
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, fg);
    pal.setColor(QPalette::Window, bg);
    l->setPalette(pal);
    l->setAutoFillBackground(true);
    return l;
}

// Lays text out in lines of at most width pixels, centred.
void lay_out(QTextLayout& layout, qreal width) {
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    qreal y = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(width, 1));
        line.setPosition(QPointF(0, y));
        y += line.height();
    }
    layout.endLayout();
}

}  // namespace

QLabel* label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg) {
    return styled(new QLabel(text, parent), font, fg, bg);
}

void set_fixed_chars(QLabel* l, int chars) {
    l->setFixedWidth(chars_width(l->font(), chars));
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

QLabel* shrinkable(QLabel* l) {
    l->setMinimumWidth(1);
    return l;
}

QLabel* wrapped(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg) {
    auto* l = label(parent, text, font, fg, bg);
    l->setWordWrap(true);
    l->setMinimumWidth(1);
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);  // its height follows the width it gets
    l->setSizePolicy(policy);
    return l;
}

WrapLabel::WrapLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

QSize WrapLabel::sizeHint() const {
    const QFontMetrics m(font());
    const QMargins pad = contentsMargins();
    return {m.horizontalAdvance(text()) + pad.left() + pad.right(), m.height() + pad.top() + pad.bottom()};
}

QSize WrapLabel::minimumSizeHint() const {
    const QMargins pad = contentsMargins();
    return {1 + pad.left() + pad.right(), QFontMetrics(font()).height() + pad.top() + pad.bottom()};
}

int WrapLabel::heightForWidth(int width) const {
    const QMargins pad = contentsMargins();
    QTextLayout layout(text(), font(), const_cast<WrapLabel*>(this));
    lay_out(layout, width - pad.left() - pad.right());
    return static_cast<int>(std::ceil(layout.boundingRect().height())) + pad.top() + pad.bottom();
}

QStringList WrapLabel::lines() const {
    QTextLayout layout(text(), font(), const_cast<WrapLabel*>(this));
    lay_out(layout, contentsRect().width());
    QStringList out;
    for (int i = 0; i < layout.lineCount(); ++i) {
        const QTextLine line = layout.lineAt(i);
        out << text().mid(line.textStart(), line.textLength()).trimmed();
    }
    return out;
}

void WrapLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    QTextLayout layout(text(), font(), this);
    lay_out(layout, contentsRect().width());
    layout.draw(&p, contentsRect().topLeft());
}

QLabel* wrap_label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg) {
    return styled(new WrapLabel(text, parent), font, fg, bg);
}

ElideLabel::ElideLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {}

QSize ElideLabel::minimumSizeHint() const {
    const QMargins pad = contentsMargins();
    return {QFontMetrics(font()).horizontalAdvance(QStringLiteral("\u2026")) + pad.left() + pad.right(),
            QLabel::minimumSizeHint().height()};
}

QString ElideLabel::displayed() const {
    return QFontMetrics(font()).elidedText(text(), Qt::ElideRight, contentsRect().width());
}

void ElideLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setPen(palette().color(QPalette::WindowText));
    p.setFont(font());
    p.drawText(contentsRect(), static_cast<int>(alignment()), displayed());
}

QLabel* elide_label(QWidget* parent, const QString& text, const QFont& font, const QColor& fg, const QColor& bg) {
    return styled(new ElideLabel(text, parent), font, fg, bg);
}

BusyBar::BusyBar(QWidget* parent) : QProgressBar(parent), tick_(new QTimer(this)) {
    tick_->setObjectName(QStringLiteral("progress_tick"));
    tick_->setInterval(TICK_MS);
    QObject::connect(tick_, &QTimer::timeout, this, [this] {
        ++step_;
        update();
    });
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, role_colour(Role::accent));
    pal.setColor(QPalette::Base, role_colour(Role::active));
    pal.setColor(QPalette::Window, role_colour(Role::sidebar));
    setPalette(pal);
}

void BusyBar::start() {
    step_ = 0;
    tick_->start();
    update();
}

void BusyBar::stop() {
    tick_->stop();
    update();
}

void BusyBar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Base));
    if (!tick_->isActive())
        return;
    const int span = std::max(1, width() / 5);
    const int travel = std::max(1, width() - span);
    const int pos = step_ % (2 * travel);
    const int x = pos <= travel ? pos : 2 * travel - pos;
    p.fillRect(QRect(x, 0, span, height()), palette().color(QPalette::Highlight));
}

Bar::Bar(QWidget* parent, const QColor& colour) : QWidget(parent), colour_(colour) {
    setFixedHeight(10);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void Bar::set_value(std::optional<double> percent, const QColor& colour) {
    if (percent)
        percent = std::clamp(*percent, 0.0, 100.0);
    percent_ = percent;
    colour_ = colour;
    update();
}

void Bar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QRectF track = QRectF(rect()).adjusted(0, 1, 0, -1);
    p.setBrush(role_colour(Role::border));
    p.drawRoundedRect(track, 4, 4);
    if (percent_ && *percent_ > 0) {
        QRectF fill = track;
        fill.setWidth(std::max(track.height(), track.width() * *percent_ / 100.0));
        p.setBrush(colour_);
        p.drawRoundedRect(fill, 4, 4);
    }
}

}  // namespace norvesta
