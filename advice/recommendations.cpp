#include <algorithm>

#include "advice/advice.h"

namespace norvesta::advice {

const char* priority_name(Priority p) {
    switch (p) {
    case Priority::Alta: return "Alta";
    case Priority::Media: return "Media";
    case Priority::Baja: return "Baja";
    }
    return "";
}

const char* good_shape_text() {
    return "Tu PC está en buen estado: no encontramos nada que necesite atención.";
}

std::vector<Recommendation> recommendations(const ScanRecord& r) {
    std::vector<Recommendation> out;
    const auto add = [&](Priority p, Area a, std::string title, std::string why, std::string what) {
        out.push_back(Recommendation{p, a, std::move(title), std::move(why), std::move(what)});
    };

    // A failing disk comes before everything else: the data on it is at risk.
    for (const auto& d : r.disks) {
        if (d.status == "Unhealthy")
            add(Priority::Alta, Area::Almacenamiento, "Hacé una copia de seguridad y reemplazá el disco",
                "El disco " + d.model + " informa el estado Unhealthy: puede dejar de funcionar en cualquier momento.",
                "Copiá ya tus archivos importantes a otro disco o a la nube y después reemplazá ese disco.");
        else if (d.status == "Warning")
            add(Priority::Alta, Area::Almacenamiento, "Hacé una copia de seguridad del disco",
                "El disco " + d.model + " informa el estado Warning: tiene advertencias de salud.",
                "Primero copiá tus archivos importantes a otro disco o a la nube; después revisá el disco con la "
                "herramienta de su fabricante.");
    }

    if (no_antivirus(r))
        add(Priority::Alta, Area::Seguridad, "Activá un antivirus",
            "Windows no informó ningún antivirus instalado en este equipo.",
            "Activá Microsoft Defender en Seguridad de Windows o instalá otro antivirus y mantenelo actualizado.");

    switch (windows_version(r.os.name)) {
    case WindowsVersion::Older:
        add(Priority::Alta, Area::Seguridad, "Actualizá Windows",
            r.os.name + " ya no recibe actualizaciones de seguridad de Microsoft.",
            "Pasá a Windows 11 si el equipo lo admite; si no, planificá reemplazar el equipo.");
        break;
    case WindowsVersion::Windows10:
        add(Priority::Media, Area::Seguridad, "Actualizá a Windows 11",
            r.os.name + " dejó de recibir actualizaciones de seguridad gratuitas en octubre de 2025.",
            "Revisá en Windows Update si el equipo puede pasar a Windows 11; si no puede, inscribilo en las "
            "actualizaciones de seguridad extendidas (ESU).");
        break;
    default: break;
    }

    if (r.c_free.obtained() && r.c_free.tenths() < 300) {
        const bool critical = r.c_free.tenths() < 100;
        add(critical ? Priority::Alta : Priority::Media, Area::Almacenamiento, "Liberá espacio en C:",
            "Quedan " + r.c_free.text() + " GB libres en C:, menos de " + (critical ? "10" : "30") +
                (critical ? " GB: Windows no puede instalar actualizaciones y el equipo se pone lento."
                          : " GB: las actualizaciones grandes de Windows pueden no entrar."),
            "Vaciá la papelera, usá el Liberador de espacio en disco y mové fotos y videos a otro disco.");
    }

    if (r.ram.total_gb.obtained() && r.ram.total_gb.tenths() < 80)
        add(r.ram.total_gb.tenths() <= 40 ? Priority::Alta : Priority::Media, Area::Hardware, "Ampliá la memoria RAM",
            "El equipo tiene " + r.ram.total_gb.text() +
                " GB de RAM, menos de 8 GB: con varios programas abiertos Windows se queda sin memoria.",
            "Agregá o cambiá módulos hasta llegar a 8 GB o más (16 GB es lo ideal); en Hardware ves los módulos "
            "instalados.");

    if (only_slow_disks(r)) {
        const bool all_hdd = std::all_of(r.disks.begin(), r.disks.end(), [](const Disk& d) { return d.type == "HDD"; });
        add(Priority::Media, Area::Almacenamiento, "Pasá a un disco SSD",
            all_hdd ? "Todos los discos del equipo son mecánicos (HDD), mucho más lentos que un SSD."
                    : "No se detectó ningún SSD ni NVMe: los discos son mecánicos (HDD) o de tipo desconocido.",
            "Instalá un SSD y pasá Windows a él: es la mejora que más se nota al encender y al abrir programas.");
    }
    if (disks_unknown(r))
        add(Priority::Baja, Area::Almacenamiento, "Revisá los discos",
            "El escaneo no pudo leer la lista de discos del equipo.",
            "Abrí Administración de discos de Windows y comprobá que los discos aparezcan sin errores.");

    if (gpu_missing(r))
        add(Priority::Media, Area::Hardware, "Instalá el controlador de gráficos",
            "No se detectó ningún adaptador de video: suele pasar cuando falta el controlador de gráficos.",
            "Descargá el controlador de la página del fabricante (NVIDIA, AMD o Intel) o buscalo en Windows Update.");

    std::stable_sort(out.begin(), out.end(),
                     [](const Recommendation& a, const Recommendation& b) { return a.priority < b.priority; });
    return out;
}

std::vector<Recommendation> recommendations_in(const ScanRecord& record, Area area) {
    std::vector<Recommendation> out;
    for (auto& rec : recommendations(record))
        if (rec.area == area)
            out.push_back(std::move(rec));
    return out;
}

}  // namespace norvesta::advice
