// A kept scan as a file and back: the record and its second look in the same
// JSON norvesta-scan --extended prints, under a format version and a summary
// that the list of kept scans reads.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <stdexcept>

#include "history/history.h"
#include "inventory/field_text.h"
#include "scoring/scores.h"

namespace norvesta::history {

namespace {

using inventory::CheckResult;
using inventory::COMMAND_LIMIT;
using inventory::Date;
using inventory::field_text;
using inventory::NAME_LIMIT;
using inventory::PartState;
using inventory::PartStatus;

[[noreturn]] void not_kept(const std::string& why) { throw std::runtime_error(why); }

[[noreturn]] void out_of_range(const char* key) { not_kept(std::string("\"") + key + "\" fuera de rango"); }

// A text member cleaned and cut as the second look's answers are; the
// system's own sentences (reasons, details, actions) get the longer bound.
std::string text_or_empty(const Json& j, const char* key, std::size_t limit = NAME_LIMIT) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return {};
    if (!it->is_string())
        not_kept(std::string("\"") + key + "\" no es un texto");
    return field_text(it->get_ref<const std::string&>(), limit);
}

// A number member that fits T: a whole number for a whole type (a fraction,
// 1e300 or 2^62 in an int is no value the writer wrote), a finite one for a
// floating type.
template <class T>
std::optional<T> value_or_none(const Json& j, const char* key) {
    const auto it = j.find(key);
    if (it == j.end() || it->is_null())
        return std::nullopt;
    if constexpr (std::is_same_v<T, bool>) {
        if (!it->is_boolean())
            out_of_range(key);
        return it->get<bool>();
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!it->is_number())
            out_of_range(key);
        const double v = it->get<double>();
        if (!std::isfinite(v) || std::fabs(v) > 1e12)
            out_of_range(key);
        return static_cast<T>(v);
    } else {
        using limits = std::numeric_limits<T>;
        if (it->is_number_unsigned()) {
            const auto v = it->get<std::uint64_t>();
            if (v > static_cast<std::uint64_t>(limits::max()))
                out_of_range(key);
            return static_cast<T>(v);
        }
        if (it->is_number_integer()) {
            const auto v = it->get<std::int64_t>();
            if (v < 0 ? (!limits::is_signed || v < static_cast<std::int64_t>(limits::min()))
                      : static_cast<std::uint64_t>(v) > static_cast<std::uint64_t>(limits::max()))
                out_of_range(key);
            return static_cast<T>(v);
        }
        out_of_range(key);
    }
}

// A list member: an array, or no kept scan (a text would read as one entry).
const Json& array_at(const Json& j, const char* key) {
    const Json& v = j.at(key);
    if (!v.is_array())
        not_kept(std::string("\"") + key + "\" no es una lista");
    return v;
}

// Every object of the file once: a repeated key is not something the writer
// writes, and which of the two a reader takes would be a guess.
void refuse_repeated_keys(const Json& j) {
    if (j.is_object()) {
        std::vector<std::string_view> keys;
        keys.reserve(j.size());
        for (const auto& [k, v] : j.items()) {
            keys.push_back(k);
            refuse_repeated_keys(v);
        }
        std::sort(keys.begin(), keys.end());
        if (const auto dup = std::adjacent_find(keys.begin(), keys.end()); dup != keys.end())
            not_kept("clave repetida \"" + field_text(*dup) + "\"");
    } else if (j.is_array()) {
        for (const auto& v : j)
            refuse_repeated_keys(v);
    }
}

// The map's texts cleaned as the record's (board and BIOS answers).
void clean_map(JsonMap& map) {
    for (auto& [k, v] : map.items())
        if (v.is_string())
            v = field_text(v.get_ref<const std::string&>());
        else if (!v.is_null() && !v.is_number() && !v.is_boolean())
            not_kept("el mapa de la placa o del BIOS no es plano");
}

