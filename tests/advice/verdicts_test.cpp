// The verdicts on realistic machines: scores, recommendations, agents and the
// report together, the way a technician reads them.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>

#include "advice/advice.h"
#include "support/records.h"

namespace norvesta::advice {
namespace {

using fixtures::gib;
using scoring::Category;
constexpr std::optional<int> ND = std::nullopt;

// The live scan of this project's Linux VM (Debian 12, 2 vCPU), as printed by
// norvesta-scan without a fixture.
ScanRecord linux_live() {
    ScanRecord r;
    r.fecha = "15/12/2026 13:48:38";
    r.system = {"vm", "root", NOT_DETECTED, NOT_DETECTED, JsonMap::object(), JsonMap::object()};
    r.os.name = "Debian GNU/Linux 12 (bookworm)";
    r.cpu = {"Intel(R) Xeon(R) Processor", Count{2}, Count{2}, "2600"};
    r.ram.total_gb = gib(23.5);
    r.disks = {{NOT_DETECTED, "HDD", gib(256.0), "Unknown"}};
    r.c_free = gib(232.8);
    r.gpu = {fallback_gpu()};
    r.antivirus = {NOT_DETECTED};
    return r;
}

ScanRecord laptop_8gb(bool modules) {
    ScanRecord r = fixtures::record("typical");
    r.system.manufacturer = "LENOVO";
    r.system.model = "IdeaPad 3 15ITL6";
    r.cpu = {"11th Gen Intel(R) Core(TM) i5-1135G7 @ 2.40GHz", Count{4}, Count{8}, "2419"};
    r.ram.total_gb = gib(7.7);
    r.ram.modules.clear();
    if (modules)
        r.ram.modules = {{"ChannelA-DIMM0", gib(8.0), "3200"}};
    r.disks = {{"NVMe SAMSUNG MZVLB512HBJQ-000L7", "NVMe", gib(476.9), "Healthy"}};
    r.c_free = gib(301.2);
    r.gpu = {{"Intel(R) Iris(R) Xe Graphics", gib(1.0)}};
    return r;
}

ScanRecord server_2022() {
    ScanRecord r;
    r.fecha = "15/12/2026 09:00:00";
    r.system = {"SRV-ARCHIVOS",
                "Administrador",
                "Dell Inc.",
                "PowerEdge R450",
                {{"Manufacturer", "Dell Inc."}, {"Product", "0DHX9R"}},
                {{"SMBIOSBIOSVersion", "1.8.2"}}};
    r.os.name = "Microsoft Windows Server 2022 Standard";
    r.cpu = {"Intel(R) Xeon(R) Silver 4310 CPU @ 2.10GHz", Count{12}, Count{24}, "2100"};
    r.ram.total_gb = gib(63.6);
    r.ram.modules = {{"A1", gib(32.0), "3200"}, {"A2", gib(32.0), "3200"}};
    r.disks = {{"DELLBOSS VD", "SSD", gib(447.0), "Healthy"}};
    r.c_free = gib(280.3);
    r.gpu = {{"Matrox G200eW3 (Nuvoton) WDDM 2.0", gib(0.0)}};
    r.antivirus = {NOT_DETECTED};
    return r;
}

ScanRecord ltsc() {
    ScanRecord r = fixtures::record("typical");
    r.os.name = "Microsoft Windows 10 Enterprise LTSC";
    return r;
}

ScanRecord nvme_typed_disco() {
    ScanRecord r = fixtures::record("typical");
    r.disks = {{"Samsung SSD 980 1TB", "Disco", gib(931.5), "Healthy"}};
    return r;
}

struct Machine {
    const char* name;
    std::function<ScanRecord()> record;
    std::optional<int> overall;
    std::map<Category, std::optional<int>> scores;  // the ones this machine is about
    std::vector<std::string> not_advised;           // recommendation titles that must not appear
    std::vector<std::string> not_said;              // in no agent line, recommendation or the report
    bool no_alta = false;                           // no recommendation of priority Alta
};

const std::string AMPLIA = "Ampliá la memoria RAM";
const std::string SSD = "Pasá a un disco SSD";
const std::string AV = "Activá un antivirus";

const Machine MACHINES[] = {
    {"typical desktop, 2 x 8 GB with 15.8 GB usable",
     [] { return fixtures::record("typical"); },
     91,
     {{Category::Ram, 85}, {Category::Cpu, 95}, {Category::Disk, 70}},
     {AMPLIA, SSD},
     {"12 GB", "Healthy"}},
    {"8 GB laptop, one module, 7.7 GB usable",
     [] { return laptop_8gb(true); },
     79,
     {{Category::Ram, 55}, {Category::Cpu, 65}},
     {AMPLIA},
     {"menos de 8 GB"}},
    {"8 GB laptop, modules not read, 7.7 GB usable",
     [] { return laptop_8gb(false); },
     79,
     {{Category::Ram, 55}},
     {AMPLIA},
     {"menos de 8 GB"}},
    {"Windows Server 2022 without an antivirus answer",
     server_2022,
     83,
     {{Category::Security, ND}, {Category::Updates, 100}, {Category::Ram, 100}},
     {AV},
     {"Activá", "no hay antivirus"},
     true},
    {"the Linux live record",
     linux_live,
     ND,  // CPU, RAM and DISCO only: 3 of 8
     {{Category::Security, ND}, {Category::Updates, ND}, {Category::Ram, 85}, {Category::Gpu, ND}},
     {AV, "Instalá el controlador de gráficos", "Actualizá Windows", "Actualizá a Windows 11"},
     {"Windows no informó"},
     true},
    {"Windows 10 Enterprise LTSC",
     ltsc,
     86,
     {{Category::Updates, 70}},
     {"Actualizá a Windows 11", "Actualizá Windows"},
     {"dejó de recibir", "ya no recibe"}},
    {"the all-fallback fixture",
     [] { return fixtures::record("all_failed"); },
     ND,
     {{Category::Security, ND}, {Category::Updates, ND}},
     {AV, SSD, "Instalá el controlador de gráficos"},
     {"Crítico"},
     true},
    {"an NVMe of type Disco", nvme_typed_disco, 94, {{Category::Disk, ND}}, {SSD}, {"No hay SSD"}},
    {"the poor machine",
     [] { return fixtures::record("poor"); },
     39,
     {{Category::Ram, 30}, {Category::Security, 20}, {Category::Updates, 40}, {Category::Disk, 25}},
     {},
     {"HP HP", "Healthy"}},
};

TEST(Verdicts, RealisticMachines) {
    for (const auto& m : MACHINES) {
        SCOPED_TRACE(m.name);
        const ScanRecord r = m.record();
        const auto scores = scoring::score_record(r);
        EXPECT_EQ(scores.overall.value, m.overall) << scores.overall.reason;
        EXPECT_NE(scores.overall.reason.find(" de 8 categorías"), std::string::npos) << scores.overall.reason;
        for (const auto& [c, v] : m.scores)
            EXPECT_EQ(scores.of(c).value, v) << scoring::category_name(c) << ": " << scores.of(c).reason;

        std::vector<std::string> texts;
        for (const auto& rec : recommendations(r)) {
            for (const auto& title : m.not_advised)
                EXPECT_NE(rec.title, title);
            if (m.no_alta) {
                EXPECT_NE(rec.priority, Priority::high) << rec.title;
            }
            texts.push_back(rec.title + ": " + rec.why + " " + rec.what);
        }
        for (const auto& a : run_agents(r, scores)) {
            texts.push_back(std::string(state_name(a.state)));
            for (const auto& f : a.findings)
                texts.push_back(f.text);
        }
        texts.push_back(report_text(r, scores));
        for (const auto& t : texts)
            for (const auto& bad : m.not_said)
                EXPECT_EQ(t.find(bad), std::string::npos) << "\"" << bad << "\" in: " << t;
    }
}

// What was not obtained never makes a red score, a Crítico line or an Alta
// recommendation.
TEST(Verdicts, MissingIsNeverBad) {
    for (const auto& m : MACHINES) {
        SCOPED_TRACE(m.name);
        const ScanRecord r = m.record();
        const auto scores = scoring::score_record(r);
        for (const auto c : scoring::CATEGORIES)
            if (!scores.of(c).value) {
                EXPECT_EQ(scoring::tone_of(scores.of(c)), scoring::Tone::Unknown);
            }
        const auto agents = run_agents(r, scores);
        // Lines about categories scored N/D are neutral.
        const auto& hw = agents[0].findings;
        if (!scores.of(Category::Cpu).value) {
            EXPECT_EQ(hw[0].level, State::neutral);
        }
        if (!scores.of(Category::Ram).value) {
            EXPECT_EQ(hw[1].level, State::neutral);
        }
        if (!scores.of(Category::Gpu).value) {
            EXPECT_EQ(hw[2].level, State::neutral);
        }
        if (!scores.of(Category::Security).value) {
            EXPECT_EQ(agents[2].findings[0].level, State::neutral);
        }
        if (!scores.of(Category::Updates).value) {
            EXPECT_EQ(agents[2].findings[1].level, State::neutral);
        }
    }
}

}  // namespace
}  // namespace norvesta::advice
