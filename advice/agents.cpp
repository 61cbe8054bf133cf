#include <algorithm>

#include "advice/advice.h"

namespace norvesta::advice {

using scoring::Category;

const char* state_name(State s) {
    switch (s) {
    case State::Ok: return "OK";
    case State::Atencion: return "Atención";
    case State::Critico: return "Crítico";
    }
    return "";
}

namespace {

AgentReport make_agent(std::string name, std::string subject, std::vector<Finding> findings) {
    State worst = State::Ok;
    for (const auto& f : findings)
        worst = std::max(worst, f.level);
    return AgentReport{std::move(name), std::move(subject), worst, std::move(findings)};
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items)
        out += (out.empty() ? "" : ", ") + s;
    return out;
}

AgentReport hardware_agent(const ScanRecord& r, const scoring::Scores& s) {
    std::vector<Finding> f;
    const auto& cpu = s.of(Category::Cpu);
    if (!cpu.value)
        f.push_back({State::Atencion, "No se pudieron leer los hilos ni la frecuencia del procesador."});
    else if (*cpu.value < 50)
        f.push_back({State::Atencion, "Procesador modesto (" + cpu.reason + "), puntaje " + cpu.text() +
                                          ": puede ir lento con programas exigentes."});
    else
        f.push_back({State::Ok, "Procesador " + r.cpu.name + " (" + cpu.reason + "), puntaje " + cpu.text() + "."});

    const auto& ram = r.ram.total_gb;
    if (!ram.obtained())
        f.push_back({State::Atencion, "No se pudo leer la memoria total."});
    else if (ram.tenths() <= 40)
        f.push_back({State::Critico, "Solo " + ram.text() + " GB de RAM: es muy poco para el Windows de hoy."});
    else if (ram.tenths() < 80)
        f.push_back({State::Atencion,
                     ram.text() + " GB de RAM: alcanza para tareas básicas, pero no para muchas a la vez."});
    else
        f.push_back({State::Ok, ram.text() + " GB de RAM: suficiente para el uso diario."});

    if (gpu_missing(r))
        f.push_back({State::Atencion, "No se detectó el adaptador de video: probablemente falta su controlador."});
    else {
        const auto& g = r.gpu.front();
        f.push_back({State::Ok, "Gráficos: " + g.name +
                                    (g.vram_gb.obtained() ? " con " + g.vram_gb.text() + " GB de VRAM."
                                                          : ", sin dato de VRAM.")});
    }
    return make_agent("Agente de hardware", "Procesador, memoria y gráficos", std::move(f));
}

AgentReport storage_agent(const ScanRecord& r) {
    std::vector<Finding> f;
    if (disks_unknown(r))
        f.push_back({State::Atencion, "No se pudo leer la lista de discos."});
    else
        for (const auto& d : r.disks) {
            if (d.status == "Unhealthy")
                f.push_back({State::Critico, "El disco " + d.model +
                                                 " informa el estado Unhealthy: hacé una copia de seguridad ya."});
            else if (d.status == "Warning")
                f.push_back({State::Atencion, "El disco " + d.model +
                                                  " informa el estado Warning: hacé una copia de seguridad."});
            else
                f.push_back({State::Ok, d.type + " " + d.model + " de " + d.size_gb.text() + " GB, estado " +
                                            d.status + "."});
        }
    if (only_slow_disks(r))
        f.push_back({State::Atencion, "No hay SSD ni NVMe: el disco es la parte más lenta del equipo."});

    const auto& free = r.c_free;
    if (!free.obtained())
        f.push_back({State::Atencion, "No se pudo medir el espacio libre en C:."});
    else if (free.tenths() < 100)
        f.push_back({State::Critico, "En C: quedan solo " + free.text() + " GB libres: liberá espacio cuanto antes."});
    else if (free.tenths() < 300)
        f.push_back({State::Atencion, "En C: quedan " + free.text() + " GB libres: conviene liberar espacio."});
    else
        f.push_back({State::Ok, "En C: quedan " + free.text() + " GB libres."});
    return make_agent("Agente de almacenamiento", "Discos, su estado y el espacio libre en C:", std::move(f));
}

AgentReport security_agent(const ScanRecord& r) {
    std::vector<Finding> f;
    if (no_antivirus(r))
        f.push_back({State::Critico, "Windows no informa ningún antivirus instalado."});
    else
        f.push_back({State::Ok, "Antivirus instalado: " + joined(antivirus_products(r)) + "."});

    switch (windows_version(r.os.name)) {
    case WindowsVersion::Windows11:
        f.push_back({State::Ok, "Windows 11 sigue recibiendo actualizaciones de seguridad."});
        break;
    case WindowsVersion::Windows10:
        f.push_back({State::Atencion, "Windows 10 ya no recibe actualizaciones de seguridad gratuitas."});
        break;
    case WindowsVersion::Older:
        f.push_back({State::Critico, r.os.name + " ya no recibe actualizaciones de seguridad."});
        break;
    case WindowsVersion::Unknown:
        f.push_back({State::Atencion, "No se pudo saber si el sistema recibe actualizaciones de seguridad."});
        break;
    }
    return make_agent("Agente de seguridad", "Antivirus y actualizaciones de Windows", std::move(f));
}

AgentReport system_agent(const ScanRecord& r, const scoring::Scores& s) {
    std::vector<Finding> f;
    if (is_platform_description(r.os.name))
        f.push_back({State::Atencion,
                     "No se pudo leer la edición de Windows; el sistema se describe como " + r.os.name + "."});
    else
        f.push_back({State::Ok, "Sistema operativo: " + r.os.name + "."});

    const bool maker = r.system.manufacturer != NOT_DETECTED, model = r.system.model != NOT_DETECTED;
    if (maker && model)
        f.push_back({State::Ok, "Equipo " + r.system.manufacturer + " " + r.system.model + "."});
    else
        f.push_back({State::Ok, "El equipo no informa su fabricante o su modelo."});

    const std::string bios = map_field(r.system.bios, "SMBIOSBIOSVersion");
    f.push_back({State::Ok, bios == NOT_DETECTED ? std::string("No se pudo leer la versión del BIOS.")
                                                 : "Versión del BIOS: " + bios + "."});

    const auto& overall = s.overall;
    if (!overall.value)
        f.push_back({State::Atencion, "No hay datos suficientes para un puntaje general."});
    else if (*overall.value >= 80)
        f.push_back({State::Ok, "Puntaje general " + overall.text() + " / 100: el equipo está en buena forma."});
    else if (*overall.value >= 50)
        f.push_back({State::Atencion,
                     "Puntaje general " + overall.text() + " / 100: hay cosas para mejorar (mirá Recomendaciones)."});
    else
        f.push_back({State::Critico,
                     "Puntaje general " + overall.text() + " / 100: el equipo necesita mejoras (mirá Recomendaciones)."});
    return make_agent("Agente de sistema", "Sistema operativo, identidad del equipo y puntaje general", std::move(f));
}

}  // namespace

std::vector<AgentReport> run_agents(const ScanRecord& record, const scoring::Scores& scores) {
    return {hardware_agent(record, scores), storage_agent(record), security_agent(record),
            system_agent(record, scores)};
}

}  // namespace norvesta::advice
