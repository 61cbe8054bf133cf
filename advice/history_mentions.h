// What the agents and the recommendations say about the changes since the
// last kept scan: only those that deserve a look or are a problem.
#pragma once

#include <vector>

#include "advice/advice.h"
#include "advice/documents.h"
#include "history/history.h"

namespace norvesta::advice {

// "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 2) desde el 02/12/2026."
std::string change_mention(const history::Change& change, const history::ChangesSince& since);

// Adds a finding for each change of weight atención or problema to the
// agent of its area (hardware, storage, security, system), whose state
// becomes the worse of the two. Nothing when `changes` is null.
void add_change_findings(std::vector<AgentReport>& agents, const history::ChangesSince* changes);

// The recommendations with one more for each change of weight problema
// (Alta) or atención (Media), each after the others of its priority.
std::vector<Recommendation> with_change_recommendations(std::vector<Recommendation> recs,
                                                        const history::ChangesSince* changes);

// The changes section of the saved report: the heading and every change
// with its weight; the first scan gives the heading alone.
ReportChanges report_changes(const history::ChangesSince& changes);

}  // namespace norvesta::advice
