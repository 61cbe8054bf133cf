// The history of scans (not a test): what keeping a scan adds to its end,
// and reading the list of 100 kept scans, in a folder of 100 kept scans
// whose second looks hold N installed programs each.
//
//   build/bin/norvesta-bench-history
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>

#include "history/history.h"

namespace {

using namespace norvesta;
namespace fs = std::filesystem;

history::KeptScan kept_scan(int programs, int n) {
    history::KeptScan s;
    ScanRecord& r = s.record;
    r.fecha = "15/12/2026 10:30:00";
    r.system = {"ESCRITORIO-01", "ana", "LENOVO", "ThinkCentre M70q", JsonMap::object(), JsonMap::object()};
    r.os.name = "Microsoft Windows 11 Pro";
    r.cpu = {"Intel(R) Core(TM) i5-10400T CPU @ 2.00GHz", Count{6}, Count{12}, "3600"};
    r.ram.total_gb = GibFigure::from_tenths(160);
    r.ram.modules = {{"DIMM 0", GibFigure::from_tenths(80), "3200"}, {"DIMM 1", GibFigure::from_tenths(80), "3200"}};
    r.disks = {{"KINGSTON SNVS1000G", "NVMe", GibFigure::from_tenths(9315), "Healthy"}};
    r.c_free = GibFigure::from_tenths(1205 - n);
    r.gpu = {{"NVIDIA GeForce RTX 3060", GibFigure::from_tenths(120)}};
    r.antivirus = {"Windows Defender"};
    inventory::ExtendedInventory e;
    e.programs.status = inventory::PartStatus::ok_status();
    for (int i = 0; i < programs; ++i)
        e.programs.items.push_back(
            {"Programa de prueba " + std::to_string(i), "1.2." + std::to_string(i + n),
             "Editor " + std::to_string(i % 30),
             inventory::Date{std::chrono::year(2024), std::chrono::month(1 + static_cast<unsigned>(i % 12)),
                             std::chrono::day(1)},
             static_cast<std::uint64_t>(i) * 1337});
    e.startup.status = inventory::PartStatus::ok_status();
    for (int i = 0; i < 12; ++i)
        e.startup.items.push_back({"inicio" + std::to_string(i), "C:\\Programas\\inicio.exe /silencioso",
                                   "HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run", "Público"});
    e.servicing.status = inventory::PartStatus::ok_status();
    e.servicing.product = "Windows 11 Pro";
    e.servicing.version = "24H2";
    e.servicing.build = "26100." + std::to_string(2000 + n);
    s.extended = e;
    return s;
}

// A folder of 100 kept scans, made once per program count.
const fs::path& hundred_kept(int programs) {
    static std::map<int, fs::path> made;
    auto it = made.find(programs);
    if (it != made.end())
        return it->second;
    const fs::path dir = fs::temp_directory_path() / ("norvesta-bench-history-" + std::to_string(programs));
    fs::remove_all(dir);
    history::Store store(dir);
    std::string error;
    for (int i = 0; i < 100; ++i)
        store.save(kept_scan(programs, i), error);
    return made.emplace(programs, dir).first->second;
}

// What the dashboard does at a scan's end: read the scan kept before, keep
// the new record (a new file, flushed to the disk, the oldest dropped) and
// work out the changes.
void BM_KeepScan(benchmark::State& state) {
    history::Store store(hundred_kept(static_cast<int>(state.range(0))));
    const history::KeptScan whole = kept_scan(static_cast<int>(state.range(0)), 100);
    history::KeptScan now = whole;
    now.extended.reset();
    std::string error;
    for (auto _ : state) {
        const auto before = store.newest(1);
        const auto id = store.save(now, error);
        benchmark::DoNotOptimize(history::changes_since(before.empty() ? nullptr : &before.front(), now));
        if (!id) {
            state.SkipWithError(error.c_str());
            break;
        }
        // Its second look arrives later: the next scan reads a whole one.
        state.PauseTiming();
        store.save(whole, *id, error);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_KeepScan)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond);

// When the second look arrives: the same file written again with it, and
// the changes worked out again.
void BM_KeepSecondLook(benchmark::State& state) {
    history::Store store(hundred_kept(static_cast<int>(state.range(0))));
    const auto before = store.newest(1);
    const history::KeptScan now = kept_scan(static_cast<int>(state.range(0)), 100);
    std::string error;
    const auto id = store.save(now, error).value_or("");
    for (auto _ : state) {
        store.save(now, id, error);
        benchmark::DoNotOptimize(history::changes_since(&before.front(), now));
    }
}
BENCHMARK(BM_KeepSecondLook)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond);

// Opening Informes the first time: the list of the 100 kept scans.
void BM_ListHundred(benchmark::State& state) {
    const history::Store store(hundred_kept(static_cast<int>(state.range(0))));
    for (auto _ : state) {
        const auto listing = store.list();
        if (listing.entries.size() != 100)
            state.SkipWithError("not 100 kept scans");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_ListHundred)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
