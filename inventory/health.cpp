// Security checks and component health of the extended inventory: each check
// and reading from its part of the health script's answer.
#include <algorithm>
#include <cstdio>

#include "inventory/inventory.h"

#include "common/text.h"
#include "inventory/answer_fields.h"
#include "inventory/checks.h"
#include "inventory/script.h"

namespace norvesta::inventory {

namespace {

using namespace fields;

// Definitions older than this are out of date (Windows itself warns after a
// week without an update).
constexpr std::int64_t MAX_SIGNATURE_AGE_DAYS = 7;

// A century of running: anything above is no reading.
constexpr std::uint64_t MAX_POWER_ON_HOURS = 876'000;
// mWh. The largest laptop batteries hold about 100 Wh; 4294967295 is
// Windows' "unknown".
constexpr std::int64_t MAX_BATTERY_MWH = 1'000'000;
// A full charge above this share of the design capacity is no reading
// (new batteries read a little above 100 %).
constexpr double MAX_CAPACITY_SHARE = 1.5;

const char* const NOT_UEFI_TEXT = "no es UEFI";
const char* const UNKNOWN_FIRMWARE_TEXT = "no se pudo saber si el equipo arranca en modo UEFI";
const char* const UNKNOWN_PROTECTION_TEXT = "estado de protección desconocido";

// A whole number in [lo, hi], else nothing.
std::optional<int> int_in(const Json& object, const char* key, std::int64_t lo, std::int64_t hi) {
    const auto n = whole_of(object, key);
    if (!n || *n < lo || *n > hi)
        return std::nullopt;
    return static_cast<int>(*n);
}

// JSON booleans, 1/0, and PowerShell's "True"/"False" in any case.
std::optional<bool> bool_of(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    if (it->is_boolean())
        return it->get<bool>();
    if (it->is_string()) {
        const std::string t = ascii_lower(trim(it->get_ref<const std::string&>()));
        if (t == "true")
            return true;
        if (t == "false")
            return false;
        return std::nullopt;
    }
    const auto n = strict_whole(*it);
    if (n == 0 || n == 1)
        return *n == 1;
    return std::nullopt;
}

// Names listed in one sentence of a check; more read "A, B y 49 998 más".
constexpr std::size_t MAX_LISTED_NAMES = 3;

// "A", "A y B", "A, B y C"; "A, B y 49 998 más" past MAX_LISTED_NAMES.
std::string spanish_list(const std::vector<std::string>& names) {
    if (names.size() > MAX_LISTED_NAMES)
        return names[0] + ", " + names[1] + " y " + thousands(names.size() - 2) + " más";
    return and_list(names);
}

// Each decoder's row of the table: its key and the name shown. A key the
// table lacks does not compile.
constexpr const CheckRow& ANTIVIRUS = *check_row("antivirus");
constexpr const CheckRow& FIREWALL = *check_row("firewall");
constexpr const CheckRow& SECURE_BOOT = *check_row("secure_boot");
constexpr const CheckRow& SECURE_BOOT_CERTIFICATES = *check_row("secure_boot_certificates");
constexpr const CheckRow& TPM = *check_row("tpm");
constexpr const CheckRow& ENCRYPTION = *check_row("encryption");
constexpr const CheckRow& UAC = *check_row("uac");

SecurityCheck check_of(const CheckRow& n, PartStatus status) {
    SecurityCheck c;
    c.key = n.key;
    c.name = n.name;
    c.status = std::move(status);
    return c;
}

SecurityCheck passed(const CheckRow& n, std::string detail) {
    SecurityCheck c = check_of(n, PartStatus::ok_status());
    c.result = CheckResult::pass;
    c.detail = std::move(detail);
    return c;
}

SecurityCheck failed(const CheckRow& n, std::string detail, std::string action) {
    SecurityCheck c = check_of(n, PartStatus::ok_status());
    c.result = CheckResult::fail;
    c.detail = std::move(detail);
    c.action = std::move(action);
    return c;
}

SecurityCheck not_known(const CheckRow& n, const char* why) { return check_of(n, PartStatus::not_available(why)); }

// The part's status when it is not ok; an ok part that is no object is
// unreadable. Nothing when the part is an object to decode.
std::optional<SecurityCheck> unusable_object(const CheckRow& n, const std::optional<Json>& part) {
    PartStatus s = part_status(part);
    if (!s.ok())
        return check_of(n, std::move(s));
    if (!part->is_object())
        return not_known(n, UNREADABLE_TEXT);
    return std::nullopt;
}

// Defender's AntivirusSignatureAge for definitions never updated.
constexpr std::int64_t NEVER_UPDATED_AGE = 65535;

// The definitions' age in days; nothing for "never updated" and for a
// negative age (a clock set back), which say nothing about it.
std::optional<std::int64_t> signature_age(const Json& defender) {
    const auto age = whole_of(defender, "AntivirusSignatureAge");
    if (!age || *age < 0 || *age >= NEVER_UPDATED_AGE)
        return std::nullopt;
    return age;
}

struct Product {
    std::string name;
    ProductState state;
};

// Security Center's products of one kind (antivirus, firewall) with a name
// and a state; nothing when the part is not ok or no list. An entry without
// either is left out.
std::optional<std::vector<Product>> security_center_products(const std::optional<Json>& part) {
    if (!part_status(part).ok())
        return std::nullopt;
    const auto items = items_of(*part);
    if (!items)
        return std::nullopt;
    std::vector<Product> list;
    for (const auto& e : *items) {
        if (!e.is_object())
            continue;
        const auto state = whole_of(e, "productState");
        std::string name = text_of(e, "displayName");
        if (!state || *state < 0 || *state > 0xFFFFFF || name.empty())
            continue;
        list.push_back({std::move(name), decode_product_state(static_cast<std::uint32_t>(*state))});
    }
    return list;
}

std::string days_text(std::int64_t days) { return days == 1 ? "1 día" : std::to_string(days) + " días"; }

SecurityCheck antivirus_from_products(const std::vector<Product>& products, std::optional<std::int64_t> defender_age) {
    std::vector<const Product*> on;
    for (const auto& p : products)
        if (p.state.enabled)
            on.push_back(&p);
    if (on.empty())
        for (const auto& p : products) {
            if (p.state.run == ProductRun::expired)
                return failed(
                    ANTIVIRUS, p.name + ": licencia vencida, no protege",
                    "Renová la licencia de " + p.name + " o desinstalalo para que Microsoft Defender se active.");
            if (p.state.run == ProductRun::snoozed)
                return failed(ANTIVIRUS, p.name + " está en pausa", "Reanudá la protección de " + p.name + ".");
        }
    if (on.empty()) {
        const std::string detail = products.size() == 1 ? products.front().name + " está desactivado"
                                                        : "ningún antivirus está activo";
        return failed(ANTIVIRUS, detail, "Activá la protección en tiempo real de tu antivirus.");
    }
    for (const Product* p : on)
        if (!p->state.up_to_date) {
            std::string detail = p->name + " activo, definiciones desactualizadas";
            if (defender_age && p->name.find("Defender") != std::string::npos)
                detail += " (de hace " + days_text(*defender_age) + ")";
            return failed(ANTIVIRUS, detail, "Actualizá las definiciones de " + p->name + ".");
        }
    std::vector<std::string> names;
    for (const Product* p : on)
        names.push_back(p->name);
    return passed(ANTIVIRUS,
                  spanish_list(names) + (names.size() == 1 ? " activo" : " activos") + ", definiciones al día");
}

SecurityCheck antivirus_from_defender(const Json& d) {
    const auto enabled = bool_of(d, "AntivirusEnabled");
    const auto realtime = bool_of(d, "RealTimeProtectionEnabled");
    const auto raw_age = whole_of(d, "AntivirusSignatureAge");
    const auto age = signature_age(d);
    if (!enabled)
        return not_known(ANTIVIRUS, UNREADABLE_TEXT);
    if (!*enabled)
        return failed(ANTIVIRUS, "Microsoft Defender está desactivado",
                      "Activá Microsoft Defender o instalá un antivirus.");
    if (realtime == false)
        return failed(ANTIVIRUS, "Microsoft Defender activo, sin protección en tiempo real",
                      "Activá la protección en tiempo real de Microsoft Defender.");
    if (age) {
        if (*age > MAX_SIGNATURE_AGE_DAYS)
            return failed(ANTIVIRUS, "Microsoft Defender activo, definiciones de hace " + days_text(*age),
                          "Actualizá las definiciones de Microsoft Defender desde Windows Update.");
        return passed(ANTIVIRUS, "Microsoft Defender activo, definiciones al día");
    }
    if (raw_age && *raw_age >= NEVER_UPDATED_AGE)
        return failed(ANTIVIRUS, "Microsoft Defender activo, definiciones nunca actualizadas",
                      "Actualizá las definiciones de Microsoft Defender desde Windows Update.");
    return passed(ANTIVIRUS, "Microsoft Defender activo");
}

std::string profile_name(const std::string& name) {
    if (name == "Domain")
        return "Dominio";
    if (name == "Private")
        return "Privado";
    if (name == "Public")
        return "Público";
    return name;
}

bool is_windows_profile(const std::string& name) { return name == "Domain" || name == "Private" || name == "Public"; }

// A field as lower-case text, or empty when it is no text.
std::string word_of(const Json& value) {
    return value.is_string() ? ascii_lower(trim(value.get_ref<const std::string&>())) : std::string();
}

// MSFT_PhysicalDisk's numbers (BusType 17 NVMe; MediaType 3 HDD, 4 SSD, 5 SCM,
// 0 unspecified), or the words the Storage module shows for them in older
// answers. NVMe whatever the media says.
std::string disk_kind_word(const Json& disk) {
    if (const auto bus = disk.find("BusType"); bus != disk.end())
        if (strict_whole(*bus) == 17 || word_of(*bus) == "nvme")
            return "NVMe";
    const auto media = disk.find("MediaType");
    if (media == disk.end())
        return {};
    const auto n = strict_whole(*media);
    const std::string w = word_of(*media);
    if (n == 4 || w == "ssd")
        return "SSD";
    if (n == 3 || w == "hdd")
        return "HDD";
    if (n == 5 || w == "scm")
        return "SCM";
    return {};
}

// HealthStatus 0 Healthy, 1 Warning, 2 Unhealthy (5 is Unknown), or those
// words; smartctl's passed/failed on Linux.
std::string disk_health_word(const Json& disk) {
    const auto it = disk.find("HealthStatus");
    if (it == disk.end())
        return {};
    if (const auto n = strict_whole(*it)) {
        switch (*n) {
        case 0: return "Healthy";
        case 1: return "Warning";
        case 2: return "Unhealthy";
        default: return {};
        }
    }
    const std::string w = word_of(*it);
    if (w == "healthy" || w == "passed")
        return "Healthy";
    if (w == "warning")
        return "Warning";
    if (w == "unhealthy" || w == "failed")
        return "Unhealthy";
    return {};
}

}  // namespace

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
    ProductState s;
    switch ((state >> 12) & 0xFu) {
    case 0: s.run = ProductRun::off; break;
    case 1: s.run = ProductRun::on; break;
    case 2: s.run = ProductRun::snoozed; break;
    case 3: s.run = ProductRun::expired; break;
    default: s.run = ProductRun::unknown; break;
    }
    s.enabled = s.run == ProductRun::on;
    s.up_to_date = ((state >> 4) & 0xFu) == 0;
    return s;
}

