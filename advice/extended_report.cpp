#include "advice/extended_report.h"

#include <cstdio>

#include "common/text.h"
#include "scan/shown_list.h"
#include "scoring/model.h"

namespace norvesta::advice {

namespace {

using namespace std::chrono;

// A part that was not obtained: "N/D — requiere permisos de administrador".
std::string not_obtained(const inventory::PartStatus& status) {
    return status.reason.empty() ? std::string("N/D") : "N/D — " + status.reason;
}

std::string or_not_detected(const std::string& text) { return text.empty() ? std::string(NOT_DETECTED) : text; }

std::string date_text(const std::optional<inventory::Date>& d) {
    return d ? inventory::display_date(*d) : std::string(NOT_DETECTED);
}

// "14/12/2026 08:02"
std::string time_text(const std::optional<inventory::LocalTime>& t) {
    if (!t)
        return NOT_DETECTED;
    const auto day = floor<days>(*t);
    const hh_mm_ss<seconds> hms{*t - day};
    char buf[8];
    std::snprintf(buf, sizeof buf, "%02d:%02d", static_cast<int>(hms.hours().count()),
                  static_cast<int>(hms.minutes().count()));
    return inventory::display_date(inventory::Date{day}) + " " + buf;
}

// Pieces joined by " — ", the empty ones left out.
std::string dashed(std::initializer_list<std::string> pieces) {
    std::string out;
    for (const auto& p : pieces)
        if (!p.empty())
            out += (out.empty() ? "" : " — ") + p;
    return out;
}

std::string program_line(const inventory::InstalledProgram& p) {
    return dashed({p.name, p.version, p.publisher,
                   p.installed ? "instalado el " + inventory::display_date(*p.installed) : "",
                   p.size_kb ? program_size_text(*p.size_kb) : ""});
}

std::string startup_line(const inventory::StartupProgram& s) {
    // The program and whom it starts for first; the raw place last, for a technician.
    return dashed({s.name, startup_user_text(s.user), s.enabled == false ? "desactivado" : "", s.command, s.location});
}

std::string last_update_line(const inventory::LastUpdate& u, const scoring::ServicingReading& reading) {
    if (!u.status.ok())
        return not_obtained(u.status);
    std::string out = u.id;
    if (u.installed)
        out += (out.empty() ? "" : ", ") + inventory::display_date(*u.installed);
    if (reading.update_days)
        out += " (" + scoring::days_ago_text(*reading.update_days) + ")";
    return or_not_detected(out);
}

}  // namespace

void extended_report_sections(std::vector<std::string>& out, const ScanRecord& r,
                              const inventory::ExtendedInventory& ext, Lists lists) {
    const auto line = [&](const std::string& label, const std::string& value) { out.push_back(label + ": " + value); };
    const auto heading = [&](const char* title) {
        out.emplace_back();
        out.emplace_back(title);
    };
    const auto count = [lists](std::size_t total) { return lists == Lists::Whole ? total : shown_count(total); };
    const auto more = [&](std::size_t total) {
        if (count(total) < total)
            out.push_back(more_text(total));
    };
    const scoring::ServicingReading reading = scoring::read_servicing(r, ext);

    heading("SISTEMA Y ACTUALIZACIONES");
    const auto& sv = ext.servicing;
    if (sv.status.ok()) {
        line("Producto", or_not_detected(sv.product));
        line("Edición", or_not_detected(edition_text(sv.edition_id)));
        line("Versión", or_not_detected(sv.version));
        line("Compilación", or_not_detected(sv.build));
        line("Tipo de instalación", or_not_detected(installation_type_text(sv.installation_type)));
        line("Instalado el", date_text(sv.installed));
        line("Último arranque", time_text(sv.last_boot));
    } else {
        line("Versión del sistema", not_obtained(sv.status));
    }
    line("Última actualización", last_update_line(ext.last_update, reading));
    // On the scan's date, as the score reads it.
    line("Soporte", !sv.status.ok() ? not_obtained(sv.status)
                    : reading.release.state == inventory::SupportState::unknown
                        ? reading.release.text
                        : scoring::release_support_text(reading.release));

    heading("VERIFICACIONES DE SEGURIDAD");
    if (ext.security.items.empty())
        line("Verificaciones", "N/D");
    for (const auto& c : ext.security.items) {
        if (!c.status.ok() || c.result == inventory::CheckResult::unknown)
            line(c.name, not_obtained(c.status));
        else if (c.result == inventory::CheckResult::pass)
            line(c.name, "✓ " + antivirus_name(c.detail));
        else
            line(c.name, "✗ " + antivirus_name(c.detail) +
                             (c.action.empty() ? std::string() : " — " + antivirus_name(c.action)));
    }

    heading("SALUD DE COMPONENTES");
    const auto& disks = ext.disk_health;
    if (!disks.status.ok()) {
        line("Discos", not_obtained(disks.status));
    } else {
        for (const auto& d : disks.disks)
            line("Disco", disk_health_text(d));
        if (!disks.counters.ok())
            line("Contadores de los discos", not_obtained(disks.counters));
    }
    line("Batería", battery_text(ext.battery));
    const auto& devices = ext.devices;
    if (!devices.status.ok()) {
        line("Dispositivos con problemas", not_obtained(devices.status));
    } else {
        line("Dispositivos con problemas", std::to_string(devices.fault_count()));
        for (std::size_t i = 0; i < count(devices.items.size()); ++i)
            line("Dispositivo", problem_device_text(devices.items[i]));
        more(devices.items.size());
    }

    heading("PROGRAMAS DE INICIO");
    const auto& startup = ext.startup;
    if (!startup.status.ok()) {
        line("Programas de inicio", not_obtained(startup.status));
    } else {
        line("Programas de inicio", std::to_string(startup.enabled_count()));
        for (std::size_t i = 0; i < count(startup.items.size()); ++i)
            out.push_back(startup_line(startup.items[i]));
        more(startup.items.size());
    }

    heading("PROGRAMAS INSTALADOS");
    const auto& programs = ext.programs;
    if (!programs.status.ok()) {
        line("Programas instalados", not_obtained(programs.status));
    } else {
        // Those past the answer's bound were not read, but are counted.
        line("Programas instalados", std::to_string(programs.items.size() + programs.left_out));
        const std::size_t listed = count(programs.items.size());
        for (std::size_t i = 0; i < listed; ++i)
            out.push_back(program_line(programs.items[i]));
        if (const std::size_t rest = programs.items.size() - listed + programs.left_out; rest > 0)
            out.push_back(and_more_text(rest));
    }
}

std::string scan_json_text(const ScanRecord& record, const inventory::ExtendedInventory* extended) {
    if (!extended)
        return record_to_json_text(record);
    // The record's keys as they are, then the second look.
    auto out = record_to_json(record);
    out["extended"] = inventory::extended_to_json(*extended);
    return out.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

// "5636 KB", "248.4 MB", "1.2 GB": the Uninstall keys give kilobytes.
std::string program_size_text(std::uint64_t kb) {
    if (kb < 1024)
        return std::to_string(kb) + " KB";
    const auto tenths = [](std::uint64_t value, std::uint64_t unit) {
        const std::uint64_t t = (value * 10 + unit / 2) / unit;
        return std::to_string(t / 10) + "." + std::to_string(t % 10);
    };
    if (kb < 1024 * 1024)
        return tenths(kb, 1024) + " MB";
    return tenths(kb, 1024 * 1024) + " GB";
}

}  // namespace norvesta::advice
