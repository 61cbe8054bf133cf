// What the dashboard says about a scan record beyond the raw figures:
// recommendations, the diagnosis agents, the plain-text report and the
// rules of the scoring model. Plain functions of the record and its scores,
// no Qt; every text is Spanish with voseo.
#pragma once

#include <string>
#include <vector>

#include "scan/record.h"
#include "scoring/scores.h"

namespace norvesta::advice {

// ---- Facts read from the record -------------------------------------------

enum class WindowsVersion { Windows11, Windows10, Older, Unknown };
// From os.name, the way the ACTUALIZACIONES score reads it.
WindowsVersion windows_version(const std::string& os_name);
// os.name holds the platform's own one-line description rather than a
// Windows edition (the edition query gave nothing): no "Windows" in it.
bool is_platform_description(const std::string& os_name);
// The antivirus list holds no product, only the not-detected marker.
bool no_antivirus(const ScanRecord& record);
// Product names without the not-detected marker.
std::vector<std::string> antivirus_products(const ScanRecord& record);
// The disk list is the fallback entry (no disk could be read).
bool disks_unknown(const ScanRecord& record);
// Every disk read is "HDD" or "Disco" (no SSD, no NVMe).
bool only_slow_disks(const ScanRecord& record);
// The graphics adapter is the fallback entry.
bool gpu_missing(const ScanRecord& record);
// Board or BIOS field as shown: text form of the value, or "No detectado"
// when absent or null.
std::string map_field(const JsonMap& map, const char* key);

// ---- Recommendations -------------------------------------------------------

enum class Priority { Alta, Media, Baja };
const char* priority_name(Priority priority);  // "Alta", "Media", "Baja"

// Which part of the machine a recommendation is about; the security screen
// shows the Seguridad ones.
enum class Area { Hardware, Almacenamiento, Seguridad, Sistema };

struct Recommendation {
    Priority priority;
    Area area;
    std::string title;  // imperative: "Activá un antivirus"
    std::string why;    // one sentence from the record
    std::string what;   // one sentence of what to do
    bool operator==(const Recommendation&) const = default;
};

// Every recommendation that applies, Alta first, then Media, then Baja; within
// one priority in a fixed order (storage health, security, space, memory,
// disks, graphics, system).
std::vector<Recommendation> recommendations(const ScanRecord& record);
// Only those of the given area, same order.
std::vector<Recommendation> recommendations_in(const ScanRecord& record, Area area);
// The one line shown when nothing applies.
const char* good_shape_text();

// ---- Diagnosis agents ------------------------------------------------------

enum class State { Ok, Atencion, Critico };
const char* state_name(State state);  // "OK", "Atención", "Crítico"

struct Finding {
    State level;
    std::string text;
    bool operator==(const Finding&) const = default;
};

struct AgentReport {
    std::string name;     // "Agente de hardware"
    std::string subject;  // one line: what it looks at
    State state;          // the worst level among its findings
    std::vector<Finding> findings;
};

// The four agents, in order: hardware, storage, security, system. Each runs
// fixed rules over the stored record and its scores; nothing leaves the PC.
std::vector<AgentReport> run_agents(const ScanRecord& record, const scoring::Scores& scores);

// ---- Report ----------------------------------------------------------------

// The plain-text report: every field of the record and every score, one field
// a line, with section headings; then the recommendations.
std::vector<std::string> report_lines(const ScanRecord& record, const scoring::Scores& scores);
std::string report_text(const ScanRecord& record, const scoring::Scores& scores);  // lines joined by "\n"

// ---- The scoring model, as shown on the score screen ----------------------

struct Rule {
    std::string category;  // "CPU", … or "GENERAL"
    std::string rule;      // how its score is computed
};
std::vector<Rule> scoring_rules();

// "N / 100 — reason" or "N/D — reason".
std::string score_line(const scoring::Score& score);

}  // namespace norvesta::advice
