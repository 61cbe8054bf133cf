// The jsonfile cache folder and the playbook's CSV.
#include <algorithm>
#include <atomic>
#include <new>
#include <thread>
#include <stdexcept>
#include <system_error>

#include "common/atomic_file.h"
#include "fleet/fleet.h"
#include "history/kept_files.h"
#include "inventory/field_text.h"

namespace norvesta::fleet {

namespace fs = std::filesystem;

namespace {

// A file name as UTF-8 text; what does not convert becomes U+FFFD (through
// field_text, which also cleans what a name must not carry).
std::string name_text(const fs::path& name) {
    try {
        const std::u8string u8 = name.u8string();
        return inventory::field_text(std::string(u8.begin(), u8.end()));
    } catch (const std::exception&) {
        return "\xEF\xBF\xBD";
    }
}

std::optional<Clock::time_point> modified(const fs::path& file) {
    std::error_code error;
    const auto t = fs::last_write_time(file, error);
    if (error)
        return std::nullopt;
    return std::chrono::time_point_cast<Clock::duration>(std::chrono::file_clock::to_sys(t));
}

}  // namespace

namespace {

struct Entry {
    fs::path file;
    std::string host;
};

Pc read_entry(const Entry& e, Date today) {
    const auto gathered = modified(e.file);
    try {
        std::string why;
        const auto text = history::files::read_regular(e.file, MAX_FACTS_FILE_BYTES + 1, MAX_FACTS_FILE_BYTES, why);
        if (text)
            return pc_from_facts(e.host, *text, gathered, today);
        Pc pc;
        pc.host = e.host;
        pc.gathered = gathered;
        pc.errors.push_back("No se pudo leer el archivo de hechos: " + why + ".");
        return pc;
    } catch (const std::bad_alloc&) {
        Pc pc;
        pc.host = e.host;
        pc.gathered = gathered;
        pc.errors.push_back("No se pudo leer el archivo de hechos: no hay memoria suficiente.");
        return pc;
    }
}

}  // namespace

std::optional<Fleet> read_cache(const fs::path& folder, std::string_view prefix, Date today, std::string& error) {
    std::error_code ec;
    fs::directory_iterator it(folder, ec);
    if (ec) {
        error = error_text(ec);
        return std::nullopt;
    }
    Fleet fleet;
    std::vector<Entry> entries;
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        const std::string name = name_text(it->path().filename());
        // As the cache plugin lists its keys: no hidden file, the prefix
        // taken off.
        std::error_code kind_error;
        if (name.empty() || name[0] == '.' || !name.starts_with(prefix) || name.size() == prefix.size() ||
            it->symlink_status(kind_error).type() == fs::file_type::directory) {
            ++fleet.left_out;
            continue;
        }
        entries.push_back({it->path(), name.substr(prefix.size())});
    }
    if (ec) {
        error = error_text(ec);
        return std::nullopt;
    }
    // Each file on its own: a few at once, one per processor (at most
    // READERS), each taking the next file left.
    fleet.pcs.resize(entries.size());
    std::atomic<std::size_t> next{0};
    const auto read_next = [&] {
        for (std::size_t i; (i = next.fetch_add(1)) < entries.size();)
            fleet.pcs[i] = read_entry(entries[i], today);
    };
    const std::size_t readers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, READERS);
    {
        std::vector<std::jthread> others;
        for (std::size_t k = 1; k < std::min(readers, entries.size()); ++k)
            others.emplace_back(read_next);
        read_next();
    }
    std::sort(fleet.pcs.begin(), fleet.pcs.end(), [](const Pc& a, const Pc& b) { return a.host < b.host; });
    return fleet;
}

namespace {

// The fields of one CSV text: ';' between them, '"' around them, "" inside,
// CRLF or LF at the end of a line.
std::vector<std::vector<std::string>> csv_rows(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF"))
        text.remove_prefix(3);
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row;
    std::string field;
    std::size_t i = 0;
    const auto end_field = [&] {
        row.push_back(std::move(field));
        field.clear();
    };
    while (i < text.size()) {
        if (text[i] == '"') {
            ++i;
            while (true) {
                if (i >= text.size())
                    throw std::runtime_error("un campo entre comillas no termina");
                if (text[i] == '"') {
                    if (i + 1 < text.size() && text[i + 1] == '"') {
                        field += '"';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                field += text[i++];
            }
        }
        while (i < text.size() && text[i] != ';' && text[i] != '\n' && text[i] != '\r')
            field += text[i++];
        if (i >= text.size()) {
            end_field();
            break;
        }
        if (text[i] == ';') {
            ++i;
            end_field();
            continue;
        }
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
            ++i;
        ++i;
        end_field();
        rows.push_back(std::move(row));
        row.clear();
    }
    if (!row.empty())
        rows.push_back(std::move(row));
    return rows;
}

// The playbook leads a value that a spreadsheet would take as a formula with
// an apostrophe; the host's own name is without it.
std::string unguarded(const std::string& field) {
    if (field.size() >= 2 && field[0] == '\'' && std::string_view("=+-@\t\r").find(field[1]) != std::string_view::npos)
        return field.substr(1);
    return field;
}

}  // namespace

std::map<std::string, std::string> playbook_errors(std::string_view csv) {
    const auto rows = csv_rows(csv);
    if (rows.empty())
        throw std::runtime_error("está vacío");
    const auto& header = rows.front();
    const auto host_at = std::find(header.begin(), header.end(), "equipo");
    const auto error_at = std::find(header.begin(), header.end(), "error");
    if (host_at == header.end() || error_at == header.end())
        throw std::runtime_error("no tiene las columnas «equipo» y «error»");
    const auto host_column = static_cast<std::size_t>(host_at - header.begin());
    const auto error_column = static_cast<std::size_t>(error_at - header.begin());
    std::map<std::string, std::string> out;
    for (std::size_t r = 1; r < rows.size(); ++r) {
        const auto& row = rows[r];
        if (row.size() <= std::max(host_column, error_column))
            continue;
        const std::string host = inventory::field_text(unguarded(row[host_column]));
        const std::string error = inventory::field_text(unguarded(row[error_column]), inventory::COMMAND_LIMIT);
        if (!host.empty() && !error.empty())
            out.emplace(host, error);
    }
    return out;
}

void add_playbook_errors(Fleet& fleet, const std::map<std::string, std::string>& errors) {
    for (const auto& [host, error] : errors) {
        const auto at = std::lower_bound(fleet.pcs.begin(), fleet.pcs.end(), host,
                                         [](const Pc& pc, const std::string& h) { return pc.host < h; });
        if (at != fleet.pcs.end() && at->host == host) {
            if (std::find(at->errors.begin(), at->errors.end(), error) == at->errors.end())
                at->errors.push_back(error);
            continue;
        }
        Pc pc;
        pc.host = host;
        pc.errors.push_back(error);
        fleet.pcs.insert(at, std::move(pc));
    }
}

}  // namespace norvesta::fleet
