#include "screens/summary_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "scoring/scores.h"
#include "screens/screen_parts.h"
#include "screens/style.h"
#include "screens/text.h"

namespace norvesta {

namespace {

std::string join(const std::vector<std::string>& items, const char* sep) {
    std::string out;
    for (const auto& item : items) {
        if (!out.empty())
            out += sep;
        out += item;
    }
    return out;
}

void identity_card(QVBoxLayout* screen_stack, QWidget* screen, const ScanRecord& d) {
    const QColor bg(palette::CARD);
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("identity_card"));
    auto* s = stack(c, 12, 10);
    auto* title = label(c, QStringLiteral("Información del equipo"), arial(10, true), QColor(palette::C_BLUE), bg);
    title->setObjectName(QStringLiteral("card_title"));
    add_stacked(s, title, Place::Left);
    add_stacked(s, separator(c), Place::Stretch, 4, 4);

    const std::pair<const char*, std::string> rows[] = {
        {"Equipo", d.system.computer_name}, {"Sistema", d.os.name},          {"Usuario", d.system.user},
        {"Fabricante", d.system.manufacturer}, {"Modelo", d.system.model},    {"Fecha", d.fecha},
        {"Antivirus", join(d.antivirus, ", ")},
    };
    for (const auto& [name, value] : rows)
        field_row(s, c, QString::fromUtf8(name), qs(short_text(value, SUMMARY_LIMIT)), arial(9, true), 14);
    add_stacked(screen_stack, c, Place::Stretch, 0, 8);
}

void headline_row(QVBoxLayout* screen_stack, QWidget* screen, const ScanRecord& d) {
    auto* panel = new Panel(screen, QColor(palette::BG));
    panel->setObjectName(QStringLiteral("headline_row"));
    auto* r = row(panel);
    const std::string gpu_name = d.gpu.empty() ? std::string(NOT_DETECTED_F) : d.gpu.front().name;
    const struct {
        const char* title;
        std::string value;
        const char* colour;
        bool may_shrink;  // the names give way first; the two figures stay whole
    } cards[] = {
        {"CPU", first_chars(d.cpu.name, 30) + "...", palette::C_BLUE, true},
        {"RAM", d.ram.total_gb.text() + " GB", palette::C_OK, false},
        {"Disco C", d.c_free.text() + " GB libres", palette::C_WARN, false},
        {"GPU", first_chars(gpu_name, 25) + "...", palette::C_PURPLE, true},
    };
    const QColor bg(palette::HEADLINE_CARD);
    for (const auto& h : cards) {
        auto* c = card(panel, bg);
        c->setObjectName(QStringLiteral("headline_card"));
        // At most its natural width; a name card may shrink (clipping its
        // text) when the window is too narrow for all four.
        c->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
        auto* s = stack(c);
        auto* title = shrinkable(label(c, QString::fromUtf8(h.title), arial(8), QColor(palette::C_MUTED), bg));
        title->setObjectName(QStringLiteral("headline_title"));
        title->setContentsMargins(8, 0, 8, 0);
        auto* value = label(c, qs(h.value), arial(11, true), QColor(h.colour), bg);
        if (h.may_shrink)
            shrinkable(value);
        value->setObjectName(QStringLiteral("headline_value"));
        value->setContentsMargins(8, 0, 8, 0);
        add_stacked(s, title, Place::Left, 6, 0);
        add_stacked(s, value, Place::Left, 0, 6);
        s->addStretch(1);
        // Equal share of the spare width, the card centred in its share.
        r->addStretch(1);
        r->addSpacing(4);
        r->addWidget(c);
        r->addSpacing(4);
        r->addStretch(1);
    }
    add_stacked(screen_stack, panel, Place::Stretch, 0, 8);
}

void overall_panel(QVBoxLayout* screen_stack, QWidget* screen, const scoring::Scores& scores) {
    const QColor bg(palette::SCORE_PANEL);
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("overall_panel"));
    auto* s = stack(c, 12, 10);
    auto* l = shrinkable(score_label(c, QStringLiteral("Puntaje general: "), scores.overall, QStringLiteral(" / 100"),
                                     arial(12, true), QColor(palette::C_MUTED), bg));
    l->setObjectName(QStringLiteral("overall_score"));
    add_stacked(s, l, Place::Left);
    add_stacked(screen_stack, c, Place::Stretch, 0, 8);
}

void categories_card(QVBoxLayout* screen_stack, QWidget* screen, const scoring::Scores& scores) {
    const QColor bg(palette::CARD);
    const QColor muted(palette::C_MUTED);
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("categories_card"));
    auto* s = stack(c);
    auto* heading = label(c, QStringLiteral("Puntajes por categoría"), arial(10, true), muted, bg);
    heading->setObjectName(QStringLiteral("categories_heading"));
    heading->setContentsMargins(12, 8, 12, 8);
    add_stacked(s, heading, Place::Left);
    add_stacked(s, separator(c), Place::Stretch);
    for (const auto category : scoring::CATEGORIES) {
        auto* p = new Panel(c, bg);
        p->setObjectName(QStringLiteral("category_row"));
        auto* r = row(p, 12, 5);
        auto* bullet = label(p, QStringLiteral("●"), arial(10), muted, bg);
        auto* name = label(p, QString::fromUtf8(scoring::category_name(category)), arial(10), muted, bg);
        name->setObjectName(QStringLiteral("category_name"));
        const auto& score = scores.of(category);
        auto* value = label(p, qs(score.text()), arial(9), tone_colour(scoring::tone_of(score)), bg);
        value->setObjectName(QStringLiteral("category_score"));
        r->addWidget(bullet, 0, Qt::AlignVCenter);
        r->addSpacing(6);
        r->addWidget(name, 0, Qt::AlignVCenter);
        r->addStretch(1);
        r->addWidget(value, 0, Qt::AlignVCenter);
        add_stacked(s, p, Place::Stretch);
        add_stacked(s, separator(c), Place::Stretch);
    }
    add_stacked(screen_stack, c, Place::Stretch);
}

}  // namespace

void _screen_resumen(QWidget* parent, const ScanRecord& data) {
    const auto scores = scoring::score_record(data);
    auto* screen = screen_panel(parent, "resumen_screen");
    auto* s = static_cast<QVBoxLayout*>(screen->layout());
    identity_card(s, screen, data);
    headline_row(s, screen, data);
    overall_panel(s, screen, scores);
    categories_card(s, screen, scores);
    s->addStretch(1);  // blocks stay at the top of a taller panel
}

}  // namespace norvesta
