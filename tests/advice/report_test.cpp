#include <algorithm>
#include <set>
#include <gtest/gtest.h>

#include "advice/advice.h"
#include "support/records.h"

namespace norvesta::advice {
namespace {

std::vector<std::string> lines_of(const ScanRecord& r) { return report_lines(r, scoring::score_record(r)); }

// The expected lines appear in this order (others may sit between them).
void expect_in_order(const std::vector<std::string>& got, const std::vector<std::string>& expected) {
    auto at = got.begin();
    for (const auto& line : expected) {
        const auto found = std::find(at, got.end(), line);
        ASSERT_NE(found, got.end()) << "missing or out of order: " << line;
        at = found + 1;
    }
}

TEST(Report, TypicalDesktopLines) {
    expect_in_order(lines_of(fixtures::record("typical")),
                    {
                        "Informe de Norvesta Dashboard",
                        "Fecha del escaneo: 15/12/2026 10:30:00",
                        "EQUIPO",
                        "Equipo: ESCRITORIO-01",
                        "Usuario: lucia",
                        "Fabricante: Dell Inc.",
                        "Modelo: OptiPlex 7090",
                        "Placa madre (marca): Dell Inc.",
                        "Placa madre (modelo): 0K240Y",
                        "BIOS: 1.14.0",
                        "SISTEMA OPERATIVO",
                        "Sistema: Microsoft Windows 11 Pro",
                        "PROCESADOR",
                        "Modelo: Intel(R) Core(TM) i7-10700 CPU @ 2.90GHz",
                        "Núcleos: 8",
                        "Hilos: 16",
                        "Frecuencia máx.: 2904 MHz",
                        "MEMORIA RAM",
                        "Total: 16.0 GB instalados (15.8 GB utilizables)",
                        "Módulos detectados: 2",
                        "Módulo 1 (DIMM1): 8.0 GB — 3200 MHz",
                        "Módulo 2 (DIMM2): 8.0 GB — 3200 MHz",
                        "ALMACENAMIENTO",
                        "Disco 1: Samsung SSD 970 EVO Plus 500GB — NVMe — 465.8 GB — en buen estado",
                        "Disco 2: WDC WD10EZEX-08WN4A0 — HDD — 931.5 GB — en buen estado",
                        "Libre en C: 212.4 GB",
                        "GPU",
                        "Modelo: NVIDIA GeForce GTX 1660 SUPER",
                        "VRAM: 6.0 GB",
                        "ANTIVIRUS",
                        "Antivirus: Microsoft Defender",
                        "PUNTAJES",
                        "Puntaje general: 91 / 100 — Promedio sobre 7 de 8 categorías",
                        "CPU: 95 / 100 — 16 hilos, frecuencia máx. 2904 MHz",
                        "RAM: 85 / 100 — 16.0 GB instalados (15.8 GB utilizables)",
                        "DISCO: 70 / 100 — Promedio de NVMe y HDD (no se sabe cuál tiene C:); 212.4 GB libres en C:",
                        "TEMPERATURA: N/D — El escaneo no mide temperaturas",
                        "RECOMENDACIONES",
                        // Without the second look the report does not call the PC fine.
                        "Nada que corregir en lo que revisa el escaneo; este informe no tiene el análisis de programas "
                        "y seguridad.",
                    });
}

TEST(Report, EveryFallbackLines) {
    ScanRecord r = fixtures::record("all_failed");
    r.system.user = NOT_DETECTED;  // a platform without the user-name query
    expect_in_order(lines_of(r),
                    {
                        "Usuario: No detectado",
                        "Placa madre (marca): No detectado",
                        "Placa madre (modelo): No detectado",
                        "BIOS: No detectado",
                        "Sistema: Linux 6.1.0-18-amd64",
                        "Núcleos: No detectado",
                        "Hilos: No detectado",
                        "Frecuencia máx.: No detectado",
                        "Total: No detectado",
                        "Módulos detectados: 0",
                        "Disco 1: No detectado",
                        "Libre en C: No detectado",
                        "Modelo: No detectada",
                        "VRAM: No detectado",
                        "Antivirus: No detectado",
                        "Puntaje general: N/D — Solo 0 de 8 categorías medibles; hacen falta al menos 4",
                        "CPU: N/D — Hilos y frecuencia no detectados",
                        "SEGURIDAD: N/D — El sistema no es Windows: no hay Centro de seguridad al que preguntar",
                        "ACTUALIZACIONES: N/D — El sistema no es Windows",
                        "RECOMENDACIONES",
                        "No hay recomendaciones, pero tampoco datos para decir que el equipo está bien: el escaneo "
                        "midió solo 0 de 8 "
                        "categorías.",
                    });
}

TEST(Report, SeveralAntivirusProductsAreNumbered) {
    ScanRecord r = fixtures::record("typical");
    r.antivirus = {"Windows Defender", "ESET Security"};
    // The product as Microsoft names it now, as the checklist does.
    expect_in_order(lines_of(r), {"Antivirus 1: Microsoft Defender", "Antivirus 2: ESET Security"});
}

TEST(Report, MissingValuesReadNoDetectadoAlone) {
    // Parts of a line that were not obtained are left out; a value that was
    // not obtained is "No detectado" alone, without a unit or separators.
    ScanRecord r = fixtures::record("typical");
    r.cpu.max_clock = NOT_DETECTED;
    r.ram.modules[1].speed = NOT_DETECTED;
    r.ram.modules[1].slot = UNKNOWN;
    r.disks.push_back({NOT_DETECTED, "Disco", GibFigure::from_tenths(1192), "Unknown"});
    r.disks.push_back({"KINGSTON SA400S37240G", "SSD", GibFigure::from_tenths(2236), "1"});
    r.gpu[0].vram_gb = GibFigure::not_obtained();
    r.c_free = GibFigure::not_obtained();
    expect_in_order(lines_of(r), {
                                     "Frecuencia máx.: No detectado",
                                     "Módulo 2: 8.0 GB — velocidad no detectada",
                                     "Disco 3: tipo no informado — 119.2 GB — en estado desconocido",
                                     "Disco 4: KINGSTON SA400S37240G — SSD — 223.6 GB — con advertencias",
                                     "Libre en C: No detectado",
                                     "VRAM: No detectado",
                                 });
    for (const auto& rr : {r, fixtures::record("all_failed"), fixtures::record("poor")})
        for (const auto& line : lines_of(rr)) {
            SCOPED_TRACE(line);
            EXPECT_EQ(line.find("No detectado MHz"), std::string::npos);
            EXPECT_EQ(line.find("No detectado GB"), std::string::npos);
            EXPECT_EQ(line.find(": 0 GB"), std::string::npos);
            EXPECT_EQ(line.find(" ? "), std::string::npos);
            EXPECT_NE(line.substr(line.size() < 2 ? 0 : line.size() - 2), ": ?");
            EXPECT_EQ(line.find("Healthy"), std::string::npos);
        }
}

TEST(Report, HoldsEveryFieldOfTheRecordAndEveryScore) {
    for (const auto& r : {fixtures::record("typical"), fixtures::record("poor"), fixtures::record("all_failed")}) {
        SCOPED_TRACE(r.system.computer_name);
        const auto scores = scoring::score_record(r);
        const std::string text = report_text(r, scores);
        // Every leaf of the record as the scan command prints it; markers and
        // figures not obtained read "No detectado", disk health reads in
        // Spanish and a disk type not informed as such.
        std::set<std::string> statuses, types;
        for (const auto& d : r.disks) {
            statuses.insert(d.status);
            types.insert(d.type);
        }
        std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& j) {
            if (j.is_structured()) {
                for (const auto& child : j)
                    walk(child);
                return;
            }
            if (j.is_null())
                return;  // shown as the marker
            std::string leaf = j.is_string() ? j.get<std::string>() : j.dump();
            if (j.is_number_integer() && leaf == "0")
                return;  // a figure not obtained: "No detectado" (checked above)
            if (leaf == UNKNOWN || leaf == NOT_DETECTED)
                leaf = NOT_DETECTED;
            else if (statuses.count(leaf) && !types.count(leaf))
                leaf = scoring::health_words(leaf);
            else if (types.count(leaf) && !scoring::disk_kind_value(leaf))
                leaf = disks_unknown(r) ? NOT_DETECTED : "tipo no informado";
            EXPECT_NE(text.find(leaf), std::string::npos) << leaf;
        };
        walk(record_to_json(r));
        for (const auto c : scoring::CATEGORIES)
            EXPECT_NE(text.find(std::string(scoring::category_name(c)) + ": " + score_line(scores.of(c))),
                      std::string::npos)
                << scoring::category_name(c);
        // One field a line, no stray line breaks inside a line.
        for (const auto& line : report_lines(r, scores))
            EXPECT_EQ(line.find('\n'), std::string::npos);
    }
}

TEST(Report, PoorMachineListsItsRecommendationsByPriority) {
    const auto lines = lines_of(fixtures::record("poor"));
    std::vector<std::string> recs;
    for (const auto& l : lines)
        if (l.rfind("Alta — ", 0) == 0 || l.rfind("Media — ", 0) == 0 || l.rfind("Baja — ", 0) == 0)
            recs.push_back(l.substr(0, l.find(':')));
    EXPECT_EQ(recs, (std::vector<std::string>{"Alta — Activá un antivirus", "Alta — Ampliá la memoria RAM",
                                              "Media — Actualizá a Windows 11", "Media — Liberá espacio en C",
                                              "Media — Pasá a un disco SSD"}));
}

TEST(ScoreLine, ValueOrNotMeasurable) {
    EXPECT_EQ(score_line(scoring::Score{72, "8.0 GB de memoria"}), "72 / 100 — 8.0 GB de memoria");
    EXPECT_EQ(score_line(scoring::Score{std::nullopt, "Sin datos"}), "N/D — Sin datos");
    EXPECT_EQ(score_line(scoring::Score{0, ""}), "0 / 100");
}

TEST(ScoringRules, OneRuleForEachCategoryAndTheOverall) {
    const auto rules = scoring_rules();
    ASSERT_EQ(rules.size(), scoring::CATEGORIES.size() + 1);
    for (std::size_t i = 0; i < scoring::CATEGORIES.size(); ++i)
        EXPECT_EQ(rules[i].category, scoring::category_name(scoring::CATEGORIES[i]));
    EXPECT_EQ(rules.back().category, "GENERAL");
}

}  // namespace
}  // namespace norvesta::advice
