#include "screens/screen_parts.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace norvesta {

QColor tone_colour(scoring::Tone tone) {
    switch (tone) {
    case scoring::Tone::Good: return QColor(palette::C_OK);
    case scoring::Tone::Fair: return QColor(palette::C_WARN);
    case scoring::Tone::Poor: return QColor(palette::C_BAD);
    case scoring::Tone::Unknown: break;
    }
    return QColor(palette::C_MUTED);
}

QLabel* shrinkable(QLabel* l) {
    l->setMinimumWidth(1);
    return l;
}

QLabel* score_label(QWidget* parent, const QString& prefix, const scoring::Score& score, const QString& suffix,
                    const QFont& font, const QColor& fg, const QColor& bg) {
    auto* l = label(parent, QString(), font, fg, bg);
    l->setTextFormat(Qt::RichText);
    const QString colour = tone_colour(scoring::tone_of(score)).name();
    // Keep the spaces of the text as they are in rich text.
    l->setText(QStringLiteral("<span style=\"white-space:pre\">%1<span style=\"color:%2\">%3</span>%4</span>")
                   .arg(prefix.toHtmlEscaped(), colour, qs(score.text()).toHtmlEscaped(), suffix.toHtmlEscaped()));
    return l;
}

QString score_sentence(const QString& what, const scoring::Score& score) {
    return a11y::pair(what, score.value ? QString::number(*score.value) + QStringLiteral(" de 100")
                                        : QStringLiteral("no disponible"));
}

Panel* screen_panel(QWidget* parent, const char* object_name) {
    auto* screen = new Panel(parent, QColor(palette::BG));
    screen->setObjectName(QString::fromLatin1(object_name));
    stack(screen, 16, 12);
    parent->layout()->addWidget(screen);
    return screen;
}

QLabel* field_row(QVBoxLayout* stack, QWidget* parent, const QString& label_text, const QString& value_text,
                  const QFont& label_font, int label_chars) {
    const QColor card_bg(palette::CARD);
    auto* panel = new Panel(parent, card_bg);
    panel->setObjectName(QStringLiteral("field_row"));
    auto* r = row(panel);
    auto* name = label(panel, label_text + QLatin1Char(':'), label_font, QColor(palette::C_MUTED), card_bg);
    name->setObjectName(QStringLiteral("field_label"));
    set_fixed_chars(name, label_chars);
    auto* value = shrinkable(label(panel, value_text, arial(9), QColor(palette::C_TEXT), card_bg));
    value->setObjectName(QStringLiteral("field_value"));
    r->addWidget(name, 0, Qt::AlignVCenter);
    r->addWidget(value, 0, Qt::AlignVCenter);
    r->addStretch(1);
    add_stacked(stack, panel, Place::Stretch, 1, 1);
    a11y::line(panel, a11y::pair(label_text, value_text));
    return value;
}

void set_field_value(QLabel* value, const QString& label_text, const QString& value_text) {
    value->setText(value_text);
    a11y::line(value->parentWidget(), a11y::pair(label_text, value_text));
}

void more_line(QVBoxLayout* stack, QWidget* parent, std::size_t total, const QColor& bg, int below) {
    if (total <= SHOWN_ENTRIES)
        return;
    auto* more = shrinkable(label(parent, qs(more_text(total)), arial(9), QColor(palette::C_MUTED), bg));
    more->setObjectName(QStringLiteral("more_line"));
    add_stacked(stack, more, Place::Left, 1, below);
}

}  // namespace norvesta
