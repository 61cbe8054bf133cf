// One verdict for the whole dashboard: where the second look after the scan
// stands, what of it is missing, and the most serious open item that the
// overall headline, the agents' badges and the recommendations all speak of.
// Plain functions, no Qt.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "advice/advice.h"

namespace norvesta::advice {

// Where the second look stands for the sections that use it.
enum class Look {
    Pending,  // still running: nothing it reads may be called fine yet
    Done,     // its answer is in (some parts may still be missing)
    Missing,  // not collected at all
};
Look look_of(const inventory::ExtendedInventory* extended, bool pending);

// The categories the second look may still change (checklist, disk health
// and temperature, servicing, which disk holds C:): while it runs they show
// no figure.
bool waits_for_second_look(scoring::Category category);

// The line every section that waits for the second look shows.
inline constexpr const char* ANALYZING_TEXT = "Analizando programas y seguridad…";

// The parts of the second look that did not come back (not asked, failed,
// cut or unreadable), in Spanish: "programas instalados", "verificaciones de
// seguridad", … A part denied to a standard user is not missing: it says
// "requiere permisos de administrador" where it is shown.
std::vector<std::string> missing_parts(const inventory::ExtendedInventory& extended);
// "Faltan datos del análisis: programas instalados, salud de los discos.";
// empty when nothing is missing. With Look::Missing, that none was read.
std::string missing_text(const inventory::ExtendedInventory* extended, Look look);

// The priority a recommendation stands for, as an agent's badge: Alta is
// Crítico, Media and Baja are Atención.
State state_of(Priority priority);

// The most serious open item: the highest priority among the
// recommendations, how many have it and the area they share (when they all
// share one).
struct TopItem {
    Priority priority = Priority::low;
    int count = 0;
    std::optional<Area> area;
};
std::optional<TopItem> top_item(const std::vector<Recommendation>& recs);

// The overall score's headline, the same wherever it is shown:
// "89 — bien, pero hay 2 puntos importantes de seguridad",
// "93 — muy bien: el equipo está en buena forma",
// "93, provisional — analizando programas y seguridad…".
// Nothing is called fine while the second look runs or when it is missing.
struct Headline {
    std::string text;
    bool provisional = false;  // the second look may still change the score
};
Headline headline(const scoring::Scores& scores, const std::vector<Recommendation>& recs, Look look,
                  const inventory::ExtendedInventory* extended = nullptr);

// The agents (run_agents) as shown while the second look stands at `look`:
// while it runs, an agent that would read OK is `pending` instead, with the
// analysing line first; a badge that a fact of the scan already sets stays.
std::vector<AgentReport> agents_for(const ScanRecord& record, const scoring::Scores& scores,
                                    const inventory::ExtendedInventory* extended, Look look);

}  // namespace norvesta::advice