std::size_t ProblemDevices::fault_count() const {
    return static_cast<std::size_t>(
        std::count_if(items.begin(), items.end(), [](const ProblemDevice& d) { return !d.by_choice(); }));
}

const GpuMemoryEntry* GpuMemory::find(std::string_view name) const {
    const std::string want = ascii_lower(trim(name));
    if (!status.ok() || want.empty())
        return nullptr;
    for (const auto& e : items)
        if (ascii_lower(trim(e.name)) == want)
            return &e;
    return nullptr;
}

SecurityCheck decode_antivirus(const std::optional<Json>& products, const std::optional<Json>& defender) {
    const PartStatus ps = part_status(products);
    const PartStatus ds = part_status(defender);
    const bool defender_readable = ds.ok() && defender->is_object();
    std::optional<std::int64_t> defender_age;
    if (defender_readable)
        defender_age = signature_age(*defender);

    const auto list = security_center_products(products);
    if (list && !list->empty())
        return antivirus_from_products(*list, defender_age);
    if (defender_readable)
        return antivirus_from_defender(*defender);
    // Security Center answered that no antivirus is registered.
    if (list && products->is_array() && products->empty())
        return failed(ANTIVIRUS, "no hay ningún antivirus registrado",
                      "Activá Microsoft Defender o instalá un antivirus.");
    if (ps.state == PartState::needs_admin || ds.state == PartState::needs_admin)
        return check_of(ANTIVIRUS, PartStatus::needs_admin());
    if (!ps.ok())
        return check_of(ANTIVIRUS, ps);
    return not_known(ANTIVIRUS, UNREADABLE_TEXT);
}

