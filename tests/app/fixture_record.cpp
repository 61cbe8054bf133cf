#include "fixture_record.h"

namespace norvesta::test {

ScanRecord fixture_record(const std::string& computer_name) {
    ScanRecord r;
    r.fecha = "14/03/2025 10:22:31";
    r.system.computer_name = computer_name;
    r.system.user = "mgarcia";
    r.system.manufacturer = "Dell Inc.";
    r.system.model = "OptiPlex 7090";
    r.system.board = JsonMap{{"Product", "0K0MKD"}, {"Manufacturer", "Dell Inc."}};
    r.system.bios = JsonMap{{"SMBIOSBIOSVersion", "2.14.0"}};
    r.os.name = "Microsoft Windows 11 Pro";
    r.cpu.name = "11th Gen Intel(R) Core(TM) i7-11700 @ 2.50GHz";
    r.cpu.cores = Count{8};
    r.cpu.threads = Count{16};
    r.cpu.max_clock = "2496";
    r.ram.total_gb = GibFigure::from_tenths(159);
    r.ram.modules = {{"DIMM1", GibFigure::from_tenths(80), "3200"}, {"DIMM2", GibFigure::from_tenths(80), "3200"}};
    r.disks = {{"Samsung SSD 980 500GB", "SSD NVMe", GibFigure::from_tenths(4658), "Healthy"}};
    r.c_free = GibFigure::from_tenths(2125);
    r.gpu = {{"Intel(R) UHD Graphics 750", GibFigure::from_tenths(10)}};
    r.antivirus = {"Windows Defender"};
    return r;
}

}  // namespace norvesta::test
