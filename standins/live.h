// Live mode: the answers the Windows tools would give, read from a Linux
// machine. Every reader takes the file-system root so that tests can hand it
// a made-up tree; a value that cannot be read is null or left out.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "common/file.h"
#include "common/text.h"

namespace norvesta::standins {

using Objects = std::vector<nlohmann::ordered_json>;

struct LiveRoot {
    std::filesystem::path root = "/";
    // PCI ID database, first readable one wins (relative to root).
    std::vector<std::string> pci_ids = {"usr/share/misc/pci.ids", "usr/share/hwdata/pci.ids"};
};

Objects computer_system(const LiveRoot& r);
Objects base_board(const LiveRoot& r);
Objects bios(const LiveRoot& r);
Objects processor(const LiveRoot& r);
Objects physical_memory(const LiveRoot& r);
Objects physical_disks(const LiveRoot& r);
Objects video_controllers(const LiveRoot& r);
// The live answer for a powershell query key (the antivirus query gives nothing).
Objects cim_answer(const std::string& key, const LiveRoot& r);

// How `ConvertTo-Json -Compress` prints a pipeline's output: nothing for no
// object, the object for one, an array for several; one line.
std::string convert_to_json(const Objects& objects);

// The fields of os-release (/etc, else /usr/lib), values unquoted as the
// shell would (quotes and backslash escapes).
std::map<std::string, std::string> os_release(const LiveRoot& r);
// PRETTY_NAME of os-release.
std::optional<std::string> os_pretty_name(const LiveRoot& r);
// `wmic os get Caption` output: header and value padded to one width, every
// line ending CR CR LF, then a blank line.
std::string wmic_caption_output(const std::optional<std::string>& caption);

struct MemoryDevice {
    std::optional<std::string> locator;
    std::optional<std::uint64_t> capacity_bytes;  // nothing when unknown or empty slot
    std::optional<std::uint32_t> speed_mts;
    std::optional<std::string> manufacturer;
};
// Type 17 structures of a raw SMBIOS table, in table order.
std::vector<MemoryDevice> parse_memory_devices(const std::string& table);

// "Vendor Device" from a pci.ids text stream; nothing when the device is not listed.
std::optional<std::string> pci_device_name(std::istream& db, unsigned vendor, unsigned device);

// A folder's entries sorted by path; none when it cannot be read.
std::vector<std::filesystem::path> sorted_entries(const std::filesystem::path& dir);

}  // namespace norvesta::standins
