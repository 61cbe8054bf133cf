#include "standins/live.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <system_error>

namespace norvesta::standins {

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// A sysfs value, trimmed; nothing when unreadable or empty.
std::optional<std::string> read_value(const fs::path& p) {
    const auto raw = read_file(p);
    if (!raw)
        return std::nullopt;
    const auto v = trim(*raw);
    if (v.empty())
        return std::nullopt;
    return std::string(v);
}

ojson or_null(const std::optional<std::string>& v) { return v ? ojson(*v) : ojson(nullptr); }

fs::path dmi_dir(const LiveRoot& r) { return r.root / "sys/class/dmi/id"; }

// One object from DMI id files, or nothing when the machine has no DMI data.
Objects dmi_object(const LiveRoot& r, const std::vector<std::pair<std::string, std::string>>& fields) {
    std::error_code ec;
    if (!fs::is_directory(dmi_dir(r), ec))
        return {};
    ojson o = ojson::object();
    for (const auto& [property, file] : fields)
        o[property] = or_null(read_value(dmi_dir(r) / file));
    return {o};
}

// "0-3,6,8-9" → the numbers.
std::vector<int> parse_cpu_list(const std::string& text) {
    std::vector<int> out;
    std::stringstream ss(text);
    std::string part;
    while (std::getline(ss, part, ',')) {
        part = std::string(trim(part));
        if (part.empty())
            continue;
        try {
            const auto dash = part.find('-');
            const int first = std::stoi(part.substr(0, dash));
            const int last = dash == std::string::npos ? first : std::stoi(part.substr(dash + 1));
            for (int i = first; i <= last; ++i)
                out.push_back(i);
        } catch (const std::exception&) {
            return {};
        }
    }
    return out;
}

std::optional<long long> to_number(const std::map<std::string, std::string>& m, const std::string& key) {
    auto it = m.find(key);
    if (it == m.end())
        return std::nullopt;
    try {
        return std::stoll(it->second);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

bool starts_with_any(const std::string& name, std::initializer_list<const char*> prefixes) {
    for (const char* p : prefixes)
        if (name.rfind(p, 0) == 0)
            return true;
    return false;
}

}  // namespace

std::vector<fs::path> sorted_entries(const fs::path& dir) {
    std::vector<fs::path> out;
    std::error_code ec;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        out.push_back(it->path());
    std::sort(out.begin(), out.end());
    return out;
}

Objects computer_system(const LiveRoot& r) {
    return dmi_object(r, {{"Manufacturer", "sys_vendor"}, {"Model", "product_name"}});
}

Objects base_board(const LiveRoot& r) {
    return dmi_object(r, {{"Manufacturer", "board_vendor"}, {"Product", "board_name"}});
}

Objects bios(const LiveRoot& r) { return dmi_object(r, {{"SMBIOSBIOSVersion", "bios_version"}}); }

Objects processor(const LiveRoot& r) {
    const auto info = first_key_value_block(r.root / "proc/cpuinfo");
    const fs::path cpu_dir = r.root / "sys/devices/system/cpu";
    std::vector<int> online;
    if (auto list = read_value(cpu_dir / "online"))
        online = parse_cpu_list(*list);
    if (online.empty() && info.empty())
        return {};

    // Win32_Processor is one object per package; the query takes the first.
    std::optional<long long> cores, threads;
    int first_cpu = online.empty() ? 0 : online.front();
    if (!online.empty()) {
        const auto package_of = [&](int cpu) {
            return read_number(cpu_dir / ("cpu" + std::to_string(cpu)) / "topology/physical_package_id");
        };
        const auto first_package = package_of(first_cpu);
        if (first_package) {
            std::set<std::pair<long long, long long>> core_ids;
            long long logical = 0;
            bool complete = true;
            for (int cpu : online) {
                const fs::path topo = cpu_dir / ("cpu" + std::to_string(cpu)) / "topology";
                if (package_of(cpu) != first_package)
                    continue;
                const auto core = read_number(topo / "core_id");
                if (!core) {
                    complete = false;
                    break;
                }
                core_ids.emplace(read_number(topo / "die_id").value_or(0), *core);
                ++logical;
            }
            if (complete) {
                cores = static_cast<long long>(core_ids.size());
                threads = logical;
            }
        }
    }
    if (!cores)
        cores = to_number(info, "cpu cores");
    if (!threads)
        threads = to_number(info, "siblings");

    // The rated maximum where a frequency driver reports it; without one the
    // processor runs at the one clock cpuinfo states.
    std::optional<long long> max_mhz;
    if (auto khz = read_number(cpu_dir / ("cpu" + std::to_string(first_cpu)) / "cpufreq/cpuinfo_max_freq"))
        max_mhz = (*khz + 500) / 1000;
    else if (auto it = info.find("cpu MHz"); it != info.end()) {
        try {
            max_mhz = std::llround(std::stod(it->second));
        } catch (const std::exception&) {
        }
    }

    ojson o = ojson::object();
    auto name = info.find("model name");
    o["Name"] = name != info.end() && !name->second.empty() ? ojson(name->second) : ojson(nullptr);
    o["NumberOfCores"] = cores ? ojson(*cores) : ojson(nullptr);
    o["NumberOfLogicalProcessors"] = threads ? ojson(*threads) : ojson(nullptr);
    o["MaxClockSpeed"] = max_mhz ? ojson(*max_mhz) : ojson(nullptr);
    return {o};
}

std::vector<MemoryDevice> parse_memory_devices(const std::string& t) {
    std::vector<MemoryDevice> out;
    const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(t[i]); };
    std::size_t pos = 0;
    while (pos + 4 <= t.size()) {
        const std::uint8_t type = byte(pos);
        const std::size_t len = byte(pos + 1);
        if (len < 4 || pos + len > t.size())
            break;
        // The string set follows the formatted area and ends with two NULs.
        std::size_t end = pos + len;
        while (end + 1 < t.size() && !(t[end] == '\0' && t[end + 1] == '\0'))
            ++end;
        if (end + 1 >= t.size())
            break;
        std::vector<std::string> strings;
        for (std::size_t s = pos + len; s < end;) {
            const std::size_t z = t.find('\0', s);
            strings.push_back(t.substr(s, z - s));
            s = z + 1;
        }
        const auto field8 = [&](std::size_t off) -> std::optional<std::uint8_t> {
            if (off >= len)
                return std::nullopt;
            return byte(pos + off);
        };
        const auto field16 = [&](std::size_t off) -> std::optional<std::uint16_t> {
            if (off + 2 > len)
                return std::nullopt;
            return static_cast<std::uint16_t>(byte(pos + off) | byte(pos + off + 1) << 8);
        };
        const auto field32 = [&](std::size_t off) -> std::optional<std::uint32_t> {
            if (off + 4 > len)
                return std::nullopt;
            return static_cast<std::uint32_t>(byte(pos + off)) | static_cast<std::uint32_t>(byte(pos + off + 1)) << 8 |
                   static_cast<std::uint32_t>(byte(pos + off + 2)) << 16 |
                   static_cast<std::uint32_t>(byte(pos + off + 3)) << 24;
        };
        const auto text = [&](std::size_t off) -> std::optional<std::string> {
            const auto index = field8(off);
            if (!index || *index == 0 || *index > strings.size())
                return std::nullopt;
            std::string v(trim(strings[*index - 1]));
            if (v.empty())
                return std::nullopt;
            return v;
        };

        if (type == 127)
            break;
        if (type == 17) {
            MemoryDevice d;
            d.locator = text(0x10);
            d.manufacturer = text(0x17);
            if (const auto size = field16(0x0C); size && *size != 0 && *size != 0xFFFF) {
                if (*size == 0x7FFF) {
                    if (const auto ext = field32(0x1C))
                        d.capacity_bytes = static_cast<std::uint64_t>(*ext & 0x7FFFFFFF) << 20;
                } else if (*size & 0x8000) {
                    d.capacity_bytes = static_cast<std::uint64_t>(*size & 0x7FFF) << 10;
                } else {
                    d.capacity_bytes = static_cast<std::uint64_t>(*size) << 20;
                }
            }
            if (const auto speed = field16(0x15); speed && *speed != 0) {
                if (*speed != 0xFFFF)
                    d.speed_mts = *speed;
                else if (const auto ext = field32(0x54); ext && *ext != 0)
                    d.speed_mts = *ext;
            }
            out.push_back(d);
        }
        pos = end + 2;
    }
    return out;
}

Objects physical_memory(const LiveRoot& r) {
    const auto table = read_file(r.root / "sys/firmware/dmi/tables/DMI");
    if (!table)
        return {};
    Objects out;
    for (const auto& d : parse_memory_devices(*table)) {
        if (!d.capacity_bytes || *d.capacity_bytes == 0)
            continue;  // the query keeps Capacity -gt 0 only
        ojson o = ojson::object();
        o["DeviceLocator"] = or_null(d.locator);
        o["Capacity"] = *d.capacity_bytes;
        o["Speed"] = d.speed_mts ? ojson(*d.speed_mts) : ojson(nullptr);
        o["Manufacturer"] = or_null(d.manufacturer);
        out.push_back(o);
    }
    return out;
}

Objects physical_disks(const LiveRoot& r) {
    const fs::path block = r.root / "sys/block";
    std::error_code ec;
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(block, ec))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    Objects out;
    for (const auto& name : names) {
        // Whole physical disks only, as Get-PhysicalDisk lists them.
        if (starts_with_any(name, {"loop", "ram", "zram", "dm-", "md", "sr", "fd", "nbd"}))
            continue;
        const fs::path dev = block / name;
        if (fs::exists(dev / "partition", ec) || read_value(dev / "hidden") == "1")
            continue;
        const auto sectors = read_number(dev / "size");
        ojson o = ojson::object();
        o["FriendlyName"] = or_null(read_value(dev / "device/model"));
        const auto rotational = read_value(dev / "queue/rotational");
        o["MediaType"] = rotational == "1" ? "HDD" : rotational == "0" ? "SSD" : "Unspecified";
        o["Size"] = sectors ? ojson(static_cast<std::uint64_t>(*sectors) * 512) : ojson(nullptr);
        o["HealthStatus"] = "Unknown";
        out.push_back(o);
    }
    return out;
}

