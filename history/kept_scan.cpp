// A kept scan as a file and back: the record and its second look in the same
// JSON norvesta-scan --extended prints, under a format version and a summary
// that the list of kept scans reads.
#include <charconv>
#include <stdexcept>

#include "history/history.h"
#include "scoring/scores.h"

namespace norvesta::history {

namespace {

using inventory::CheckResult;
using inventory::Date;
using inventory::PartState;
using inventory::PartStatus;

std::string text_or_empty(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return {};
    return it->get<std::string>();
}

template <class T>
std::optional<T> value_or_none(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    return it->get<T>();
}

// "2025-01-08", as extended_to_json writes it.
std::optional<Date> date_of(const Json& j, const char* key) {
    const std::string s = text_or_empty(j, key);
    if (s.size() < 10)
        return std::nullopt;
    int y = 0;
    unsigned m = 0, d = 0;
    const char* p = s.data();
    if (std::from_chars(p, p + 4, y).ec != std::errc{} || std::from_chars(p + 5, p + 7, m).ec != std::errc{} ||
        std::from_chars(p + 8, p + 10, d).ec != std::errc{})
        return std::nullopt;
    const Date date{std::chrono::year{y}, std::chrono::month{m}, std::chrono::day{d}};
    if (!date.ok())
        return std::nullopt;
    return date;
}

// "2025-01-08T09:30:00"
std::optional<inventory::LocalTime> time_of(const Json& j, const char* key) {
    const std::string s = text_or_empty(j, key);
    const auto day = date_of(j, key);
    if (!day || s.size() < 19 || s[10] != 'T')
        return std::nullopt;
    int h = 0, m = 0, sec = 0;
    const char* p = s.data();
    if (std::from_chars(p + 11, p + 13, h).ec != std::errc{} || std::from_chars(p + 14, p + 16, m).ec != std::errc{} ||
        std::from_chars(p + 17, p + 19, sec).ec != std::errc{})
        return std::nullopt;
    return inventory::LocalTime{std::chrono::local_days{*day}.time_since_epoch() + std::chrono::hours{h} +
                                std::chrono::minutes{m} + std::chrono::seconds{sec}};
}

PartState state_named(const std::string& name) {
    if (name == "ok")
        return PartState::ok;
    if (name == "needs_admin")
        return PartState::needs_admin;
    return PartState::not_available;
}

PartStatus status_of(const Json& j, const char* state_key = "status", const char* reason_key = "reason") {
    PartStatus s;
    s.state = state_named(text_or_empty(j, state_key));
    if (s.state != PartState::ok)
        s.reason = text_or_empty(j, reason_key);
    return s;
}

CheckResult result_named(const std::string& name) {
    if (name == "pass")
        return CheckResult::pass;
    if (name == "fail")
        return CheckResult::fail;
    return CheckResult::unknown;
}

std::optional<int> leading_number(const std::string& s) {
    int n = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
    if (ec != std::errc{} || end == s.data())
        return std::nullopt;
    return n;
}

}  // namespace

inventory::ExtendedInventory extended_from_json(const Json& j) {
    using namespace inventory;
    ExtendedInventory out;

    const Json& programs = j.at("programs");
    out.programs.status = status_of(programs);
    if (out.programs.status.ok())
        for (const auto& p : programs.at("items"))
            out.programs.items.push_back(InstalledProgram{text_or_empty(p, "name"), text_or_empty(p, "version"),
                                                          text_or_empty(p, "publisher"), date_of(p, "installed"),
                                                          value_or_none<std::uint64_t>(p, "size_kb")});

    const Json& startup = j.at("startup");
    out.startup.status = status_of(startup);
    if (out.startup.status.ok())
        for (const auto& s : startup.at("items"))
            out.startup.items.push_back(StartupProgram{text_or_empty(s, "name"), text_or_empty(s, "command"),
                                                       text_or_empty(s, "location"), text_or_empty(s, "user")});

    const Json& sv = j.at("servicing");
    out.servicing.status = status_of(sv);
    if (out.servicing.status.ok()) {
        Servicing& s = out.servicing;
        s.product = text_or_empty(sv, "product");
        s.edition_id = text_or_empty(sv, "edition");
        s.version = text_or_empty(sv, "version");
        s.build = text_or_empty(sv, "build");
        s.installation_type = text_or_empty(sv, "installation_type");
        s.installed = date_of(sv, "installed");
        s.last_boot = time_of(sv, "last_boot");
        // Not written out: told again from what is.
        s.family = s.installation_type == "Linux" ? OsFamily::linux_distribution
                   : s.product.empty()            ? OsFamily::unknown
                                                  : OsFamily::windows;
        if (s.family == OsFamily::windows)
            s.build_number = leading_number(s.build);
    }

    const Json& update = j.at("last_update");
    out.last_update.status = status_of(update);
    if (out.last_update.status.ok()) {
        out.last_update.id = text_or_empty(update, "id");
        out.last_update.installed = date_of(update, "installed");
    }

    const Json& support = j.at("support");
    const std::string state = text_or_empty(support, "state");
    out.support.state = state == "supported" ? SupportState::supported
                        : state == "ended"   ? SupportState::ended
                                             : SupportState::unknown;
    out.support.release = text_or_empty(support, "release");
    out.support.end = date_of(support, "end");
    out.support.text = text_or_empty(support, "text");

    for (const auto& c : j.at("security")) {
        SecurityCheck check;
        check.key = text_or_empty(c, "key");
        check.name = text_or_empty(c, "name");
        check.status = status_of(c);
        check.result = result_named(text_or_empty(c, "result"));
        check.detail = text_or_empty(c, "detail");
        check.action = text_or_empty(c, "action");
        out.security.items.push_back(std::move(check));
    }

    const Json& dh = j.at("disk_health");
    out.disk_health.status = status_of(dh);
    if (out.disk_health.status.ok()) {
        out.disk_health.counters = status_of(dh, "counters_status", "counters_reason");
        out.disk_health.system_disk = value_or_none<int>(dh, "system_disk");
        for (const auto& d : dh.at("disks")) {
            DiskHealth disk;
            disk.number = value_or_none<int>(d, "number");
            disk.name = text_or_empty(d, "name");
            disk.system = d.value("system", false);
            disk.health_status = text_or_empty(d, "health_status");
            disk.temperature_c = value_or_none<int>(d, "temperature_c");
            disk.max_temperature_c = value_or_none<int>(d, "max_temperature_c");
            disk.wear_percent = value_or_none<int>(d, "wear_percent");
            disk.power_on_hours = value_or_none<std::uint64_t>(d, "power_on_hours");
            disk.uncorrected_read_errors = value_or_none<std::uint64_t>(d, "uncorrected_read_errors");
            out.disk_health.disks.push_back(std::move(disk));
        }
    }

    const Json& battery = j.at("battery");
    out.battery.status = status_of(battery);
    if (out.battery.status.ok()) {
        out.battery.present = battery.value("present", false);
        out.battery.design_wh = value_or_none<double>(battery, "design_wh");
        out.battery.full_wh = value_or_none<double>(battery, "full_wh");
        out.battery.cycles = value_or_none<int>(battery, "cycles");
    }

    const Json& devices = j.at("devices");
    out.devices.status = status_of(devices);
    if (out.devices.status.ok())
        for (const auto& d : devices.at("items"))
            out.devices.items.push_back(
                ProblemDevice{text_or_empty(d, "name"), d.value("code", 0), text_or_empty(d, "problem")});
    return out;
}

Summary summarize(const KeptScan& scan) {
    const auto scores = scoring::score_record(scan.record, scan.extended ? &*scan.extended : nullptr);
    return Summary{scan.record.fecha, scores.overall.value, scan.record.c_free, scan.record.system.computer_name};
}

std::string kept_scan_text(const KeptScan& scan) {
    const Summary s = summarize(scan);
    Json summary = Json::object();
    summary["fecha"] = s.fecha;
    summary["overall"] = s.overall ? Json(*s.overall) : Json(nullptr);
    summary["c_free_gb"] = record_to_json(scan.record).at("c_free");
    summary["computer_name"] = s.computer_name;

    Json body = record_to_json(scan.record);
    if (scan.extended)
        body["extended"] = inventory::extended_to_json(*scan.extended);

    Json out = Json::object();
    out["format"] = FORMAT_VERSION;
    out["summary"] = std::move(summary);
    out["scan"] = std::move(body);
    return out.dump(-1, ' ', false, Json::error_handler_t::replace);
}

KeptScan kept_scan_from_text(std::string_view text) {
    if (!json_depth_within(text))
        throw std::runtime_error("anidado demasiado hondo");
    const Json j = Json::parse(text);
    if (!j.is_object() || j.value("format", 0) != FORMAT_VERSION)
        throw std::runtime_error("formato desconocido");
    const Json& body = j.at("scan");
    KeptScan out;
    out.record = record_from_json(body);
    if (const auto it = body.find("extended"); it != body.end() && it->is_object())
        out.extended = extended_from_json(*it);
    return out;
}

}  // namespace norvesta::history
