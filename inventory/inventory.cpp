#include "inventory/inventory.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "inventory/answer_fields.h"
#include "inventory/script.h"
#include "scan/platform.h"

namespace norvesta::inventory {

namespace {

using namespace fields;

using namespace std::chrono;

bool all_digits(std::string_view s) {
    if (s.empty())
        return false;
    for (char c : s)
        if (c < '0' || c > '9')
            return false;
    return true;
}

int digits_value(std::string_view s) {
    int v = 0;
    for (char c : s)
        v = v * 10 + (c - '0');
    return v;
}

std::optional<Date> valid_date(int y, int m, int d) {
    const Date date{year{y}, month{static_cast<unsigned>(m)}, day{static_cast<unsigned>(d)}};
    if (!date.ok() || y < 1980 || y > 2200)  // 0 and garbage years are no date
        return std::nullopt;
    return date;
}

// "2024-05-01" or the date of "2024-05-01T08:12:33".
std::optional<Date> parse_iso_date(std::string_view s) {
    if (s.size() < 10 || s[4] != '-' || s[7] != '-' || (s.size() > 10 && s[10] != 'T' && s[10] != ' '))
        return std::nullopt;
    if (!all_digits(s.substr(0, 4)) || !all_digits(s.substr(5, 2)) || !all_digits(s.substr(8, 2)))
        return std::nullopt;
    return valid_date(digits_value(s.substr(0, 4)), digits_value(s.substr(5, 2)), digits_value(s.substr(8, 2)));
}

// "2024-05-01T08:12:33" (PowerShell's sortable form).
std::optional<LocalTime> parse_iso_time(std::string_view s) {
    if (s.size() != 19 || s[10] != 'T' || s[13] != ':' || s[16] != ':')
        return std::nullopt;
    const auto date = parse_iso_date(s.substr(0, 10));
    if (!date || !all_digits(s.substr(11, 2)) || !all_digits(s.substr(14, 2)) || !all_digits(s.substr(17, 2)))
        return std::nullopt;
    const int h = digits_value(s.substr(11, 2)), m = digits_value(s.substr(14, 2)), sec = digits_value(s.substr(17, 2));
    if (h > 23 || m > 59 || sec > 59)
        return std::nullopt;
    return LocalTime{local_days{*date}.time_since_epoch() + hours{h} + minutes{m} + seconds{sec}};
}

// "M/d/yyyy" (also with leading zeros), as WMI writes InstalledOn whatever
// the locale and as some installers write InstallDate; a time after it is
// ignored.
std::optional<Date> parse_us_date(std::string_view s) {
    s = s.substr(0, s.find(' '));
    const auto a = s.find('/');
    const auto b = a == std::string_view::npos ? a : s.find('/', a + 1);
    if (b == std::string_view::npos)
        return std::nullopt;
    const auto m = s.substr(0, a), d = s.substr(a + 1, b - a - 1), y = s.substr(b + 1);
    if (m.empty() || m.size() > 2 || d.empty() || d.size() > 2 || y.size() != 4 || !all_digits(m) || !all_digits(d) ||
        !all_digits(y))
        return std::nullopt;
    return valid_date(digits_value(y), digits_value(m), digits_value(d));
}

// A FILETIME in 16 hex digits (100 ns steps since 1601-01-01 UTC), as older
// systems write InstalledOn.
std::optional<Date> parse_filetime_date(std::string_view s) {
    if (s.size() != 16)
        return std::nullopt;
    std::uint64_t v = 0;
    for (char c : s) {
        int digit = -1;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        v = v * 16 + static_cast<std::uint64_t>(digit);
    }
    const auto day_count = static_cast<int>(std::min<std::uint64_t>(v / 10'000'000ULL / 86'400ULL, 400'000));
    const Date date{sys_days{year{1601} / January / 1} + days{day_count}};
    return valid_date(static_cast<int>(date.year()), static_cast<int>(static_cast<unsigned>(date.month())),
                      static_cast<int>(static_cast<unsigned>(date.day())));
}

// An update's InstalledOn in any of the forms Windows writes.
std::optional<Date> parse_update_date(std::string_view s) {
    if (auto d = parse_us_date(s))
        return d;
    if (auto d = parse_filetime_date(s))
        return d;
    return parse_iso_date(s);
}

// The largest EstimatedSize a registry DWORD holds (4 TiB in KB).
constexpr std::uint64_t MAX_ESTIMATED_SIZE_KB = 0xFFFFFFFFu;

bool starts_with(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

const char* part_state_name(PartState s) {
    switch (s) {
    case PartState::ok: return "ok";
    case PartState::needs_admin: return "needs_admin";
    default: return "not_available";
    }
}

Json status_json(const PartStatus& s) {
    Json j = Json::object();
    j["status"] = part_state_name(s.state);
    if (!s.ok())
        j["reason"] = s.reason;
    return j;
}

Json or_null(const std::optional<Date>& d) { return d ? Json(iso_date(*d)) : Json(nullptr); }

Json or_null_text(const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); }

template <class T>
Json or_null_value(const std::optional<T>& v) {
    return v ? Json(*v) : Json(nullptr);
}

const char* check_result_name(CheckResult r) {
    switch (r) {
    case CheckResult::pass: return "pass";
    case CheckResult::fail: return "fail";
    default: return "unknown";
    }
}

// The checks in their order, each with its own status.
Json security_to_json(const SecurityChecks& checks) {
    Json items = Json::array();
    for (const auto& c : checks.items) {
        Json j = Json{{"key", c.key}, {"name", c.name}};
        j.update(status_json(c.status));
        j["result"] = check_result_name(c.result);
        j["detail"] = or_null_text(c.detail);
        j["action"] = or_null_text(c.action);
        items.push_back(std::move(j));
    }
    return items;
}

Json disk_health_to_json(const DiskHealthPart& part) {
    Json j = status_json(part.status);
    if (!part.status.ok())
        return j;
    j["counters_status"] = part_state_name(part.counters.state);
    if (!part.counters.ok())
        j["counters_reason"] = part.counters.reason;
    j["system_disk"] = or_null_value(part.system_disk);
    Json disks = Json::array();
    for (const auto& d : part.disks)
        disks.push_back(Json{{"number", or_null_value(d.number)},
                             {"name", d.name},
                             {"kind", or_null_text(d.kind)},
                             {"system", d.system},
                             {"health_status", or_null_text(d.health_status)},
                             {"temperature_c", or_null_value(d.temperature_c)},
                             {"max_temperature_c", or_null_value(d.max_temperature_c)},
                             {"wear_percent", or_null_value(d.wear_percent)},
                             {"power_on_hours", or_null_value(d.power_on_hours)},
                             {"uncorrected_read_errors", or_null_value(d.uncorrected_read_errors)}});
    for (std::size_t i = 0; i < part.disks.size(); ++i)
        if (!part.disks[i].counters_note.empty())
            disks[i]["counters_reason"] = part.disks[i].counters_note;
    j["disks"] = std::move(disks);
    return j;
}

// Rounded to 1/scale, so that the text carries no binary noise.
Json rounded(const std::optional<double>& v, double scale) {
    if (!v)
        return nullptr;
    return std::round(*v * scale) / scale;
}

Json battery_to_json(const Battery& b) {
    Json j = status_json(b.status);
    if (!b.status.ok())
        return j;
    j["present"] = b.present;
    if (!b.present)
        return j;
    j["design_wh"] = rounded(b.design_wh, 1000.0);
    j["full_wh"] = rounded(b.full_wh, 1000.0);
    j["capacity_percent"] = rounded(b.capacity_percent(), 10.0);
    j["cycles"] = or_null_value(b.cycles);
    return j;
}

Json devices_to_json(const ProblemDevices& d) {
    Json j = status_json(d.status);
    if (!d.status.ok())
        return j;
    j["count"] = d.fault_count();
    Json items = Json::array();
    for (const auto& p : d.items)
        items.push_back(Json{{"name", p.name}, {"code", p.code}, {"problem", p.problem}});
    j["items"] = std::move(items);
    return j;
}

Json gpu_memory_to_json(const GpuMemory& g) {
    Json j = status_json(g.status);
    if (!g.status.ok())
        return j;
    Json items = Json::array();
    for (const auto& e : g.items)
        items.push_back(Json{{"name", e.name}, {"bytes", e.bytes}});
    j["items"] = std::move(items);
    return j;
}

}  // namespace

std::optional<Json> parse_extended_answer(std::string_view output) { return parse_extended_answer(output, nullptr); }

std::optional<Json> parse_extended_answer(std::string_view output, JsonListCap* cap) {
    auto value = parse_json_answer(output, cap);
    if (value && value->is_string()) {
        // The wrapper's string: parsed from where it lies, then let go.
        const std::string inner = std::move(value->get_ref<std::string&>());
        value = parse_json_answer(inner, cap);
    }
    if (!value || !value->is_object())
        return std::nullopt;
    return value;
}

PartStatus part_status(const std::optional<Json>& part) {
    if (!part)
        return PartStatus::not_available(NO_ANSWER_TEXT);
    if (part->is_object() && part->size() == 1 && part->contains("error")) {
        const Json& e = (*part)["error"];
        const std::string kind = e.is_string() ? e.get<std::string>() : std::string();
        if (kind == "access_denied")
            return PartStatus::needs_admin();
        if (kind == "unsupported")
            return PartStatus::not_available(NOT_ON_THIS_SYSTEM_TEXT);
        if (kind == UNREADABLE_KIND)
            return PartStatus::not_available(UNREADABLE_TEXT);
        return PartStatus::not_available(QUERY_FAILED_TEXT);
    }
    return PartStatus::ok_status();
}

namespace {

// Dates after today are not the machine's history but a wrong clock or a
// forged answer: not obtained.
void drop_future_dates(ExtendedInventory& inv, Date today) {
    for (auto& p : inv.programs.items)
        if (p.installed && *p.installed > today)
            p.installed.reset();
    auto& sv = inv.servicing;
    if (sv.installed && *sv.installed > today)
        sv.installed.reset();
    // A day of slack: the machine's clock and today's date may sit in
    // different time zones.
    if (sv.last_boot && *sv.last_boot >= LocalTime{local_days{today}.time_since_epoch() + days{2}})
        sv.last_boot.reset();
}

}  // namespace

InstalledPrograms decode_installed_programs(const std::optional<Json>& part) {
    return decode_list_part<InstalledPrograms>(part, [](const Json& e) -> std::optional<InstalledProgram> {
        InstalledProgram p;
        p.name = text_of(e, "DisplayName");
        // Entries without a name, and system components, are not shown by
        // Windows either.
        if (p.name.empty() || count_of(e, "SystemComponent") == 1u)
            return std::nullopt;
        p.version = text_of(e, "DisplayVersion");
        p.publisher = text_of(e, "Publisher");
        p.installed = parse_install_date(text_of(e, "InstallDate"));
        p.size_kb = count_of(e, "EstimatedSize");
        const std::string release = ascii_lower(text_of(e, "ReleaseType"));
        p.update = !text_of(e, "ParentKeyName").empty() || release == "update" || release == "hotfix" ||
                   release == "security update";
        // EstimatedSize is a 32-bit registry value: anything past it is no size.
        if (p.size_kb && *p.size_kb > MAX_ESTIMATED_SIZE_KB)
            p.size_kb.reset();
        return p;
    });
}

std::optional<Date> parse_install_date(std::string_view s) {
    s = trim(s);
    if (s.size() == 8 && all_digits(s))
        return valid_date(digits_value(s.substr(0, 4)), digits_value(s.substr(4, 2)), digits_value(s.substr(6, 2)));
    return parse_us_date(s);
}

void drop_updates_and_duplicates(InstalledPrograms& programs) {
    auto& items = programs.items;
    std::erase_if(items, [](const InstalledProgram& p) { return p.update; });
    // Exact duplicates only: name and version. Sorted positions keep this
    // near-linear on lists of thousands.
    std::vector<std::size_t> order(items.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&items](std::size_t a, std::size_t b) {
        return std::tie(items[a].name, items[a].version) < std::tie(items[b].name, items[b].version);
    });
    std::vector<bool> drop(items.size(), false);
    for (std::size_t i = 1; i < order.size(); ++i) {
        const auto& a = items[order[i - 1]];
        const auto& b = items[order[i]];
        if (a.name == b.name && a.version == b.version) {
            drop[order[i]] = true;
            order[i] = order[i - 1];  // the first one stays the reference
        }
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < items.size(); ++i)
        if (!drop[i]) {
            if (kept != i)
                items[kept] = std::move(items[i]);
            ++kept;
        }
    items.resize(kept);
}

