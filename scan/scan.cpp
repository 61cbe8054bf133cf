#include "scan/scan.h"

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "scan/command_observer.h"
#include "scan/probes.h"

namespace norvesta {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

std::atomic<std::int64_t> g_budget_ms{SCAN_TIME_BUDGET.count()};

milliseconds left_until(Clock::time_point deadline) {
    return std::max(milliseconds(0), std::chrono::ceil<milliseconds>(deadline - Clock::now()));
}

ScanRecord scan_until(const ScanSources& given, Clock::time_point deadline) {
    // Past the budget a command is not started: empty text, as a failed one.
    ScanSources src = given;
    if (given.run_cmd)
        src.run_cmd = [&given, deadline](const std::string& cmd) -> std::string {
            if (Clock::now() >= deadline) {
                notify_command(CommandOutcome{cmd, CommandEnd::not_started});
                return {};
            }
            return given.run_cmd(cmd);
        };

    // Strictly one after another: a probe that throws ends the scan before the
    // later probes start any process.
    ScanRecord record;
    record.system = get_system_info(src);
    record.os = get_os_info(src);
    record.cpu = get_cpu_basic(src);
    record.ram = get_ram_basic(src);
    DiskScan disks = get_disks_basic(src);
    record.disks = std::move(disks.disks);
    record.c_free = disks.c_free;
    record.gpu = get_gpu_basic(src);
    record.antivirus = get_antivirus_basic(src);
    record.fecha = src.local_time_text ? src.local_time_text() : std::string();
    return record;
}

}  // namespace

void set_scan_time_budget(milliseconds budget) { g_budget_ms.store(budget.count()); }

milliseconds scan_time_budget() { return milliseconds(g_budget_ms.load()); }

ScanRecord scan_pc(const ScanSources& src) { return scan_until(src, Clock::now() + scan_time_budget()); }

ScanRecord scan_pc() {
    // On the real machine a command also ends when the budget does, so the
    // scan never runs past it.
    const auto deadline = Clock::now() + scan_time_budget();
    ScanSources src = platform_sources();
    src.run_cmd = [deadline](const std::string& cmd) {
        return platform::run_command_line(cmd, std::min(command_time_limit(), left_until(deadline)));
    };
    return scan_until(src, deadline);
}

}  // namespace norvesta
