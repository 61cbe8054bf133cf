#include "standins/commands.h"

#include <utility>

#include "inventory/script.h"
#include "standins/health_live.h"
#include "standins/inventory_live.h"

namespace norvesta::standins {

namespace {

const std::string PS_PREFIX = "$ErrorActionPreference='SilentlyContinue'; ";
const std::string PS_SUFFIX = " | ConvertTo-Json -Depth 6 -Compress";

struct Query {
    std::string key;
    std::string pipeline;
    bool json;  // sent through the JSON wrapper
};

const std::vector<Query>& queries() {
    static const std::vector<Query> table = {
        {"Win32_ComputerSystem", "Get-CimInstance Win32_ComputerSystem | Select-Object Manufacturer,Model", true},
        {"Win32_BaseBoard", "Get-CimInstance Win32_BaseBoard | Select-Object Manufacturer,Product", true},
        {"Win32_BIOS", "Get-CimInstance Win32_BIOS | Select-Object SMBIOSBIOSVersion", true},
        {"Win32_Processor",
         "Get-CimInstance Win32_Processor | Select-Object -First 1 "
         "Name,NumberOfCores,NumberOfLogicalProcessors,MaxClockSpeed",
         true},
        {"Win32_PhysicalMemory",
         "Get-CimInstance Win32_PhysicalMemory | Where-Object {$_.Capacity -gt 0} | "
         "Select-Object DeviceLocator,Capacity,Speed,Manufacturer",
         true},
        {"Get-PhysicalDisk", "Get-PhysicalDisk | Select-Object FriendlyName,MediaType,Size,HealthStatus", true},
        {"Win32_VideoController", "Get-CimInstance Win32_VideoController | Select-Object Name,AdapterRAM", true},
        {"AntivirusProduct",
         "Get-CimInstance -Namespace root/SecurityCenter2 -ClassName AntivirusProduct | "
         "Select-Object -ExpandProperty displayName",
         false},
        // After the scan, the extended inventory: one script for every part.
        {EXTENDED_INVENTORY_KEY, inventory::extended_inventory_script(), true},
        // Then its second script: security checks and component health.
        {HEALTH_INVENTORY_KEY, inventory::health_inventory_script(), true},
    };
    return table;
}

std::vector<std::string> arguments_of(const Query& q) {
    if (q.json)
        return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", PS_PREFIX + q.pipeline + PS_SUFFIX};
    return {"-NoProfile", "-Command", q.pipeline};
}

}  // namespace

std::optional<std::string> powershell_query_key(const std::vector<std::string>& args) {
    for (const auto& q : queries())
        if (args == arguments_of(q))
            return q.key;
    return std::nullopt;
}

std::vector<std::string> powershell_arguments(const std::string& key) {
    for (const auto& q : queries())
        if (q.key == key)
            return arguments_of(q);
    return {};
}

const std::vector<std::string>& powershell_query_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& q : queries())
            k.push_back(q.key);
        return k;
    }();
    return keys;
}

std::string unexpected_command_text(const std::string& tool, const std::vector<std::string>& args) {
    std::string text = "unexpected command: " + tool;
    for (const auto& a : args)
        text += " " + a;
    return text;
}

}  // namespace norvesta::standins
