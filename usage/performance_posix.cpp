#include "usage/performance.h"

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace norvesta::usage {

namespace {

// One small /proc file in one read: cheaper than a stream, and these files
// are produced whole by the kernel on each read.
std::optional<std::string_view> read_small(const char* path, char* buffer, std::size_t size) {
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const ssize_t n = ::read(fd, buffer, size);
    ::close(fd);
    if (n <= 0)
        return std::nullopt;
    return std::string_view(buffer, static_cast<std::size_t>(n));
}

std::uint64_t sys_value(int name, std::uint64_t fallback) {
    const long value = ::sysconf(name);
    return value > 0 ? static_cast<std::uint64_t>(value) : fallback;
}

}  // namespace

std::optional<std::chrono::seconds> read_uptime() {
    char buffer[128];
    const auto text = read_small("/proc/uptime", buffer, sizeof buffer);
    return text ? parse_proc_uptime(*text) : std::nullopt;
}

unsigned logical_processors() { return static_cast<unsigned>(sys_value(_SC_NPROCESSORS_ONLN, 1)); }

std::vector<ProcessReading> read_processes() {
    static const std::uint64_t ticks_per_second = sys_value(_SC_CLK_TCK, 100);
    static const std::uint64_t page_size = sys_value(_SC_PAGESIZE, 4096);

    std::vector<ProcessReading> out;
    DIR* proc = ::opendir("/proc");
    if (!proc)
        return out;
    char path[64];
    // A stat line is well under 1 KiB even with a 64-character name.
    char buffer[1024];
    while (const dirent* entry = ::readdir(proc)) {
        char* end = nullptr;
        const unsigned long pid = std::strtoul(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0' || pid == 0 || pid > UINT32_MAX)
            continue;
        // A process that ends meanwhile fails one of the reads: skip it.
        std::snprintf(path, sizeof path, "/proc/%lu/stat", pid);
        const auto stat_text = read_small(path, buffer, sizeof buffer);
        const auto stat = stat_text ? parse_proc_pid_stat(*stat_text) : std::nullopt;
        if (!stat)
            continue;
        std::snprintf(path, sizeof path, "/proc/%lu/statm", pid);
        const auto statm_text = read_small(path, buffer, sizeof buffer);
        const auto resident = statm_text ? parse_proc_pid_statm(*statm_text, page_size) : std::nullopt;
        if (!resident)
            continue;
        ProcessReading p;
        p.pid = static_cast<std::uint32_t>(pid);
        p.name = stat->name;
        p.started = stat->start_ticks;
        // Ticks to ns without overflow for any realistic tick count.
        p.cpu_ns = stat->cpu_ticks / ticks_per_second * 1000000000ull +
                   stat->cpu_ticks % ticks_per_second * 1000000000ull / ticks_per_second;
        p.resident_bytes = *resident;
        out.push_back(std::move(p));
    }
    ::closedir(proc);
    return out;
}

}  // namespace norvesta::usage
