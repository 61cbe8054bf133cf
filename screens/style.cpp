#include "screens/style.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QPainter>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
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

namespace sheets {

namespace {
QString c(const char* colour) { return QString::fromLatin1(colour); }
}  // namespace

QString nav_button(bool active) {
    // Flat, left-aligned; the pressed look is ACTIVE with white text.
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: none; outline: none;"
               " padding: 7px 6px; text-align: left; }"
               "QPushButton:pressed { background-color: %3; color: %4; }")
        .arg(c(active ? palette::ACTIVE : palette::SIDEBAR), c(active ? palette::WHITE : palette::C_TEXT),
             c(palette::ACTIVE), c(palette::WHITE));
}

QString scan_button() {
    return QStringLiteral(
               "QPushButton { background-color: %1; color: %2; border: none; outline: none; padding: 6px 4px; }"
               "QPushButton:pressed { background-color: %3; }"
               "QPushButton:disabled { background-color: %4; color: %5; }")
        .arg(c(palette::SCAN), c(palette::WHITE), c(palette::SCAN_PRESSED), c(palette::SCAN_DISABLED),
             c(palette::SCAN_DISABLED_TEXT));
}

QString scrollbar() {
    return QStringLiteral(
               "QScrollBar:vertical { background: %1; width: 12px; margin: 0; border: none; }"
               "QScrollBar::handle:vertical { background: %2; min-height: 28px; margin: 2px; border-radius: 4px; }"
               "QScrollBar::handle:vertical:hover, QScrollBar::handle:vertical:pressed { background: %3; }"
               "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; border: none; }"
               "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }")
        .arg(c(palette::SIDEBAR), c(palette::C_BORDER), c(palette::C_MUTED));
}

QString dialog() {
    // The focused button shows the same 2 px ring as the window's controls.
    return QStringLiteral(
               "QMessageBox { background-color: %1; }"
               "QMessageBox QLabel { color: %2; background-color: transparent; }"
               "QMessageBox QPushButton { background-color: %3; color: %4; border: 1px solid %5;"
               " padding: 5px 18px; min-width: 60px; }"
               "QMessageBox QPushButton:pressed { background-color: %6; }"
               "QMessageBox QPushButton:focus { border: 2px solid %7; padding: 4px 17px; }")
        .arg(c(palette::BG), c(palette::C_TEXT), c(palette::ACTIVE), c(palette::WHITE), c(palette::C_BORDER),
             c(palette::SIDEBAR), c(palette::C_BLUE));
}

QString action_button() {
    return QStringLiteral("QPushButton { color: %1; background-color: %2; border: 1px solid %3; padding: 5px 14px; }"
                          "QPushButton:pressed { background-color: %4; }")
        .arg(c(palette::WHITE), c(palette::ACTIVE), c(palette::C_BLUE), c(palette::HEADER));
}

QString line_edit() {
    return QStringLiteral("QLineEdit { color: %1; background-color: %2; border: 1px solid %3; padding: 4px 6px;"
                          " selection-background-color: %4; }"
                          "QLineEdit:focus { border: 1px solid %4; }")
        .arg(c(palette::C_TEXT), c(palette::BG), c(palette::C_BORDER), c(palette::C_BLUE));
}

QString table() {
    return QStringLiteral(
               "QTableView { color: %1; background-color: %2; alternate-background-color: %3; border: 1px solid %4;"
               " gridline-color: %4; selection-background-color: %5; selection-color: %6; outline: none; }"
               "QHeaderView::section { color: %6; background-color: %7; border: none; border-right: 1px solid %4;"
               " padding: 3px 18px 3px 6px; }"
               // The sort arrow in the padding at the right, beside the text, not over it.
               "QHeaderView::up-arrow, QHeaderView::down-arrow { subcontrol-origin: padding;"
               " subcontrol-position: center right; width: 8px; height: 8px; right: 5px; }"
               "QTableCornerButton::section { background-color: %7; border: none; }"
               "QToolTip { color: %6; background-color: %7; border: 1px solid %4; padding: 2px 4px; }")
               .arg(c(palette::C_TEXT), c(palette::CARD), c(palette::BG), c(palette::C_BORDER), c(palette::ACTIVE),
                    c(palette::WHITE), c(palette::HEADER)) +
           scrollbar() +
           QStringLiteral(
               "QScrollBar:horizontal { background: %1; height: 12px; margin: 0; border: none; }"
               "QScrollBar::handle:horizontal { background: %2; min-width: 28px; margin: 2px; border-radius: 4px; }"
               "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; border: none; }"
               "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }")
               .arg(c(palette::SIDEBAR), c(palette::C_BORDER));
}

}  // namespace sheets

