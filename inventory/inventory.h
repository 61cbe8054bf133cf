// The extended inventory: a second look at the machine after the scan
// (installed programs, start-up programs, Windows servicing, last update and
// the release's support status). Collected by one PowerShell process whose
// answer holds one key per part; each part is decoded on its own, so a part
// that failed, was denied or came back broken leaves the others whole.
//
// A second PowerShell process looks at what protects the machine (antivirus,
// firewall, Secure Boot, TPM, drive encryption, UAC) and at its components'
// health (disks, battery, devices with problems), in the same way.
//
// Qt-free and blocking: the dashboard calls collect_extended() on a worker
// thread. The scan itself is not touched.
#pragma once

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "scan/helpers.h"

namespace norvesta::inventory {

using Date = norvesta::Date;
// A wall-clock time of the machine (no time zone attached).
using LocalTime = std::chrono::local_seconds;

// User-facing reasons of a part that is not there.
inline constexpr const char* NEEDS_ADMIN_TEXT = "requiere permisos de administrador";
inline constexpr const char* NO_ANSWER_TEXT = "sin respuesta del sistema";
inline constexpr const char* QUERY_FAILED_TEXT = "la consulta falló";
inline constexpr const char* UNREADABLE_TEXT = "respuesta ilegible";
inline constexpr const char* NOT_ON_THIS_SYSTEM_TEXT = "no disponible en este equipo";
inline constexpr const char* NO_UPDATE_RECORD_TEXT = "sin registro de actualizaciones";
inline constexpr const char* NO_SUPPORT_DATA_TEXT = "sin datos de soporte";
inline constexpr const char* CERTIFICATES_IN_PROGRESS_TEXT =
    "actualización en curso: reiniciá el equipo para terminarla";
inline constexpr const char* FUTURE_UPDATE_TEXT = "fecha de instalación posterior a hoy";
// A part cut by a deadline: "sin respuesta en 20 s".
std::string no_answer_within(int seconds);

enum class PartState { ok, not_available, needs_admin };

struct PartStatus {
    PartState state = PartState::not_available;
    std::string reason;  // empty when ok

