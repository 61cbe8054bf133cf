// Security checks and component health of the extended inventory.
#include "inventory/inventory.h"

namespace norvesta::inventory {

const SecurityCheck* SecurityChecks::find(std::string_view key) const {
    for (const auto& c : items)
        if (c.key == key)
            return &c;
    return nullptr;
}

const DiskHealth* DiskHealthPart::system_entry() const {
    for (const auto& d : disks)
        if (d.system)
            return &d;
    return nullptr;
}

std::optional<double> Battery::capacity_percent() const {
    if (!design_wh || !full_wh || !(*design_wh > 0.0) || *full_wh < 0.0)
        return std::nullopt;
    return *full_wh / *design_wh * 100.0;
}

ProductState decode_product_state(std::uint32_t state) {
    return {(state & 0x1000u) != 0, (state & 0x10u) == 0};
}

namespace {

SecurityCheck unknown_check(const char* key, const char* name, const std::optional<Json>& part) {
    SecurityCheck c;
    c.key = key;
    c.name = name;
    c.status = part_status(part);
    if (c.status.ok())
        c.status = PartStatus::not_available(UNREADABLE_TEXT);
    return c;
}

}  // namespace

SecurityCheck decode_antivirus(const std::optional<Json>& products, const std::optional<Json>&) {
    return unknown_check("antivirus", "Antivirus", products);
}
SecurityCheck decode_firewall(const std::optional<Json>& part) { return unknown_check("firewall", "Firewall", part); }
SecurityCheck decode_secure_boot(const std::optional<Json>& part) {
    return unknown_check("secure_boot", "Arranque seguro (Secure Boot)", part);
}
SecurityCheck decode_tpm(const std::optional<Json>& part) { return unknown_check("tpm", "TPM", part); }
SecurityCheck decode_encryption(const std::optional<Json>& part) {
    return unknown_check("encryption", "Cifrado del disco del sistema", part);
}
SecurityCheck decode_uac(const std::optional<Json>& part) {
    return unknown_check("uac", "Control de cuentas de usuario (UAC)", part);
}

DiskHealthPart decode_disk_health(const std::optional<Json>& disks, const std::optional<Json>&) {
    DiskHealthPart out;
    out.status = part_status(disks);
    return out;
}

Battery decode_battery(const std::optional<Json>& part) {
    Battery out;
    out.status = part_status(part);
    return out;
}

ProblemDevices decode_problem_devices(const std::optional<Json>& part) {
    ProblemDevices out;
    out.status = part_status(part);
    return out;
}

std::string device_problem_text(int code) { return "código " + std::to_string(code); }

void decode_health(std::string_view, ExtendedInventory& inventory) {
    const std::optional<Json> none;
    inventory.security.items = {decode_antivirus(none, none), decode_firewall(none), decode_secure_boot(none),
                                decode_tpm(none),           decode_encryption(none), decode_uac(none)};
    inventory.disk_health = decode_disk_health(none, none);
    inventory.battery = decode_battery(none);
    inventory.devices = decode_problem_devices(none);
}

}  // namespace norvesta::inventory