std::size_t StartupPrograms::enabled_count() const {
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const StartupProgram& s) { return s.enabled != false; }));
}

std::string no_answer_within(int seconds) { return "sin respuesta en " + std::to_string(seconds) + " s"; }

StartupPrograms decode_startup_programs(const std::optional<Json>& part) {
    return decode_list_part<StartupPrograms>(part, [](const Json& e) -> std::optional<StartupProgram> {
        StartupProgram s{text_of(e, "Name"),
                         text_of(e, "Command", COMMAND_LIMIT),
                         text_of(e, "Location", COMMAND_LIMIT),
                         text_of(e, "User"),
                         {}};
        if (s.name.empty() && s.command.empty())
            return std::nullopt;
        // The service accounts' own hives (SYSTEM, LOCAL SERVICE, NETWORK
        // SERVICE) start no program for the user. HKLM's entries, which
        // Windows reports under SYSTEM's SID too, start for everyone.
        for (const char* service : {"S-1-5-18", "S-1-5-19", "S-1-5-20", ".DEFAULT"})
            if (s.location.rfind(std::string("HKU\\") + service + "\\", 0) == 0)
                return std::nullopt;
        if (const auto it = e.find("Enabled"); it != e.end() && it->is_boolean())
            s.enabled = it->get<bool>();
        return s;
    });
}

