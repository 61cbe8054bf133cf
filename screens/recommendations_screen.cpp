#include "screens/recommendations_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "advice/history_mentions.h"
#include "screens/section_parts.h"

namespace norvesta {

namespace {

QString count_text(const std::vector<advice::Recommendation>& recs) {
    int counts[3] = {};
    for (const auto& r : recs)
        ++counts[static_cast<int>(r.priority)];
    QStringList parts;
    for (const auto p : {advice::Priority::high, advice::Priority::medium, advice::Priority::low})
        if (counts[static_cast<int>(p)] > 0)
            parts << QStringLiteral("%1 %2").arg(counts[static_cast<int>(p)]).arg(QString::fromUtf8(advice::priority_name(p)));
    return parts.join(QStringLiteral(" · "));
}

}  // namespace

void _screen_recomendaciones(Panel* screen, const SectionData& data) {
    const QColor bg(palette::CARD);
    const auto recs = advice::with_change_recommendations(advice::recommendations(*data.record, data.extended), data.changes());
    const auto look = look_of(data);

    auto parts = section_card(screen, QStringLiteral("Recomendaciones para este equipo"), "recommendations_card");
    // The same headline as the overall score's: the most serious open item.
    const auto head = advice::headline(*data.scores, recs, look, data.extended);
    auto* headline = wrapped(parts.card, qs(head.text), arial(10, true), QColor(palette::WHITE), bg);
    headline->setObjectName(QStringLiteral("recommendations_headline"));
    add_stacked(parts.body, headline, Place::Stretch, 0, 4);
    if (look == advice::Look::Pending)
        analyzing_note(parts.body, parts.card);
    missing_note(parts, data);
    if (recs.empty()) {
        // Good shape only when there was enough to judge by and nothing is
        // still missing or being analysed.
        const auto& scores = *data.scores;
        const bool whole = look == advice::Look::Done && advice::missing_parts(*data.extended).empty();
        if (look != advice::Look::Pending) {
            const bool good = whole && scores.overall.value;
            auto* line = wrapped(parts.card,
                                 good ? qs(advice::nothing_to_recommend_text(scores))
                                 : scores.overall.value
                                     ? QStringLiteral("No encontramos nada que corregir en lo que se pudo revisar.")
                                     : qs(advice::nothing_to_recommend_text(scores)),
                                 arial(10, true), good ? QColor(palette::C_OK) : QColor(palette::C_TEXT), bg);
            line->setObjectName(QStringLiteral("good_shape"));
            add_stacked(parts.body, line, Place::Stretch, 2, 2);
        }
    } else {
        auto* counts = label(parts.card, count_text(recs), arial(9), QColor(palette::C_MUTED), bg);
        counts->setObjectName(QStringLiteral("recommendation_counts"));
        parts.header->addWidget(counts, 0, Qt::AlignVCenter);
        auto* intro = wrapped(parts.card,
                              QStringLiteral("De mayor a menor prioridad, según el escaneo del %1.").arg(qs(data.record->fecha)),
                              arial(9), QColor(palette::C_MUTED), bg);
        add_stacked(parts.body, intro, Place::Stretch, 0, 4);
        for (std::size_t i = 0; i < shown_count(recs.size()); ++i) {
            if (i > 0)
                add_stacked(parts.body, separator(parts.card), Place::Stretch, 2, 2);
            recommendation_item(parts.body, parts.card, recs[i]);
        }
        more_line(parts.body, parts.card, recs.size());
    }
}

}  // namespace norvesta
