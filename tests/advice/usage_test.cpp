#include <gtest/gtest.h>

#include "usage/usage.h"

namespace norvesta::usage {
namespace {

TEST(ProcStat, ReadsTheAggregateLine) {
    const struct {
        const char* name;
        const char* text;
        std::optional<CpuTimes> expected;
    } cases[] = {
        // user nice system idle iowait irq softirq steal guest guest_nice:
        // guest time is inside user time and must not count twice.
        {"modern kernel", "cpu  100 5 50 800 20 3 2 1 40 0\ncpu0 50 2 25 400 10 1 1 0 20 0\n", CpuTimes{820, 981}},
        {"four fields", "cpu 10 0 10 80\n", CpuTimes{80, 100}},
        {"after other lines", "intr 5\ncpu  1 2 3 4 5 6 7 8\n", CpuTimes{9, 36}},
        {"per-processor line only", "cpu0 1 2 3 4\n", std::nullopt},
        {"too few fields", "cpu 1 2 3\n", std::nullopt},
        {"not a number", "cpu 1 2 x 4\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_proc_stat(c.text), c.expected);
    }
}

TEST(ProcMeminfo, TotalAndAvailable) {
    const struct {
        const char* name;
        const char* text;
        std::optional<MemoryUse> expected;
    } cases[] = {
        {"available", "MemTotal:       16303428 kB\nMemFree:  1000 kB\nMemAvailable:   8151714 kB\n",
         MemoryUse{16303428ull * 1024, 8151714ull * 1024}},
        {"old kernel without MemAvailable", "MemTotal: 4000 kB\nMemFree: 1000 kB\nBuffers: 200 kB\nCached: 300 kB\n",
         MemoryUse{4000ull * 1024, 1500ull * 1024}},
        {"available above total is capped", "MemTotal: 100 kB\nMemAvailable: 150 kB\n", MemoryUse{102400, 102400}},
        {"no total", "MemFree: 1000 kB\nMemAvailable: 900 kB\n", std::nullopt},
        {"zero total", "MemTotal: 0 kB\nMemAvailable: 0 kB\n", std::nullopt},
        {"no free figure at all", "MemTotal: 100 kB\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse_proc_meminfo(c.text), c.expected);
    }
}

TEST(Usage, BusyPercentBetweenTwoReadings) {
    EXPECT_DOUBLE_EQ(*busy_percent({800, 1000}, {850, 1200}), 75.0);
    EXPECT_DOUBLE_EQ(*busy_percent({800, 1000}, {1000, 1200}), 0.0);
    EXPECT_FALSE(busy_percent({800, 1000}, {800, 1000}));  // no time passed
    EXPECT_FALSE(busy_percent({800, 1000}, {700, 1100}));  // counters went back
}

TEST(Usage, StripTexts) {
    const std::uint64_t gib = 1ull << 30;
    EXPECT_EQ(percent_text(std::nullopt), "—");
    EXPECT_EQ(percent_text(22.5), "23 %");
    EXPECT_EQ(percent_text(0.0), "0 %");
    EXPECT_EQ(memory_text(std::nullopt), "—");
    EXPECT_EQ(memory_text(MemoryUse{16 * gib, 10 * gib}), "6.0 GB de 16.0 GB (38 %)");
    EXPECT_EQ(memory_text(MemoryUse{4 * gib, 4 * gib}), "0.0 GB de 4.0 GB (0 %)");
    EXPECT_EQ(gib_text(gib * 3 / 4), "0.8");
    EXPECT_EQ(gib_text(gib * 5 + gib / 25), "5.0");  // 5.04 GiB
}

TEST(Usage, ThisMachineAnswers) {
    const auto before = read_cpu_times();
    const auto memory = read_memory();
    ASSERT_TRUE(before);
    ASSERT_TRUE(memory);
    EXPECT_GT(memory->total_bytes, 0u);
    EXPECT_LE(memory->available_bytes, memory->total_bytes);
    EXPECT_GT(before->total, before->idle);
}

}  // namespace
}  // namespace norvesta::usage
