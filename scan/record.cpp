#include "scan/record.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "common/text.h"
#include "scan/helpers.h"

namespace norvesta {

namespace {

constexpr std::uint64_t GIB = 1ull << 30;

// q + r / den rounded to the nearest whole number, exact halves to the even
// one; r < den. Plain 64-bit arithmetic: r > den - r cannot overflow.
std::uint64_t round_half_even(std::uint64_t q, std::uint64_t r, std::uint64_t den) {
    const std::uint64_t rest = den - r;
    if (r > rest || (r == rest && (q & 1)))
        ++q;
    return q;
}

nlohmann::ordered_json gib_json(const GibFigure& g) {
    if (!g.obtained())
        return 0;
    return static_cast<double>(g.tenths()) / 10.0;
}

nlohmann::ordered_json count_json(const Count& c) {
    if (c.value)
        return *c.value;
    return UNKNOWN;
}

[[noreturn]] void reject(const std::string& what, const nlohmann::ordered_json& where) {
    throw nlohmann::ordered_json::other_error::create(501, "not a scan record: " + what, &where);
}

// More GiB than any machine holds (GibFigure::MAX_MIB is below it), and ten
// times it still fits the tenths.
constexpr double MAX_GIB_FIGURE = 1e15;

Count count_from_json(const nlohmann::ordered_json& j) {
    if (j.is_number_float()) {
        // A fraction or a figure past 2^53 is no count (and 1e300 fits no
        // whole type).
        const double v = j.get<double>();
        if (!(std::fabs(v) < 9007199254740992.0) || v != std::trunc(v))
            reject("processor count out of range", j);
    }
    if (j.is_number())
        return Count{j.get<std::int64_t>()};
    return Count{};
}

// A record is compared with what the scan shows, so a disk the scan could not
// have reported would make a test pass or fail on a machine that cannot exist.
void check_disk(const Disk& disk, std::size_t disk_count, const nlohmann::ordered_json& where) {
    if (disk.type == UNKNOWN) {
        if (disk_count != 1 || !(disk == fallback_disk()))
            reject("disk type \"?\" outside the lone fallback entry", where);
        return;
    }
    if (std::find(std::begin(DISK_TYPES), std::end(DISK_TYPES), disk.type) == std::end(DISK_TYPES))
        reject("unknown disk type \"" + disk.type + "\"", where);
    // The status is the tool's text after the not-detected rule, which leaves
    // its own results unchanged: anything it would still change never came
    // from a scan.
    const std::string read = normalize_unknown(nlohmann::ordered_json(disk.status));
    if (read != disk.status)
        reject("disk status \"" + disk.status + "\", which the scan reads as \"" + read + "\"", where);
}

}  // namespace

GibFigure gib_from_json(const nlohmann::ordered_json& j) {
    if (j.is_number_float()) {
        const double v = j.get<double>();
        if (!(v >= 0.0 && v <= MAX_GIB_FIGURE))
            reject("GiB figure out of range", j);
        return GibFigure::from_tenths(std::llround(v * 10.0));
    }
    if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(MAX_GIB_FIGURE))
        reject("GiB figure out of range", j);
    const auto n = j.get<std::int64_t>();
    if (n < 0 || n > static_cast<std::int64_t>(MAX_GIB_FIGURE))
        reject("GiB figure out of range", j);
    return n == 0 ? GibFigure::not_obtained() : GibFigure::from_tenths(n * 10);
}

GibFigure GibFigure::from_tenths(std::int64_t tenths) {
    GibFigure g;
    g.obtained_ = true;
    g.tenths_ = tenths;
    return g;
}

GibFigure GibFigure::from_bytes(std::uint64_t bytes) {
    // bytes * 10 / 2^30 without a wider type: whole GiB first, then the tenths
    // of the remainder (below 10 * 2^30, so it fits).
    const std::uint64_t whole = bytes / GIB;
    const std::uint64_t part = bytes % GIB * 10;
    const std::uint64_t tenths = round_half_even(whole * 10 + part / GIB, part % GIB, GIB);
    return from_tenths(static_cast<std::int64_t>(tenths));
}

std::optional<GibFigure> GibFigure::from_mib_text(std::string_view text) {
    text = trim_ascii(text);
    const std::size_t point = text.find('.');
    const std::string_view whole_digits = text.substr(0, point);
    const std::string_view fraction = point == std::string_view::npos ? std::string_view() : text.substr(point + 1);
    const auto all_digits = [](std::string_view s) {
        for (char c : s)
            if (c < '0' || c > '9')
                return false;
        return true;
    };
    if ((whole_digits.empty() && fraction.empty()) || !all_digits(whole_digits) || !all_digits(fraction))
        return std::nullopt;

    std::uint64_t whole = 0;
    for (char c : whole_digits) {
        whole = whole * 10 + static_cast<unsigned>(c - '0');
        if (whole >= MAX_MIB)
            return std::nullopt;
    }
    // MiB / 1024 in tenths is MiB * 10 / 1024. The whole part gives a quotient
    // and a remainder below 1024; the fraction's first digit adds whole units
    // to that remainder, and its further digits only tell whether an exact
    // half is really a half or a little more.
    const std::uint64_t scaled = whole * 10 + (fraction.empty() ? 0 : static_cast<unsigned>(fraction[0] - '0'));
    const bool more = !fraction.empty() && fraction.find_first_not_of('0', 1) != std::string_view::npos;
    const std::uint64_t q = scaled / 1024;
    const std::uint64_t r = scaled % 1024;
    std::uint64_t tenths = q;
    if (r > 512 || (r == 512 && (more || (q & 1))))
        ++tenths;
    return from_tenths(static_cast<std::int64_t>(tenths));
}

