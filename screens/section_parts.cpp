#include "screens/section_parts.h"

#include "advice/verdict.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace norvesta {

void welcome_screen(QWidget* parent) {
    const QColor bg(palette::BG);
    auto* screen = new Panel(parent, bg);
    screen->setObjectName(QStringLiteral("welcome_screen"));
    auto* s = stack(screen, 40, 20);
    // Centred, and wrapped when the window is narrow.
    add_stacked(s,
                wrap_label(screen, QStringLiteral("Norvesta Dashboard"), arial(20, true), QColor(palette::WHITE), bg),
                Place::Stretch, 10, 4);
    add_stacked(s, wrap_label(screen, QStringLiteral("Orrinvale"), arial(11), QColor(palette::C_MUTED), bg),
                Place::Stretch);
    add_stacked(s,
                wrap_label(screen, QStringLiteral("Presioná 'Escanear PC' para ver información básica de este equipo."),
                           arial(10), QColor(palette::C_TEXT), bg),
                Place::Stretch, 10, 6);
    parent->layout()->addWidget(screen);
}

SectionCard section_card(Panel* screen, const QString& title, const char* object_name) {
    const QColor bg(palette::CARD);
    auto* c = card(screen, bg);
    c->setObjectName(QString::fromLatin1(object_name));
    auto* body = stack(c, 12, 10);
    auto* header = new Panel(c, bg);
    header->setObjectName(QStringLiteral("card_header"));
    auto* h = row(header);
    auto* t = shrinkable(label(header, title, arial(10, true), QColor(palette::C_BLUE), bg));
    t->setObjectName(QStringLiteral("card_title"));
    h->addWidget(t, 0, Qt::AlignVCenter);
    h->addStretch(1);
    add_stacked(body, header, Place::Stretch);
    add_stacked(body, separator(c), Place::Stretch, 4, 4);
    add_stacked(static_cast<QVBoxLayout*>(screen->layout()), c, Place::Stretch, 0, 8);
    return {c, body, h};
}

void header_score(const SectionCard& parts, const scoring::Score& score) {
    auto* l = score_label(parts.card, QStringLiteral("Score "), score, QString(), arial(9), QColor(palette::C_MUTED),
                          parts.card->background());
    l->setObjectName(QStringLiteral("card_score"));
    parts.header->addWidget(l, 0, Qt::AlignVCenter);
}

QString nd_text(const inventory::PartStatus& status) {
    return QStringLiteral("N/D — ") + qs(status.reason.empty() ? std::string(inventory::NO_ANSWER_TEXT) : status.reason);
}

// A line in the card's own words: "Analizando…" while the second look runs,
// or why there is nothing.
QLabel* note_line(const SectionCard& c, const QString& text, const QColor& colour, const char* id) {
    auto* l = wrapped(c.card, text, arial(9), colour, c.card->background());
    l->setObjectName(QString::fromLatin1(id));
    add_stacked(c.body, l, Place::Stretch, 2, 2);
    return l;
}

QWidget* analyzing_note(QVBoxLayout* body, QWidget* parent, const QColor& bg) {
    auto* panel = new Panel(parent, bg);
    panel->setObjectName(QStringLiteral("analyzing_panel"));
    auto* s = stack(panel);
    auto* l = wrapped(panel, QString::fromUtf8(advice::ANALYZING_TEXT), arial(9), QColor(palette::C_WARN), bg);
    l->setObjectName(QStringLiteral("analyzing"));
    add_stacked(s, l, Place::Stretch, 0, 3);
    auto* bar = new BusyBar(panel);
    bar->setObjectName(QStringLiteral("analyzing_bar"));
    bar->setAccessibleName(QString::fromUtf8(advice::ANALYZING_TEXT));
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(4);
    bar->setMaximumWidth(240);
    bar->start();
    add_stacked(s, bar, Place::Left);
    add_stacked(body, panel, Place::Stretch, 2, 4);
    return panel;
}

advice::Look look_of(const SectionData& data) { return advice::look_of(data.extended, data.extended_pending); }

QLabel* missing_note(const SectionCard& c, const SectionData& data) {
    const std::string text = advice::missing_text(data.extended, look_of(data));
    if (text.empty())
        return nullptr;
    return note_line(c, qs(text), QColor(palette::C_MUTED), "missing_parts");
}

// Whether the extended inventory is there; if not, says why in the card.
const inventory::ExtendedInventory* extended_or_note(const SectionCard& c, const SectionData& data) {
    if (data.extended != nullptr)
        return data.extended;
    if (data.extended_pending)
        analyzing_note(c.body, c.card);
    else
        note_line(c, qs(advice::missing_text(nullptr, advice::Look::Missing)), QColor(palette::C_MUTED),
                  "not_collected");
    return nullptr;
}

QPushButton* action_button(QWidget* parent, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setFont(arial(9, true));
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setStyleSheet(sheets::action_button());
    return b;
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
    p.setBrush(QColor(palette::C_BORDER));
    p.drawRoundedRect(track, 4, 4);
    if (percent_ && *percent_ > 0) {
        QRectF fill = track;
        fill.setWidth(std::max(track.height(), track.width() * *percent_ / 100.0));
        p.setBrush(colour_);
        p.drawRoundedRect(fill, 4, 4);
    }
}

