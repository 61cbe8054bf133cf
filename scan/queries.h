// The scan's commands, exactly as the machine is asked: the probes run them
// and the stand-ins recognise them by these same texts. Header-only, so that
// the stand-ins need not link the scan.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvesta {

// PowerShell pipelines sent through the JSON wrapper (ps_json).
inline constexpr const char* QUERY_COMPUTER = "Get-CimInstance Win32_ComputerSystem | Select-Object Manufacturer,Model";
inline constexpr const char* QUERY_BOARD = "Get-CimInstance Win32_BaseBoard | Select-Object Manufacturer,Product";
inline constexpr const char* QUERY_BIOS = "Get-CimInstance Win32_BIOS | Select-Object SMBIOSBIOSVersion";
inline constexpr const char* QUERY_CPU =
    "Get-CimInstance Win32_Processor | Select-Object -First 1 "
    "Name,NumberOfCores,NumberOfLogicalProcessors,MaxClockSpeed";
inline constexpr const char* QUERY_MEMORY =
    "Get-CimInstance Win32_PhysicalMemory | Where-Object {$_.Capacity -gt 0} | "
    "Select-Object DeviceLocator,Capacity,Speed,Manufacturer";
inline constexpr const char* QUERY_DISKS = "Get-PhysicalDisk | Select-Object FriendlyName,MediaType,Size,HealthStatus";
inline constexpr const char* QUERY_VIDEO = "Get-CimInstance Win32_VideoController | Select-Object Name,AdapterRAM";
// Plain text, one name a line: sent without the JSON wrapper.
inline constexpr const char* QUERY_ANTIVIRUS_NAMES =
    "Get-CimInstance -Namespace root/SecurityCenter2 -ClassName AntivirusProduct | "
    "Select-Object -ExpandProperty displayName";

// The JSON wrapper around a pipeline: errors silenced, the answer as JSON.
inline constexpr const char* PS_JSON_PREFIX = "$ErrorActionPreference='SilentlyContinue'; ";
inline constexpr const char* PS_JSON_SUFFIX = " | ConvertTo-Json -Depth 6 -Compress";

// Whole command lines.
inline constexpr const char* COMMAND_OS_CAPTION = "wmic os get Caption";
inline constexpr const char* COMMAND_NVIDIA_SMI =
    "nvidia-smi --query-gpu=name,memory.total --format=csv,noheader,nounits";
inline const std::string COMMAND_ANTIVIRUS = std::string("powershell -NoProfile -Command \"") + QUERY_ANTIVIRUS_NAMES +
                                             "\"";

// The PowerShell queries by the key a stand-in answers them under, in scan order.
struct PowerShellQuery {
    const char* key;
    const char* pipeline;
    bool json;  // sent through the JSON wrapper
};
inline constexpr PowerShellQuery SCAN_QUERIES[] = {
    {"Win32_ComputerSystem", QUERY_COMPUTER, true},
    {"Win32_BaseBoard", QUERY_BOARD, true},
    {"Win32_BIOS", QUERY_BIOS, true},
    {"Win32_Processor", QUERY_CPU, true},
    {"Win32_PhysicalMemory", QUERY_MEMORY, true},
    {"Get-PhysicalDisk", QUERY_DISKS, true},
    {"Win32_VideoController", QUERY_VIDEO, true},
    {"AntivirusProduct", QUERY_ANTIVIRUS_NAMES, false},
};

// The words of one of the whole command lines above after its program name
// (they hold no quotes).
inline std::vector<std::string> arguments_after_program(std::string_view command) {
    std::vector<std::string> words;
    std::size_t at = 0;
    while (at < command.size()) {
        const std::size_t space = command.find(' ', at);
        const std::size_t end = space == std::string_view::npos ? command.size() : space;
        if (end > at)
            words.emplace_back(command.substr(at, end - at));
        at = end + 1;
    }
    if (!words.empty())
        words.erase(words.begin());
    return words;
}

}  // namespace norvesta