Servicing decode_servicing(const std::optional<Json>& part) {
    Servicing out;
    out.status = part_status(part);
    if (!out.status.ok())
        return out;
    if (!part->is_object()) {
        out.status = PartStatus::not_available(UNREADABLE_TEXT);
        return out;
    }
    const Json& v = *part;
    out.product = text_of(v, "ProductName");
    out.edition_id = text_of(v, "EditionID");
    out.version = text_of(v, "DisplayVersion");
    if (out.version.empty())
        out.version = text_of(v, "ReleaseId");  // before 20H2
    out.installation_type = text_of(v, "InstallationType");
    const std::string build = text_of(v, "CurrentBuild");
    if (out.installation_type == "Linux") {
        out.family = OsFamily::linux_distribution;
        out.build = build;
    } else if (all_digits(build) && build.size() <= 6) {
        out.family = OsFamily::windows;
        out.build_number = digits_value(build);
        out.build = build;
        if (const auto ubr = count_of(v, "UBR"))
            out.build += "." + std::to_string(*ubr);
        // Windows 11 still calls itself "Windows 10" in ProductName.
        if (*out.build_number >= 22000 && starts_with(out.product, "Windows 10"))
            out.product.replace(0, 10, "Windows 11");
    } else {
        out.build = build;
    }
    if (out.product.empty() && out.build.empty() && out.version.empty()) {
        out.status = PartStatus::not_available(UNREADABLE_TEXT);
        return out;
    }
    out.installed = parse_iso_date(text_of(v, "InstallDate"));
    out.last_boot = parse_iso_time(text_of(v, "LastBootUpTime"));
    return out;
}

