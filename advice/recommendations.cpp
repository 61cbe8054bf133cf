#include <algorithm>
#include <functional>
#include <iterator>

#include "advice/advice.h"
#include "inventory/checks.h"

namespace norvesta::advice {

const char* priority_name(Priority p) {
    switch (p) {
    case Priority::high: return "Alta";
    case Priority::medium: return "Media";
    case Priority::low: return "Baja";
    }
    return "";
}

const char* good_shape_text() { return "Tu PC está en buen estado: no encontramos nada que necesite atención."; }

std::string nothing_to_recommend_text(const scoring::Scores& scores) {
    if (scores.overall.value)
        return good_shape_text();
    return "No hay recomendaciones, pero tampoco datos para decir que el equipo está bien: el escaneo midió solo " +
           std::to_string(scores.measured) + " de " + std::to_string(scoring::CATEGORIES.size()) + " categorías.";
}

namespace {

using AddRecommendation = std::function<void(Priority, Area, std::string, std::string, std::string)>;

// The release the extended inventory read is out of support: the way to one
// that is supported depends on where it stands.
void release_ended(const inventory::ExtendedInventory& ext, const scoring::ServicingReading& reading,
                   const AddRecommendation& add) {
    const auto& sv = ext.servicing;
    const std::string& release = reading.release.release;
    const std::string date = reading.release.end ? inventory::display_date(*reading.release.end) : std::string();
    if (sv.family == inventory::OsFamily::linux_distribution) {
        add(Priority::high, Area::security, "Actualizá a una versión con soporte",
            release + " dejó de recibir actualizaciones de seguridad el " + date + ".",
            "Pasá a la versión estable actual de tu distribución siguiendo su guía de actualización, después de "
            "hacer una copia de seguridad.");
        return;
    }
    const auto family = inventory::edition_family(sv.edition_id);
    const bool long_term = family == inventory::EditionFamily::ltsc || family == inventory::EditionFamily::iot_ltsc;
    if (long_term) {
        add(Priority::high, Area::security, "Pasá a una versión de Windows con soporte",
            release + " dejó de recibir actualizaciones de seguridad el " + date + ".",
            "Instalá una edición de largo plazo con soporte, como Windows 11 Enterprise LTSC 2024.");
    } else if (release.rfind("Windows 10", 0) == 0) {
        // Every Windows 10 release has ended: the way on is Windows 11.
        add(Priority::medium, Area::security, "Actualizá a Windows 11",
            release + " dejó de recibir actualizaciones de seguridad gratuitas el " + date + ".",
            "Revisá en Windows Update si el equipo puede pasar a Windows 11; si no puede, inscribilo en las "
            "actualizaciones de seguridad extendidas (ESU).");
    } else {
        add(Priority::high, Area::security, "Instalá la última versión de Windows 11",
            release + " dejó de recibir actualizaciones de seguridad el " + date + ".",
            "Abrí Configuración > Windows Update e instalá la versión más reciente de Windows 11: es gratis y "
            "conserva tus archivos y programas.");
    }
}

// No update in a long time, on a system whose last one is known.
void updates_stale(const ScanRecord& r, const inventory::ExtendedInventory& ext,
                   const scoring::ServicingReading& reading, const AddRecommendation& add) {
    if (!reading.update_days || scoring::update_age(*reading.update_days) != scoring::UpdateAge::Stale)
        return;
    const bool linux_system = ext.servicing.status.ok()
                                  ? ext.servicing.family == inventory::OsFamily::linux_distribution
                                  : r.os.name.find("Windows") == std::string::npos && reading.update_id.empty();
    const std::string when = inventory::display_date(*reading.update_date) + ", " +
                             scoring::days_ago_text(*reading.update_days);
    if (linux_system)
        add(Priority::medium, Area::security, "Instalá las actualizaciones del sistema",
            "La última actualización de paquetes es del " + when + ".",
            "Abrí el gestor de actualizaciones de tu distribución (o ejecutá «sudo apt update» y «sudo apt upgrade») "
            "e instalá todas las pendientes.");
    else
        add(Priority::medium, Area::security, "Ejecutá Windows Update",
            "La última actualización instalada" + (reading.update_id.empty() ? "" : " (" + reading.update_id + ")") +
                " es del " + when + ".",
            "Abrí Configuración > Windows Update, presioná «Buscar actualizaciones», instalá todas las pendientes y "
            "reiniciá el equipo.");
}

// A failing check's priority, from how soon its row asks to be fixed.
Priority priority_of(inventory::Urgency urgency) {
    switch (urgency) {
    case inventory::Urgency::high: return Priority::high;
    case inventory::Urgency::medium: return Priority::medium;
    case inventory::Urgency::low: return Priority::low;
    }
    return Priority::low;
}

std::string sentence(std::string text) {
    if (!text.empty() && text[0] >= 'a' && text[0] <= 'z')
        text[0] = static_cast<char>(text[0] - 'a' + 'A');
    if (!text.empty() && text.back() != '.')
        text += '.';
    return text;
}

// The title of a failing check where its state asks for something else than
// turning it on.
std::string check_title(const inventory::SecurityCheck& c, const char* title) {
    const auto says = [&c](const char* words) { return c.detail.find(words) != std::string::npos; };
    if (c.key == "antivirus" && says("licencia vencida"))
        return "Renová o cambiá el antivirus";
    if (c.key == "antivirus" && says("en pausa"))
        return "Reanudá el antivirus";
    // An antivirus that is on only needs its definitions.
    if (c.key == "antivirus" && says("definiciones"))
        return "Actualizá el antivirus";
    if (c.key == "encryption" && says("protección suspendida"))
        return "Reanudá la protección de BitLocker";
    return title;
}

// What the machine is, for advice that fits it.
struct Machine {
    bool legacy_bios = false;    // Secure Boot read "no es UEFI"
    bool home_edition = false;   // BitLocker is not there, only device encryption
    bool standard_user = false;  // Windows denied a part: changes need an administrator
};

Machine machine_of(const ScanRecord& r, const inventory::ExtendedInventory& ext) {
    Machine m;
    if (const auto* sb = ext.security.find("secure_boot"))
        m.legacy_bios = !sb->status.ok() && sb->status.reason == "no es UEFI";
    const std::string& edition = ext.servicing.edition_id;
    m.home_edition = edition.rfind("Core", 0) == 0 || (edition.empty() && r.os.name.find("Home") != std::string::npos);
    const inventory::PartStatus* parts[] = {&ext.programs.status,    &ext.startup.status,     &ext.servicing.status,
                                            &ext.last_update.status, &ext.disk_health.status, &ext.disk_health.counters,
                                            &ext.battery.status,     &ext.devices.status};
    for (const auto* p : parts)
        m.standard_user = m.standard_user || p->state == inventory::PartState::needs_admin;
    for (const auto& c : ext.security.items)
        m.standard_user = m.standard_user || c.status.state == inventory::PartState::needs_admin;
    return m;
}

// The check's own action, said for this machine: its firmware, its edition
// and whether the user can change it.
std::string fitted_action(const inventory::SecurityCheck& c, const Machine& m) {
    std::string action = c.action.empty() ? std::string("Revisalo en Seguridad de Windows.")
                                          : sentence(antivirus_name(c.action));
    if (m.legacy_bios) {
        for (const std::string uefi : {"la configuración UEFI del equipo", "la configuración UEFI"}) {
            const auto at = action.find(uefi);
            if (at != std::string::npos) {
                action.replace(at, uefi.size(), "la configuración del firmware (BIOS) del equipo");
                break;
            }
        }
    }
    if (m.home_edition && c.key == "encryption" && action.find("BitLocker") != std::string::npos)
        action =
            "Activá el cifrado de dispositivo en Configuración > Privacidad y seguridad, si el equipo lo "
            "admite: BitLocker no viene en Windows Home.";
    if (m.standard_user)
        action += " Hace falta una cuenta de administrador: pedíselo a quien administra el equipo.";
    return action;
}

}  // namespace

std::string check_action(const ScanRecord& record, const inventory::ExtendedInventory& extended,
                         const inventory::SecurityCheck& check) {
    return fitted_action(check, machine_of(record, extended));
}

namespace {

void failing_checks(const ScanRecord& r, const inventory::ExtendedInventory& ext, const AddRecommendation& add) {
    const Machine machine = machine_of(r, ext);
    // Certificates half installed: a restart finishes them.
    if (const auto* c = ext.security.find("secure_boot_certificates");
        c != nullptr && c->status.reason == inventory::CERTIFICATES_IN_PROGRESS_TEXT)
        add(Priority::low, Area::security, "Reiniciá para terminar de instalar los certificados de arranque seguro",
            "Windows está instalando los certificados de arranque seguro de 2023 y necesita un reinicio para terminar.",
            "Guardá tu trabajo y reiniciá el equipo.");
    // Every check of the list, also one the table of checks does not hold
    // (a kept scan's): Baja, titled by the check.
    for (const auto& c : ext.security.items) {
        if (!c.status.ok() || c.result != inventory::CheckResult::fail)
            continue;
        const inventory::CheckRow* row = inventory::check_row(c.key);
        add(row ? priority_of(row->urgency) : Priority::low, Area::security,
            row ? check_title(c, row->advice_title) : "Revisá: " + c.name,
            c.name + ": " + antivirus_name(c.detail) + ".", fitted_action(c, machine));
    }
}

// What the second look read of a disk beyond its errors: its health status
// when the scan's own did not already ask for a copy, its wear and its heat.
void disk_wear_and_heat(const ScanRecord& r, const inventory::DiskHealthPart& health, const AddRecommendation& add) {
    if (!health.status.ok())
        return;
    for (const auto& d : health.disks) {
        const std::string which = d.system ? std::string("El disco del sistema") +
                                                 (d.name.empty() ? "" : " (" + d.name + ")")
                                           : "El disco " + scoring::disk_label(d);
        const auto* status = scoring::disk_health(d.health_status);
        const bool told = std::any_of(r.disks.begin(), r.disks.end(), [&](const Disk& disk) {
            const auto* h = scoring::disk_health(disk.status);
            return h && h->value < 80 && !d.name.empty() && disk.model == d.name;
        });
        // Uncorrected errors already asked for a copy of it (disks_with_errors).
        const bool errors = d.uncorrected_read_errors && *d.uncorrected_read_errors > 0;
        if (status && status->value < 80 && !told && !errors)
            add(Priority::high, Area::storage, "Hacé una copia de seguridad del disco",
                which + " está " + status->words + ".",
                "Primero copiá tus archivos importantes a otro disco o a la nube; después revisá el disco con la "
                "herramienta de su fabricante.");
        if (d.wear_percent && *d.wear_percent >= scoring::DISK_WEAR_PERCENT[1].from) {
            const bool spent = *d.wear_percent >= scoring::DISK_WEAR_PERCENT[0].from;
            add(spent ? Priority::high : Priority::medium, Area::storage,
                spent ? "Reemplazá el disco cuanto antes" : "Planificá el cambio del disco",
                which + " ya usó el " + std::to_string(*d.wear_percent) + " % de su vida útil.",
                "Hacé una copia de seguridad y " +
                    std::string(spent ? "reemplazalo ya." : "reemplazalo en los próximos meses."));
        }
        const std::string kind = scoring::disk_kind_of(d, r.disks);
        if (d.temperature_c && scoring::temperature_value(*d.temperature_c, kind) < 80) {
            const bool hot = scoring::temperature_value(*d.temperature_c, kind) < 50;
            add(hot ? Priority::medium : Priority::low, Area::storage, "Revisá la ventilación del equipo",
                which + " está a " + std::to_string(*d.temperature_c) + " °C" +
                    (hot ? ": el calor acorta su vida." : ", algo caliente."),
                "Limpiá el polvo de las rejillas y los ventiladores y dejá espacio libre alrededor del equipo.");
        }
    }
}

bool antivirus_checked(const inventory::SecurityChecks& checks) {
    const inventory::SecurityCheck* c = checks.find("antivirus");
    return c != nullptr && c->status.ok() && c->result != inventory::CheckResult::unknown;
}

// Disks whose counters show uncorrected read errors, unless the scan's own
// status already asked for a copy of that disk.
void disks_with_errors(const ScanRecord& r, const inventory::DiskHealthPart& health, const AddRecommendation& add) {
    if (!health.status.ok())
        return;
    for (const auto& d : health.disks) {
        if (!d.uncorrected_read_errors || *d.uncorrected_read_errors == 0)
            continue;
        const bool told = std::any_of(r.disks.begin(), r.disks.end(), [&](const Disk& disk) {
            const auto* h = scoring::disk_health(disk.status);
            return h && h->value < 80 && !d.name.empty() && disk.model == d.name;
        });
        if (told)
            continue;
        const std::string which = d.system ? std::string("El disco del sistema") +
                                                 (d.name.empty() ? "" : " (" + d.name + ")")
                                           : "El disco " + scoring::disk_label(d);
        const auto n = *d.uncorrected_read_errors;
        add(Priority::high, Area::storage, "Hacé ya una copia de seguridad del disco",
            which + " tiene " + thousands(n) +
                (n == 1 ? " error de lectura que no pudo corregir" : " errores de lectura que no pudo corregir") +
                ": es la señal más clara de que puede fallar.",
            "Copiá hoy tus archivos importantes a otro disco o a la nube y después reemplazá ese disco.");
    }
}

void worn_battery(const inventory::Battery& battery, const AddRecommendation& add) {
    const auto percent = battery_percent(battery);
    if (!percent || *percent >= BATTERY_REPLACE_BELOW)
        return;
    add(Priority::medium, Area::hardware, "Reemplazá la batería",
        "La batería conserva " + battery_text(battery) + ": dura bastante menos que cuando era nueva.",
        "Pedí una batería para tu modelo al fabricante o a un servicio técnico; mientras tanto, usá el equipo "
        "enchufado.");
}

void problem_devices(const inventory::ProblemDevices& devices, const AddRecommendation& add) {
    if (!devices.status.ok())
        return;
    for (const auto& d : devices.items) {
        if (d.by_choice())
            continue;  // the user disabled it
        // 28: no driver installed; 1, 18, 24, 31, 37, 39: the driver is missing or broken.
        const bool driver = d.code == 28 || d.code == 1 || d.code == 18 || d.code == 24 || d.code == 31 ||
                            d.code == 37 || d.code == 39;
        if (driver)
            add(Priority::medium, Area::hardware, "Instalá el controlador de «" + d.name + "»",
                "Windows informa un problema con " + d.name + " (" + device_problem(d) + ").",
                "Buscalo en Windows Update (Opciones avanzadas > Actualizaciones opcionales) o en la página del "
                "fabricante del equipo, instalalo y reiniciá.");
        else if (d.code == 0)
            add(Priority::low, Area::hardware, "Revisá el dispositivo «" + d.name + "»",
                d.name + ": " + d.problem + ".",
                "Si usás ese dispositivo, instalá el controlador que indique su fabricante para tu sistema.");
        else
            add(Priority::low, Area::hardware, "Revisá «" + d.name + "» en el Administrador de dispositivos",
                "Windows informa un problema con " + d.name + " (" + device_problem(d) + ").",
                "Abrí el Administrador de dispositivos, buscá el dispositivo marcado y seguí lo que indica en "
                "Propiedades > Estado del dispositivo.");
    }
}

}  // namespace

std::vector<Recommendation> recommendations(const ScanRecord& record, const inventory::ExtendedInventory* extended) {
    // Disk kinds and graphics memory as the second look corrects them.
    const ScanRecord r = scoring::with_second_look(record, extended);
    std::vector<Recommendation> out;
    const auto add = [&](Priority p, Area a, std::string title, std::string why, std::string what) {
        out.push_back(Recommendation{p, a, std::move(title), std::move(why), std::move(what)});
    };

    const auto windows = scoring::read_windows(r.os.name);
    const bool windows_answered = windows.kind == scoring::OsKind::WindowsClient ||
                                  windows.kind == scoring::OsKind::WindowsServer;

    // A failing disk comes before everything else: the data on it is at risk.
    for (const auto& d : r.disks) {
        const auto* h = scoring::disk_health(d.status);
        if (h == nullptr || h->value >= 80)
            continue;
        const std::string name = d.model != NOT_DETECTED && !d.model.empty() ? "El disco " + d.model
                                 : d.size_gb.obtained()                      ? "Un disco de " + size_text(d.size_gb)
                                                                             : std::string("Un disco");
        if (h->value < 50)
            add(Priority::high, Area::storage, "Hacé una copia de seguridad y reemplazá el disco",
                name + " está " + h->words + ": puede dejar de funcionar en cualquier momento.",
                "Copiá ya tus archivos importantes a otro disco o a la nube y después reemplazá ese disco.");
        else
            add(Priority::high, Area::storage, "Hacé una copia de seguridad del disco",
                name + " tiene advertencias de salud.",
                "Primero copiá tus archivos importantes a otro disco o a la nube; después revisá el disco con la "
                "herramienta de su fabricante.");
    }

    if (extended) {
        disks_with_errors(r, extended->disk_health, add);
        disk_wear_and_heat(r, extended->disk_health, add);
    }

    // The checklist read after the scan; its antivirus check, when read,
    // speaks instead of the scan's list of products.
    if (extended)
        failing_checks(r, *extended, add);
    // Only a Windows client edition is asked for its antivirus; elsewhere an
    // empty answer is no finding.
    if (no_antivirus(r) && !(extended && antivirus_checked(extended->security))) {
        if (windows.is_client())
            add(Priority::high, Area::security, "Activá un antivirus",
                "Windows no informó ningún antivirus en este equipo.",
                "Activá Microsoft Defender en Seguridad de Windows o instalá otro antivirus y mantenelo actualizado.");
        else if (windows.kind == scoring::OsKind::WindowsServer)
            add(Priority::low, Area::security, "Comprobá el antivirus a mano",
                "Windows Server no informa su antivirus: no tiene el Centro de seguridad al que pregunta el escaneo.",
                "Abrí Seguridad de Windows o la consola de tu antivirus y comprobá que esté activo y actualizado.");
    }

    // The release read after the scan knows its support better than the
    // caption; without it, the caption's edition.
    const std::optional<scoring::ServicingReading> servicing = extended ? std::optional(
                                                                              scoring::read_servicing(r, *extended))
                                                                        : std::nullopt;
    const bool release_known = servicing && servicing->from == scoring::ServicingReading::From::Extended;
    if (release_known && servicing->support == scoring::ServicingSupport::Ended)
        release_ended(*extended, *servicing, add);
    if (servicing)
        updates_stale(r, *extended, *servicing, add);

    // The caption's warning of an end to come stays; its word on an ended
    // edition gives way to the release's.
    if (windows.support != nullptr && !(release_known && servicing->support == scoring::ServicingSupport::Ended)) {
        const auto& end = *windows.support;
        const std::string when = scoring::month_year(end.end);
        const bool server = windows.kind == scoring::OsKind::WindowsServer;
        switch (scoring::support_on(windows, scoring::scan_date(r))) {
        case scoring::Support::Ended:
            if (release_known)
                break;
            if (windows.family == scoring::Family::Windows10)
                add(Priority::medium, Area::security, "Actualizá a Windows 11",
                    r.os.name + " dejó de recibir actualizaciones de seguridad gratuitas en " + when + ".",
                    "Revisá en Windows Update si el equipo puede pasar a Windows 11; si no puede, inscribilo en las "
                    "actualizaciones de seguridad extendidas (ESU).");
            else
                add(Priority::high, Area::security, server ? "Actualizá Windows Server" : "Actualizá Windows",
                    r.os.name + " dejó de recibir actualizaciones de seguridad de Microsoft en " + when + ".",
                    server ? "Pasá el servidor a una versión de Windows Server con soporte."
                           : "Pasá a Windows 11 si el equipo lo admite; si no, planificá reemplazar el equipo.");
            break;
        case scoring::Support::Ending:
            if (windows.family == scoring::Family::Windows10)
                add(Priority::medium, Area::security, "Actualizá a Windows 11",
                    r.os.name + " deja de recibir actualizaciones de seguridad gratuitas en " + when + ".",
                    "Revisá en Windows Update si el equipo puede pasar a Windows 11 antes de esa fecha.");
            else
                add(Priority::medium, Area::security, "Planificá el cambio de versión de Windows",
                    r.os.name + " deja de recibir actualizaciones de seguridad en " + when +
                        (end.earliest ? " o después, según la versión." : "."),
                    server ? "Antes de esa fecha, pasá el servidor a una versión de Windows Server con soporte."
                           : "Antes de esa fecha, pasá a una edición con soporte, como Windows 11 Enterprise LTSC.");
            break;
        case scoring::Support::Current:
        case scoring::Support::Unknown: break;
        }
    }

    if (r.c_free.obtained() && r.c_free.tenths() < scoring::C_FREE_CUTS[1].below_tenths) {
        const bool critical = r.c_free.tenths() < scoring::C_FREE_CUTS[0].below_tenths;
        const auto limit = scoring::C_FREE_CUTS[critical ? 0 : 1].below_tenths / 10;
        add(critical ? Priority::high : Priority::medium, Area::storage, "Liberá espacio en C:",
            "Quedan " + r.c_free.text() + " GB libres en C:, menos de " + std::to_string(limit) +
                (critical ? " GB: Windows no puede instalar actualizaciones y el equipo se pone lento."
                          : " GB: las actualizaciones grandes de Windows pueden no entrar."),
            "Vaciá la papelera, usá el Liberador de espacio en disco y mové fotos y videos a otro disco.");
    }

    // Installed memory (the modules), or the usable total with its tolerance.
    const auto ram = scoring::read_ram(r.ram);
    if (ram.known() && !ram.meets(80))
        add(ram.tenths() <= 40 ? Priority::high : Priority::medium, Area::hardware, "Ampliá la memoria RAM",
            "El equipo tiene " + ram_phrase(ram) +
                ", menos de 8 GB: con varios programas abiertos Windows se queda sin memoria.",
            "Agregá o cambiá módulos hasta llegar a 8 GB o más (16 GB es lo ideal); en Hardware ves los módulos "
            "instalados.");

    if (extended)
        worn_battery(extended->battery, add);

    if (slow_system_disk(r)) {
        const bool all_hdd = std::all_of(r.disks.begin(), r.disks.end(), [](const Disk& d) { return d.type == "HDD"; });
        add(Priority::medium, Area::storage, "Pasá a un disco SSD",
            all_hdd ? "Todos los discos del equipo son mecánicos (HDD), mucho más lentos que un SSD."
                    : "C: está en un disco mecánico (HDD), mucho más lento que un SSD.",
            "Instalá un SSD y pasá el sistema a él: es la mejora que más se nota al encender y al abrir programas.");
    }
    // What the scan could not read is only worth a look where Windows answered
    // its other questions.
    if (disks_unknown(r) && windows_answered)
        add(Priority::low, Area::storage, "Revisá los discos", "El escaneo no pudo leer la lista de discos del equipo.",
            "Abrí Administración de discos de Windows y comprobá que los discos aparezcan sin errores.");

    if (gpu_missing(r) && windows_answered)
        add(Priority::medium, Area::hardware, "Instalá el controlador de gráficos",
            "No se detectó ningún adaptador de video: suele pasar cuando falta el controlador de gráficos.",
            "Descargá el controlador de la página del fabricante (NVIDIA, AMD o Intel) o buscalo en Windows Update.");

    if (extended)
        problem_devices(extended->devices, add);

    std::stable_sort(out.begin(), out.end(),
                     [](const Recommendation& a, const Recommendation& b) { return a.priority < b.priority; });
    return out;
}

std::vector<Recommendation> recommendations_in(const ScanRecord& record, Area area,
                                               const inventory::ExtendedInventory* extended) {
    std::vector<Recommendation> out;
    for (auto& rec : recommendations(record, extended))
        if (rec.area == area)
            out.push_back(std::move(rec));
    return out;
}

}  // namespace norvesta::advice
