// Live processor and memory use of this machine, for the performance strip.
// Plain functions, no Qt. One header, twin readers chosen by CMake:
// usage_posix.cpp (/proc) and usage_windows.cpp (Win32).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace norvesta::usage {

// Cumulative processor time since boot, in whatever tick the system counts.
struct CpuTimes {
    std::uint64_t idle = 0;   // idle and waiting for I/O
    std::uint64_t total = 0;  // idle plus busy
    bool operator==(const CpuTimes&) const = default;
};

struct MemoryUse {
    std::uint64_t total_bytes = 0;
    std::uint64_t available_bytes = 0;
    std::uint64_t used_bytes() const { return total_bytes > available_bytes ? total_bytes - available_bytes : 0; }
    bool operator==(const MemoryUse&) const = default;
};

// The aggregate "cpu" line of /proc/stat. Guest time is already counted in
// user time, so it is left out of the total.
std::optional<CpuTimes> parse_proc_stat(std::string_view text);
// MemTotal and MemAvailable of /proc/meminfo (kB); without MemAvailable (old
// kernels) free + buffers + cached stands in.
std::optional<MemoryUse> parse_proc_meminfo(std::string_view text);

// Busy share between two readings, 0 to 100; nothing when no time passed or
// the counters went backwards.
std::optional<double> busy_percent(const CpuTimes& before, const CpuTimes& after);
// Used share of memory, 0 to 100; nothing when the total is 0.
std::optional<double> used_percent(const MemoryUse& memory);

// Texts of the live strip (Spanish): "23 %", "5.2 GB de 15.9 GB (33 %)",
// and "—" while a value is not known yet or cannot be read.
std::string percent_text(std::optional<double> percent);
std::string memory_text(const std::optional<MemoryUse>& memory);
// GiB with one decimal and a point, as everywhere on the dashboard.
std::string gib_text(std::uint64_t bytes);

// The machine's own readings; nothing when the system does not answer.
std::optional<CpuTimes> read_cpu_times();
std::optional<MemoryUse> read_memory();

}  // namespace norvesta::usage
