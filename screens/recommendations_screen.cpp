#include "screens/recommendations_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "advice/history_mentions.h"
#include "advice/tones.h"
#include "screens/parts.h"

namespace norvesta {

namespace {

QString count_text(const std::vector<advice::Recommendation>& recs) {
    int counts[3] = {};
    for (const auto& r : recs)
        ++counts[static_cast<int>(r.priority)];
    QStringList parts;
    for (const auto p : {advice::Priority::high, advice::Priority::medium, advice::Priority::low})
        if (counts[static_cast<int>(p)] > 0)
            parts << QStringLiteral("%1 %2")
                         .arg(counts[static_cast<int>(p)])
                         .arg(QString::fromUtf8(advice::priority_name(p)));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

void _screen_recomendaciones(Panel* screen, const SectionData& data) {
    const QColor bg = role_colour(Role::card);
    const auto recs = advice::with_change_recommendations(advice::recommendations(*data.record, data.extended),
                                                          data.changes());
    const auto look = look_of(data);

    auto parts = section_card(screen, QStringLiteral("Recomendaciones para este equipo"), "recommendations_card");
    // The same headline as the overall score's: the most serious open item.
    const auto head = advice::headline(*data.scores, recs, look, data.extended);
    auto* headline = wrapped(parts.card, qs(head.text), text_style::title(), role_colour(Role::text_bright), bg);
    headline->setObjectName(QStringLiteral("recommendations_headline"));
    add_stacked(parts.body, headline, Place::Stretch, 0, 4);
    if (look == advice::Look::Pending)
        analyzing_note(parts.body, parts.card);
    missing_note(parts, data);
    if (recs.empty()) {
        // Good shape only when there was enough to judge by and nothing is
        // still missing or being analysed.
        if (look != advice::Look::Pending) {
            const auto closing = advice::nothing_to_recommend(*data.scores, look, data.extended);
            auto* line = wrapped(parts.card, qs(closing.text), text_style::title(), closing_colour(closing.tone), bg);
            line->setObjectName(QStringLiteral("good_shape"));
            add_stacked(parts.body, line, Place::Stretch, 2, 2);
        }
    } else {
        header_note(parts, count_text(recs), "recommendation_counts");
        paragraph(parts,
                  QStringLiteral("De mayor a menor prioridad, según el escaneo del %1.").arg(qs(data.record->fecha)),
                  role_colour(Role::text_muted), 0, 4);
        recommendation_list(parts, recs);
    }
}

}  // namespace norvesta
