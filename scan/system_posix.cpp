// The operating system's own queries on POSIX systems. `/` stands in for C:\.
#include <pwd.h>
#include <sys/statvfs.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cctype>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <utility>
#include <vector>

#include "scan/helpers.h"
#include "scan/platform.h"

namespace norvesta::platform {

namespace {

bool is_cpu_dir_name(const std::string& name) {
    if (name.size() < 4 || name.compare(0, 3, "cpu") != 0)
        return false;
    for (std::size_t i = 3; i < name.size(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(name[i])))
            return false;
    return true;
}

std::string read_first_line(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// Distinct sibling sets: one per physical core.
std::int64_t physical_cores_from_sysfs() {
    std::error_code ec;
    std::set<std::string> cores;
    for (std::filesystem::directory_iterator it("/sys/devices/system/cpu", ec), end; !ec && it != end;
         it.increment(ec)) {
        if (!is_cpu_dir_name(it->path().filename().string()))
            continue;
        std::string siblings = read_first_line(it->path() / "topology" / "core_cpus_list");
        if (siblings.empty())
            siblings = read_first_line(it->path() / "topology" / "thread_siblings_list");
        if (!siblings.empty())
            cores.insert(siblings);
    }
    return static_cast<std::int64_t>(cores.size());
}

// Distinct (physical id, core id) pairs.
std::int64_t physical_cores_from_cpuinfo() {
    std::ifstream in("/proc/cpuinfo");
    std::set<std::pair<std::string, std::string>> cores;
    std::string line, package, core;
    const auto value_of = [](const std::string& l) {
        const auto colon = l.find(':');
        return colon == std::string::npos ? std::string() : std::string(trim(std::string_view(l).substr(colon + 1)));
    };
    const auto flush = [&] {
        if (!core.empty())
            cores.emplace(package, core);
        package.clear();
        core.clear();
    };
    while (std::getline(in, line)) {
        if (trim(line).empty())
            flush();
        else if (line.rfind("physical id", 0) == 0)
            package = value_of(line);
        else if (line.rfind("core id", 0) == 0)
            core = value_of(line);
    }
    flush();
    return static_cast<std::int64_t>(cores.size());
}

}  // namespace

std::string host_name() {
    char buffer[1025] = {};
    if (gethostname(buffer, sizeof buffer - 1) != 0 || buffer[0] == '\0')
        throw ScanError("No se pudo leer el nombre del equipo.");
    std::string name(buffer);
    return name.substr(0, name.find('.'));
}

std::string user_name() {
    std::vector<char> buffer(16384);
    passwd entry{};
    passwd* found = nullptr;
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || !found || !found->pw_name ||
        found->pw_name[0] == '\0')
        throw ScanError("No se pudo leer el nombre del usuario.");
    return found->pw_name;
}

ProcessorCounts processor_counts() {
    const long online = sysconf(_SC_NPROCESSORS_ONLN);
    if (online < 0)
        throw ScanError("No se pudo leer la cantidad de procesadores.");
    ProcessorCounts counts;
    counts.logical_processors = online;
    counts.physical_cores = physical_cores_from_sysfs();
    if (counts.physical_cores == 0)
        counts.physical_cores = physical_cores_from_cpuinfo();
    return counts;
}

std::uint64_t total_physical_memory() {
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || page_size <= 0)
        throw ScanError("No se pudo leer la memoria total del equipo.");
    return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(page_size);
}

std::string os_description() {
    utsname u{};
    if (uname(&u) != 0)
        throw ScanError("No se pudo leer la descripción del sistema operativo.");
    return std::string(u.sysname) + "-" + u.release + "-" + u.machine;
}

std::optional<std::uint64_t> system_volume_free_bytes() {
    struct statvfs fs {};
    if (statvfs("/", &fs) != 0)
        return std::nullopt;
    // All free blocks, not only those open to unprivileged users.
    return static_cast<std::uint64_t>(fs.f_bfree) * static_cast<std::uint64_t>(fs.f_frsize);
}

std::string local_time_text() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return format_fecha(local);
}

}  // namespace norvesta::platform
