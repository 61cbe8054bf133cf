#include <algorithm>
#include <cctype>

#include "advice/advice.h"

namespace norvesta::advice {

namespace {

std::string lower(std::string text) {
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

}  // namespace

bool is_platform_description(const std::string& os_name) {
    const auto kind = scoring::read_windows(os_name).kind;
    return kind == scoring::OsKind::PlatformDescription || kind == scoring::OsKind::NotDetected;
}

std::vector<std::string> antivirus_products(const ScanRecord& record) {
    std::vector<std::string> out;
    for (const auto& a : record.antivirus)
        if (a != NOT_DETECTED && !a.empty())
            out.push_back(a);
    return out;
}

bool no_antivirus(const ScanRecord& record) { return antivirus_products(record).empty(); }

bool disks_unknown(const ScanRecord& record) { return scoring::disks_unknown(record.disks); }

bool slow_system_disk(const ScanRecord& record) {
    const auto basis = scoring::disk_basis(record.disks, record.c_free);
    if (basis.how == scoring::DiskBasis::How::None)
        return false;
    for (const auto* d : basis.disks)
        if (d->type != "HDD")
            return false;
    // Not when a disk of type not informed may hold C: instead.
    return basis.how == scoring::DiskBasis::How::SystemDisk || !basis.untyped_may_hold_c;
}

bool gpu_missing(const ScanRecord& record) { return record.gpu.empty() || record.gpu.front().name == NOT_DETECTED_F; }

std::string map_field(const JsonMap& map, const char* key) {
    if (!map.is_object())
        return NOT_DETECTED;
    const auto it = map.find(key);
    if (it == map.end() || it->is_null())
        return NOT_DETECTED;
    if (it->is_string())
        return it->get<std::string>();
    return it->dump(-1, ' ', false, JsonMap::error_handler_t::replace);
}

std::string ram_phrase(const scoring::RamReading& ram) {
    if (ram.from_modules) {
        std::string out = ram.installed.text() + " GB de RAM instalados";
        if (ram.usable.obtained() && ram.usable != ram.installed)
            out += " (" + ram.usable.text() + " GB utilizables)";
        return out;
    }
    if (ram.usable.obtained())
        return ram.usable.text() + " GB de RAM utilizables";
    return "memoria no detectada";
}

std::string maker_and_model(const std::string& maker, const std::string& model) {
    if (maker.empty())
        return model;
    const std::string m = lower(model), k = lower(maker);
    // "HP" + "HP Laptop 14": the model already names the maker.
    if (m.rfind(k, 0) == 0 && (m.size() == k.size() || !std::isalnum(static_cast<unsigned char>(m[k.size()]))))
        return model;
    return maker + " " + model;
}

std::string score_line(const scoring::Score& score) {
    std::string out = score.value ? std::to_string(*score.value) + " / 100" : std::string("N/D");
    if (!score.reason.empty())
        out += " — " + score.reason;
    return out;
}

}  // namespace norvesta::advice