LastUpdate decode_last_update(const std::optional<Json>& part, Date today) {
    LastUpdate out;
    out.status = part_status(part);
    if (!out.status.ok())
        return out;
    if (part->is_null()) {
        out.status = PartStatus::not_available(NO_UPDATE_RECORD_TEXT);
        return out;
    }
    const auto items = items_of(*part);
    if (!items) {
        out.status = PartStatus::not_available(UNREADABLE_TEXT);
        return out;
    }
    bool any_dated = false, any_future = false;
    for (const auto& e : *items) {
        if (!e.is_object())
            continue;
        const auto date = parse_update_date(text_of(e, "InstalledOn"));
        if (!date)
            continue;
        any_dated = true;
        // A date past today is a wrong clock or a wrong entry, not "hoy".
        if (sys_days{*date} > sys_days{today}) {
            any_future = true;
            continue;
        }
        if (!out.installed || sys_days{*date} > sys_days{*out.installed}) {
            out.installed = date;
            out.id = text_of(e, "HotFixID");
        }
    }
    if (!out.installed) {
        out.id.clear();
        out.status = PartStatus::not_available(any_future                       ? FUTURE_UPDATE_TEXT
                                               : any_dated || items->size() > 0 ? UNREADABLE_TEXT
                                                                                : NO_UPDATE_RECORD_TEXT);
    }
    return out;
}

