/*
 * Reads a whole /proc file into a string and hands it to the shared parsers; a failed open yields
 * nothing.
 */
#include "usage/usage.h"

#include <fstream>
#include <sstream>

namespace norvesta::usage {

namespace {
std::optional<std::string> slurp(const char* path) {
    std::ifstream in(path);
    if (!in)
        return std::nullopt;
    std::ostringstream out;
    // /proc files report size 0, so the stream is copied until its end.
    out << in.rdbuf();
    return out.str();
}
}  // namespace

std::optional<CpuTimes> read_cpu_times() {
    const auto text = slurp("/proc/stat");
    return text ? parse_proc_stat(*text) : std::nullopt;
}

std::optional<MemoryUse> read_memory() {
    const auto text = slurp("/proc/meminfo");
    return text ? parse_proc_meminfo(*text) : std::nullopt;
}

}  // namespace norvesta::usage
