// The local history of scans: each completed scan kept as one JSON file in
// the user's application data folder (with its second look once that
// arrives), and the changes between two kept scans as plain Spanish
// sentences. Standard C++ and nlohmann-json only, no Qt: the dashboard and
// norvesta-scan share it.
#pragma once

#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "inventory/inventory.h"
#include "scan/record.h"

namespace norvesta::history {

// --- a kept scan -------------------------------------------------------------

// Bumped when a kept file's layout changes in a way an older reader would
// misread; files of another version are skipped as unreadable.
inline constexpr int FORMAT_VERSION = 1;

struct KeptScan {
    ScanRecord record;
    // The second look; nothing while it had not arrived (or never did).
    std::optional<inventory::ExtendedInventory> extended;
};

// What the list of kept scans shows without reading every record back.
struct Summary {
    std::string fecha;           // the record's, "15/12/2026 10:30:00"
    std::optional<int> overall;  // the overall score, N/D when nothing
    GibFigure c_free;            // free space on C:
    std::string computer_name;
    bool operator==(const Summary&) const = default;
};

Summary summarize(const KeptScan& scan);

// The file's text: {"format": 1, "summary": {...}, "scan": {record keys...,
// "extended": {...}}}; the scan object is norvesta-scan --extended's JSON.
std::string kept_scan_text(const KeptScan& scan);
// The inverse; throws std::runtime_error (or nlohmann::json::exception) for a
// text that is not a kept scan of FORMAT_VERSION.
KeptScan kept_scan_from_text(std::string_view text);

// The "extended" object of norvesta-scan --extended read back; throws
// nlohmann::json::exception when a member is of the wrong type.
inventory::ExtendedInventory extended_from_json(const Json& json);

// --- changes between two kept scans ------------------------------------------

enum class ChangeKind { added, removed, changed };
// As in the security checklist: informs, deserves a look, is a problem.
enum class Weight { information, attention, problem };

const char* kind_key(ChangeKind kind);   // "added", "removed", "changed"
const char* weight_name(Weight weight);  // "Información", "Atención", "Problema"
const char* weight_key(Weight weight);   // "informacion", "atencion", "problema"

// What part of the machine a change is about, so that each agent speaks of
// its own.
enum class Area { hardware, storage, security, system };
const char* area_key(Area area);  // "hardware", "storage", "security", "system"

struct Change {
    ChangeKind kind;
    Weight weight;
    Area area;
    std::string text;  // "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 2)."
    bool operator==(const Change&) const = default;
};

// Everything that changed from `older` to `newer`, in a fixed order (memory,
// disks, free space, graphics, Windows, antivirus, security checks, programs,
// start-up, battery, disk health, devices). A part that either scan did not
// obtain is not compared: a value not obtained is never a change. Two equal
// scans give nothing.
std::vector<Change> changes_between(const KeptScan& older, const KeptScan& newer);

// "dd/mm/yyyy" of a record's fecha; the fecha as it is when it cannot be read.
std::string scan_day_text(const ScanRecord& record);

// What the report and the dashboard put first.
struct ChangesSince {
    std::string heading;  // "Cambios desde el escaneo del 02/12/2026" / "Es el primer escaneo de este equipo"
    std::string since;    // "02/12/2026"; empty for the first scan
    std::vector<Change> changes;
};
inline constexpr const char* FIRST_SCAN_TEXT = "Es el primer escaneo de este equipo";
inline constexpr const char* NO_CHANGES_TEXT = "Sin cambios desde el escaneo anterior.";
ChangesSince changes_since(const KeptScan* previous, const KeptScan& current);

// {"since": "...", "heading": "...", "changes": [{"kind", "weight", "area", "text"}]}
Json changes_to_json(const ChangesSince& changes);
// The heading, then one line a change: "[Atención] Se quitó …".
std::string changes_text(const ChangesSince& changes);

// --- the store ---------------------------------------------------------------

inline constexpr std::size_t KEEP_NEWEST = 100;

struct Entry {
    std::string id;  // the file name
    Summary summary;
};

struct Listing {
    std::vector<Entry> entries;        // newest first
    std::vector<std::string> damaged;  // names of files that could not be read
};

// One folder of kept scans, one file each, named so that name order is the
// order they were kept in.
class Store {
public:
    explicit Store(std::filesystem::path folder);
    const std::filesystem::path& folder() const { return folder_; }

    // Keeps `scan` as a new file (empty `id`) or replaces the file `id` (its
    // second look arrived), then drops the oldest beyond KEEP_NEWEST. The
    // file appears whole or not at all. Returns the file's id, or nothing with
    // the reason in `error` ("No se pudo guardar el historial en …: …").
    std::optional<std::string> save(const KeptScan& scan, const std::string& id, std::string& error);
    std::optional<std::string> save(const KeptScan& scan, std::string& error) { return save(scan, {}, error); }

    // The kept scans, newest first; a damaged or unreadable file is skipped
    // and named. A missing folder is an empty history.
    Listing list() const;
    // One kept scan; nothing when it cannot be read.
    std::optional<KeptScan> load(const std::string& id) const;
    // The newest `n` that can be read, newest first.
    std::vector<KeptScan> newest(std::size_t n) const;
    // Removes every kept scan; false with the reason when one could not go.
    bool clear(std::string& error);

private:
    std::filesystem::path folder_;
};

inline constexpr const char* NO_SCANS_KEPT_TEXT = "Todavía no hay escaneos guardados en el historial";
// The changes between the newest two kept scans that can be read: the
// first scan's heading for one, NO_SCANS_KEPT_TEXT for none. What
// norvesta-scan --changes prints and a report can show.
ChangesSince latest_changes(const Store& store);

// --- where the history lives -------------------------------------------------

// The organisation and application folders under the per-user data folder,
// the same the dashboard gives Qt.
inline constexpr const char* ORGANIZATION = "Orrinvale";
inline constexpr const char* APPLICATION = "Norvesta";

// The per-user local data folder: $XDG_DATA_HOME or ~/.local/share on Linux,
// %LOCALAPPDATA% on Windows; empty when it cannot be told.
std::filesystem::path user_data_folder();
// user_data_folder()/Orrinvale/Norvesta: Qt's AppLocalDataLocation for the
// dashboard.
std::filesystem::path default_folder();

}  // namespace norvesta::history