namespace {

// The enabled firewall products of Security Center, by name.
std::vector<std::string> enabled_firewall_products(const std::optional<Json>& products) {
    std::vector<std::string> names;
    for (auto& p : security_center_products(products).value_or(std::vector<Product>{}))
        if (p.state.enabled && std::find(names.begin(), names.end(), p.name) == names.end())
            names.push_back(std::move(p.name));
    return names;
}

SecurityCheck decode_windows_firewall(const std::optional<Json>& part);

}  // namespace

SecurityCheck decode_firewall(const std::optional<Json>& part, const std::optional<Json>& products) {
    SecurityCheck windows = decode_windows_firewall(part);
    if (windows.result == CheckResult::pass)
        return windows;
    // A suite's own firewall protects in place of the Windows profiles it
    // switched off.
    const auto others = enabled_firewall_products(products);
    if (others.empty())
        return windows;
    return passed(FIREWALL, spanish_list(others) + (others.size() == 1 ? " activo" : " activos") +
                                (windows.result == CheckResult::fail ? " (reemplaza al firewall de Windows)" : ""));
}

SecurityCheck decode_firewall(const std::optional<Json>& part) { return decode_firewall(part, std::nullopt); }

namespace {

SecurityCheck decode_windows_firewall(const std::optional<Json>& part) {
    PartStatus s = part_status(part);
    if (!s.ok())
        return check_of(FIREWALL, std::move(s));
    const auto items = items_of(*part);
    if (!items)
        return not_known(FIREWALL, UNREADABLE_TEXT);
    std::vector<std::string> on, off;
    bool windows = true;
    for (const auto& p : *items) {
        if (!p.is_object())
            continue;
        const std::string name = text_of(p, "Name");
        const auto enabled = bool_of(p, "Enabled");
        if (name.empty() || !enabled)
            continue;
        windows = windows && is_windows_profile(name);
        (*enabled ? on : off).push_back(profile_name(name));
    }
    if (on.empty() && off.empty())
        return not_known(FIREWALL, UNREADABLE_TEXT);
    if (!windows) {
        // Another system's firewall: one switch, named as it is.
        if (!off.empty() && on.empty())
            return failed(FIREWALL, "el firewall (" + spanish_list(off) + ") está desactivado",
                          "Activá el firewall del sistema.");
        return passed(FIREWALL, "activo (" + spanish_list(on) + ")");
    }
    if (!off.empty()) {
        const bool one = off.size() == 1;
        const std::string which = (one ? "el perfil " : "los perfiles ") + spanish_list(off);
        return failed(FIREWALL, which + (one ? " está desactivado" : " están desactivados"),
                      "Activá el firewall para " + which + ".");
    }
    return passed(FIREWALL,
                  std::string(on.size() == 1 ? "activo en el perfil " : "activo en los perfiles ") + spanish_list(on));
}

}  // namespace