std::string GibFigure::text() const {
    if (!obtained_)
        return "0";
    // The sign is written apart: -0.5 has a whole part of 0.
    const std::uint64_t magnitude = tenths_ < 0 ? 0 - static_cast<std::uint64_t>(tenths_)
                                                : static_cast<std::uint64_t>(tenths_);
    return std::string(tenths_ < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

Disk fallback_disk() { return Disk{NOT_DETECTED, UNKNOWN, GibFigure::not_obtained(), UNKNOWN}; }

Gpu fallback_gpu() { return Gpu{NOT_DETECTED_F, GibFigure::not_obtained()}; }

nlohmann::ordered_json record_to_json(const ScanRecord& r) {
    using J = nlohmann::ordered_json;
    J modules = J::array();
    for (const auto& m : r.ram.modules)
        modules.push_back(J{{"slot", m.slot}, {"capacity_gb", gib_json(m.capacity_gb)}, {"speed", m.speed}});
    J disks = J::array();
    for (const auto& d : r.disks)
        disks.push_back(
            J{{"model", d.model}, {"type", d.type}, {"size_gb", gib_json(d.size_gb)}, {"status", d.status}});
    J gpus = J::array();
    for (const auto& g : r.gpu)
        gpus.push_back(J{{"name", g.name}, {"vram_gb", gib_json(g.vram_gb)}});

    J out = J::object();
    out["fecha"] = r.fecha;
    out["system"] = J{{"computer_name", r.system.computer_name},
                      {"user", r.system.user},
                      {"manufacturer", r.system.manufacturer},
                      {"model", r.system.model},
                      {"board", r.system.board},
                      {"bios", r.system.bios}};
    out["os"] = J{{"name", r.os.name}};
    out["cpu"] = J{{"name", r.cpu.name},
                   {"cores", count_json(r.cpu.cores)},
                   {"threads", count_json(r.cpu.threads)},
                   {"max_clock", r.cpu.max_clock}};
    out["ram"] = J{{"total_gb", gib_json(r.ram.total_gb)}, {"modules", modules}};
    out["disks"] = disks;
    out["c_free"] = gib_json(r.c_free);
    out["gpu"] = gpus;
    out["antivirus"] = r.antivirus;
    return out;
}

std::string record_to_json_text(const ScanRecord& record) {
    // Texts from the machine may hold bytes that are not UTF-8; replace them
    // rather than fail to print the record.
    return record_to_json(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

ScanRecord record_from_json(const nlohmann::ordered_json& j) {
    ScanRecord r;
    r.fecha = j.at("fecha").get<std::string>();
    const auto& s = j.at("system");
    r.system.computer_name = s.at("computer_name").get<std::string>();
    r.system.user = s.at("user").get<std::string>();
    r.system.manufacturer = s.at("manufacturer").get<std::string>();
    r.system.model = s.at("model").get<std::string>();
    r.system.board = s.at("board");
    r.system.bios = s.at("bios");
    r.os.name = j.at("os").at("name").get<std::string>();
    const auto& c = j.at("cpu");
    r.cpu.name = c.at("name").get<std::string>();
    r.cpu.cores = count_from_json(c.at("cores"));
    r.cpu.threads = count_from_json(c.at("threads"));
    r.cpu.max_clock = c.at("max_clock").get<std::string>();
    r.ram.total_gb = gib_from_json(j.at("ram").at("total_gb"));
    for (const auto& m : j.at("ram").at("modules"))
        r.ram.modules.push_back(
            {m.at("slot").get<std::string>(), gib_from_json(m.at("capacity_gb")), m.at("speed").get<std::string>()});
    for (const auto& d : j.at("disks")) {
        r.disks.push_back({d.at("model").get<std::string>(), d.at("type").get<std::string>(),
                           gib_from_json(d.at("size_gb")), d.at("status").get<std::string>()});
        check_disk(r.disks.back(), j.at("disks").size(), d);
    }
    r.c_free = gib_from_json(j.at("c_free"));
    for (const auto& g : j.at("gpu"))
        r.gpu.push_back({g.at("name").get<std::string>(), gib_from_json(g.at("vram_gb"))});
    for (const auto& a : j.at("antivirus"))
        r.antivirus.push_back(a.get<std::string>());
    return r;
}

}  // namespace norvesta