Json fields::answer_object(std::string_view output, const std::vector<ScriptPart>& parts, JsonListCap* cap) {
    if (auto answer = parse_extended_answer(output, cap))
        return std::move(*answer);
    Json a = Json::object();
    // It arrived but cannot be read: every part says so, rather than "sin
    // respuesta del sistema".
    if (!trim(output).empty())
        for (const auto& p : parts)
            a[p.key] = Json{{"error", UNREADABLE_KIND}};
    return a;
}

ExtendedInventory decode_extended(std::string_view output, std::string_view health_output, Date today) {
    JsonListCap cap{MAX_LIST_ENTRIES, {}};
    Json a = answer_object(output, extended_inventory_parts(), &cap);
    ExtendedInventory inv;
    inv.programs = decode_installed_programs(take(a, "programs"));
    if (inv.programs.status.ok())
        inv.programs.left_out = cap.left_out["programs"];
    a.erase("programs");
    drop_updates_and_duplicates(inv.programs);
    inv.startup = decode_startup_programs(take(a, "startup"));
    inv.servicing = decode_servicing(take(a, "servicing"));
    inv.last_update = decode_last_update(take(a, "last_update"), today);
    drop_future_dates(inv, today);
    inv.support = support_status(inv.servicing, today);
    decode_health(health_output, inv);
    return inv;
}

ExtendedInventory decode_extended(std::string_view output, Date today) { return decode_extended(output, {}, today); }

ExtendedInventory collect_extended(const CommandRunner& run, Date today) {
    auto output_of = [&](const std::string& script) {
        try {
            return run(ps_json_command_line(script));
        } catch (...) {
            return std::string();  // as a failed command
        }
    };
    const std::string software = output_of(extended_inventory_script());
    const std::string health = output_of(health_inventory_script());
    return decode_extended(software, health, today);
}

ExtendedInventory collect_extended() { return collect_extended(CommandRunner(run_cmd), local_today()); }

