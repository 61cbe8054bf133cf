#include <gtest/gtest.h>

#include <chrono>
#include <numeric>
#include <ostream>
#include <set>

#include "usage/performance.h"

namespace norvesta::usage {

// Readable failures for the row type.
void PrintTo(const ProcessUse& p, std::ostream* os) {
    *os << "{" << p.pid << " \"" << p.name << "\" cpu=";
    if (p.cpu_percent)
        *os << *p.cpu_percent;
    else
        *os << "none";
    *os << " mem=";
    if (p.memory_bytes)
        *os << *p.memory_bytes;
    else
        *os << "none";
    *os << "}";
}

namespace {

using std::chrono::seconds;
constexpr std::uint64_t MIB = 1ull << 20;
constexpr std::uint64_t GIB = 1ull << 30;

// A /proc/<pid>/stat line as the kernel writes it, fields 1 to 26.
std::string stat_line(const std::string& comm, int utime, int stime, int starttime) {
    return "4321 (" + comm + ") S 1 4321 4321 0 -1 4194560 1200 0 3 0 " + std::to_string(utime) + " " +
           std::to_string(stime) + " 0 0 20 0 1 0 " + std::to_string(starttime) +
           " 9850880 1534 18446744073709551615\n";
}

TEST(ProcPidStat, NameUpToTheLastParenthesis) {
    const struct {
        const char* name;
        std::string text;
        std::optional<ProcStat> expected;
    } cases[] = {
        {"plain", stat_line("bash", 120, 30, 5000), ProcStat{"bash", 150, 5000}},
        {"name with spaces", stat_line("Web Content", 7, 3, 9), ProcStat{"Web Content", 10, 9}},
        // Cutting at the first ')' would shift every field by one or more.
        {"name in parentheses", stat_line("(sd-pam)", 1, 2, 300), ProcStat{"(sd-pam)", 3, 300}},
        {"closing parenthesis inside", stat_line("a) b", 40, 2, 77), ProcStat{"a) b", 42, 77}},
        {"parentheses inside", stat_line("x (y)", 5, 5, 8), ProcStat{"x (y)", 10, 8}},
        {"digits after a parenthesis", stat_line("z) S 1 2 3 4 5 6 7 8 9 10 11 12", 6, 0, 1),
         ProcStat{"z) S 1 2 3 4 5 6 7 8 9 10 11 12", 6, 1}},
        {"empty name", stat_line("", 1, 1, 1), ProcStat{"", 2, 1}},
        {"cut before the start time", "4321 (bash) S 1 4321 4321 0 -1 4194560 1200 0 3 0 120 30 0 0 20 0 1 0",
         std::nullopt},
        {"cut inside the name", "4321 (bas", std::nullopt},
        {"no name at all", "4321 S 1 4321", std::nullopt},
        {"cpu time not a number", "4321 (bash) S 1 4321 4321 0 -1 4194560 1200 0 3 0 12x 30 0 0 20 0 1 0 5000 1 1",
         std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_proc_pid_stat(c.text), c.expected);
    }
}

TEST(ProcPidStatm, ResidentPagesInBytes) {
    const struct {
        const char* name;
        const char* text;
        std::uint64_t page;
        std::optional<std::uint64_t> expected;
    } cases[] = {
        {"typical", "2405 1534 1104 213 0 310 0\n", 4096, 1534ull * 4096},
        {"large pages", "10 3 0 0 0 0 0\n", 65536, 3ull * 65536},
        {"kernel thread", "0 0 0 0 0 0 0\n", 4096, 0},
        {"only the size", "2405\n", 4096, std::nullopt},
        {"garbled", "2405 abc 1104\n", 4096, std::nullopt},
        {"empty", "", 4096, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_proc_pid_statm(c.text, c.page), c.expected);
    }
}

ProcessReading reading(std::uint32_t pid, const char* name, std::optional<std::uint64_t> cpu_ms,
                       std::optional<std::uint64_t> memory = 100 * MIB, std::uint64_t started = 1) {
    ProcessReading p{pid, name, started, std::nullopt, memory};
    if (cpu_ms)
        p.cpu_ns = *cpu_ms * 1000000;
    return p;
}

TEST(ProcessUse, ShareBetweenTwoReadings) {
    const struct {
        const char* name;
        std::vector<ProcessReading> before, after;
        std::chrono::milliseconds elapsed;
        unsigned processors;
        std::vector<ProcessUse> expected;
    } cases[] = {
        {"half a second of one of two processors",
         {reading(10, "app", 1000)},
         {reading(10, "app", 1500, 300 * MIB)},
         std::chrono::milliseconds(1000),
         2,
         {{10, "app", 25.0, 300 * MIB}}},
        {"idle process",
         {reading(10, "app", 1000)},
         {reading(10, "app", 1000)},
         std::chrono::milliseconds(1000),
         4,
         {{10, "app", 0.0, 100 * MIB}}},
        {"first reading has no share yet",
         {},
         {reading(10, "app", 1000), reading(11, "db", 5)},
         std::chrono::milliseconds(0),
         1,
         {{10, "app", std::nullopt, 100 * MIB}, {11, "db", std::nullopt, 100 * MIB}}},
        {"appeared in between",
         {reading(10, "app", 1000)},
         {reading(10, "app", 1100), reading(12, "new", 900)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "app", 10.0, 100 * MIB}, {12, "new", std::nullopt, 100 * MIB}}},
        {"vanished in between",
         {reading(10, "app", 1000), reading(11, "gone", 50)},
         {reading(10, "app", 1100)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "app", 10.0, 100 * MIB}}},
        {"counter went back: the pid went to another process",
         {reading(10, "app", 1000)},
         {reading(10, "app", 20)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "app", std::nullopt, 100 * MIB}}},
        {"same pid, later start",
         {reading(10, "app", 1000, 100 * MIB, 1)},
         {reading(10, "app", 1200, 100 * MIB, 2)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "app", std::nullopt, 100 * MIB}}},
        {"same pid, other program",
         {reading(10, "app", 1000)},
         {reading(10, "other", 1200)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "other", std::nullopt, 100 * MIB}}},
        {"access denied keeps the name only",
         {reading(4, "System", std::nullopt, std::nullopt)},
         {reading(4, "System", std::nullopt, std::nullopt)},
         std::chrono::milliseconds(1000),
         8,
         {{4, "System", std::nullopt, std::nullopt}}},
        {"denied before, readable now",
         {reading(10, "app", std::nullopt)},
         {reading(10, "app", 900)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "app", std::nullopt, 100 * MIB}}},
        {"no time passed",
         {reading(10, "app", 1000)},
         {reading(10, "app", 1100)},
         std::chrono::milliseconds(0),
         1,
         {{10, "app", std::nullopt, 100 * MIB}}},
        // Read one after the other, processes can seem to use more than the
        // machine has: the shares are scaled back to a full machine.
        {"overshoot scaled to the whole machine",
         {reading(10, "a", 0), reading(11, "b", 0)},
         {reading(10, "a", 1500), reading(11, "b", 500)},
         std::chrono::milliseconds(1000),
         1,
         {{10, "a", 75.0, 100 * MIB}, {11, "b", 25.0, 100 * MIB}}},
        {"no processors counted as one",
         {reading(10, "app", 0)},
         {reading(10, "app", 250)},
         std::chrono::milliseconds(1000),
         0,
         {{10, "app", 25.0, 100 * MIB}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(process_use(c.before, c.after, c.elapsed, c.processors), c.expected);
    }
}

