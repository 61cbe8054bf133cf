// A PowerShell answer, as any tool might print it, through ps_json and the
// decoder of every probe that reads JSON, then printed in the record.
#include <cstdint>
#include <set>
#include <string>

#include "fuzz_check.h"
#include "scan/helpers.h"
#include "scan/probes.h"

using namespace norvesta;

namespace {

// How deep a parsed value nests (1 for an empty array or object).
int depth_of(const Json& v) {
    if (!v.is_structured())
        return 0;
    int deepest = 0;
    for (const auto& child : v)
        deepest = std::max(deepest, depth_of(child));
    return deepest + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string output(reinterpret_cast<const char*>(data), size);
    const CommandRunner tool = [&output](const std::string&) { return output; };
    const std::optional<Json> answer = ps_json(QUERY_BIOS, tool);
    if (answer)
        FUZZ_CHECK(depth_of(*answer) <= MAX_JSON_DEPTH);

    ScanRecord record;
    record.system = decode_system_info("equipo", "usuario", answer, answer, answer);
    FUZZ_CHECK(record.system.board.is_object() && record.system.bios.is_object());
    FUZZ_CHECK(!record.system.manufacturer.empty() && !record.system.model.empty());

    record.cpu = parse_cpu(answer, [] { return platform::ProcessorCounts{4, 8}; });
    FUZZ_CHECK(!record.cpu.cores.value || *record.cpu.cores.value >= 1);
    FUZZ_CHECK(!record.cpu.threads.value || *record.cpu.threads.value >= 1);
    FUZZ_CHECK(!record.cpu.name.empty() && !record.cpu.max_clock.empty());

    record.ram.modules = decode_memory_modules(answer);
    for (const auto& m : record.ram.modules)
        FUZZ_CHECK(m.capacity_gb.above_zero() && !m.slot.empty() && !m.speed.empty());

    record.disks = decode_disks(answer);
    FUZZ_CHECK(!record.disks.empty());
    static const std::set<std::string> types = {"NVMe", "SSD", "HDD", "Disco"};
    if (!(record.disks.size() == 1 && record.disks.front() == fallback_disk()))
        for (const auto& d : record.disks)
            FUZZ_CHECK(d.size_gb.above_zero() && types.count(d.type) == 1 && !d.model.empty());

    const auto gpu = decode_video_controllers(answer);
    if (gpu) {
        FUZZ_CHECK(gpu->name != NOT_DETECTED && !gpu->name.empty());
        FUZZ_CHECK(!gpu->vram_gb.obtained() || gpu->vram_gb.tenths() >= 0);
    }
    record.gpu = {gpu.value_or(fallback_gpu())};

    // The record is printed whole, board and BIOS maps as parsed.
    const std::string printed = record_to_json_text(record);
    FUZZ_CHECK(nlohmann::ordered_json::accept(printed));
    return 0;
}
