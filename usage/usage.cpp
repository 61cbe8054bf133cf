#include "usage/usage.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "common/text.h"

namespace norvesta::usage {

namespace {

std::string_view next_line(std::string_view& text) {
    const auto end = text.find('\n');
    std::string_view line = text.substr(0, end);
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    return line;
}

}  // namespace

std::optional<CpuTimes> parse_proc_stat(std::string_view text) {
    while (!text.empty()) {
        std::string_view line = next_line(text);
        if (next_word(line) != "cpu")
            continue;
        // user nice system idle iowait irq softirq steal [guest guest_nice]
        std::uint64_t fields[8] = {};
        int n = 0;
        for (; n < 8; ++n) {
            const std::string_view word = next_word(line);
            if (word.empty())
                break;
            const auto value = unsigned_number(word);
            if (!value)
                return std::nullopt;
            fields[n] = *value;
        }
        if (n < 4)
            return std::nullopt;
        CpuTimes t;
        t.idle = fields[3] + fields[4];
        for (int i = 0; i < n; ++i)
            t.total += fields[i];
        return t;
    }
    return std::nullopt;
}

std::optional<MemoryUse> parse_proc_meminfo(std::string_view text) {
    std::optional<std::uint64_t> total, available, free, buffers, cached;
    while (!text.empty()) {
        std::string_view line = next_line(text);
        const std::string_view key = next_word(line);
        const auto value = unsigned_number(next_word(line));
        if (!value)
            continue;
        const std::uint64_t bytes = *value * 1024;
        if (key == "MemTotal:")
            total = bytes;
        else if (key == "MemAvailable:")
            available = bytes;
        else if (key == "MemFree:")
            free = bytes;
        else if (key == "Buffers:")
            buffers = bytes;
        else if (key == "Cached:")
            cached = bytes;
    }
    if (!total || *total == 0)
        return std::nullopt;
    if (!available) {
        if (!free)
            return std::nullopt;
        available = *free + buffers.value_or(0) + cached.value_or(0);
    }
    return MemoryUse{*total, std::min(*available, *total)};
}

std::optional<double> busy_percent(const CpuTimes& before, const CpuTimes& after) {
    if (after.total <= before.total || after.idle < before.idle)
        return std::nullopt;
    const double total = static_cast<double>(after.total - before.total);
    const double idle = static_cast<double>(after.idle - before.idle);
    if (idle > total)
        return std::nullopt;
    return 100.0 * (total - idle) / total;
}

std::optional<double> used_percent(const MemoryUse& memory) {
    if (memory.total_bytes == 0)
        return std::nullopt;
    return 100.0 * static_cast<double>(memory.used_bytes()) / static_cast<double>(memory.total_bytes);
}

std::string percent_text(std::optional<double> percent) {
    if (!percent)
        return "—";
    return std::to_string(std::lround(*percent)) + " %";
}

std::string gib_text(std::uint64_t bytes) {
    // Tenths of a GiB, rounded half up; the live figures need no more care.
    const auto tenths = static_cast<std::uint64_t>(std::llround(static_cast<double>(bytes) * 10.0 / 1073741824.0));
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
}

std::string memory_text(const std::optional<MemoryUse>& memory) {
    if (!memory || memory->total_bytes == 0)
        return "—";
    return gib_text(memory->used_bytes()) + " GB de " + gib_text(memory->total_bytes) + " GB (" +
           percent_text(used_percent(*memory)) + ")";
}

}  // namespace norvesta::usage