std::vector<std::uint32_t> pids(const std::vector<ProcessUse>& rows) {
    std::vector<std::uint32_t> out;
    for (const auto& r : rows)
        out.push_back(r.pid);
    return out;
}

TEST(ProcessRanking, HighestFirstTiesByName) {
    const std::vector<ProcessUse> rows = {
        {1, "zsh", 5.0, 10 * MIB},      {2, "chrome", 30.0, 900 * MIB},
        {3, "code", 30.0, 900 * MIB},   {4, "System", std::nullopt, std::nullopt},
        {5, "apache", 30.0, 2 * GIB},   {6, "chrome", 30.0, 50 * MIB},
        {7, "idle", 0.0, std::nullopt},
    };
    const struct {
        const char* name;
        bool by_cpu;
        std::size_t n;
        std::vector<std::uint32_t> expected;
    } cases[] = {
        {"processor, ties by name then pid", true, 5, {5, 2, 6, 3, 1}},
        {"processor, unknown left out", true, 10, {5, 2, 6, 3, 1, 7}},
        {"processor, first two", true, 2, {5, 2}},
        {"memory, ties by name, unknown left out", false, 10, {5, 2, 3, 6, 1}},
        {"none asked", false, 0, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(pids(c.by_cpu ? top_by_cpu(rows, c.n) : top_by_memory(rows, c.n)), c.expected);
    }
    EXPECT_TRUE(top_by_cpu({}, 5).empty());
}

TEST(ProcessGroups, SameNameIsOneRowWithItsCount) {
    const std::vector<ProcessUse> rows = {
        {7, "chrome", 10.0, 300 * MIB},
        {2, "code", 11.0, 100 * MIB},
        {3, "chrome", 2.5, std::nullopt},
        {4, "chrome", std::nullopt, 50 * MIB},
        {5, "System", std::nullopt, std::nullopt},
    };
    const auto groups = group_by_name(rows);
    ASSERT_EQ(groups.size(), 3u);
    // Shares and memory add up over what is known, the lowest pid stands for them.
    EXPECT_EQ(groups[0], (ProcessUse{3, "chrome", 12.5, 350 * MIB, 3}));
    EXPECT_EQ(groups[1], (ProcessUse{2, "code", 11.0, 100 * MIB, 1}));
    EXPECT_EQ(groups[2], (ProcessUse{5, "System", std::nullopt, std::nullopt, 1}));
    // Grouped first, the browser's dozen outranks a single busier process.
    EXPECT_EQ(top_by_cpu(groups, 1).front().name, "chrome");
    EXPECT_EQ(top_by_cpu(rows, 1).front().name, "code");
    EXPECT_EQ(top_by_memory(groups, 5).size(), 2u);
    EXPECT_TRUE(group_by_name({}).empty());
}

TEST(ProcessTexts, ShareAndMemory) {
    const struct {
        std::optional<double> percent;
        const char* expected;
    } shares[] = {
        {std::nullopt, "—"}, {12.5, "12.5 %"},   {0.0, "0.0 %"},     {0.04, "0.0 %"},
        {12.46, "12.5 %"},   {99.96, "100.0 %"}, {100.0, "100.0 %"},
    };
    for (const auto& c : shares)
        EXPECT_EQ(cpu_share_text(c.percent), c.expected) << (c.percent ? *c.percent : -1);

    const struct {
        std::optional<std::uint64_t> bytes;
        const char* expected;
    } memory[] = {
        {std::nullopt, "—"},
        {0, "0 MB"},
        {350 * MIB, "350 MB"},
        {350 * MIB + MIB / 3, "350 MB"},
        {1023 * MIB + 400 * 1024, "1023 MB"},
        {1023 * MIB + 700 * 1024, "1.0 GB"},  // would round to "1024 MB"
        {GIB, "1.0 GB"},
        {GIB + GIB / 5, "1.2 GB"},
        {16 * GIB, "16.0 GB"},
    };
    for (const auto& c : memory)
        EXPECT_EQ(process_memory_text(c.bytes), c.expected) << (c.bytes ? *c.bytes : 0);
}

TEST(Uptime, ProcUptime) {
    const struct {
        const char* text;
        std::optional<seconds> expected;
    } cases[] = {
        {"12345.67 54321.00\n", seconds(12345)},
        {"0.99 0.50\n", seconds(0)},
        {"86400 1.0", seconds(86400)},
        {"12. 1.0", std::nullopt},
        {"-5.00 1.00", std::nullopt},
        {"abc", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(parse_proc_uptime(c.text), c.expected) << c.text;
}

TEST(Uptime, SpanishTextAtTheBoundaries) {
    constexpr long long M = 60, H = 3600, D = 86400;
    const struct {
        std::optional<seconds> uptime;
        const char* expected;
    } cases[] = {
        {std::nullopt, "—"},
        {seconds(-1), "—"},
        {seconds(0), "menos de un minuto"},
        {seconds(59), "menos de un minuto"},
        {seconds(M), "1 min"},
        {seconds(12 * M + 59), "12 min"},
        {seconds(H - 1), "59 min"},
        {seconds(H), "1 h 0 min"},
        {seconds(4 * H + 12 * M), "4 h 12 min"},
        {seconds(D - 1), "23 h 59 min"},
        {seconds(D), "1 día, 0 h 0 min"},
        {seconds(D + 5 * M), "1 día, 0 h 5 min"},
        {seconds(2 * D - 1), "1 día, 23 h 59 min"},
        {seconds(2 * D), "2 días, 0 h 0 min"},
        {seconds(3 * D + 4 * H + 12 * M + 30), "3 días, 4 h 12 min"},
        {seconds(400 * D), "400 días, 0 h 0 min"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(uptime_text(c.uptime), c.expected) << (c.uptime ? c.uptime->count() : -999);
}

TEST(History, KeepsTheLastMinuteWithGaps) {
    History history;
    EXPECT_TRUE(history.values().empty());

    history.push(1.0);
    history.push(std::nullopt);
    history.push(3.0);
    EXPECT_EQ(history.values(), (std::vector<std::optional<double>>{1.0, std::nullopt, 3.0}));

    // Past the ring's end: the oldest readings go, order and gaps stay.
    for (int i = 4; i <= 62; ++i)
        history.push(i % 10 == 0 ? std::nullopt : std::optional<double>(i));
    std::vector<std::optional<double>> expected;
    for (int i = 3; i <= 62; ++i)
        expected.push_back(i % 10 == 0 ? std::nullopt : std::optional<double>(i));
    EXPECT_EQ(history.values(), expected);
    EXPECT_EQ(history.size(), History::capacity);

    // Many rounds later it still holds exactly the last minute.
    for (int i = 63; i <= 1000; ++i)
        history.push(static_cast<double>(i));
    const auto last = history.values();
    ASSERT_EQ(last.size(), History::capacity);
    EXPECT_EQ(last.front(), 941.0);
    EXPECT_EQ(last.back(), 1000.0);

    history.clear();
    EXPECT_TRUE(history.values().empty());
    history.push(7.0);
    EXPECT_EQ(history.values(), (std::vector<std::optional<double>>{7.0}));
}

TEST(Performance, ThisMachineAnswers) {
    const auto uptime = read_uptime();
    ASSERT_TRUE(uptime);
    EXPECT_GT(uptime->count(), 0);
    EXPECT_GE(logical_processors(), 1u);

    ProcessSampler sampler;
    const auto first = sampler.sample();
    ASSERT_FALSE(first.empty());
    for (const auto& p : first)
        EXPECT_FALSE(p.cpu_percent) << p.name;
    EXPECT_FALSE(top_by_memory(first, 5).empty());

    // Keep a processor busy for a while so that this process shows up.
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(200);
    volatile std::uint64_t spin = 0;
    while (std::chrono::steady_clock::now() < until)
        spin = spin + 1;

    const auto second = sampler.sample();
    std::set<std::uint32_t> seen;
    double sum = 0;
    for (const auto& p : second) {
        EXPECT_TRUE(seen.insert(p.pid).second) << "pid listed twice: " << p.pid;
        if (p.cpu_percent) {
            EXPECT_GE(*p.cpu_percent, 0.0) << p.name;
            sum += *p.cpu_percent;
        }
    }
    EXPECT_LE(sum, 100.0 + 1e-9);
    const auto top = top_by_cpu(second, 5);
    ASSERT_FALSE(top.empty());
    EXPECT_GT(*top.front().cpu_percent, 0.0);
}

}  // namespace
}  // namespace norvesta::usage