namespace {

// What the secure_boot part says: whether the PC started through UEFI and
// whether Secure Boot is on; nothing where it does not tell.
struct SecureBootFacts {
    std::optional<bool> uefi, enabled;
};

SecureBootFacts secure_boot_facts(const Json& part) {
    SecureBootFacts f;
    // Confirm-SecureBootUEFI: true or false where it may answer (UEFI),
    // "not_supported" on a BIOS.
    const auto confirm = bool_of(part, "ConfirmSecureBootUEFI");
    const std::string confirm_word = ascii_lower(text_of(part, "ConfirmSecureBootUEFI"));
    const std::string firmware = ascii_lower(text_of(part, "FirmwareType"));
    if (const auto uefi = bool_of(part, "Uefi"))  // older answers; the Linux stand-in
        f.uefi = uefi;
    else if (firmware == "uefi")
        f.uefi = true;
    else if (firmware == "legacy" || firmware == "bios")
        f.uefi = false;
    else if (confirm)
        f.uefi = true;
    else if (confirm_word == "not_supported")
        f.uefi = false;
    f.enabled = bool_of(part, "UEFISecureBootEnabled");
    if (!f.enabled)
        f.enabled = confirm;
    return f;
}

}  // namespace

SecurityCheck decode_secure_boot(const std::optional<Json>& part) {
    if (auto bad = unusable_object(SECURE_BOOT, part))
        return *bad;
    const SecureBootFacts f = secure_boot_facts(*part);
    if (f.uefi == false)
        return not_known(SECURE_BOOT, NOT_UEFI_TEXT);
    // On implies UEFI; off means something only on a PC known to be UEFI.
    if (f.enabled == true)
        return passed(SECURE_BOOT, "activado");
    if (!f.uefi)
        return not_known(SECURE_BOOT, UNKNOWN_FIRMWARE_TEXT);
    if (!f.enabled)
        return not_known(SECURE_BOOT, UNREADABLE_TEXT);
    return failed(SECURE_BOOT, "desactivado en el firmware",
                  "Activá el arranque seguro (Secure Boot) en la configuración UEFI del equipo.");
}

