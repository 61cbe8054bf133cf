// The fleet report: every PC's Norvesta record as Ansible's fact cache keeps
// it (the jsonfile cache plugin: one JSON file a host), with the playbook's
// CSV for the hosts that could not be reached, as one page and one CSV.
// Plain functions, no Qt. The facts of many PCs are outside input: every file
// is read within bounds, every text cleaned, and a fact that cannot be read
// is that PC's error.
#pragma once

#include <chrono>
#include <cstddef>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "history/history.h"
#include "inventory/inventory.h"
#include "scan/record.h"
#include "scoring/scores.h"

namespace norvesta::fleet {

using Clock = std::chrono::system_clock;

// --- the Windows 11 check, where the record carries it -----------------------

// Whether the PC can move to Windows 11, as the record's
// "extended.windows11" says: {"state": "yes" | "no" | "unknown", "text":
// "…"}. Any other state reads as unknown.
enum class Upgrade { yes, no, unknown };
struct Windows11 {
    Upgrade state = Upgrade::unknown;
    std::string text;  // the verdict in one sentence; empty when not said
};
// Nothing when the value is not an object.
std::optional<Windows11> windows11_from_json(const Json& value);

// --- one PC ------------------------------------------------------------------

// What the report shows of one PC, worked out once from its facts.
struct Pc {
    std::string host;  // its name in the inventory (the cache file's name)
    // When the controller last wrote its facts (the cache file's time, which
    // the cache itself goes by); nothing for a host that is only in the CSV.
    std::optional<Clock::time_point> gathered;
    // Why something is missing: the fact's own error, a damaged record, the
    // playbook's error for the host. Empty for a PC read whole.
    std::vector<std::string> errors;

    // Below: only with a readable record.
    bool has_record = false;
    std::string computer_name;
    scoring::Score overall;
    std::string windows;  // "Windows 11 Pro 23H2"; the scan's caption without the second look
    // The second look is in the record (support, checks, disk health).
    bool has_second_look = false;
    inventory::SupportState support = inventory::SupportState::unknown;
    std::string support_text;  // "con soporte hasta el 10/11/2026", "soporte terminado el 14/10/2025"
    std::optional<Date> support_end;
    std::vector<std::string> failing_checks;  // the names of the checks that fail
    std::size_t passing_checks = 0;
    std::size_t unknown_checks = 0;  // checks that could not be read
    std::string unknown_reason;      // why the first of them could not
    // Every disk the second look read, the one that holds C: first: how it
    // stands and what its readings say. disk_tone: the worst of them.
    struct Disk {
        scoring::Tone tone = scoring::Tone::Unknown;
        std::string text;  // "Kingston SA400 (disco del sistema) · desgaste 18 % · …"
    };
    std::vector<Disk> disks;
    scoring::Tone disk_tone = scoring::Tone::Unknown;
    std::string disk_missing;  // why there are no disks
    GibFigure c_free;
    GibFigure memory;
    std::optional<Windows11> windows11;
    // The changes since the previous scan, where the PC keeps a history: those
    // that deserve attention or are a problem, the first SHOWN_ENTRIES of
    // them (notable_count counts them all).
    bool has_changes = false;
    std::string changes_heading;  // "Cambios desde el escaneo del 02/12/2026", "Es el primer escaneo de este equipo"
    std::string changes_missing;  // why there are none to tell
    std::size_t notable_count = 0;
    struct Change {
        history::Weight weight;
        std::string text;
    };
    std::vector<Change> notable;
};

// A PC with a failing security check or a disk that is failing or warns.
bool has_problem(const Pc& pc);
bool out_of_support(const Pc& pc);
bool cannot_move_to_windows11(const Pc& pc);
// Not gathered within `limit` of `now` (or never).
bool not_seen_recently(const Pc& pc, Clock::time_point now, std::chrono::days limit);

// The PC as its cache file's text gives it; `today` judges the support end.
Pc pc_from_facts(std::string host, std::string_view facts, std::optional<Clock::time_point> gathered, Date today);

// --- the cache folder and the playbook's CSV -------------------------------

// A cache file larger than this is not one Ansible wrote for one host.
inline constexpr std::uintmax_t MAX_FACTS_FILE_BYTES = 64u << 20;
inline constexpr std::uintmax_t MAX_PLAYBOOK_CSV_BYTES = 64u << 20;

struct Fleet {
    std::vector<Pc> pcs;       // in host name order
    std::size_t left_out = 0;  // entries of the folder that are not a host's file
};

// Files read at once, each on a thread of its own (no more than the
// processors): a large fleet's records are most of the report's work.
inline constexpr std::size_t READERS = 4;

// Every host's file of the jsonfile cache folder: the regular files whose
// name starts with `prefix` (the cache's fact_caching_prefix) and not with a
// point, the host's name being the rest, as the cache plugin lists them.
// Nothing, with the reason in `error`, when the folder cannot be read.
std::optional<Fleet> read_cache(const std::filesystem::path& folder, std::string_view prefix, Date today,
                                std::string& error);

// The hosts of the playbook's CSV (contrib/ansible/inventario.csv.j2) with
// their error, those without an error left out; the formula guard undone.
// Throws std::runtime_error for a text that is not that CSV.
std::map<std::string, std::string> playbook_errors(std::string_view csv);

// Adds each error to its host, and the hosts the cache does not hold
// (never reached) as PCs of their own.
void add_playbook_errors(Fleet& fleet, const std::map<std::string, std::string>& errors);

// --- the documents -------------------------------------------------------------

struct ReportOptions {
    Clock::time_point now;
    std::chrono::days stale_after{30};
};

struct Summary {
    std::size_t pcs = 0, with_problem = 0, out_of_support = 0, no_windows11 = 0, with_changes = 0, without_data = 0,
                not_seen = 0;
    // PCs whose record carries the Windows 11 check: no_windows11 counts
    // among them alone.
    std::size_t windows11_known = 0;
};
Summary summarize(const Fleet& fleet, const ReportOptions& options);
// "12 equipos: 3 con algún problema, …": what norvesta-fleet prints.
std::string summary_text(const Summary& summary, const ReportOptions& options);

// The page: self-contained, light and printable, a summary and one table
// (sorted and filtered by a few lines of script; whole without it).
std::string fleet_html(const Fleet& fleet, const ReportOptions& options);
// One row a PC, as the programs' CSV: UTF-8 with a byte-order mark, ';',
// CRLF, every text quoted and guarded against formulas; numbers with a
// decimal comma, dates as dd/mm/yyyy hh:mm, unquoted.
std::string fleet_csv(const Fleet& fleet, const ReportOptions& options);

// "19/12/2026 20:59" in the controller's local time.
std::string local_time_text(Clock::time_point t);
// The controller's local calendar day of `t`.
Date local_day(Clock::time_point t);

}  // namespace norvesta::fleet
