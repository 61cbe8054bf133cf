#include "advice/advice.h"

namespace norvesta::advice {

std::vector<std::string> report_lines(const ScanRecord& r, const scoring::Scores& s) {
    std::vector<std::string> out;
    const auto line = [&](const std::string& label, const std::string& value) { out.push_back(label + ": " + value); };
    const auto heading = [&](const char* title) {
        out.emplace_back();
        out.emplace_back(title);
    };

    out.emplace_back("Informe de Norvesta Dashboard");
    line("Fecha del escaneo", r.fecha);

    heading("EQUIPO");
    line("Equipo", r.system.computer_name);
    line("Usuario", r.system.user);
    line("Fabricante", r.system.manufacturer);
    line("Modelo", r.system.model);
    line("Placa madre (marca)", map_field(r.system.board, "Manufacturer"));
    line("Placa madre (modelo)", map_field(r.system.board, "Product"));
    line("BIOS", map_field(r.system.bios, "SMBIOSBIOSVersion"));

    heading("SISTEMA OPERATIVO");
    line("Sistema", r.os.name);

    heading("PROCESADOR");
    line("Modelo", r.cpu.name);
    line("Núcleos", r.cpu.cores.text());
    line("Hilos", r.cpu.threads.text());
    line("Frecuencia máx.", r.cpu.max_clock + " MHz");

    heading("MEMORIA RAM");
    line("Total", r.ram.total_gb.text() + " GB");
    line("Módulos detectados", std::to_string(r.ram.modules.size()));
    for (std::size_t i = 0; i < r.ram.modules.size(); ++i) {
        const auto& m = r.ram.modules[i];
        line("Módulo " + std::to_string(i + 1) + " (" + m.slot + ")",
             m.capacity_gb.text() + " GB — " + m.speed + " MHz");
    }

    heading("ALMACENAMIENTO");
    for (std::size_t i = 0; i < r.disks.size(); ++i) {
        const auto& d = r.disks[i];
        line("Disco " + std::to_string(i + 1),
             d.model + " — " + d.type + " — " + d.size_gb.text() + " GB — " + d.status);
    }
    line("Libre en C", r.c_free.text() + " GB");

    heading("GPU");
    for (const auto& g : r.gpu) {
        line("Modelo", g.name);
        line("VRAM", g.vram_gb.text() + " GB");
    }

    heading("ANTIVIRUS");
    if (r.antivirus.size() == 1)
        line("Antivirus", r.antivirus.front());
    else
        for (std::size_t i = 0; i < r.antivirus.size(); ++i)
            line("Antivirus " + std::to_string(i + 1), r.antivirus[i]);

    heading("PUNTAJES");
    line("Puntaje general", score_line(s.overall));
    for (const auto c : scoring::CATEGORIES)
        line(scoring::category_name(c), score_line(s.of(c)));

    heading("RECOMENDACIONES");
    const auto recs = recommendations(r);
    if (recs.empty())
        out.emplace_back(good_shape_text());
    for (const auto& rec : recs)
        out.push_back(std::string(priority_name(rec.priority)) + " — " + rec.title + ": " + rec.why + " " + rec.what);
    return out;
}

std::string report_text(const ScanRecord& record, const scoring::Scores& scores) {
    std::string out;
    for (const auto& l : report_lines(record, scores)) {
        if (!out.empty())
            out += '\n';
        out += l;
    }
    return out;
}

std::vector<Rule> scoring_rules() {
    return {
        {"CPU", "Hilos (16 o más: 60; 12: 50; 8: 40; 4: 25; 2: 12; 1: 5) más frecuencia máxima (4000 MHz o más: 40; "
                "3000: 30; 2000: 20; menos: 10). Si falta uno de los dos datos, la parte conocida se lleva a escala 100; "
                "si faltan ambos, N/D."},
        {"RAM", "Memoria total: 32 GB o más: 100; 16 GB: 85; 12 GB: 70; 8 GB: 55; 4 GB: 30; menos: 10. Sin dato: N/D."},
        {"DISCO", "El mejor disco: NVMe 100, SSD 85, Disco 60, HDD 40; menos 40 si quedan menos de 10 GB libres en C: "
                  "o menos 15 si quedan menos de 30 GB. Sin discos: N/D."},
        {"GPU", "VRAM: 8 GB o más: 100; 6 GB: 85; 4 GB: 70; 2 GB: 50; menos: 35; memoria compartida (0.0 GB): 25; "
                "VRAM no informada: 40. Sin adaptador: N/D."},
        {"SEGURIDAD", "Con un antivirus detectado: 100; sin antivirus: 20."},
        {"ESTABILIDAD", "Estado de los discos: todos sanos (Healthy u OK): 100; alguno con Warning: 50; alguno "
                        "Unhealthy: 10; otro estado: N/D."},
        {"TEMPERATURA", "El escaneo no lee sensores de temperatura: siempre N/D."},
        {"ACTUALIZACIONES", "Windows 11: 100; Windows 10: 40; Windows 8, 7, Vista o XP: 10; otro sistema: N/D."},
        {"GENERAL", "Promedio redondeado de las categorías medibles; las N/D no cuentan."},
    };
}

}  // namespace norvesta::advice