SecurityCheck decode_secure_boot_certificates(const std::optional<Json>& part, const std::optional<Json>& secure_boot) {
    // Without Secure Boot the boot-time certificates do not apply.
    if (part_status(secure_boot).ok() && secure_boot->is_object()) {
        const SecureBootFacts f = secure_boot_facts(*secure_boot);
        if (f.uefi == false)
            return not_known(SECURE_BOOT_CERTIFICATES, "no aplica: el equipo no arranca en modo UEFI");
        if (f.enabled == false)
            return not_known(SECURE_BOOT_CERTIFICATES, "no aplica: el arranque seguro está desactivado");
    }
    if (auto bad = unusable_object(SECURE_BOOT_CERTIFICATES, part))
        return *bad;
    const auto db = bool_of(*part, "Db");
    const auto capable = whole_of(*part, "WindowsUEFICA2023Capable");
    const std::string status = ascii_lower(text_of(*part, "UEFICA2023Status"));
    const auto error = whole_of(*part, "UEFICA2023Error");
    if (db == true || (capable && *capable >= 1 && *capable <= 2) || status == "updated")
        return passed(SECURE_BOOT_CERTIFICATES, "el firmware tiene el certificado «Windows UEFI CA 2023»");
    const std::string updates_then_firmware =
        "Instalá todas las actualizaciones de Windows y reiniciá; si sigue igual, instalá la actualización de "
        "firmware (BIOS/UEFI) del fabricante del equipo.";
    if (error && *error != 0) {
        char code[16];
        std::snprintf(code, sizeof code, "0x%llX", static_cast<unsigned long long>(static_cast<std::uint32_t>(*error)));
        return failed(SECURE_BOOT_CERTIFICATES,
                      std::string("Windows no pudo instalar los certificados de 2023 (error ") + code + ")",
                      updates_then_firmware);
    }
    if (status == "inprogress")
        return not_known(SECURE_BOOT_CERTIFICATES, CERTIFICATES_IN_PROGRESS_TEXT);
    if (db == false)
        return failed(SECURE_BOOT_CERTIFICATES, "el firmware no tiene el certificado «Windows UEFI CA 2023»",
                      updates_then_firmware);
    if (status == "notstarted")
        return not_known(SECURE_BOOT_CERTIFICATES,
                         "Windows no empezó a actualizarlos (también lo dice un equipo que ya los tiene)");
    return not_known(SECURE_BOOT_CERTIFICATES, "Windows no informa el estado de los certificados");
}

namespace {

// "ACPI\MSFT0101", "*MSFT0101" and "ACPI\MSFT0101\1" all name msft0101.
std::string device_id_name(std::string_view text) {
    std::string id = ascii_lower(trim(text));
    if (id.rfind("acpi\\", 0) == 0)
        id.erase(0, 5);
    else if (!id.empty() && id[0] == '*')
        id.erase(0, 1);
    return id.substr(0, id.find('\\'));
}

// The TPM's version from one Security device's IDs; empty when none of them
// is a TPM's.
std::string tpm_version_of(const Json& device) {
    std::string version;
    for (const char* key : {"HardwareID", "CompatibleID", "PNPDeviceID"}) {
        const auto it = device.find(key);
        if (it == device.end())
            continue;
        const auto ids = items_of(*it);
        auto match = [&](const Json& id) {
            if (!id.is_string())
                return;
            const std::string name = device_id_name(id.get<std::string>());
            if (name == "msft0101")
                version = "2.0";
            else if (name == "pnp0c31" && version.empty())
                version = "1.2";
        };
        if (ids)
            for (const auto& id : *ids)
                match(id);
        else
            match(*it);
    }
    return version;
}

}  // namespace