    static PartStatus ok_status() { return {PartState::ok, {}}; }
    static PartStatus not_available(std::string why) { return {PartState::not_available, std::move(why)}; }
    static PartStatus needs_admin() { return {PartState::needs_admin, NEEDS_ADMIN_TEXT}; }
    bool ok() const { return state == PartState::ok; }
    bool operator==(const PartStatus&) const = default;
};

// --- the parts ---------------------------------------------------------------

struct InstalledProgram {
    std::string name;
    std::string version;    // empty when not given
    std::string publisher;  // empty when not given
    std::optional<Date> installed;
    std::optional<std::uint64_t> size_kb;
    // An update of another program (ParentKeyName, or ReleaseType Update,
    // Hotfix, Security Update): dropped by drop_updates_and_duplicates.
    bool update = false;
    bool operator==(const InstalledProgram&) const = default;
};

// Entries kept of any one list of an answer: a real machine has a few
// hundred programs; an answer with hundreds of thousands would take memory
// many times its size.
inline constexpr std::size_t MAX_LIST_ENTRIES = 20000;

struct InstalledPrograms {
    PartStatus status;
    std::vector<InstalledProgram> items;  // in answer order
    std::size_t left_out = 0;             // entries past MAX_LIST_ENTRIES, not read
};

struct StartupProgram {
    std::string name;
    std::string command;
    std::string location;  // registry key, folder or unit folder it starts from
    std::string user;
    // Task Manager's switch: false when the user turned it off; nothing when
    // not known.
    std::optional<bool> enabled = std::nullopt;
    bool operator==(const StartupProgram&) const = default;
};

struct StartupPrograms {
    PartStatus status;
    std::vector<StartupProgram> items;
    // The entries that start with Windows (all but the disabled ones).
    std::size_t enabled_count() const;
};

enum class OsFamily { unknown, windows, linux_distribution };

struct Servicing {
    PartStatus status;
    OsFamily family = OsFamily::unknown;
    std::string product;              // "Windows 11 Pro", "Debian GNU/Linux 12 (bookworm)"
    std::string edition_id;           // "Professional", "EnterpriseS"; os-release ID on Linux
    std::string version;              // "23H2" (DisplayVersion, else ReleaseId); VERSION_ID on Linux
    std::optional<int> build_number;  // CurrentBuild when it is a number (Windows)
    std::string build;                // "22631.4602"; the kernel release on Linux
    std::string installation_type;    // "Client", "Server", "Linux"
    std::optional<Date> installed;
    std::optional<LocalTime> last_boot;
};

struct LastUpdate {
    PartStatus status;
    std::string id;  // "KB5048685"; empty when the source has none
    std::optional<Date> installed;
};

enum class SupportState { supported, ended, unknown };

struct SupportStatus {
    SupportState state = SupportState::unknown;
    std::string release;      // "Windows 11 23H2 (Home/Pro)", "Debian 12"; empty when unknown
    std::optional<Date> end;  // last day of updates
    std::string text;         // "con soporte hasta el 10/11/2026", "sin datos de soporte"
};

// --- security checks and component health ------------------------------------

enum class CheckResult { pass, fail, unknown };

struct SecurityCheck {
    std::string key;    // its row's key in the table of checks (inventory/checks.h)
    std::string name;   // Spanish row title, from the same row
    PartStatus status;  // not ok: the row is N/D with status.reason
    CheckResult result = CheckResult::unknown;
    std::string detail;  // one-line reason ("Microsoft Defender activo, definiciones al día", "TPM 2.0")
    std::string action;  // only for fail: what to do ("Activá el firewall para el perfil Público.")
};

// Every check of the table (inventory/checks.h), in its order.
struct SecurityChecks {
    std::vector<SecurityCheck> items;
    // The check of `key`, or nullptr.
    const SecurityCheck* find(std::string_view key) const;
};

// The TPM as the tpm part tells it, for the check and for what else needs it.
struct TpmState {
    PartStatus status;
    // Nothing when the part gives no answer to it.
    std::optional<bool> present;
    // False where Windows says it is off: Win32_Tpm's IsEnabled, or the
    // device disabled in the firmware (code 29) or by the user (code 22).
    std::optional<bool> enabled;
    std::string version;  // "2.0", "1.2"; empty when not known
    // Read from Device Manager's list (a standard user): presence and version
    // only, and the device's problem code where it has one.
    bool from_devices = false;
    int device_problem = 0;
};

struct DiskHealth {
    std::optional<int> number;  // the physical disk's number (Get-PhysicalDisk DeviceId), where known
    std::string name;
    bool system = false;  // holds C: (the root filesystem on Linux)
    std::optional<int> temperature_c, max_temperature_c;
    // Share of the rated life used; NVMe counts on past 100 (up to 255).
    std::optional<int> wear_percent;
    std::optional<std::uint64_t> power_on_hours, uncorrected_read_errors;
    // "Healthy", "Warning", "Unhealthy" (smartctl's passed/failed mapped to
    // Healthy/Unhealthy); empty when unknown.
    std::string health_status;
    // "NVMe", "SSD", "HDD", "SCM" from BusType / MediaType; empty when unknown.
    std::string kind = {};
    // Why this disk's counters are missing when others were read ("sin
    // respuesta en 20 s"); empty otherwise.
    std::string counters_note = {};
    bool operator==(const DiskHealth&) const = default;
};

struct DiskHealthPart {
    PartStatus status;    // the list of disks
    PartStatus counters;  // their reliability counters (temperature, wear, hours, errors); mostly admin-only
    std::vector<DiskHealth> disks;
    std::optional<int> system_disk;  // number of the disk that holds C:
    // The disk marked system, or nullptr.
    const DiskHealth* system_entry() const;
};

struct Battery {
    PartStatus status;  // ok with present=false on a machine without a battery
    bool present = false;
    std::optional<double> design_wh, full_wh;
    std::optional<int> cycles;
    // Full charge over design capacity, in percent; nothing when either is
    // unknown or the design capacity is zero.
    std::optional<double> capacity_percent() const;
};

struct ProblemDevice {
    std::string name;
    int code = 0;         // ConfigManagerErrorCode; 0 where the source has none (Linux)
    std::string problem;  // Spanish text ("sin controlador instalado")
    // Code 22: the user disabled it. A choice, not a fault.
    bool by_choice() const { return code == 22; }
    bool operator==(const ProblemDevice&) const = default;
};

struct ProblemDevices {
    PartStatus status;
    std::vector<ProblemDevice> items;
    // The devices with a fault (all but those disabled by the user).
    std::size_t fault_count() const;
};

// A display adapter's real memory from the display class keys.
struct GpuMemoryEntry {
    std::string name;  // DriverDesc
    std::uint64_t bytes = 0;
    bool operator==(const GpuMemoryEntry&) const = default;
};

struct GpuMemory {
    PartStatus status;
    std::vector<GpuMemoryEntry> items;
    // The adapter named `name` (case and spaces aside), or nullptr.
    const GpuMemoryEntry* find(std::string_view name) const;
};

struct ExtendedInventory {
    InstalledPrograms programs;
    StartupPrograms startup;
    Servicing servicing;
    LastUpdate last_update;
    SupportStatus support;
    SecurityChecks security;
    TpmState tpm;
    DiskHealthPart disk_health;
    Battery battery;
    ProblemDevices devices;
    GpuMemory gpu_memory;
};

// --- pure decoders (each takes its part of the answer; nothing = missing) ----

// The answer object: the JSON text the script prints, also when the wrapper
// printed it as one JSON string; nothing when neither is an object.
std::optional<Json> parse_extended_answer(std::string_view output);
// The same with every list cut to cap->max_items entries (see
// parse_json_answer).
std::optional<Json> parse_extended_answer(std::string_view output, JsonListCap* cap);

// A part's state from its raw value: a marker object {"error": ...} gives
// needs_admin or not available; nothing gives "sin respuesta del sistema".
// Ok means the value is data for the part's decoder.
PartStatus part_status(const std::optional<Json>& part);

InstalledPrograms decode_installed_programs(const std::optional<Json>& part);
StartupPrograms decode_startup_programs(const std::optional<Json>& part);
Servicing decode_servicing(const std::optional<Json>& part);
// Every installed update ({HotFixID, InstalledOn} with InstalledOn as WMI
// writes it: M/d/yyyy, a FILETIME in 16 hex digits, or yyyy-MM-dd); the
// newest one not after `today`. An entry that cannot be read is skipped.
LastUpdate decode_last_update(const std::optional<Json>& part, Date today);
// Drops the updates of other programs and merges entries with the same name
// and version (a program under both HKLM and WOW6432Node), keeping the first.
void drop_updates_and_duplicates(InstalledPrograms& programs);
// InstallDate of the Uninstall keys: "yyyyMMdd" or "M/d/yyyy".
std::optional<Date> parse_install_date(std::string_view text);

// The whole answer as printed; every part decoded on its own. The first form
// has no health answer: those parts say "sin respuesta del sistema".
ExtendedInventory decode_extended(std::string_view output, Date today);
ExtendedInventory decode_extended(std::string_view output, std::string_view health_output, Date today);

// The security checks' decoders: inventory/checks.h.

// The tpm part: Win32_Tpm's {Present, Enabled, SpecVersion} (administrators;
// Linux), or {Devices: [...]} from the Security devices of Device Manager,
// matched by ID (ACPI\MSFT0101 is TPM 2.0, PNP0C31 TPM 1.2).
TpmState decode_tpm_state(const std::optional<Json>& part);

// `disks`: the reliability readings per physical disk; `system_disk`: the
// number of the disk that holds C:.
DiskHealthPart decode_disk_health(const std::optional<Json>& disks, const std::optional<Json>& system_disk);
Battery decode_battery(const std::optional<Json>& part);
ProblemDevices decode_problem_devices(const std::optional<Json>& part);
GpuMemory decode_gpu_memory(const std::optional<Json>& part);
// Spanish text of a ConfigManagerErrorCode ("código N" for the rare ones).
std::string device_problem_text(int code);

// The health answer as printed: every check of the table, disks, battery,
// devices and the graphics memory.
// Fills those members of `inventory`, leaving the others.
void decode_health(std::string_view output, ExtendedInventory& inventory);

// --- support status ----------------------------------------------------------

enum class EditionFamily { home_pro, enterprise_education, ltsc, iot_ltsc, other };
EditionFamily edition_family(std::string_view edition_id);

// From the table of end-of-servicing dates; unknown ("sin datos de soporte")
// for a release or edition the table does not hold. Ended once `today` is
// past the last day of updates.
SupportStatus support_status(const Servicing& servicing, Date today);
// The date the table was last checked against the vendors' pages.
Date support_table_checked();

// --- collection --------------------------------------------------------------

// Runs the two scripts (software, then health) through `run` (the scan's
// runner and its time limit) and decodes the answers.
ExtendedInventory collect_extended(const CommandRunner& run, Date today);
// On this machine, today. Blocks for at most twice the runner's time limit; after
// platform::stop_commands_for_exit() it returns at once with every part not
// available.
ExtendedInventory collect_extended();

// --- output ------------------------------------------------------------------

// The inventory as the "extended" object of norvesta-scan and of the report.
Json extended_to_json(const ExtendedInventory& inventory);

// "2025-01-08", "2025-01-08T09:30:00"; dd/mm/yyyy for people.
std::string iso_date(Date d);
std::string iso_time(LocalTime t);
std::string display_date(Date d);
// Today's local date.
Date local_today();

}  // namespace norvesta::inventory