BusyBar::BusyBar(QWidget* parent) : QProgressBar(parent), tick_(new QTimer(this)) {
    tick_->setObjectName(QStringLiteral("progress_tick"));
    tick_->setInterval(TICK_MS);
    QObject::connect(tick_, &QTimer::timeout, this, [this] {
        ++step_;
        update();
    });
    QPalette pal = palette();
    pal.setColor(QPalette::Highlight, QColor(palette::C_BLUE));
    pal.setColor(QPalette::Base, QColor(palette::ACTIVE));
    pal.setColor(QPalette::Window, QColor(palette::SIDEBAR));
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

namespace a11y {

namespace {

const char* const ROLE = "norvesta_a11y_role";
const char* const HIDDEN = "norvesta_a11y_hidden";
const char* const SELECTED = "norvesta_a11y_selected";

bool hidden(const QObject* o) { return o->property(HIDDEN).toBool(); }

// A panel read as a group of its children (without the hidden ones), or as
// one line of text with none.
class PanelInterface : public QAccessibleWidget {
public:
    PanelInterface(QWidget* w, QAccessible::Role role) : QAccessibleWidget(w, role) {}

    QList<QWidget*> shown_children() const {
        QList<QWidget*> out;
        if (role() == QAccessible::StaticText)
            return out;
        for (QObject* o : widget()->children()) {
            auto* w = qobject_cast<QWidget*>(o);
            if (w != nullptr && !w->isWindow() && !hidden(w))
                out << w;
        }
        return out;
    }
    int childCount() const override { return static_cast<int>(shown_children().size()); }
    QAccessibleInterface* child(int index) const override {
        const auto kids = shown_children();
        return index >= 0 && index < kids.size() ? QAccessible::queryAccessibleInterface(kids[index]) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child == nullptr ? -1 : static_cast<int>(shown_children().indexOf(child->object()));
    }
    QAccessibleInterface* childAt(int x, int y) const override {
        for (QWidget* w : shown_children())
            if (w->isVisible() && QRect(w->mapToGlobal(QPoint(0, 0)), w->size()).contains(x, y))
                return QAccessible::queryAccessibleInterface(w);
        return nullptr;
    }
};

// A push button that also says whether it is the current one of its set.
class SelectableButton : public QAccessibleWidget {
public:
    explicit SelectableButton(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty())
            return static_cast<QAbstractButton*>(widget())->text().trimmed();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.selectable = true;
        s.selected = widget()->property(SELECTED).toBool();
        return s;
    }
    QStringList actionNames() const override { return QStringList(pressAction()) << QAccessibleWidget::actionNames(); }
    void doAction(const QString& action) override {
        if (action == pressAction())
            static_cast<QAbstractButton*>(widget())->click();  // nothing while disabled
        else
            QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction())
            return {QStringLiteral("Space"), QStringLiteral("Return")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface* factory(const QString& class_name, QObject* object) {
    auto* w = qobject_cast<QWidget*>(object);
    if (w == nullptr)
        return nullptr;
    const QVariant role = w->property(ROLE);
    if (!role.isValid())
        return nullptr;
    const auto r = static_cast<QAccessible::Role>(role.toInt());
    if (r == QAccessible::Button)
        return qobject_cast<QAbstractButton*>(w) != nullptr ? new SelectableButton(w) : nullptr;
    // Only the widget's own class (for a panel, QWidget), not every base.
    if (class_name != QLatin1String(w->metaObject()->className()))
        return nullptr;
    return new PanelInterface(w, r);
}

void mark(QWidget* w, QAccessible::Role role) {
    static const bool installed = (QAccessible::installFactory(factory), true);
    (void)installed;
    if (w->property(ROLE) == static_cast<int>(role))
        return;
    w->setProperty(ROLE, static_cast<int>(role));
    // Qt keeps the first interface made for a widget, and may have made one
    // already (setting a name announces it): make it again, with the role.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(w);
    if (made != nullptr && dynamic_cast<PanelInterface*>(made) == nullptr &&
        dynamic_cast<SelectableButton*>(made) == nullptr)
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

}  // namespace

void group(QWidget* panel, const QString& name) {
    mark(panel, QAccessible::Grouping);
    panel->setAccessibleName(name);
}

void line(QWidget* panel, const QString& sentence) {
    mark(panel, QAccessible::StaticText);
    panel->setAccessibleName(sentence);
}

void hide(QWidget* widget) { widget->setProperty(HIDDEN, true); }

void selectable(QWidget* button, bool selected) {
    const bool before = button->property(SELECTED).toBool();
    mark(button, QAccessible::Button);
    button->setProperty(SELECTED, selected);
    if (before != selected && QAccessible::isActive()) {
        QAccessible::State changed;
        changed.selected = true;
        QAccessibleStateChangeEvent event(button, changed);
        QAccessible::updateAccessibility(&event);
    }
}

QString pair(const QString& label, const QString& value) {
    QString name = label.trimmed();
    while (name.endsWith(QLatin1Char(':')))
        name.chop(1);
    return name + QStringLiteral(": ") + value;
}

}  // namespace a11y

}  // namespace norvesta