TpmState decode_tpm_state(const std::optional<Json>& part) {
    TpmState t;
    t.status = part_status(part);
    if (!t.status.ok())
        return t;
    if (!part->is_object()) {
        t.status = PartStatus::not_available(UNREADABLE_TEXT);
        return t;
    }
    if (const auto devices = part->find("Devices"); devices != part->end()) {
        const auto items = items_of(*devices);
        if (!items) {
            t.status = PartStatus::not_available(UNREADABLE_TEXT);
            return t;
        }
        // Windows lists no TPM device when there is none, or when the
        // firmware hides it.
        t.from_devices = true;
        t.present = false;
        for (const auto& d : *items) {
            if (!d.is_object())
                continue;
            const std::string version = tpm_version_of(d);
            if (version.empty() || (t.version == "2.0" && version != "2.0"))
                continue;
            t.present = true;
            t.version = version;
            t.device_problem = int_in(d, "ConfigManagerErrorCode", 0, 1000).value_or(0);
            t.enabled = t.device_problem == 22 || t.device_problem == 29 ? std::optional<bool>(false) : std::nullopt;
        }
        return t;
    }
    t.present = bool_of(*part, "Present");
    if (!t.present) {
        t.status = PartStatus::not_available(UNREADABLE_TEXT);
        return t;
    }
    if (*t.present) {
        t.enabled = bool_of(*part, "Enabled");
        // SpecVersion: "2.0, 0, 1.38"; its first field is the version.
        const std::string spec = text_of(*part, "SpecVersion");
        t.version = std::string(trim(spec.substr(0, spec.find(','))));
    }
    return t;
}

SecurityCheck decode_tpm(const std::optional<Json>& part) {
    const TpmState t = decode_tpm_state(part);
    if (!t.status.ok())
        return check_of(TPM, t.status);
    if (!*t.present)
        return failed(TPM, "no se encontró un TPM",
                      "Activá el TPM (fTPM o PTT) en la configuración UEFI del equipo, si lo tiene.");
    if (t.device_problem == 22)
        return failed(TPM, "TPM presente pero deshabilitado en el Administrador de dispositivos",
                      "Habilitá el TPM en el Administrador de dispositivos (Dispositivos de seguridad).");
    if (t.enabled == false)
        return failed(TPM, "TPM presente pero desactivado", "Activá el TPM en la configuración UEFI del equipo.");
    const std::string what = t.version.empty() ? "TPM" : "TPM " + t.version;
    if (t.from_devices)
        return passed(TPM, what + " presente (detalle con permisos de administrador)");
    return passed(TPM, t.version.empty() ? "TPM presente" : what);
}

SecurityCheck decode_encryption(const std::optional<Json>& part) {
    if (auto bad = unusable_object(ENCRYPTION, part))
        return *bad;
    const std::string volume = text_of(*part, "Volume");
    const auto status = whole_of(*part, "ProtectionStatus");
    // "/" is the root filesystem of a Linux machine.
    const bool root = volume == "/";
    const std::string what = root ? "el sistema de archivos raíz" : "la unidad " + (volume.empty() ? "C:" : volume);
    if (status == 1)
        return passed(ENCRYPTION, root ? what + " está cifrado (dm-crypt)" : what + " está cifrada (BitLocker)");
    // ConversionStatus 1 fully encrypted, 2 encrypting, 4 encryption paused:
    // with protection 0 the key sits in the clear (BitLocker suspended).
    if (const auto conversion = whole_of(*part, "ConversionStatus");
        status == 0 && !root && (conversion == 1 || conversion == 2 || conversion == 4))
        return failed(ENCRYPTION, what + " está cifrada, protección suspendida",
                      "Reanudá la protección de BitLocker en " + what +
                          " (Panel de control › Cifrado de unidad BitLocker › Reanudar protección).");
    if (status == 0)
        return failed(ENCRYPTION, what + (root ? " no está cifrado" : " no está cifrada"),
                      root ? "Cifrá el disco del sistema (LUKS) la próxima vez que instales el sistema."
                           : "Activá BitLocker (o el cifrado de dispositivo) en " + what + ".");
    return not_known(ENCRYPTION, status ? UNKNOWN_PROTECTION_TEXT : UNREADABLE_TEXT);
}

