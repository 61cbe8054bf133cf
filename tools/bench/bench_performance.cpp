// Benchmarks of the performance section's live figures: the section takes
// one sample of every process a second while it is shown, so a sample must
// stay a small part of that second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include "usage/performance.h"

namespace {

using namespace norvesta::usage;

// One reading of every process of this machine, as the section's timer does.
void BM_ProcessSample(benchmark::State& state) {
    ProcessSampler sampler;
    sampler.sample();
    std::size_t processes = 0;
    for (auto _ : state) {
        const auto rows = sampler.sample();
        processes = rows.size();
        benchmark::DoNotOptimize(top_by_cpu(rows, 5));
        benchmark::DoNotOptimize(top_by_memory(rows, 5));
    }
    state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_ProcessSample)->Unit(benchmark::kMillisecond);

// The floor of a sample: only reading what it reads, /proc/<pid>/stat and
// statm of every process, into a buffer, nothing made of it.
void BM_ReadProcFloor(benchmark::State& state) {
    std::size_t processes = 0;
    char buffer[4096];
    char path[64];
    for (auto _ : state) {
        processes = 0;
        DIR* proc = ::opendir("/proc");
        if (proc == nullptr) {
            state.SkipWithError("no /proc");
            return;
        }
        while (const dirent* e = ::readdir(proc)) {
            char* end = nullptr;
            const unsigned long pid = std::strtoul(e->d_name, &end, 10);
            if (end == e->d_name || *end != '\0')
                continue;
            for (const char* file : {"stat", "statm"}) {
                std::snprintf(path, sizeof path, "/proc/%lu/%s", pid, file);
                const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
                if (fd < 0)
                    continue;
                benchmark::DoNotOptimize(::read(fd, buffer, sizeof buffer));
                ::close(fd);
            }
            ++processes;
        }
        ::closedir(proc);
    }
    state.counters["processes"] = static_cast<double>(processes);
}
BENCHMARK(BM_ReadProcFloor)->Unit(benchmark::kMillisecond);

// The pure part alone, on a busy machine's worth of made-up processes.
void BM_ShareAndTopFive(benchmark::State& state) {
    const auto n = static_cast<std::uint32_t>(state.range(0));
    std::vector<ProcessReading> before, after;
    for (std::uint32_t pid = 1; pid <= n; ++pid) {
        const std::string name = "proceso" + std::to_string(pid % 97);
        before.push_back({pid, name, 1, pid * 1000ull, pid * 4096ull});
        after.push_back({pid, name, 1, pid * 1000ull + pid % 13 * 100000ull, pid * 4096ull});
    }
    for (auto _ : state) {
        const auto rows = process_use(before, after, std::chrono::seconds(1), 8);
        benchmark::DoNotOptimize(top_by_cpu(rows, 5));
        benchmark::DoNotOptimize(top_by_memory(rows, 5));
    }
}
BENCHMARK(BM_ShareAndTopFive)->Arg(300)->Arg(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
