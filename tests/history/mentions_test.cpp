// The agents and the recommendations mention the changes that deserve a look
// or are a problem, dated, and nothing else.
#include <gtest/gtest.h>

#include "advice/history_mentions.h"

namespace norvesta::advice {
namespace {

using history::ChangeKind;
using history::Weight;

history::ChangesSince since() {
    history::ChangesSince c;
    c.since = "02/12/2026";
    c.heading = "Cambios desde el escaneo del 02/12/2026";
    c.changes = {
        {ChangeKind::removed, Weight::attention, history::Area::hardware,
         "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 1)."},
        {ChangeKind::added, Weight::information, history::Area::system,
         "Se instaló el programa VLC media player 3.0.21."},
        {ChangeKind::changed, Weight::problem, history::Area::security,
         "Firewall: pasó de ✓ a ✗ — el perfil Público está desactivado."},
    };
    return c;
}

std::vector<AgentReport> four_agents() {
    std::vector<AgentReport> agents;
    for (const char* name :
         {"Agente de hardware", "Agente de almacenamiento", "Agente de seguridad", "Agente del sistema"})
        agents.push_back({name, "", State::ok, {{State::ok, "todo bien"}}});
    return agents;
}

TEST(ChangeMentions, AgentsSayWhatDeservesALook) {
    auto agents = four_agents();
    const auto changes = since();
    add_change_findings(agents, &changes);
    ASSERT_EQ(agents[0].findings.size(), 2u);
    EXPECT_EQ(
        agents[0].findings[1],
        (Finding{State::attention, "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 1) desde el 02/12/2026."}));
    EXPECT_EQ(agents[0].state, State::attention);
    EXPECT_EQ(agents[1].findings.size(), 1u);
    EXPECT_EQ(agents[3].findings.size(), 1u);  // a program installed only informs
    ASSERT_EQ(agents[2].findings.size(), 2u);
    EXPECT_EQ(agents[2].findings[1].level, State::critical);
    EXPECT_EQ(agents[2].state, State::critical);

    auto untouched = four_agents();
    add_change_findings(untouched, nullptr);
    EXPECT_EQ(untouched[0].findings.size(), 1u);
}

TEST(ChangeMentions, RecommendationsByWeight) {
    const std::vector<Recommendation> existing = {
        {Priority::high, Area::storage, "A", "", ""},
        {Priority::medium, Area::hardware, "M", "", ""},
        {Priority::low, Area::system, "B", "", ""},
    };
    const auto changes = since();
    const auto recs = with_change_recommendations(existing, &changes);
    ASSERT_EQ(recs.size(), 5u);
    EXPECT_EQ(recs[0].title, "A");
    EXPECT_EQ(recs[1].priority, Priority::high);  // the firewall, after the other Alta
    EXPECT_EQ(recs[1].area, Area::security);
    EXPECT_EQ(recs[1].why, "Firewall: pasó de ✓ a ✗ — el perfil Público está desactivado desde el 02/12/2026.");
    EXPECT_EQ(recs[2].title, "M");
    EXPECT_EQ(recs[3].priority, Priority::medium);  // the memory module
    EXPECT_EQ(recs[4].title, "B");
    EXPECT_EQ(with_change_recommendations(existing, nullptr), existing);
}

}  // namespace
}  // namespace norvesta::advice