SecurityCheck decode_uac(const std::optional<Json>& part) {
    if (auto bad = unusable_object(UAC, part))
        return *bad;
    const auto lua = bool_of(*part, "EnableLUA");
    if (!lua)
        return not_known(UAC, UNREADABLE_TEXT);
    if (!*lua)
        return failed(UAC, "desactivado", "Activá el Control de cuentas de usuario (UAC) y reiniciá el equipo.");
    // 0: administrators are raised without being asked.
    if (whole_of(*part, "ConsentPromptBehaviorAdmin") == 0)
        return failed(UAC, "activado, pero eleva a los administradores sin preguntar",
                      "Subí el nivel del Control de cuentas de usuario para que pida confirmación.");
    return passed(UAC, "activado");
}

DiskHealthPart decode_disk_health(const std::optional<Json>& disks, const std::optional<Json>& system_disk) {
    DiskHealthPart out;
    out.status = part_status(disks);
    out.counters = out.status;
    if (!out.status.ok())
        return out;
    const auto items = items_of(*disks);
    if (!items) {
        out.status = out.counters = PartStatus::not_available(UNREADABLE_TEXT);
        return out;
    }
    if (part_status(system_disk).ok())
        if (const auto n = strict_whole(*system_disk); n && *n >= 0 && *n < 100000)
            out.system_disk = static_cast<int>(*n);

    bool any_read = false, any_denied = false, any_unsupported = false, any_timeout = false;
    for (const auto& e : *items) {
        if (!e.is_object())
            continue;
        DiskHealth d;
        d.number = int_in(e, "DeviceId", 0, 99999);
        d.name = text_of(e, "FriendlyName");
        d.system = out.system_disk && d.number == out.system_disk;
        d.health_status = disk_health_word(e);
        d.kind = disk_kind_word(e);
        const std::string counters = text_of(e, "Counters");
        if (counters == "timeout") {
            any_timeout = true;
            d.counters_note = no_answer_within(DISK_COUNTERS_SECONDS);
        }
        any_denied = any_denied || counters == "access_denied";
        any_unsupported = any_unsupported || counters == "unsupported";
        if (counters == "ok" || counters.empty()) {
            any_read = any_read || counters == "ok";
            // 0 °C is what a disk without a sensor reports.
            d.temperature_c = int_in(e, "Temperature", 1, 150);
            d.max_temperature_c = int_in(e, "TemperatureMax", 1, 150);
            d.wear_percent = int_in(e, "Wear", 0, 255);
            d.power_on_hours = count_of(e, "PowerOnHours");
            if (d.power_on_hours && *d.power_on_hours > MAX_POWER_ON_HOURS)
                d.power_on_hours.reset();
            d.uncorrected_read_errors = count_of(e, "ReadErrorsUncorrected");
        }
        if (d.name.empty() && !d.number)
            continue;
        out.disks.push_back(std::move(d));
    }
    if (any_read || out.disks.empty())
        out.counters = PartStatus::ok_status();
    else if (any_timeout)
        out.counters = PartStatus::not_available(no_answer_within(DISK_COUNTERS_SECONDS));
    else if (any_denied)
        out.counters = PartStatus::needs_admin();
    else if (any_unsupported)
        out.counters = PartStatus::not_available(NOT_ON_THIS_SYSTEM_TEXT);
    else
        out.counters = PartStatus::not_available(QUERY_FAILED_TEXT);
    return out;
}