std::optional<std::string> pci_device_name(std::istream& db, unsigned vendor, unsigned device) {
    std::string line, vendor_name;
    bool in_vendor = false;
    const auto hex_at = [](const std::string& s, std::size_t at) -> std::optional<unsigned> {
        if (s.size() < at + 4)
            return std::nullopt;
        try {
            std::size_t used = 0;
            const unsigned long v = std::stoul(s.substr(at, 4), &used, 16);
            if (used != 4)
                return std::nullopt;
            return static_cast<unsigned>(v);
        } catch (const std::exception&) {
            return std::nullopt;
        }
    };
    while (std::getline(db, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        if (line[0] != '\t') {
            if (line.rfind("C ", 0) == 0)
                break;  // the device classes follow the vendors
            if (in_vendor)
                return std::nullopt;
            if (hex_at(line, 0) == vendor) {
                in_vendor = true;
                vendor_name = std::string(trim(line.substr(4)));
            }
        } else if (in_vendor && line.size() > 1 && line[1] != '\t' && hex_at(line, 1) == device) {
            return vendor_name + " " + std::string(trim(line.substr(5)));
        }
    }
    return std::nullopt;
}

Objects video_controllers(const LiveRoot& r) {
    const fs::path drm = r.root / "sys/class/drm";
    std::error_code ec;
    std::vector<std::pair<long, fs::path>> cards;
    for (const auto& entry : fs::directory_iterator(drm, ec)) {
        const std::string name = entry.path().filename().string();
        if (name.size() > 4 && name.rfind("card", 0) == 0 &&
            std::all_of(name.begin() + 4, name.end(), [](char c) { return c >= '0' && c <= '9'; }))
            cards.emplace_back(std::stol(name.substr(4)), entry.path());
    }
    std::sort(cards.begin(), cards.end());
    Objects out;
    for (const auto& [number, card] : cards) {
        const fs::path dev = card / "device";
        std::optional<std::string> name;
        const auto vendor = read_number(dev / "vendor", 16);
        const auto device = read_number(dev / "device", 16);
        if (vendor && device) {
            for (const auto& db_path : r.pci_ids) {
                std::ifstream db(r.root / db_path);
                if (!db)
                    continue;
                name = pci_device_name(db, static_cast<unsigned>(*vendor), static_cast<unsigned>(*device));
                break;
            }
        }
        ojson o = ojson::object();
        o["Name"] = or_null(name);
        // AdapterRAM is a 32-bit property: larger memories read as its top value.
        if (const auto vram = read_number(dev / "mem_info_vram_total"); vram && *vram >= 0)
            o["AdapterRAM"] = std::min<long long>(*vram, 0xFFFFFFFFLL);
        else
            o["AdapterRAM"] = nullptr;
        out.push_back(o);
    }
    return out;
}

Objects cim_answer(const std::string& key, const LiveRoot& r) {
    if (key == "Win32_ComputerSystem")
        return computer_system(r);
    if (key == "Win32_BaseBoard")
        return base_board(r);
    if (key == "Win32_BIOS")
        return bios(r);
    if (key == "Win32_Processor")
        return processor(r);
    if (key == "Win32_PhysicalMemory")
        return physical_memory(r);
    if (key == "Get-PhysicalDisk")
        return physical_disks(r);
    if (key == "Win32_VideoController")
        return video_controllers(r);
    return {};  // AntivirusProduct: Linux has no Security Center
}

std::string convert_to_json(const Objects& objects) {
    if (objects.empty())
        return {};
    const ojson value = objects.size() == 1 ? objects.front() : ojson(objects);
    return value.dump(-1, ' ', false, ojson::error_handler_t::replace) + "\n";
}

std::map<std::string, std::string> os_release(const LiveRoot& r) {
    std::map<std::string, std::string> out;
    for (const char* file : {"etc/os-release", "usr/lib/os-release"}) {
        std::ifstream in(r.root / file);
        if (!in)
            continue;
        std::string line;
        while (std::getline(in, line)) {
            const auto eq = line.find('=');
            if (eq == std::string::npos || line.empty() || line[0] == '#')
                continue;
            const std::string v(trim(line.substr(eq + 1)));
            std::string value;
            char quote = 0;
            for (std::size_t i = 0; i < v.size(); ++i) {
                const char c = v[i];
                if (quote == 0 && (c == '"' || c == '\''))
                    quote = c;
                else if (quote != 0 && c == quote)
                    quote = 0;
                else if (c == '\\' && quote != '\'' && i + 1 < v.size())
                    value.push_back(v[++i]);
                else
                    value.push_back(c);
            }
            out[std::string(trim(line.substr(0, eq)))] = std::string(trim(value));
        }
        break;
    }
    return out;
}

std::optional<std::string> os_pretty_name(const LiveRoot& r) {
    const auto fields = os_release(r);
    const auto it = fields.find("PRETTY_NAME");
    if (it == fields.end() || it->second.empty())
        return std::nullopt;
    return it->second;
}

std::string wmic_caption_output(const std::optional<std::string>& caption) {
    std::string header = "Caption", value = caption.value_or("");
    const std::size_t width = std::max(header.size(), value.size()) + 2;
    header.resize(width, ' ');
    value.resize(width, ' ');
    return header + "\r\r\n" + value + "\r\r\n\r\r\n";
}

}  // namespace norvesta::standins
