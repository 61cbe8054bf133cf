#include "advice/advice.h"

namespace norvesta::advice {

namespace {
bool contains(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }
}  // namespace

WindowsVersion windows_version(const std::string& os) {
    // Same reading as the ACTUALIZACIONES score.
    if (contains(os, "Windows 11"))
        return WindowsVersion::Windows11;
    if (contains(os, "Windows 10"))
        return WindowsVersion::Windows10;
    if (contains(os, "Windows 8") || contains(os, "Windows 7") || contains(os, "Vista") || contains(os, "XP"))
        return WindowsVersion::Older;
    return WindowsVersion::Unknown;
}

bool is_platform_description(const std::string& os_name) { return !contains(os_name, "Windows"); }

std::vector<std::string> antivirus_products(const ScanRecord& record) {
    std::vector<std::string> out;
    for (const auto& a : record.antivirus)
        if (a != NOT_DETECTED && !a.empty())
            out.push_back(a);
    return out;
}

bool no_antivirus(const ScanRecord& record) { return antivirus_products(record).empty(); }

bool disks_unknown(const ScanRecord& record) {
    for (const auto& d : record.disks)
        if (d.type != UNKNOWN)
            return false;
    return true;
}

bool only_slow_disks(const ScanRecord& record) {
    if (disks_unknown(record))
        return false;
    for (const auto& d : record.disks)
        if (d.type != "HDD" && d.type != "Disco" && d.type != UNKNOWN)
            return false;
    return true;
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

std::string score_line(const scoring::Score& score) {
    std::string out = score.value ? std::to_string(*score.value) + " / 100" : std::string("N/D");
    if (!score.reason.empty())
        out += " — " + score.reason;
    return out;
}

}  // namespace norvesta::advice
