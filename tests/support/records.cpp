#include "support/records.h"

#include <cmath>

#include "support/records_data.h"

namespace norvesta::fixtures {

ScanRecord record(const std::string& name) {
    return record_from_json(nlohmann::ordered_json::parse(record_texts().at(name)));
}

std::vector<std::string> record_names() {
    std::vector<std::string> names;
    for (const auto& [name, text] : record_texts())
        names.push_back(name);
    return names;
}

GibFigure gib(double value) { return GibFigure::from_tenths(std::llround(value * 10)); }

ScanRecord long_lists(std::size_t n) {
    ScanRecord r = record("typical");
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
