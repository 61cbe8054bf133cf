#include "screens/score_screen.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include "advice/history_mentions.h"
#include "screens/section_parts.h"
#include "scoring/model.h"

namespace norvesta {

namespace {

void overall_card(Panel* screen, const SectionData& data) {
    const auto& overall = data.scores->overall;
    const auto head = advice::headline(
        *data.scores,
        advice::with_change_recommendations(advice::recommendations(*data.record, data.extended), data.changes()),
        look_of(data), data.extended);
    const QColor bg(palette::SCORE_PANEL);
    // A provisional figure is not coloured as a verdict yet.
    const QColor tone = head.provisional ? QColor(palette::C_MUTED) : tone_colour(scoring::tone_of(overall));
    auto* c = card(screen, bg);
    c->setObjectName(QStringLiteral("prevanta_overall"));
    auto* s = stack(c, 16, 12);
    add_stacked(s, label(c, QStringLiteral("Prevanta Score™"), arial(10, true), QColor(palette::C_BLUE), bg),
                Place::Left);

    auto* figures = new Panel(c, bg);
    auto* r = row(figures);
    auto* big = label(figures, qs(overall.text()), arial(36, true), tone, bg);
    big->setObjectName(QStringLiteral("overall_figure"));
    r->addWidget(big, 0, Qt::AlignBottom);
    if (overall.value)  // "N/D" alone, not "N/D / 100"
        r->addWidget(label(figures, QStringLiteral(" / 100"), arial(14), QColor(palette::C_MUTED), bg), 0,
                     Qt::AlignBottom);
    if (head.provisional) {
        auto* mark = label(figures, QStringLiteral("  provisional"), arial(11, true), QColor(palette::C_WARN), bg);
        mark->setObjectName(QStringLiteral("overall_provisional"));
        r->addWidget(mark, 0, Qt::AlignBottom);
    }
    r->addStretch(1);
    add_stacked(s, figures, Place::Stretch, 2, 2);

    // The same headline as in Agentes IA and Recomendaciones.
    auto* v = wrapped(c, qs(head.text), arial(10, true), head.provisional ? QColor(palette::C_TEXT) : tone, bg);
    v->setObjectName(QStringLiteral("overall_verdict"));
    add_stacked(s, v, Place::Stretch);
    if (head.provisional)
        analyzing_note(s, c, bg);
    // Always says over how many categories it was computed.
    auto* why = wrapped(c, qs(overall.reason), arial(9), QColor(palette::C_MUTED), bg);
    why->setObjectName(QStringLiteral("overall_reason"));
    add_stacked(s, why, Place::Stretch, 2, 0);
    add_stacked(static_cast<QVBoxLayout*>(screen->layout()), c, Place::Stretch, 0, 8);
}

// Disks, battery and devices as the extended inventory read them.
void health_card(Panel* screen, const SectionData& data) {
    auto c = section_card(screen, QStringLiteral("Salud de componentes"), "component_health");
    const auto* ext = extended_or_note(c, data);
    if (ext == nullptr)
        return;
    const QColor bg = c.card->background();
    const auto heading = [&](const QString& text) {
        add_stacked(c.body, label(c.card, text, arial(9, true), QColor(palette::C_MUTED), bg), Place::Left, 4, 2);
    };
    const auto line = [&](const QString& text, const QColor& colour, const char* id) {
        auto* l = wrapped(c.card, text, arial(9), colour, bg);
        l->setObjectName(QString::fromLatin1(id));
        add_stacked(c.body, l, Place::Stretch, 1, 1);
    };

    heading(QStringLiteral("Discos"));
    const auto& dh = ext->disk_health;
    if (!dh.status.ok()) {
        line(nd_text(dh.status), QColor(palette::C_MUTED), "disk_health");
    } else if (dh.disks.empty()) {
        line(QStringLiteral("No se leyó ningún disco."), QColor(palette::C_MUTED), "disk_health");
    } else {
        for (std::size_t i = 0; i < shown_count(dh.disks.size()); ++i) {
            const auto& disk = dh.disks[i];
            const std::string kind =
                data.record != nullptr ? scoring::disk_kind_of(disk, data.record->disks) : disk.kind;
            const int heat = disk.temperature_c ? scoring::temperature_value(*disk.temperature_c, kind)
                                                : scoring::TEMPERATURE_GOOD;
            const bool bad = disk.health_status == "Unhealthy" ||
                             (disk.uncorrected_read_errors && *disk.uncorrected_read_errors > 0) ||
                             scoring::life_used_up(disk) || heat <= scoring::TEMPERATURE_CRITICAL;
            const bool warn = disk.health_status == "Warning" || (disk.wear_percent && *disk.wear_percent >= 80) ||
                              heat < scoring::TEMPERATURE_GOOD;
            line(qs(advice::disk_health_text(disk)),
                 bad ? QColor(palette::C_BAD) : warn ? QColor(palette::C_WARN) : QColor(palette::C_TEXT), "disk_health");
        }
        more_line(c.body, c.card, dh.disks.size());
        if (!dh.counters.ok())
            line(QStringLiteral("Temperatura, desgaste y errores: ") + nd_text(dh.counters), QColor(palette::C_MUTED),
                 "disk_counters");
    }

    const auto& bat = ext->battery;
    if (!bat.status.ok() || bat.present) {
        heading(QStringLiteral("Batería"));
        const auto pct = advice::battery_percent(bat);
        const bool worn = pct && *pct < advice::BATTERY_REPLACE_BELOW;
        line(qs(advice::battery_text(bat)), worn ? QColor(palette::C_WARN) : QColor(palette::C_TEXT), "battery");
        if (worn)
            line(QStringLiteral("La batería ya guarda menos del %1 % de su carga original: conviene reemplazarla.")
                     .arg(advice::BATTERY_REPLACE_BELOW),
                 QColor(palette::C_WARN), "battery_advice");
    }

    heading(QStringLiteral("Dispositivos con problemas"));
    const auto& dev = ext->devices;
    if (!dev.status.ok()) {
        line(nd_text(dev.status), QColor(palette::C_MUTED), "devices");
    } else {
        if (dev.fault_count() == 0)
            line(QStringLiteral("Ninguno: todos los dispositivos tienen su controlador."), QColor(palette::C_OK),
                 "devices");
        // One the user disabled is listed as information.
        for (std::size_t i = 0; i < shown_count(dev.items.size()); ++i)
            line(qs(advice::problem_device_text(dev.items[i])),
                 dev.items[i].by_choice() ? QColor(palette::C_MUTED) : QColor(palette::C_WARN), "devices");
        more_line(c.body, c.card, dev.items.size());
    }
    missing_note(c, data);
}

}  // namespace

void _screen_prevanta(Panel* screen, const SectionData& data) {
    const auto& scores = *data.scores;
    const QColor bg(palette::CARD);
    overall_card(screen, data);

    auto cats = section_card(screen, QStringLiteral("Puntajes por categoría"), "prevanta_categories");
    const bool pending = look_of(data) == advice::Look::Pending;
    for (const auto c : scoring::CATEGORIES)
        score_bar_row(cats.body, cats.card, QString::fromUtf8(scoring::category_name(c)), scores.of(c), 18,
                      pending && advice::waits_for_second_look(c));
    health_card(screen, data);

    auto how = section_card(screen, QStringLiteral("Cómo se calcula"), "prevanta_rules");
    // Folded: a page of rules would bury the scores above.
    auto* unfold = action_button(how.card, QStringLiteral("Ver cómo se calcula"));
    unfold->setObjectName(QStringLiteral("rules_toggle"));
    unfold->setCheckable(true);
    add_stacked(how.body, unfold, Place::Left, 0, 2);
    auto* rules = new Panel(how.card, bg);
    rules->setObjectName(QStringLiteral("rules_panel"));
    auto* rules_body = stack(rules);
    add_stacked(how.body, rules, Place::Stretch);
    rules->hide();
    QObject::connect(unfold, &QPushButton::toggled, rules, [rules, unfold](bool open) {
        rules->setVisible(open);
        unfold->setText(open ? QStringLiteral("Ocultar cómo se calcula") : QStringLiteral("Ver cómo se calcula"));
    });
    for (const auto& rule : advice::scoring_rules()) {
        auto* line = new Panel(rules, bg);
        line->setObjectName(QStringLiteral("rule_row"));
        auto* r = row(line);
        auto* name = label(line, qs(rule.category), arial(9, true), QColor(palette::C_MUTED), bg);
        set_fixed_chars(name, 18);
        name->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto* text = wrapped(line, qs(rule.rule), arial(9), QColor(palette::C_TEXT), bg);
        text->setObjectName(QStringLiteral("rule_text"));
        r->addWidget(name, 0, Qt::AlignTop);
        r->addWidget(text, 1);
        add_stacked(rules_body, line, Place::Stretch, 3, 3);
    }
    add_stacked(rules_body, separator(rules), Place::Stretch, 4, 4);
    auto* legend = wrapped(rules,
                           QStringLiteral("Colores: 80 o más, verde; de 50 a 79, ámbar; menos de 50, rojo; "
                                          "N/D (no se pudo medir), azul apagado."),
                           arial(9), QColor(palette::C_MUTED), bg);
    legend->setObjectName(QStringLiteral("rule_legend"));
    add_stacked(rules_body, legend, Place::Stretch);
}

}  // namespace norvesta
