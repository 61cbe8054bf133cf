// Scan records shared by the advice and section-screen tests: a typical
// desktop, a poor machine, one where every query fell back, and one with
// lists of any length.
#pragma once

#include <cstddef>
#include <string>

#include "scan/record.h"

namespace norvesta::fixtures {

inline GibFigure gib(double value) { return GibFigure::from_tenths(static_cast<std::int64_t>(value * 10 + 0.5)); }

inline ScanRecord typical_desktop() {
    ScanRecord r;
    r.fecha = "15/12/2026 10:30:00";
    r.system.computer_name = "ESCRITORIO-01";
    r.system.user = "lucia";
    r.system.manufacturer = "Dell Inc.";
    r.system.model = "OptiPlex 7090";
    r.system.board = JsonMap{{"Manufacturer", "Dell Inc."}, {"Product", "0K240Y"}};
    r.system.bios = JsonMap{{"SMBIOSBIOSVersion", "1.14.0"}};
    r.os.name = "Microsoft Windows 11 Pro";
    r.cpu = {"Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz", Count{8}, Count{16}, "2904"};
    r.ram.total_gb = gib(15.8);
    r.ram.modules = {{"DIMM1", gib(8.0), "3200"}, {"DIMM2", gib(8.0), "3200"}};
    r.disks = {{"Samsung SSD 970 EVO Plus 500GB", "NVMe", gib(465.8), "Healthy"},
               {"WDC WD10EZEX-08WN4A0", "HDD", gib(931.5), "Healthy"}};
    r.c_free = gib(212.4);
    r.gpu = {{"NVIDIA GeForce GTX 1660 SUPER", gib(6.0)}};
    r.antivirus = {"Windows Defender"};
    return r;
}

// 4 GB, HDD only, no antivirus, Windows 10.
inline ScanRecord poor_machine() {
    ScanRecord r;
    r.fecha = "15/12/2026 11:02:45";
    r.system.computer_name = "NOTEBOOK-CASA";
    r.system.user = "martin";
    r.system.manufacturer = "HP";
    r.system.model = "HP Laptop 14-cf0xxx";
    r.system.board = JsonMap{{"Manufacturer", "HP"}, {"Product", "8531"}};
    r.system.bios = JsonMap{{"SMBIOSBIOSVersion", "F.40"}};
    r.os.name = "Microsoft Windows 10 Home";
    r.cpu = {"Intel(R) Celeron(R) N4000 CPU @ 1.10GHz", Count{2}, Count{2}, "1101"};
    r.ram.total_gb = gib(4.0);
    r.ram.modules = {{"ChannelA-DIMM0", gib(4.0), "2400"}};
    r.disks = {{"ST500LM030-2E717D", "HDD", gib(465.8), "Healthy"}};
    r.c_free = gib(22.5);
    r.gpu = {{"Intel(R) UHD Graphics 600", gib(1.0)}};
    r.antivirus = {NOT_DETECTED};
    return r;
}

// Every external command failed: markers, empty maps, fallback entries, the
// platform's own description for the OS, no memory or free-space figure.
inline ScanRecord every_fallback() {
    ScanRecord r;
    r.fecha = "15/12/2026 12:00:00";
    r.system.computer_name = "pc-de-prueba";
    r.system.user = NOT_DETECTED;
    r.system.manufacturer = NOT_DETECTED;
    r.system.model = NOT_DETECTED;
    r.os.name = "Linux-6.1.0-18-amd64-x86_64-with-glibc2.36";
    r.cpu = {NOT_DETECTED, Count{}, Count{}, NOT_DETECTED};
    r.disks = {fallback_disk()};
    r.gpu = {fallback_gpu()};
    r.antivirus = {NOT_DETECTED};
    return r;
}

// A typical desktop whose lists hold n entries each: memory modules, disks
// (healthy, warning and failing in turn, so every one gives an agent line and
// two in three a recommendation), graphics adapters and antivirus products.
inline ScanRecord long_lists(std::size_t n) {
    ScanRecord r = typical_desktop();
    static const char* const STATUS[] = {"Healthy", "Warning", "Unhealthy"};
    static const char* const TYPE[] = {"SSD", "HDD", "NVMe"};
    r.ram.modules.clear();
    r.disks.clear();
    r.gpu.clear();
    r.antivirus.clear();
    for (std::size_t i = 0; i < n; ++i) {
        const std::string k = std::to_string(i + 1);
        r.ram.modules.push_back({"DIMM" + k, gib(8.0), "3200"});
        r.disks.push_back({"Disco " + k, TYPE[i % 3], gib(465.8), STATUS[i % 3]});
        r.gpu.push_back({"Adaptador " + k, gib(4.0)});
        r.antivirus.push_back("Antivirus " + k);
    }
    return r;
}

}  // namespace norvesta::fixtures
