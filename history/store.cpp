// The folder of kept scans: one file a scan, named by the moment it was kept
// (UTC, to the millisecond), so that name order is keeping order whatever the
// clock's time zone does.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "common/atomic_file.h"
#include "history/history.h"

namespace norvesta::history {

namespace {

namespace fs = std::filesystem;

constexpr std::string_view PREFIX = "scan-";
constexpr std::string_view SUFFIX = ".json";

bool is_kept_name(const std::string& name) {
    return name.size() > PREFIX.size() + SUFFIX.size() && name.starts_with(PREFIX) && name.ends_with(SUFFIX) &&
           name.find_first_of("/\\") == std::string::npos;
}

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// Names of the kept files, oldest first.
std::vector<std::string> kept_names(const fs::path& folder) {
    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name = utf8(it->path().filename());
        if (is_kept_name(name))
            names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// "scan-20261216T001530123Z.json"
std::string name_at(std::chrono::sys_time<std::chrono::milliseconds> t) {
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> hms{t - day};
    char buf[64];
    std::snprintf(buf, sizeof buf, "scan-%04d%02u%02uT%02d%02d%02d%03dZ.json", static_cast<int>(ymd.year()),
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()));
    return buf;
}

std::optional<std::string> read_whole(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::ostringstream text;
    text << in.rdbuf();
    if (in.bad())
        return std::nullopt;
    return std::move(text).str();
}

std::string reason_text(const std::error_code& ec) {
    if (ec == std::errc::no_space_on_device)
        return "el disco está lleno";
    if (ec == std::errc::read_only_file_system || ec == std::errc::permission_denied ||
        ec == std::errc::operation_not_permitted)
        return "la carpeta es de solo lectura o no tenés permiso para escribir en ella";
    if (ec == std::errc::not_a_directory || ec == std::errc::no_such_file_or_directory || ec == std::errc::file_exists)
        return "la carpeta no existe y no se pudo crear";
    return ec.message();
}

}  // namespace

Store::Store(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::string> Store::save(const KeptScan& scan, const std::string& id, std::string& error) {
    const std::string where = "No se pudo guardar el historial en " + utf8(folder_) + ": ";
    if (folder_.empty()) {
        error = where + "no se sabe cuál es la carpeta de datos del usuario";
        return std::nullopt;
    }
    std::error_code ec;
    fs::create_directories(folder_, ec);
    if (ec) {
        error = where + reason_text(ec);
        return std::nullopt;
    }
    std::vector<std::string> names = kept_names(folder_);
    std::string name = id;
    if (name.empty() || !is_kept_name(name)) {
        using namespace std::chrono;
        auto t = floor<milliseconds>(system_clock::now());
        name = name_at(t);
        // Later than every kept one, also when two scans end in the same
        // millisecond or the clock was set back.
        while (!names.empty() && name <= names.back()) {
            t += milliseconds{1};
            name = name_at(t);
            if (names.back().size() != name.size())
                break;  // a name of another shape: order by ours alone
        }
    }
    if (!write_file_atomically(folder_ / name, kept_scan_text(scan), ec, FileAccess::owner_only)) {
        error = where + reason_text(ec);
        return std::nullopt;
    }
    if (std::find(names.begin(), names.end(), name) == names.end()) {
        names.push_back(name);
        std::sort(names.begin(), names.end());
    }
    for (std::size_t i = 0; i + KEEP_NEWEST < names.size(); ++i)
        fs::remove(folder_ / names[i], ec);  // one left behind goes at the next save
    return name;
}

Listing Store::list() const {
    Listing out;
    std::vector<std::string> names = kept_names(folder_);
    std::reverse(names.begin(), names.end());
    out.entries.reserve(names.size());
    for (auto& name : names) {
        try {
            const auto text = read_whole(folder_ / name);
            if (!text || !json_depth_within(*text))
                throw std::runtime_error("ilegible");
            const Json j = Json::parse(*text);
            if (!j.is_object() || j.value("format", 0) != FORMAT_VERSION || !j.contains("scan"))
                throw std::runtime_error("formato desconocido");
            const Json& s = j.at("summary");
            Entry e;
            e.id = name;
            e.summary.fecha = s.at("fecha").get<std::string>();
            if (const auto it = s.find("overall"); it != s.end() && it->is_number_integer())
                e.summary.overall = it->get<int>();
            const Json& free = s.at("c_free_gb");
            if (free.is_number_float())
                e.summary.c_free = GibFigure::from_tenths(std::llround(free.get<double>() * 10.0));
            e.summary.computer_name = s.value("computer_name", std::string());
            out.entries.push_back(std::move(e));
        } catch (const std::exception&) {
            out.damaged.push_back(std::move(name));
        }
    }
    return out;
}

std::optional<KeptScan> Store::load(const std::string& id) const {
    if (!is_kept_name(id))
        return std::nullopt;
    const auto text = read_whole(folder_ / id);
    if (!text)
        return std::nullopt;
    try {
        return kept_scan_from_text(*text);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

std::vector<KeptScan> Store::newest(std::size_t n) const {
    std::vector<KeptScan> out;
    std::vector<std::string> names = kept_names(folder_);
    for (auto it = names.rbegin(); it != names.rend() && out.size() < n; ++it)
        if (auto scan = load(*it))
            out.push_back(std::move(*scan));
    return out;
}

bool Store::clear(std::string& error) {
    std::error_code ec;
    for (const auto& name : kept_names(folder_)) {
        fs::remove(folder_ / name, ec);
        if (ec) {
            error = "No se pudo borrar el historial en " + utf8(folder_) + ": " + reason_text(ec);
            return false;
        }
    }
    return true;
}

ChangesSince latest_changes(const Store& store) {
    const auto kept = store.newest(2);
    if (kept.empty()) {
        ChangesSince none;
        none.heading = NO_SCANS_KEPT_TEXT;
        return none;
    }
    return changes_since(kept.size() > 1 ? &kept[1] : nullptr, kept[0]);
}

}  // namespace norvesta::history
