#include "screens/agents_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "advice/history_mentions.h"
#include "screens/parts.h"

namespace norvesta {

void _screen_agentes(Panel* screen, const SectionData& data) {
    const QColor bg = role_colour(Role::card);

    auto intro = section_card(screen, QStringLiteral("Agentes de diagnóstico"), "agents_intro");
    auto* local = wrapped(intro.card,
                          QStringLiteral("Los agentes son reglas fijas que se ejecutan en esta PC sobre el último "
                                         "escaneo, sin inteligencia artificial: no envían nada a ningún lado ni "
                                         "necesitan internet."),
                          text_style::body(), role_colour(Role::text), bg);
    local->setObjectName(QStringLiteral("agents_local_note"));
    add_stacked(intro.body, local, Place::Stretch);
    add_stacked(intro.body,
                label(intro.card, QStringLiteral("Escaneo analizado: ") + qs(data.record->fecha), text_style::body(),
                      role_colour(Role::text_muted), bg),
                Place::Left, 4, 0);

    // The agents speak of the same most serious item as the headline.
    const auto look = look_of(data);
    const auto head = advice::headline(
        *data.scores,
        advice::with_change_recommendations(advice::recommendations(*data.record, data.extended), data.changes()), look,
        data.extended);
    auto* headline = wrapped(intro.card, QStringLiteral("En resumen: ") + qs(head.text), text_style::body_strong(),
                             role_colour(Role::text_bright), bg);
    headline->setObjectName(QStringLiteral("agents_headline"));
    add_stacked(intro.body, headline, Place::Stretch, 4, 0);
    if (look == advice::Look::Pending)
        analyzing_note(intro.body, intro.card);

    auto agents = advice::agents_for(*data.record, *data.scores, data.extended, look);
    advice::add_change_findings(agents, data.changes());
    for (const auto& agent : agents) {
        auto parts = section_card(screen, qs(agent.name), "agent_card");
        auto* state = agent.pending
                          ? badge(parts.card, QStringLiteral("Analizando…"), role_colour(Role::score_warn), bg)
                          : badge(parts.card, QString::fromUtf8(advice::state_name(agent.state)),
                                  state_colour(agent.state), bg);
        state->setObjectName(QStringLiteral("agent_state"));
        parts.header->addWidget(state, 0, Qt::AlignVCenter);
        paragraph(parts, qs(agent.subject), role_colour(Role::text_muted), 0, 4);
        // The agents already cut their lists (the storage agent's lines per disk).
        for (const auto& f : agent.findings) {
            auto* line = new Panel(parts.card, bg);
            line->setObjectName(QStringLiteral("finding"));
            auto* r = row(line);
            auto* dot = label(line, QStringLiteral("●"), text_style::body(), state_colour(f.level), bg);
            dot->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            auto* text = wrapped(line, qs(f.text), text_style::body(), role_colour(Role::text), bg);
            text->setObjectName(QStringLiteral("finding_text"));
            r->addWidget(dot, 0, Qt::AlignTop);
            r->addSpacing(8);
            r->addWidget(text, 1);
            add_stacked(parts.body, line, Place::Stretch, 2, 2);
        }
    }
}

}  // namespace norvesta
