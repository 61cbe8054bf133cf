#include "advice/history_mentions.h"

#include <algorithm>

namespace norvesta::advice {

namespace {

bool worth_mentioning(const history::Change& c) { return c.weight != history::Weight::information; }

std::size_t agent_of(history::Area area) {
    // run_agents' order: hardware, storage, security, system.
    switch (area) {
    case history::Area::hardware: return 0;
    case history::Area::storage: return 1;
    case history::Area::security: return 2;
    default: return 3;
    }
}

Area recommendation_area(history::Area area) {
    switch (area) {
    case history::Area::hardware: return Area::hardware;
    case history::Area::storage: return Area::storage;
    case history::Area::security: return Area::security;
    default: return Area::system;
    }
}

const char* what_to_do(history::Area area) {
    switch (area) {
    case history::Area::hardware:
        return "Confirmá que el cambio en el equipo fue a propósito; si nadie lo hizo, revisá el equipo o consultá a "
               "un técnico.";
    case history::Area::storage:
        return "Revisá el disco y hacé una copia de seguridad de lo importante antes de que empeore.";
    case history::Area::security: return "Volvé a activar la protección que se desactivó y revisá por qué cambió.";
    default: return "Confirmá que lo instalaste o lo configuraste vos; si no lo reconocés, quitalo.";
    }
}

}  // namespace

std::string change_mention(const history::Change& change, const history::ChangesSince& since) {
    std::string text = change.text;
    if (!text.empty() && text.back() == '.')
        text.pop_back();
    if (!since.since.empty())
        text += " desde el " + since.since;
    return text + ".";
}

void add_change_findings(std::vector<AgentReport>& agents, const history::ChangesSince* changes) {
    if (changes == nullptr)
        return;
    for (const auto& c : changes->changes) {
        if (!worth_mentioning(c))
            continue;
        const std::size_t i = agent_of(c.area);
        if (i >= agents.size())
            continue;
        const State level = c.weight == history::Weight::problem ? State::critical : State::attention;
        agents[i].findings.push_back(Finding{level, change_mention(c, *changes)});
        if (static_cast<int>(level) > static_cast<int>(agents[i].state))
            agents[i].state = level;
    }
}

std::vector<Recommendation> with_change_recommendations(std::vector<Recommendation> recs,
                                                        const history::ChangesSince* changes) {
    if (changes == nullptr)
        return recs;
    for (const auto& c : changes->changes) {
        if (!worth_mentioning(c))
            continue;
        recs.push_back(Recommendation{c.weight == history::Weight::problem ? Priority::high : Priority::medium,
                                      recommendation_area(c.area), "Revisá lo que cambió desde el último escaneo",
                                      change_mention(c, *changes), what_to_do(c.area)});
    }
    std::stable_sort(recs.begin(), recs.end(), [](const Recommendation& a, const Recommendation& b) {
        return static_cast<int>(a.priority) < static_cast<int>(b.priority);
    });
    return recs;
}

ReportChanges report_changes(const history::ChangesSince& changes) {
    ReportChanges out;
    out.heading = changes.heading;
    for (const auto& change : changes.changes)
        out.lines.push_back({history::weight_name(change.weight), change.text});
    if (out.lines.empty() && !changes.since.empty())
        out.lines.push_back({history::weight_name(history::Weight::information), history::NO_CHANGES_TEXT});
    return out;
}

}  // namespace norvesta::advice
