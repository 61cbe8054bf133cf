#include "screens/sections.h"

#include "screens/agents_screen.h"
#include "screens/hardware_screen.h"
#include "screens/parts.h"
#include "screens/performance_screen.h"
#include "screens/recommendations_screen.h"
#include "screens/reports_screen.h"
#include "screens/score_screen.h"
#include "screens/security_screen.h"
#include "screens/software_screen.h"
#include "screens/summary_screen.h"

namespace norvesta {

ScreenBuilder cards_screen(const char* object_name, CardsBuilder cards) {
    return [object_name, cards](QWidget* cf, const SectionData& data) {
        build_screen(cf, object_name, [&](Panel* screen) { cards(screen, data); });
    };
}

const std::vector<Section>& all_sections() {
    static const std::vector<Section> list = {
        {"resumen", "Resumen", "  Resumen del equipo", true, true,
         cards_screen(
             "resumen_screen",
             [](Panel* screen, const SectionData& d) { resumen_cards(screen, *d.record, *d.scores, system_text(d)); })},
        {"hardware", "Hardware", "  Hardware", true, true,
         cards_screen(
             "hardware_screen",
             [](Panel* screen, const SectionData& d) { hardware_cards(screen, *d.record, *d.scores, d.extended); })},
        // The live use is worth seeing before a scan too.
        {"rendimiento", "Rendimiento", "  Rendimiento", false, false,
         cards_screen("rendimiento_screen", _screen_rendimiento)},
        {"seguridad", "Seguridad", "  Seguridad", true, true, cards_screen("seguridad_screen", _screen_seguridad)},
        {"prevanta", "Prevanta Score\u2122", "  Prevanta Score\u2122", true, true,
         cards_screen("prevanta_screen", _screen_prevanta)},
        {"agentes", "Agentes IA", "  Agentes IA", true, true, cards_screen("agentes_screen", _screen_agentes)},
        {"software", "Software", "  Software", true, true, cards_screen("software_screen", _screen_software)},
        {"informes", "Informes", "  Informes", true, true, cards_screen("informes_screen", _screen_informes)},
        {"recomendaciones", "Recomendaciones", "  Recomendaciones", true, true,
         cards_screen("recomendaciones_screen", _screen_recomendaciones)},
    };
    return list;
}

const Section* find_section(const std::vector<Section>& list, std::string_view key) {
    for (const auto& s : list)
        if (key == s.key)
            return &s;
    return nullptr;
}

void build_section(const Section& section, QWidget* cf, const SectionData& data) {
    if (section.needs_record && (data.record == nullptr || data.scores == nullptr))
        welcome_screen(cf);
    else if (section.build)
        section.build(cf, data);
}

}  // namespace norvesta
