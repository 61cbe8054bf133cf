/*
 * Asks Win32 for processor times and physical memory, turning a failed call into nothing.
 */
#include "usage/usage.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>

namespace norvesta::usage {

namespace {
std::uint64_t ticks(const FILETIME& t) {
    // Widened before the shift because a DWORD has only 32 bits: high 1, low 5 gives 4294967301.
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}
}  // namespace

std::optional<CpuTimes> read_cpu_times() {
    FILETIME idle, kernel, user;
    if (!GetSystemTimes(&idle, &kernel, &user))
        return std::nullopt;
    // Kernel time already includes idle time.
    return CpuTimes{ticks(idle), ticks(kernel) + ticks(user)};
}

std::optional<MemoryUse> read_memory() {
    MEMORYSTATUSEX status{};
    // The call fails unless dwLength holds the structure size beforehand.
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status) || status.ullTotalPhys == 0)
        return std::nullopt;
    return MemoryUse{status.ullTotalPhys, status.ullAvailPhys};
}

}  // namespace norvesta::usage
