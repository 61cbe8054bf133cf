// The probes: one per area of the machine. Each reads its raw answers through
// ScanSources and hands them to a pure decoder, so the decoders can be fed
// recorded answers and the raw reads can be replaced as a whole.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scan/helpers.h"
#include "scan/platform.h"
#include "scan/queries.h"
#include "scan/record.h"

namespace norvesta {

// Everything the scan reads from outside. An empty function stands for a query
// this platform does not have (the marker or the fallback applies); a query
// that fails throws ScanError.
struct ScanSources {
    CommandRunner run_cmd;
    std::function<std::string()> host_name;
    std::function<std::string()> user_name;
    std::function<platform::ProcessorCounts()> processor_counts;
    std::function<std::uint64_t()> total_physical_memory;
    std::function<std::string()> os_description;
    std::function<std::optional<std::uint64_t>()> system_volume_free_bytes;
    std::function<std::string()> local_time_text;
};

// The real machine: run_cmd and the platform's own queries.
const ScanSources& platform_sources();

// --- Pure decoders of the raw answers ---------------------------------------

SystemInfo decode_system_info(std::string computer_name, std::string user, const std::optional<Json>& computer,
                              const std::optional<Json>& board, const std::optional<Json>& bios);
// The caption from the output of `wmic os get Caption`, if there is one.
std::optional<std::string> decode_os_caption(std::string_view wmic_output);
// `os_counts` is asked (once) only when the answer lacks a core or thread
// count; an empty function means the platform cannot say.
CpuInfo parse_cpu(const std::optional<Json>& answer, const std::function<platform::ProcessorCounts()>& os_counts);
std::vector<MemoryModule> decode_memory_modules(const std::optional<Json>& answer);
// "NVMe", "SSD", "HDD" or "Disco" from the friendly name and media-type text.
std::string disk_type(std::string_view model, std::string_view media);
// The qualifying disks in order, or the fallback entry alone.
std::vector<Disk> decode_disks(const std::optional<Json>& answer);
GibFigure decode_free_space(std::optional<std::uint64_t> free_bytes);
// The first nvidia-smi line with a name, if any.
std::optional<Gpu> decode_nvidia_smi(std::string_view output);
// The first video controller that is not the basic display adapter, if any.
std::optional<Gpu> decode_video_controllers(const std::optional<Json>& answer);
std::vector<std::string> decode_antivirus(std::string_view output);

// --- The probes --------------------------------------------------------------

SystemInfo get_system_info(const ScanSources& src);
OsInfo get_os_info(const ScanSources& src);
CpuInfo get_cpu_basic(const ScanSources& src);
RamInfo get_ram_basic(const ScanSources& src);
DiskScan get_disks_basic(const ScanSources& src);
std::vector<Gpu> get_gpu_basic(const ScanSources& src);
std::vector<std::string> get_antivirus_basic(const ScanSources& src);

// Every probe once, in order, then the time stamp; see scan/scan.h.
ScanRecord scan_pc(const ScanSources& src);

}  // namespace norvesta
