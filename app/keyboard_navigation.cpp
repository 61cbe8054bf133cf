#include "app/keyboard_navigation.h"

#include <algorithm>

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include "screens/palette.h"

namespace norvesta {

// A 2 px C_BLUE frame over the widget that has the keyboard focus, whatever
// that widget's own style (the dark palette shows no focus of its own). It
// follows the focus and the widget's moves, and is cut where the widget is
// cut (content scrolled out of the canvas). It shows once the keyboard has
// been used: the focus the window starts with means nothing to a mouse user.
class FocusRing : public QWidget {
public:
    static constexpr int WIDTH = 2;

    explicit FocusRing(QWidget* window) : QWidget(window) {
        setObjectName(QStringLiteral("focus_ring"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
        QObject::connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) {
            target_ = now;
            refresh();
        });
    }

    void keyboard_used() {
        if (!keyboard_) {
            keyboard_ = true;
            refresh();
        }
    }

    // Called when a widget moved, changed size, appeared or disappeared.
    void widget_changed(const QObject* w) {
        if (target_ != nullptr && w->isWidgetType() &&
            (w == target_ || static_cast<const QWidget*>(w)->isAncestorOf(target_)))
            refresh();
    }

    void refresh() {
        QWidget* window = parentWidget();
        QWidget* t = target_;
        if (!keyboard_ || t == nullptr || t == window || t->window() != window || !t->isVisible()) {
            hide();
            return;
        }
        const QRect full(t->mapTo(window, QPoint(0, 0)), t->size());
        QRect shown = full;
        for (QWidget* p = t->parentWidget(); p != nullptr && p != window; p = p->parentWidget())
            shown &= QRect(p->mapTo(window, QPoint(0, 0)), p->size());
        if (shown.isEmpty()) {
            hide();
            return;
        }
        frame_ = full.translated(-shown.topLeft());
        setGeometry(shown);
        raise();
        show();
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        const QRect& r = frame_;
        const QColor blue = role_colour(Role::accent);
        p.fillRect(QRect(r.left(), r.top(), r.width(), WIDTH), blue);
        p.fillRect(QRect(r.left(), r.bottom() - WIDTH + 1, r.width(), WIDTH), blue);
        p.fillRect(QRect(r.left(), r.top(), WIDTH, r.height()), blue);
        p.fillRect(QRect(r.right() - WIDTH + 1, r.top(), WIDTH, r.height()), blue);
    }

private:
    QPointer<QWidget> target_;
    QRect frame_;
    bool keyboard_ = false;
};

namespace {

// Whether the wheel over w moves a list that scrolls on its own (a table in
// the content) rather than the content itself.
bool inner_list_scrolls(QWidget* w, const QAbstractScrollArea* content, int dy) {
    for (QWidget* p = w; p != nullptr; p = p->parentWidget()) {
        if (p == content)
            return false;
        if (auto* view = qobject_cast<QAbstractItemView*>(p)) {
            const QScrollBar* bar = view->verticalScrollBar();
            return dy > 0 ? bar->value() > bar->minimum() : dy < 0 && bar->value() < bar->maximum();
        }
    }
    return false;
}

}  // namespace

KeyboardNavigation::KeyboardNavigation(QWidget* window, QAbstractButton* scan_button, QScrollArea* content)
    : window_(window), scan_button_(scan_button), content_(content), focus_ring_(new FocusRing(window)) {}

bool KeyboardNavigation::filter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (auto* w = qobject_cast<QWidget*>(watched); w != nullptr && w->window() == window_) {
            focus_ring_->keyboard_used();
            return on_key(w, *static_cast<QKeyEvent*>(event));
        }
        break;
    case QEvent::Move:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Resize:
        if (watched != focus_ring_)
            focus_ring_->widget_changed(watched);
        break;
    case QEvent::Wheel:
        // The window system first hands the event to the QWindow, then to the
        // widget under the pointer: count it once, at the widget.
        if (watched->isWidgetType()) {
            const int dy = static_cast<QWheelEvent*>(event)->angleDelta().y();
            // A list with its own scrollbar inside the content scrolls itself
            // until it reaches its end in that direction.
            if (inner_list_scrolls(static_cast<QWidget*>(watched), content_, dy))
                return false;
            scroll_units(wheel_.feed(dy));
            event->accept();
            return true;
        }
        break;
    default: break;
    }
    return false;
}

// F5 scans, Enter presses the focused button (Space does so by itself), and
// the focused content area scrolls by the wheel's unit (a tenth of its
// height), a page at a time, or to either end. A held F5 or Enter presses
// once: its repeats would rebuild the screen faster than it can be drawn.
bool KeyboardNavigation::on_key(QWidget* receiver, const QKeyEvent& key) {
    const int k = key.key();
    if (k == Qt::Key_F5) {
        if (!key.isAutoRepeat())
            scan_button_->click();  // the button's own path: nothing while a scan runs
        return true;
    }
    if (k == Qt::Key_Return || k == Qt::Key_Enter) {
        if (auto* button = qobject_cast<QAbstractButton*>(receiver); button != nullptr && button->isEnabled()) {
            if (!key.isAutoRepeat())
                button->click();
            return true;
        }
        return false;
    }
    if (receiver != content_)
        return false;
    QScrollBar* bar = content_->verticalScrollBar();
    switch (k) {
    case Qt::Key_Up: scroll_units(-1); return true;
    case Qt::Key_Down: scroll_units(1); return true;
    case Qt::Key_PageUp: scroll_units(-10); return true;
    case Qt::Key_PageDown: scroll_units(10); return true;
    case Qt::Key_Home: bar->setValue(bar->minimum()); return true;
    case Qt::Key_End: bar->setValue(bar->maximum()); return true;
    default: return false;
    }
}

void KeyboardNavigation::scroll_units(int units) {
    if (units == 0)
        return;
    QScrollBar* bar = content_->verticalScrollBar();
    const int unit = std::max(1, content_->viewport()->height() / 10);
    bar->setValue(bar->value() + units * unit);  // clamped to the scroll range
}

}  // namespace norvesta
