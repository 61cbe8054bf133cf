#include "usage/performance.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "common/text.h"
#include "usage/usage.h"

namespace norvesta::usage {

// ---- Uptime ---------------------------------------------------------------

std::optional<std::chrono::seconds> parse_proc_uptime(std::string_view text) {
    std::string_view word = next_word(text);
    // Whole seconds are enough: the fraction is dropped, not rounded.
    const auto dot = word.find('.');
    if (dot != std::string_view::npos) {
        const std::string_view fraction = word.substr(dot + 1);
        if (fraction.empty() || !unsigned_number(fraction))
            return std::nullopt;
        word = word.substr(0, dot);
    }
    const auto seconds = unsigned_number(word);
    if (!seconds || *seconds > static_cast<std::uint64_t>(std::chrono::seconds::max().count()))
        return std::nullopt;
    return std::chrono::seconds(static_cast<std::chrono::seconds::rep>(*seconds));
}

std::string uptime_text(std::optional<std::chrono::seconds> uptime) {
    if (!uptime || uptime->count() < 0)
        return "—";
    const std::int64_t minutes_total = uptime->count() / 60;
    if (minutes_total == 0)
        return "menos de un minuto";
    const std::int64_t days = minutes_total / (24 * 60);
    const std::int64_t hours = minutes_total / 60 % 24;
    const std::int64_t minutes = minutes_total % 60;
    const std::string hm = std::to_string(hours) + " h " + std::to_string(minutes) + " min";
    if (days > 0)
        return count_text(days, "día", "días") + ", " + hm;
    if (hours > 0)
        return hm;
    return std::to_string(minutes) + " min";
}

// ---- Processes ------------------------------------------------------------

std::optional<ProcStat> parse_proc_pid_stat(std::string_view text) {
    const auto open = text.find('(');
    const auto close = text.rfind(')');
    if (open == std::string_view::npos || close == std::string_view::npos || close < open)
        return std::nullopt;
    ProcStat stat;
    stat.name = std::string(text.substr(open + 1, close - open - 1));
    // After the name, from field 3 (state) on: utime and stime are fields 14
    // and 15, starttime field 22.
    std::string_view rest = text.substr(close + 1);
    std::optional<std::uint64_t> utime, stime, starttime;
    for (int field = 3; field <= 22; ++field) {
        const std::string_view word = next_word(rest);
        if (word.empty())
            return std::nullopt;
        if (field == 14)
            utime = unsigned_number(word);
        else if (field == 15)
            stime = unsigned_number(word);
        else if (field == 22)
            starttime = unsigned_number(word);
    }
    if (!utime || !stime || !starttime)
        return std::nullopt;
    stat.cpu_ticks = *utime + *stime;
    stat.start_ticks = *starttime;
    return stat;
}

std::optional<std::uint64_t> parse_proc_pid_statm(std::string_view text, std::uint64_t page_size) {
    if (!unsigned_number(next_word(text)))  // size
        return std::nullopt;
    const auto resident = unsigned_number(next_word(text));
    if (!resident)
        return std::nullopt;
    return *resident * page_size;
}

std::vector<ProcessUse> process_use(const std::vector<ProcessReading>& before, const std::vector<ProcessReading>& after,
                                    std::chrono::nanoseconds elapsed, unsigned processors) {
    std::unordered_map<std::uint32_t, const ProcessReading*> earlier;
    earlier.reserve(before.size());
    for (const auto& p : before)
        earlier.emplace(p.pid, &p);

    const double capacity_ns = static_cast<double>(elapsed.count()) * static_cast<double>(std::max(processors, 1u));
    std::vector<ProcessUse> out;
    out.reserve(after.size());
    double sum = 0;
    for (const auto& p : after) {
        ProcessUse use{p.pid, p.name, std::nullopt, p.resident_bytes};
        const auto it = earlier.find(p.pid);
        // Same pid, same process: a pid handed to a new process (other start
        // time or name, or a counter that went back) has no share yet.
        if (capacity_ns > 0 && p.cpu_ns && it != earlier.end()) {
            const ProcessReading& old = *it->second;
            if (old.cpu_ns && old.started == p.started && old.name == p.name && *p.cpu_ns >= *old.cpu_ns) {
                use.cpu_percent = 100.0 * static_cast<double>(*p.cpu_ns - *old.cpu_ns) / capacity_ns;
                sum += *use.cpu_percent;
            }
        }
        out.push_back(std::move(use));
    }
    // Processes are read one after another while time goes on, and the
    // system counts in ticks, so the shares can overshoot a little: scale
    // them back so that the machine is never more than fully busy.
    if (sum > 100.0)
        for (auto& use : out)
            if (use.cpu_percent)
                *use.cpu_percent *= 100.0 / sum;
    return out;
}

std::vector<ProcessUse> ProcessSampler::sample() {
    const auto now = std::chrono::steady_clock::now();
    std::vector<ProcessReading> current = read_processes();
    std::vector<ProcessUse> out;
    if (has_previous_) {
        out = process_use(previous_, current, now - previous_time_, logical_processors());
    } else {
        out = process_use({}, current, std::chrono::nanoseconds(0), 1);
    }
    previous_ = std::move(current);
    previous_time_ = now;
    has_previous_ = true;
    return out;
}

namespace {

template <typename Key>
std::vector<ProcessUse> top_by(const std::vector<ProcessUse>& processes, std::size_t n, Key key) {
    std::vector<const ProcessUse*> ranked;
    ranked.reserve(processes.size());
    for (const auto& p : processes)
        if (key(p))
            ranked.push_back(&p);
    const auto before = [&](const ProcessUse* a, const ProcessUse* b) {
        const auto ka = *key(*a), kb = *key(*b);
        if (ka != kb)
            return ka > kb;
        if (a->name != b->name)
            return a->name < b->name;
        return a->pid < b->pid;
    };
    const std::size_t count = std::min(n, ranked.size());
    std::partial_sort(ranked.begin(), ranked.begin() + static_cast<std::ptrdiff_t>(count), ranked.end(), before);
    std::vector<ProcessUse> out;
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.push_back(*ranked[i]);
    return out;
}

}  // namespace

std::vector<ProcessUse> group_by_name(const std::vector<ProcessUse>& processes) {
    std::vector<ProcessUse> out;
    std::unordered_map<std::string, std::size_t> at;
    for (const auto& p : processes) {
        const auto [it, added] = at.try_emplace(p.name, out.size());
        if (added) {
            out.push_back(p);
            out.back().count = 1;
            continue;
        }
        auto& g = out[it->second];
        ++g.count;
        g.pid = std::min(g.pid, p.pid);
        if (p.cpu_percent)
            g.cpu_percent = g.cpu_percent.value_or(0.0) + *p.cpu_percent;
        if (p.memory_bytes)
            g.memory_bytes = g.memory_bytes.value_or(0) + *p.memory_bytes;
    }
    return out;
}

std::vector<ProcessUse> top_by_cpu(const std::vector<ProcessUse>& processes, std::size_t n) {
    return top_by(processes, n, [](const ProcessUse& p) { return p.cpu_percent; });
}

std::vector<ProcessUse> top_by_memory(const std::vector<ProcessUse>& processes, std::size_t n) {
    return top_by(processes, n, [](const ProcessUse& p) { return p.memory_bytes; });
}

std::string cpu_share_text(std::optional<double> percent) {
    if (!percent || !std::isfinite(*percent))
        return "—";
    const long long tenths = std::llround(std::max(*percent, 0.0) * 10.0);
    return std::to_string(tenths / 10) + "." + std::to_string(tenths % 10) + " %";
}

std::string process_memory_text(std::optional<std::uint64_t> bytes) {
    if (!bytes)
        return "—";
    constexpr double mib = 1048576.0;
    const auto megabytes = std::llround(static_cast<double>(*bytes) / mib);
    // 1023.6 MiB would read "1024 MB": that is already "1.0 GB".
    if (megabytes < 1024)
        return std::to_string(megabytes) + " MB";
    return gib_text(*bytes) + " GB";
}

// ---- The last minute ------------------------------------------------------

void History::push(std::optional<double> value) {
    ring_[next_] = value;
    next_ = (next_ + 1) % capacity;
    if (size_ < capacity)
        ++size_;
}

std::vector<std::optional<double>> History::values() const {
    std::vector<std::optional<double>> out;
    out.reserve(size_);
    const std::size_t first = (next_ + capacity - size_) % capacity;
    for (std::size_t i = 0; i < size_; ++i)
        out.push_back(ring_[(first + i) % capacity]);
    return out;
}

void History::clear() {
    ring_ = {};
    next_ = 0;
    size_ = 0;
}

}  // namespace norvesta::usage
