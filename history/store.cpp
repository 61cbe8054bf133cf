// The folder of kept scans: one file a scan, named by the moment it was kept
// (UTC, to the millisecond) and the program that kept it, so that name order
// is keeping order whatever the clock's time zone does and two programs
// never take one name.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdio>

#include "common/atomic_file.h"
#include "history/history.h"
#include "history/kept_files.h"
#include "inventory/field_text.h"

#ifdef _WIN32
#include <process.h>
#define NORVESTA_PROCESS_ID _getpid
#else
#include <unistd.h>
#define NORVESTA_PROCESS_ID ::getpid
#endif

namespace norvesta::history {

namespace {

namespace fs = std::filesystem;
using std::chrono::milliseconds;
using Moment = std::chrono::sys_time<milliseconds>;

constexpr std::string_view PREFIX = "scan-";
constexpr std::string_view SUFFIX = ".json";
// "20261216T001530123Z"
constexpr std::size_t STAMP_LENGTH = 19;

bool all_digits(std::string_view s) {
    return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

unsigned digits_value(std::string_view s) {
    unsigned v = 0;
    std::from_chars(s.data(), s.data() + s.size(), v);
    return v;
}

// The moment a name of the store's own tells, or nothing for any other name.
std::optional<Moment> kept_moment(std::string_view name) {
    if (!name.starts_with(PREFIX) || !name.ends_with(SUFFIX))
        return std::nullopt;
    std::string_view rest = name.substr(PREFIX.size(), name.size() - PREFIX.size() - SUFFIX.size());
    if (rest.size() < STAMP_LENGTH)
        return std::nullopt;
    const std::string_view stamp = rest.substr(0, STAMP_LENGTH);
    if (!all_digits(stamp.substr(0, 8)) || stamp[8] != 'T' || !all_digits(stamp.substr(9, 9)) || stamp[18] != 'Z')
        return std::nullopt;
    // Nothing more, or "-" process "-" counter.
    const std::string_view tail = rest.substr(STAMP_LENGTH);
    if (!tail.empty()) {
        const auto dash = tail.find('-', 1);
        if (tail.front() != '-' || dash == std::string_view::npos || tail.size() > 32 ||
            !all_digits(tail.substr(1, dash - 1)) || !all_digits(tail.substr(dash + 1)))
            return std::nullopt;
    }
    using namespace std::chrono;
    const year_month_day ymd{year{static_cast<int>(digits_value(stamp.substr(0, 4)))},
                             month{digits_value(stamp.substr(4, 2))}, day{digits_value(stamp.substr(6, 2))}};
    const unsigned h = digits_value(stamp.substr(9, 2)), m = digits_value(stamp.substr(11, 2)),
                   s = digits_value(stamp.substr(13, 2)), ms = digits_value(stamp.substr(15, 3));
    if (!ymd.ok() || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return sys_days{ymd} + hours{h} + minutes{m} + seconds{s} + milliseconds{ms};
}

// "scan-20261216T001530123Z-4711-0.json"; nothing for a moment past what
// four digits of year hold.
std::optional<std::string> name_at(Moment t) {
    using namespace std::chrono;
    const auto day = floor<days>(t);
    const year_month_day ymd{day};
    const int y = static_cast<int>(ymd.year());
    if (y < 0 || y > 9999)
        return std::nullopt;
    static std::atomic<unsigned long> counter{0};
    const hh_mm_ss<milliseconds> hms{t - day};
    char buf[96];
    std::snprintf(buf, sizeof buf, "scan-%04d%02u%02uT%02d%02d%02d%03dZ-%ld-%lu.json", y,
                  static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()),
                  static_cast<int>(hms.hours().count()), static_cast<int>(hms.minutes().count()),
                  static_cast<int>(hms.seconds().count()), static_cast<int>(hms.subseconds().count()),
                  static_cast<long>(NORVESTA_PROCESS_ID()), counter.fetch_add(1));
    return std::string(buf);
}

std::string utf8(const fs::path& p) {
    const std::u8string s = p.u8string();
    return std::string(s.begin(), s.end());
}

// A temporary file that a save of a kept file writes before its rename.
bool is_store_temporary(std::string_view name) {
    if (!name.starts_with(".") || !name.ends_with(".tmp"))
        return false;
    const std::string_view inner = name.substr(1, name.size() - 5);
    const auto dot = inner.rfind('.');
    if (dot == std::string_view::npos)
        return false;
    const std::string_view target = inner.substr(0, dot);
    return is_kept_name(target) && is_temporary_of(name, target);
}

// What the folder holds, in one pass.
struct Contents {
    std::vector<std::string> kept;         // the store's own names, oldest first
    std::vector<std::string> temporaries;  // its temporary files
    std::vector<std::string> foreign;      // everything else, as the names are
};

Contents contents_of(const fs::path& folder) {
    Contents out;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        std::string name;
        try {
            name = utf8(it->path().filename());
        } catch (const std::exception&) {
            // A name Windows allows and UTF-8 cannot hold (a lone surrogate).
            out.foreign.push_back("\xEF\xBF\xBD");
            continue;
        }
        if (is_kept_name(name))
            out.kept.push_back(std::move(name));
        else if (is_store_temporary(name))
            out.temporaries.push_back(std::move(name));
        else
            out.foreign.push_back(std::move(name));
    }
    std::sort(out.kept.begin(), out.kept.end());
    return out;
}

bool older_than(const fs::path& file, std::chrono::minutes age) {
    std::error_code ec;
    const auto written = fs::last_write_time(file, ec);
    return !ec && written < fs::file_time_type::clock::now() - age;
}

// Why the folder could not be made, in the words a user can act on.
std::string folder_reason(const std::error_code& ec) {
    if (ec == std::errc::not_a_directory || ec == std::errc::file_exists)
        return "no se pudo crear la carpeta: una parte de la ruta es un archivo y no una carpeta";
    return "no se pudo crear la carpeta: " + error_text(ec);
}

}  // namespace

bool is_kept_name(std::string_view name) { return kept_moment(name).has_value(); }

Store::Store(std::filesystem::path folder) : folder_(std::move(folder)) {}

std::optional<std::string> Store::save(const KeptScan& scan, const std::string& id, std::string& error) {
    const std::string where = "No se pudo guardar el historial en " + utf8(folder_) + ": ";
    if (folder_.empty()) {
        error = where + "no se sabe cuál es la carpeta de datos del usuario";
        return std::nullopt;
    }
    std::error_code ec;
    if (!files::make_private_folder(folder_, ec)) {
        error = where + folder_reason(ec);
        return std::nullopt;
    }
    Contents in = contents_of(folder_);
    std::string name = id;
    if (name.empty() || !is_kept_name(name)) {
        using namespace std::chrono;
        Moment t = floor<milliseconds>(system_clock::now());
        // After every kept one, also when the clock was set back: one step
        // past the newest, however far ahead it is.
        if (!in.kept.empty())
            if (const auto newest = kept_moment(in.kept.back()); newest && *newest >= t)
                t = *newest + milliseconds{1};
        auto at = name_at(t);
        if (!at)
            at = name_at(floor<milliseconds>(system_clock::now()));
        if (!at) {
            error = where + "el reloj del equipo tiene una fecha imposible";
            return std::nullopt;
        }
        name = std::move(*at);
    }
    if (!write_file_atomically(folder_ / name, kept_scan_text(scan), ec, FileAccess::owner_only)) {
        error = where + error_text(ec);
        return std::nullopt;
    }
    // The oldest of the store's own files beyond the newest KEEP_NEWEST, the
    // one just written aside: foreign files are not counted, nor touched.
    if (std::find(in.kept.begin(), in.kept.end(), name) == in.kept.end())
        in.kept.insert(std::upper_bound(in.kept.begin(), in.kept.end(), name), name);
    std::size_t extra = in.kept.size() > KEEP_NEWEST ? in.kept.size() - KEEP_NEWEST : 0;
    for (std::size_t i = 0; i < in.kept.size() && extra > 0; ++i) {
        if (in.kept[i] == name)
            continue;
        fs::remove(folder_ / in.kept[i], ec);  // one left behind goes at the next save
        --extra;
    }
    // What a save ended midway (killed, a power cut) left: a whole scan
    // under a name nobody reads.
    for (const auto& t : in.temporaries)
        if (older_than(folder_ / t, STALE_TEMPORARY))
            fs::remove(folder_ / t, ec);
    return name;
}

Listing Store::list() const {
    Listing out;
    Contents in = contents_of(folder_);
    const std::size_t first = in.kept.size() > KEEP_NEWEST ? in.kept.size() - KEEP_NEWEST : 0;
    out.entries.reserve(in.kept.size() - first);
    for (std::size_t i = in.kept.size(); i-- > first;) {
        std::string& name = in.kept[i];
        std::string why;
        const auto start = files::read_regular(folder_ / name, SUMMARY_BYTES, MAX_KEPT_FILE_BYTES, why);
        try {
            if (!start)
                throw std::runtime_error(why);
            out.entries.push_back(Entry{name, summary_from_text(*start)});
        } catch (const std::exception&) {
            out.damaged.push_back(std::move(name));
        }
    }
    out.foreign_count = in.foreign.size();
    const std::size_t named = std::min(in.foreign.size(), FOREIGN_NAMED);
    std::partial_sort(in.foreign.begin(), in.foreign.begin() + static_cast<std::ptrdiff_t>(named), in.foreign.end());
    for (std::size_t i = 0; i < named; ++i)
        out.foreign.push_back(inventory::field_text(in.foreign[i]));
    return out;
}

std::optional<KeptScan> Store::load(const std::string& id, std::string* why) const {
    std::string reason;
    if (!is_kept_name(id)) {
        reason = "no es un escaneo guardado";
    } else if (const auto text = files::read_regular(folder_ / id, MAX_KEPT_FILE_BYTES, MAX_KEPT_FILE_BYTES, reason)) {
        try {
            return kept_scan_from_text(*text);
        } catch (const std::exception& e) {
            reason = e.what();
        }
    }
    if (why)
        *why = reason;
    return std::nullopt;
}

std::vector<KeptScan> Store::newest(std::size_t n, std::vector<std::string>* damaged) const {
    std::vector<KeptScan> out;
    const std::vector<std::string> names = contents_of(folder_).kept;
    for (auto it = names.rbegin(); it != names.rend() && out.size() < n; ++it) {
        if (auto scan = load(*it))
            out.push_back(std::move(*scan));
        else if (damaged && std::find(damaged->begin(), damaged->end(), *it) == damaged->end())
            damaged->push_back(*it);
    }
    return out;
}

bool Store::clear(std::string& error) {
    std::error_code ec;
    const Contents in = contents_of(folder_);
    for (const auto* names : {&in.kept, &in.temporaries})
        for (const auto& name : *names) {
            fs::remove(folder_ / name, ec);
            if (ec) {
                error = "No se pudo borrar el historial en " + utf8(folder_) + ": " + error_text(ec);
                return false;
            }
        }
    return true;
}

ChangesSince latest_changes(const std::vector<KeptScan>& kept) {
    if (kept.empty()) {
        ChangesSince none;
        none.heading = NO_SCANS_KEPT_TEXT;
        return none;
    }
    return changes_since(kept.size() > 1 ? &kept[1] : nullptr, kept[0]);
}

ChangesSince latest_changes(const Store& store) { return latest_changes(store.newest(2)); }

}  // namespace norvesta::history
