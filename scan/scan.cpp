#include "scan/scan.h"

#include "scan/probes.h"

namespace norvesta {

ScanRecord scan_pc(const ScanSources& src) {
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

ScanRecord scan_pc() {
    return scan_pc(platform_sources());
}

}  // namespace norvesta