void score_bar_row(QVBoxLayout* body, QWidget* parent, const QString& name, const scoring::Score& shown_score,
                   int name_chars, bool pending) {
    const QColor bg(palette::CARD);
    // A score the second look may still change shows no figure yet.
    const scoring::Score score =
        pending ? scoring::Score{std::nullopt, advice::ANALYZING_TEXT} : shown_score;
    const QColor tone = pending ? QColor(palette::C_WARN) : tone_colour(scoring::tone_of(score));
    auto* panel = new Panel(parent, bg);
    panel->setObjectName(QStringLiteral("score_bar_row"));
    auto* grid = stack(panel);

    auto* top = new Panel(panel, bg);
    auto* r = row(top);
    auto* n = label(top, name, arial(9, true), QColor(palette::C_MUTED), bg);
    n->setObjectName(QStringLiteral("bar_name"));
    set_fixed_chars(n, name_chars);
    auto* bar = new Bar(top);
    bar->setObjectName(QStringLiteral("score_bar"));
    bar->set_value(score.value ? std::optional<double>(*score.value) : std::nullopt, tone);
    auto* figure = label(top, pending ? QStringLiteral("…") : qs(score.text()), arial(9, true), tone, bg);
    figure->setObjectName(QStringLiteral("bar_figure"));
    figure->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    figure->setFixedWidth(chars_width(figure->font(), 5));
    r->addWidget(n, 0, Qt::AlignVCenter);
    r->addWidget(bar, 1, Qt::AlignVCenter);
    r->addSpacing(8);
    r->addWidget(figure, 0, Qt::AlignVCenter);
    add_stacked(grid, top, Place::Stretch);

    if (!score.reason.empty()) {
        auto* under = new Panel(panel, bg);
        auto* u = row(under);
        u->addSpacing(n->width());
        auto* reason = wrapped(under, qs(score.reason), arial(9), QColor(palette::C_TEXT), bg);
        reason->setObjectName(QStringLiteral("bar_reason"));
        u->addWidget(reason, 1);
        add_stacked(grid, under, Place::Stretch, 1, 0);
    }
    add_stacked(body, panel, Place::Stretch, 3, 3);
}

QLabel* badge(QWidget* parent, const QString& text, const QColor& colour, const QColor& bg) {
    auto* l = label(parent, text, arial(8, true), colour, bg);
    l->setObjectName(QStringLiteral("badge"));
    l->setAlignment(Qt::AlignCenter);
    l->setStyleSheet(QStringLiteral("QLabel { color: %1; background-color: %2; border: 1px solid %1;"
                                    " border-radius: 3px; padding: 1px 6px; }")
                         .arg(colour.name(), bg.name()));
    return l;
}

QColor priority_colour(advice::Priority priority) {
    switch (priority) {
    case advice::Priority::high: return QColor(palette::C_BAD);
    case advice::Priority::medium: return QColor(palette::C_WARN);
    case advice::Priority::low: return QColor(palette::C_BLUE);
    }
    return QColor(palette::C_MUTED);
}

QColor state_colour(advice::State state) {
    switch (state) {
    case advice::State::neutral: break;  // no verdict: the colour of N/D
    case advice::State::ok: return QColor(palette::C_OK);
    case advice::State::attention: return QColor(palette::C_WARN);
    case advice::State::critical: return QColor(palette::C_BAD);
    }
    return QColor(palette::C_MUTED);
}

void recommendation_item(QVBoxLayout* body, QWidget* parent, const advice::Recommendation& rec) {
    const QColor bg(palette::CARD);
    auto* item = new Panel(parent, bg);
    item->setObjectName(QStringLiteral("recommendation"));
    auto* s = stack(item, 0, 2);

    auto* head = new Panel(item, bg);
    auto* h = row(head);
    auto* tag = badge(head, QString::fromUtf8(advice::priority_name(rec.priority)), priority_colour(rec.priority), bg);
    tag->setFixedWidth(chars_width(tag->font(), 7));
    auto* title = wrapped(head, qs(rec.title), arial(10, true), QColor(palette::WHITE), bg);
    title->setObjectName(QStringLiteral("recommendation_title"));
    h->addWidget(tag, 0, Qt::AlignVCenter);
    h->addSpacing(10);
    h->addWidget(title, 1, Qt::AlignVCenter);
    add_stacked(s, head, Place::Stretch, 0, 4);

    const int indent = tag->width() + 10;
    const std::pair<const char*, const std::string*> lines[] = {{"Por qué:", &rec.why}, {"Qué hacer:", &rec.what}};
    for (const auto& [name, text] : lines) {
        auto* line = new Panel(item, bg);
        auto* r = row(line);
        r->addSpacing(indent);
        auto* n = label(line, QString::fromUtf8(name), arial(9, true), QColor(palette::C_MUTED), bg);
        set_fixed_chars(n, 11);
        n->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* t = wrapped(line, qs(*text), arial(9), QColor(palette::C_TEXT), bg);
        t->setObjectName(QStringLiteral("recommendation_text"));
        r->addWidget(n, 0, Qt::AlignTop);
        r->addWidget(t, 1);
        add_stacked(s, line, Place::Stretch, 1, 1);
    }
    add_stacked(body, item, Place::Stretch, 4, 4);
}

}  // namespace norvesta