Battery decode_battery(const std::optional<Json>& part) {
    Battery out;
    out.status = part_status(part);
    if (!out.status.ok())
        return out;
    const auto present = part->is_object() ? bool_of(*part, "Present") : std::nullopt;
    if (!present) {
        out.status = PartStatus::not_available(UNREADABLE_TEXT);
        return out;
    }
    out.present = *present;
    if (!out.present)
        return out;
    // mWh. Zero is what firmware without the figure reports: unknown, like a
    // cycle count of zero on a battery that has plainly been used.
    if (const auto design = whole_of(*part, "DesignedCapacity"); design && *design > 0 && *design <= MAX_BATTERY_MWH)
        out.design_wh = static_cast<double>(*design) / 1000.0;
    if (const auto full = whole_of(*part, "FullChargedCapacity"); full && *full > 0 && *full <= MAX_BATTERY_MWH)
        out.full_wh = static_cast<double>(*full) / 1000.0;
    // Both read but one of them cannot be right: the capacity is not known.
    if (out.design_wh && out.full_wh && *out.full_wh > *out.design_wh * MAX_CAPACITY_SHARE)
        out.full_wh.reset();
    out.cycles = int_in(*part, "CycleCount", 1, 1000000);
    return out;
}

ProblemDevices decode_problem_devices(const std::optional<Json>& part) {
    return decode_list_part<ProblemDevices>(part, [](const Json& e) -> std::optional<ProblemDevice> {
        const auto code = int_in(e, "ConfigManagerErrorCode", 1, 1000);
        // 45: hardware once plugged in and now unplugged, not a problem.
        if (!code || *code == 45)
            return std::nullopt;
        std::string name = text_of(e, "Name");
        if (name.empty())
            name = text_of(e, "DeviceID");
        if (name.empty())
            name = "Dispositivo sin nombre";
        return ProblemDevice{std::move(name), *code, device_problem_text(*code)};
    });
}

std::string device_problem_text(int code) {
    switch (code) {
    case 1: return "no está bien configurado";
    case 3: return "el controlador está dañado o falta memoria";
    case 10: return "el dispositivo no puede iniciarse";
    case 12: return "no hay recursos libres suficientes";
    case 14: return "requiere reiniciar el equipo";
    case 18: return "hay que reinstalar el controlador";
    case 19: return "su configuración del registro está dañada";
    case 21: return "Windows lo está quitando";
    case 22: return "deshabilitado por el usuario";
    case 24: return "no está presente o le faltan controladores";
    case 28: return "sin controlador instalado";
    case 29: return "deshabilitado por el firmware";
    case 31: return "el controlador no se cargó";
    case 32: return "el servicio del controlador está deshabilitado";
    case 37: return "Windows no pudo inicializar el controlador";
    case 39: return "el controlador está dañado o falta";
    case 41: return "el controlador se cargó pero no encuentra el dispositivo";
    case 43: return "el dispositivo informó un problema y Windows lo detuvo";
    case 48: return "bloqueado por problemas conocidos con Windows";
    case 52: return "la firma digital del controlador no se pudo verificar";
    default: return "código " + std::to_string(code);
    }
}

void decode_health(std::string_view output, ExtendedInventory& inv) {
    JsonListCap cap{MAX_LIST_ENTRIES, {}};
    const Json a = answer_object(output, health_inventory_parts(), &cap);
    inv.security.items.clear();
    for (const auto& check : SECURITY_CHECKS)
        inv.security.items.push_back(check.decode(a));
    inv.tpm = decode_tpm_state(answer_part(a, "tpm"));
    inv.disk_health = decode_disk_health(answer_part(a, "disks"), answer_part(a, "system_disk"));
    inv.battery = decode_battery(answer_part(a, "battery"));
    inv.devices = decode_problem_devices(answer_part(a, "devices"));
    inv.gpu_memory = decode_gpu_memory(answer_part(a, "gpu_memory"));
}

GpuMemory decode_gpu_memory(const std::optional<Json>& part) {
    return decode_list_part<GpuMemory>(part, [](const Json& e) -> std::optional<GpuMemoryEntry> {
        std::string name = text_of(e, "DriverDesc");
        // The 64-bit size where the driver writes it, else the 32-bit one. A
        // REG_DWORD of 2 GiB or more arrives negative in older answers, read
        // as PowerShell's Int32: its 32 bits are the size.
        auto bytes = count_of(e, "qwMemorySize");
        if (!bytes || *bytes == 0) {
            bytes = count_of(e, "MemorySize");
            if (const auto dword = whole_of(e, "MemorySize"); dword && *dword < 0 && *dword >= INT32_MIN)
                bytes = static_cast<std::uint64_t>(*dword) & 0xFFFFFFFFu;
        }
        if (name.empty() || !bytes || *bytes == 0)
            return std::nullopt;
        return GpuMemoryEntry{std::move(name), *bytes};
    });
}

}  // namespace norvesta::inventory
