#include "screens/security_screen.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "screens/section_parts.h"

namespace norvesta {

void _screen_seguridad(Panel* screen, const SectionData& data) {
    using scoring::Category;
    const ScanRecord& d = *data.record;
    const auto& scores = *data.scores;
    const QColor bg(palette::CARD);

    auto av = section_card(screen, QStringLiteral("Antivirus"), "antivirus_card");
    header_score(av, scores.of(Category::Seguridad));
    const auto products = advice::antivirus_products(d);
    if (products.empty()) {
        field_row(av.body, av.card, QStringLiteral("Antivirus"), QString::fromUtf8(NOT_DETECTED), arial(9), 18);
        // Why there is none: a finding on a Windows client edition, a question
        // that could not be asked anywhere else.
        const auto& seguridad = scores.of(Category::Seguridad);
        auto* why = wrapped(av.card, qs(seguridad.reason + "."), arial(9),
                            seguridad.value ? tone_colour(scoring::tone_of(seguridad)) : QColor(palette::C_TEXT), bg);
        why->setObjectName(QStringLiteral("antivirus_reason"));
        add_stacked(av.body, why, Place::Stretch, 4, 0);
    }
    for (std::size_t i = 0; i < shown_count(products.size()); ++i)
        field_row(av.body, av.card, QStringLiteral("Producto %1").arg(i + 1), qs(products[i]), arial(9), 18);
    more_line(av.body, av.card, products.size());

    auto sc = section_card(screen, QStringLiteral("Puntajes de seguridad"), "security_scores");
    for (const auto c : {Category::Seguridad, Category::Actualizaciones})
        score_bar_row(sc.body, sc.card, QString::fromUtf8(scoring::category_name(c)), scores.of(c));

    auto tips = section_card(screen, QStringLiteral("Consejos de seguridad"), "security_advice");
    const auto recs = advice::recommendations_in(d, advice::Area::Seguridad, data.extended);
    if (recs.empty()) {
        // "Nothing pending" only when both were measured.
        const bool checked = scores.of(Category::Seguridad).value && scores.of(Category::Actualizaciones).value;
        auto* none = wrapped(tips.card,
                             checked ? QStringLiteral("No hay consejos de seguridad pendientes para este equipo.")
                                     : QStringLiteral("No hay consejos de seguridad, pero no todo se pudo comprobar: "
                                                      "lo que figura como N/D arriba no se midió."),
                             arial(10, true), checked ? QColor(palette::C_OK) : QColor(palette::C_TEXT), bg);
        none->setObjectName(QStringLiteral("security_none"));
        add_stacked(tips.body, none, Place::Stretch, 2, 2);
    }
    for (std::size_t i = 0; i < shown_count(recs.size()); ++i) {
        if (i > 0)
            add_stacked(tips.body, separator(tips.card), Place::Stretch, 2, 2);
        recommendation_item(tips.body, tips.card, recs[i]);
    }
    more_line(tips.body, tips.card, recs.size());
}

}  // namespace norvesta