// The record's texts as the second look's: one clean line, cut.
void clean_record(ScanRecord& r) {
    for (std::string* s : {&r.fecha, &r.system.computer_name, &r.system.user, &r.system.manufacturer, &r.system.model,
                           &r.os.name, &r.cpu.name, &r.cpu.max_clock})
        *s = field_text(*s);
    clean_map(r.system.board);
    clean_map(r.system.bios);
    for (auto& m : r.ram.modules) {
        m.slot = field_text(m.slot);
        m.speed = field_text(m.speed);
    }
    for (auto& d : r.disks)
        d.model = field_text(d.model);
    for (auto& g : r.gpu)
        g.name = field_text(g.name);
    for (auto& a : r.antivirus)
        a = field_text(a);
    for (const Count* c : {&r.cpu.cores, &r.cpu.threads})
        if (c->value && *c->value <= 0)
            not_kept("cantidad de núcleos fuera de rango");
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
        s.reason = text_or_empty(j, reason_key, COMMAND_LIMIT);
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
    if (out.programs.status.ok()) {
        out.programs.left_out = value_or_none<std::size_t>(programs, "left_out").value_or(0);
        for (const auto& p : array_at(programs, "items"))
            out.programs.items.push_back(InstalledProgram{text_or_empty(p, "name"), text_or_empty(p, "version"),
                                                          text_or_empty(p, "publisher"), date_of(p, "installed"),
                                                          value_or_none<std::uint64_t>(p, "size_kb")});
    }

    const Json& startup = j.at("startup");
    out.startup.status = status_of(startup);
    if (out.startup.status.ok())
        for (const auto& s : array_at(startup, "items"))
            out.startup.items.push_back(
                StartupProgram{text_or_empty(s, "name"), text_or_empty(s, "command", COMMAND_LIMIT),
                               text_or_empty(s, "location", COMMAND_LIMIT), text_or_empty(s, "user")});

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
    out.support.text = text_or_empty(support, "text", COMMAND_LIMIT);

    for (const auto& c : array_at(j, "security")) {
        SecurityCheck check;
        check.key = text_or_empty(c, "key");
        check.name = text_or_empty(c, "name");
        check.status = status_of(c);
        check.result = result_named(text_or_empty(c, "result"));
        check.detail = text_or_empty(c, "detail", COMMAND_LIMIT);
        check.action = text_or_empty(c, "action", COMMAND_LIMIT);
        out.security.items.push_back(std::move(check));
    }

    const Json& dh = j.at("disk_health");
    out.disk_health.status = status_of(dh);
    if (out.disk_health.status.ok()) {
        out.disk_health.counters = status_of(dh, "counters_status", "counters_reason");
        out.disk_health.system_disk = value_or_none<int>(dh, "system_disk");
        for (const auto& d : array_at(dh, "disks")) {
            DiskHealth disk;
            disk.number = value_or_none<int>(d, "number");
            disk.name = text_or_empty(d, "name");
            disk.system = value_or_none<bool>(d, "system").value_or(false);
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
        out.battery.present = value_or_none<bool>(battery, "present").value_or(false);
        out.battery.design_wh = value_or_none<double>(battery, "design_wh");
        out.battery.full_wh = value_or_none<double>(battery, "full_wh");
        out.battery.cycles = value_or_none<int>(battery, "cycles");
    }

    const Json& devices = j.at("devices");
    out.devices.status = status_of(devices);
    if (out.devices.status.ok())
        for (const auto& d : array_at(devices, "items"))
            out.devices.items.push_back(ProblemDevice{text_or_empty(d, "name"),
                                                      value_or_none<int>(d, "code").value_or(0),
                                                      text_or_empty(d, "problem", COMMAND_LIMIT)});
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
    // The second look's reader and bounds: nesting, members, list entries.
    JsonListCap cap{inventory::MAX_LIST_ENTRIES, {}};
    const auto parsed = parse_json_answer(text, &cap);
    if (!parsed || !parsed->is_object())
        not_kept("no es un objeto JSON legible");
    const Json& j = *parsed;
    refuse_repeated_keys(j);
    if (value_or_none<int>(j, "format") != FORMAT_VERSION)
        not_kept("formato desconocido");
    const Json& body = j.at("scan");
    if (!body.is_object())
        not_kept("sin escaneo");
    KeptScan out;
    out.record = record_from_json(body);
    clean_record(out.record);
    if (const auto it = body.find("extended"); it != body.end() && it->is_object()) {
        out.extended = extended_from_json(*it);
        // Past the bound: counted with the programs, by far the longest list.
        std::size_t cut = 0;
        for (const auto& [member, n] : cap.left_out)
            cut += n;
        if (cut > 0 && out.extended->programs.status.ok())
            out.extended->programs.left_out += cut;
    }
    return out;
}

namespace {

// Reads the members of a kept file up to the end of its summary and stops
// there: the format and the summary come first, each once, the summary's
// members plain values each once; anything else before the summary closes
// makes it no kept file.
class SummaryReader {
public:
    using string_t = Json::string_t;
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using binary_t = Json::binary_t;

    // The format and the summary were read whole.
    bool done() const { return done_; }
    const Json& format() const { return format_; }
    const Json& summary() const { return summary_; }

    bool null() { return value(Json(nullptr)); }
    bool boolean(bool v) { return value(Json(v)); }
    bool number_integer(number_integer_t v) { return value(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return value(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return value(Json(v)); }
    bool string(string_t& v) { return value(Json(std::move(v))); }
    bool binary(binary_t&) { return false; }
    bool start_array(std::size_t) { return false; }
    bool end_array() { return false; }
    bool start_object(std::size_t) {
        ++depth_;
        if (depth_ == 1)
            return true;
        if (depth_ == 2 && key_ == "summary" && !summary_seen_) {
            summary_seen_ = true;
            return true;
        }
        return false;
    }
    bool end_object() {
        if (--depth_ != 1)
            return false;  // the file ended before its summary did
        done_ = !format_.is_null();
        return false;  // the summary is read: the rest is not needed
    }
    bool key(string_t& k) {
        if (depth_ == 1) {
            // Only the format may come before the summary.
            if (!(k == "format" && format_.is_null()) && k != "summary")
                return false;
        } else if (summary_.contains(k) || summary_.size() >= 16) {
            return false;
        }
        key_ = std::move(k);
        return true;
    }
    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) { return false; }

private:
    bool value(Json v) {
        if (depth_ == 1 && key_ == "format") {
            format_ = std::move(v);
            return true;
        }
        if (depth_ == 2) {
            summary_[key_] = std::move(v);
            return true;
        }
        return false;
    }

    int depth_ = 0;
    std::string key_;
    bool summary_seen_ = false;
    bool done_ = false;
    Json format_;
    Json summary_ = Json::object();
};

}  // namespace

Summary summary_from_text(std::string_view start) {
    SummaryReader reader;
    try {
        Json::sax_parse(start.begin(), start.end(), &reader, nlohmann::detail::input_format_t::json, false);
    } catch (const std::exception&) {
        not_kept("no es un objeto JSON legible");
    }
    if (!reader.done())
        not_kept("sin resumen legible al principio");
    if (!reader.format().is_number_integer() || reader.format().get<std::int64_t>() != FORMAT_VERSION)
        not_kept("formato desconocido");
    const Json& s = reader.summary();
    Summary out;
    const auto fecha = s.find("fecha");
    if (fecha == s.end() || !fecha->is_string())
        not_kept("resumen sin fecha");
    out.fecha = field_text(fecha->get_ref<const std::string&>());
    out.overall = value_or_none<int>(s, "overall");
    if (out.overall && (*out.overall < 0 || *out.overall > 100))
        not_kept("puntaje fuera de rango");
    out.c_free = gib_from_json(s.at("c_free_gb"));
    out.computer_name = text_or_empty(s, "computer_name");
    return out;
}

}  // namespace norvesta::history
