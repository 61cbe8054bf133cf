// What the performance section shows besides the live strip: how long the
// machine has been up, which processes use the processor and the memory now,
// and the last minute of processor and memory use for the chart.
// Plain C++, no Qt. The readers live in performance_posix.cpp (/proc) and
// performance_windows.cpp (Win32); everything else takes values, so it can be
// checked without real processes.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvesta::usage {

// ---- Uptime ---------------------------------------------------------------

// The first figure of /proc/uptime (seconds, with a fraction).
std::optional<std::chrono::seconds> parse_proc_uptime(std::string_view text);
// Time since the machine started; nothing when the system does not say.
std::optional<std::chrono::seconds> read_uptime();
// "3 días, 4 h 12 min", "1 día, 0 h 5 min", "4 h 12 min", "12 min",
// "menos de un minuto"; "—" when not known.
std::string uptime_text(std::optional<std::chrono::seconds> uptime);

// ---- Processes ------------------------------------------------------------

// One process at one moment. A process the system will not open for us keeps
// its name and has no figures.
struct ProcessReading {
    std::uint32_t pid = 0;
    std::string name;
    // Tells a process from a later one that got the same pid (its start time,
    // in whatever unit the system counts); 0 when not known.
    std::uint64_t started = 0;
    std::optional<std::uint64_t> cpu_ns;          // processor time since it started, all threads
    std::optional<std::uint64_t> resident_bytes;  // memory it holds in RAM now
    bool operator==(const ProcessReading&) const = default;
};

// What one line of /proc/<pid>/stat says about its process, in clock ticks.
struct ProcStat {
    std::string name;
    std::uint64_t cpu_ticks = 0;    // utime + stime
    std::uint64_t start_ticks = 0;  // since boot
    bool operator==(const ProcStat&) const = default;
};
// The name is whatever lies between the first '(' and the LAST ')', since it
// may hold spaces and parentheses itself. Nothing for a cut or garbled line.
std::optional<ProcStat> parse_proc_pid_stat(std::string_view text);
// Resident set of /proc/<pid>/statm (its second figure, in pages) in bytes.
std::optional<std::uint64_t> parse_proc_pid_statm(std::string_view text, std::uint64_t page_size);

// Every process of the machine now. Processes that end while being read are
// left out.
std::vector<ProcessReading> read_processes();
// Processors the system schedules on (logical ones, all of them), at least 1.
unsigned logical_processors();

// One process as the performance section shows it.
struct ProcessUse {
    std::uint32_t pid = 0;
    std::string name;
    // Share of the whole machine (all processors) since the previous reading,
    // 0 to 100; the shares of all processes add up to at most 100. Nothing on
    // the first reading, for a process that started in between, or when its
    // figures are not known.
    std::optional<double> cpu_percent;
    std::optional<std::uint64_t> memory_bytes;
    // Processes of this name it stands for (group_by_name); 1 for one process.
    std::uint32_t count = 1;
    bool operator==(const ProcessUse&) const = default;
};

// The processes of `after` with their processor share since `before`,
// `elapsed` apart on a machine with `processors` logical processors.
std::vector<ProcessUse> process_use(const std::vector<ProcessReading>& before, const std::vector<ProcessReading>& after,
                                    std::chrono::nanoseconds elapsed, unsigned processors);

// Keeps the previous reading: each sample() gives every process with its
// share since the previous call (none on the first call) and its memory.
// Meant to be called about once a second while the section is shown.
class ProcessSampler {
public:
    std::vector<ProcessUse> sample();

private:
    std::vector<ProcessReading> previous_;
    std::chrono::steady_clock::time_point previous_time_{};
    bool has_previous_ = false;
};

// One entry per program name: the processes of the same name (a browser's
// dozen) add up their shares and their memory, and `count` says how many
// they are; the pid is the lowest of them. A figure any of them lacks is
// left out of the sum; unknown when none has it. In first-seen order.
std::vector<ProcessUse> group_by_name(const std::vector<ProcessUse>& processes);

// The n processes using most processor / memory, highest first; processes
// without that figure are left out; equal figures in name order (then pid).
std::vector<ProcessUse> top_by_cpu(const std::vector<ProcessUse>& processes, std::size_t n);
std::vector<ProcessUse> top_by_memory(const std::vector<ProcessUse>& processes, std::size_t n);

// Texts of a process row: "12.5 %"; "350 MB" below 1 GiB, else "1.2 GB";
// "—" when not known.
std::string cpu_share_text(std::optional<double> percent);
std::string process_memory_text(std::optional<std::uint64_t> bytes);

// ---- The last minute ------------------------------------------------------

// The last 60 readings of one figure (one a second), oldest first. A reading
// that could not be taken stays as a gap in its place.
class History {
public:
    static constexpr std::size_t capacity = 60;

    void push(std::optional<double> value);
    // Oldest first; fewer than `capacity` until the ring has filled once.
    std::vector<std::optional<double>> values() const;
    std::size_t size() const { return size_; }
    void clear();

private:
    std::array<std::optional<double>, capacity> ring_{};
    std::size_t next_ = 0;  // where the next reading goes
    std::size_t size_ = 0;
};

}  // namespace norvesta::usage
