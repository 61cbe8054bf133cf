#include <algorithm>
#include <gtest/gtest.h>

#include "advice/advice.h"
#include "advice/records.h"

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
    expect_in_order(lines_of(fixtures::typical_desktop()), {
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
        "Total: 15.8 GB",
        "Módulos detectados: 2",
        "Módulo 1 (DIMM1): 8.0 GB — 3200 MHz",
        "Módulo 2 (DIMM2): 8.0 GB — 3200 MHz",
        "ALMACENAMIENTO",
        "Disco 1: Samsung SSD 970 EVO Plus 500GB — NVMe — 465.8 GB — Healthy",
        "Disco 2: WDC WD10EZEX-08WN4A0 — HDD — 931.5 GB — Healthy",
        "Libre en C: 212.4 GB",
        "GPU",
        "Modelo: NVIDIA GeForce GTX 1660 SUPER",
        "VRAM: 6.0 GB",
        "ANTIVIRUS",
        "Antivirus: Windows Defender",
        "PUNTAJES",
        "Puntaje general: 91 / 100 — Promedio de 7 categorías medibles",
        "CPU: 80 / 100 — 16 hilos a 2904 MHz",
        "RAM: 70 / 100 — 15.8 GB de memoria",
        "TEMPERATURA: N/D — El escaneo no mide temperaturas",
        "RECOMENDACIONES",
        good_shape_text(),
    });
}

TEST(Report, EveryFallbackLines) {
    expect_in_order(lines_of(fixtures::every_fallback()), {
        "Usuario: No detectado",
        "Placa madre (marca): No detectado",
        "Placa madre (modelo): No detectado",
        "BIOS: No detectado",
        "Sistema: Linux-6.1.0-18-amd64-x86_64-with-glibc2.36",
        "Núcleos: ?",
        "Hilos: ?",
        "Frecuencia máx.: No detectado MHz",
        "Total: 0 GB",
        "Módulos detectados: 0",
        "Disco 1: No detectado — ? — 0 GB — ?",
        "Libre en C: 0 GB",
        "Modelo: No detectada",
        "VRAM: 0 GB",
        "Antivirus: No detectado",
        "CPU: N/D — Hilos y frecuencia no detectados",
        "Alta — Activá un antivirus: Windows no informó ningún antivirus instalado en este equipo. Activá Microsoft "
        "Defender en Seguridad de Windows o instalá otro antivirus y mantenelo actualizado.",
    });
}

TEST(Report, SeveralAntivirusProductsAreNumbered) {
    ScanRecord r = fixtures::typical_desktop();
    r.antivirus = {"Windows Defender", "ESET Security"};
    expect_in_order(lines_of(r), {"Antivirus 1: Windows Defender", "Antivirus 2: ESET Security"});
}

TEST(Report, HoldsEveryFieldOfTheRecordAndEveryScore) {
    for (const auto& r : {fixtures::typical_desktop(), fixtures::poor_machine(), fixtures::every_fallback()}) {
        SCOPED_TRACE(r.system.computer_name);
        const auto scores = scoring::score_record(r);
        const std::string text = report_text(r, scores);
        // Every leaf of the record as the scan command prints it.
        std::function<void(const nlohmann::ordered_json&)> walk = [&](const nlohmann::ordered_json& j) {
            if (j.is_structured()) {
                for (const auto& child : j)
                    walk(child);
                return;
            }
            if (j.is_null())
                return;  // shown as the marker
            const std::string leaf = j.is_string() ? j.get<std::string>() : j.dump();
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
    const auto lines = lines_of(fixtures::poor_machine());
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
