#include "screens/accessibility.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QWidget>

namespace norvesta {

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
