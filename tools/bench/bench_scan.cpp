// Benchmarks of the scan's own work: the helpers and decoders on typical
// answers, and whole scans without the Windows tools.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "scan/command_line.h"
#include "scan/helpers.h"
#include "scan/probes.h"
#include "scan/scan.h"

namespace {

using namespace norvesta;

const std::string WMIC_OUTPUT = "Caption                   \r\r\nMicrosoft Windows 11 Pro  \r\r\n\r\r\n";
const std::string DISKS_ANSWER =
    R"([{"FriendlyName":"KINGSTON SNVS1000G","MediaType":"SSD","Size":1000204886016,"HealthStatus":"Healthy"},)"
    R"({"FriendlyName":"ST1000DM010-2EP102","MediaType":3,"Size":1000204886016,"HealthStatus":"Healthy"}])";
const std::string MEMORY_ANSWER =
    R"([{"DeviceLocator":"DIMM1","Capacity":17179869184,"Speed":3200,"Manufacturer":"Kingston"},)"
    R"({"DeviceLocator":"DIMM2","Capacity":"17179869184","Speed":3200,"Manufacturer":"Kingston"}])";
const std::string CPU_ANSWER =
    R"({"Name":"AMD Ryzen 5 5600X 6-Core Processor","NumberOfCores":6,"NumberOfLogicalProcessors":12,"MaxClockSpeed":3701})";

void BM_CleanLines(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(clean_lines(WMIC_OUTPUT, {"Caption"}));
}
BENCHMARK(BM_CleanLines);

void BM_NormalizeUnknown(benchmark::State& state) {
    const std::optional<Json> values[] = {Json("  Micro-Star International Co., Ltd.  "), Json(3200), Json(0),
                                          Json(nullptr), Json("NULL")};
    for (auto _ : state)
        for (const auto& v : values)
            benchmark::DoNotOptimize(normalize_unknown(v));
}
BENCHMARK(BM_NormalizeUnknown);

void BM_SafeFloatAndWholeNumber(benchmark::State& state) {
    const Json text("17179869184"), number(17179869184LL);
    for (auto _ : state) {
        benchmark::DoNotOptimize(safe_float(text));
        benchmark::DoNotOptimize(to_whole_number(text));
        benchmark::DoNotOptimize(to_whole_number(number));
    }
}
BENCHMARK(BM_SafeFloatAndWholeNumber);

void BM_PsJsonCommandLineAndSplit(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(split_command_line(ps_json_command_line(QUERY_MEMORY)));
}
BENCHMARK(BM_PsJsonCommandLineAndSplit);

void BM_Utf8DropInvalid(benchmark::State& state) {
    std::string bytes;
    for (int i = 0; i < 64; ++i)
        bytes += "Adaptador de pantalla b\xe1sico de Microsoft \xc3\xa1\r\n";
    for (auto _ : state)
        benchmark::DoNotOptimize(utf8_drop_invalid(bytes));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_Utf8DropInvalid);

void BM_DecodeDisks(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_disks(parse_json_answer(DISKS_ANSWER)));
}
BENCHMARK(BM_DecodeDisks);

void BM_DecodeMemoryModules(benchmark::State& state) {
    for (auto _ : state)
        benchmark::DoNotOptimize(decode_memory_modules(parse_json_answer(MEMORY_ANSWER)));
}
BENCHMARK(BM_DecodeMemoryModules);

// A whole scan whose commands answer instantly from memory: everything the
// scan does itself, no child process.
void BM_ScanPcCannedAnswers(benchmark::State& state) {
    ScanSources src = platform_sources();
    src.run_cmd = [](const std::string& line) -> std::string {
        if (line.find("Win32_Processor") != std::string::npos)
            return CPU_ANSWER;
        if (line.find("Win32_PhysicalMemory") != std::string::npos)
            return MEMORY_ANSWER;
        if (line.find("Get-PhysicalDisk") != std::string::npos)
            return DISKS_ANSWER;
        if (line.rfind("wmic", 0) == 0)
            return WMIC_OUTPUT;
        return {};
    };
    for (auto _ : state)
        benchmark::DoNotOptimize(scan_pc(src));
}
BENCHMARK(BM_ScanPcCannedAnswers)->Unit(benchmark::kMicrosecond);

// The real scan_pc with PATH on an empty folder: every command fails to start,
// so this is the scan's own work plus the failed start attempts.
void BM_ScanPcToolsMissing(benchmark::State& state) {
    const auto empty = std::filesystem::temp_directory_path() / "norvesta-bench-empty-path";
    std::filesystem::create_directories(empty);
    const char* old = std::getenv("PATH");
    const std::string saved = old ? old : "";
    setenv("PATH", empty.c_str(), 1);
    for (auto _ : state)
        benchmark::DoNotOptimize(scan_pc());
    setenv("PATH", saved.c_str(), 1);
    std::filesystem::remove(empty);
}
BENCHMARK(BM_ScanPcToolsMissing)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