Json extended_to_json(const ExtendedInventory& inv) {
    Json out = Json::object();

    Json programs = status_json(inv.programs.status);
    if (inv.programs.status.ok()) {
        programs["count"] = inv.programs.items.size();
        // Only when the answer had more than the bound.
        if (inv.programs.left_out > 0)
            programs["left_out"] = inv.programs.left_out;
        Json items = Json::array();
        for (const auto& p : inv.programs.items)
            items.push_back(Json{{"name", p.name},
                                 {"version", p.version},
                                 {"publisher", p.publisher},
                                 {"installed", or_null(p.installed)},
                                 {"size_kb", p.size_kb ? Json(*p.size_kb) : Json(nullptr)}});
        programs["items"] = std::move(items);
    }
    out["programs"] = std::move(programs);

    Json startup = status_json(inv.startup.status);
    if (inv.startup.status.ok()) {
        startup["count"] = inv.startup.enabled_count();
        Json items = Json::array();
        for (const auto& s : inv.startup.items)
            items.push_back(Json{{"name", s.name},
                                 {"command", s.command},
                                 {"location", s.location},
                                 {"user", s.user},
                                 {"enabled", or_null_value(s.enabled)}});
        startup["items"] = std::move(items);
    }
    out["startup"] = std::move(startup);

    const Servicing& sv = inv.servicing;
    Json servicing = status_json(sv.status);
    if (sv.status.ok()) {
        servicing["product"] = or_null_text(sv.product);
        servicing["edition"] = or_null_text(sv.edition_id);
        servicing["version"] = or_null_text(sv.version);
        servicing["build"] = or_null_text(sv.build);
        servicing["installation_type"] = or_null_text(sv.installation_type);
        servicing["installed"] = or_null(sv.installed);
        servicing["last_boot"] = sv.last_boot ? Json(iso_time(*sv.last_boot)) : Json(nullptr);
    }
    out["servicing"] = std::move(servicing);

    Json update = status_json(inv.last_update.status);
    if (inv.last_update.status.ok()) {
        update["id"] = or_null_text(inv.last_update.id);
        update["installed"] = or_null(inv.last_update.installed);
    }
    out["last_update"] = std::move(update);

    const SupportStatus& su = inv.support;
    const char* state = su.state == SupportState::supported ? "supported"
                        : su.state == SupportState::ended   ? "ended"
                                                            : "unknown";
    out["support"] = Json{
        {"state", state}, {"release", or_null_text(su.release)}, {"end", or_null(su.end)}, {"text", su.text}};

    out["security"] = security_to_json(inv.security);
    out["disk_health"] = disk_health_to_json(inv.disk_health);
    out["battery"] = battery_to_json(inv.battery);
    out["devices"] = devices_to_json(inv.devices);
    out["gpu_memory"] = gpu_memory_to_json(inv.gpu_memory);
    return out;
}

std::string iso_date(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                  static_cast<unsigned>(d.day()));
    return buf;
}

std::string iso_time(LocalTime t) {
    const auto days = floor<std::chrono::days>(t);
    const hh_mm_ss<seconds> hms{t - days};
    char buf[16];
    std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()), static_cast<int>(hms.seconds().count()));
    return iso_date(Date{days}) + buf;
}

std::string display_date(Date d) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04d", static_cast<unsigned>(d.day()), static_cast<unsigned>(d.month()),
                  static_cast<int>(d.year()));
    return buf;
}

Date local_today() {
    // "%d/%m/%Y %H:%M:%S" from the scan's own local-time query.
    const std::string t = platform::local_time_text();
    if (t.size() >= 10 && all_digits(std::string_view(t).substr(0, 2)) &&
        all_digits(std::string_view(t).substr(3, 2)) && all_digits(std::string_view(t).substr(6, 4)))
        if (const auto d = valid_date(digits_value(std::string_view(t).substr(6, 4)),
                                      digits_value(std::string_view(t).substr(3, 2)),
                                      digits_value(std::string_view(t).substr(0, 2))))
            return *d;
    return Date{floor<days>(system_clock::now())};
}

}  // namespace norvesta::inventory
