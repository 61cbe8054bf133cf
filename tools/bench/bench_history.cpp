// The history of scans (not a test): keeping a scan and its second look,
// listing the 100 kept scans from their summaries (with 300 or 5 000
// installed programs each) and listing a hostile folder (10 000 foreign
// files and a 100 MB file under a kept scan's name), each beside its floor:
// the same files' bytes read plainly, with nothing parsed.
//
//   build/bin/norvesta-bench-history
//
// The folders are made once per run in a new temporary folder of their own,
// removed at the end.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <random>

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

// This run's own temporary folder, removed when the program ends.
const fs::path& run_folder() {
    struct Folder {
        fs::path path;
        Folder() {
            std::random_device seed;
            for (int attempt = 0; attempt < 100 && path.empty(); ++attempt) {
                const fs::path p = fs::temp_directory_path() / ("norvesta-bench-history-" + std::to_string(seed()));
                if (fs::create_directory(p))
                    path = p;
            }
            if (path.empty())
                std::abort();
        }
        ~Folder() {
            std::error_code ec;
            fs::remove_all(path, ec);
        }
    };
    static const Folder folder;
    return folder.path;
}

// A folder of 100 kept scans, made once per program count.
const fs::path& hundred_kept(int programs) {
    static std::map<int, fs::path> made;
    auto it = made.find(programs);
    if (it != made.end())
        return it->second;
    const fs::path dir = run_folder() / ("kept-" + std::to_string(programs));
    history::Store store(dir);
    std::string error;
    for (int i = 0; i < 100; ++i)
        store.save(kept_scan(programs, i), error);
    return made.emplace(programs, dir).first->second;
}

// 100 kept scans of 300 programs, 10 000 foreign files beside them and a
// 100 MB file (a 50-million-entry array) under the newest kept name.
const fs::path& hostile_folder() {
    static const fs::path dir = [] {
        const fs::path d = run_folder() / "hostile";
        fs::create_directories(d);
        fs::copy(hundred_kept(300), d, fs::copy_options::recursive);
        for (int i = 0; i < 10000; ++i)
            std::ofstream(d / ("scan-zz-" + std::to_string(i) + ".json")) << "{}";
        std::ofstream huge(d / "scan-29991231T000000000Z.json", std::ios::binary);
        huge << "{\"format\":1,\"summary\":{\"fecha\":\"x\",\"c_free_gb\":0},\"scan\":[";
        const std::string chunk = [] {
            std::string c;
            for (int i = 0; i < 1 << 16; ++i)
                c += "0,";
            return c;
        }();
        for (std::uintmax_t written = 0; written < (100u << 20); written += chunk.size())
            huge << chunk;
        huge << "0]}";
        return d;
    }();
    return dir;
}

// The floor of a listing: the folder's names, and the first SUMMARY_BYTES of
// each of its newest 100 "scan-…" files read plainly, nothing parsed.
void read_starts(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    std::string buffer(history::SUMMARY_BYTES, '\0');
    std::size_t read = 0;
    for (auto it = names.rbegin(); it != names.rend() && read < 100; ++it) {
        if (!it->starts_with("scan-2"))
            continue;
        if (std::FILE* f = std::fopen((folder / *it).c_str(), "rb")) {
            benchmark::DoNotOptimize(std::fread(buffer.data(), 1, buffer.size(), f));
            std::fclose(f);
        }
        ++read;
    }
}

// What the dashboard does at a scan's end, off the window's thread: read
// the scan kept before, keep the new record (a new file, flushed to the
// disk, the oldest dropped) and work out the changes.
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

// Opening Informes: the list of the 100 kept scans from their summaries.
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

void BM_ListHundredFloor(benchmark::State& state) {
    const fs::path& folder = hundred_kept(static_cast<int>(state.range(0)));
    for (auto _ : state)
        read_starts(folder);
}
BENCHMARK(BM_ListHundredFloor)->Arg(300)->Arg(5000)->Unit(benchmark::kMillisecond);

// Informes over the hostile folder: the 100 MB file named, never read whole.
void BM_ListHostile(benchmark::State& state) {
    const history::Store store(hostile_folder());
    for (auto _ : state) {
        const auto listing = store.list();
        if (listing.foreign_count != 10000 || listing.damaged.size() != 1)
            state.SkipWithError("not the hostile folder");
        benchmark::DoNotOptimize(listing);
    }
}
BENCHMARK(BM_ListHostile)->Unit(benchmark::kMillisecond);

void BM_ListHostileFloor(benchmark::State& state) {
    const fs::path& folder = hostile_folder();
    for (auto _ : state)
        read_starts(folder);
}
BENCHMARK(BM_ListHostileFloor)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;  // the run's folder goes with the statics
}
