#include <functional>
#include <iostream>
#include <optional>
#include <gtest/gtest.h>

#include "advice/advice.h"
#include "extended_records.h"
#include "support/records.h"

namespace norvesta::advice {
namespace {

using fixtures::gib;
using fixtures::set_ram;

enum Agent { HARDWARE, STORAGE, SECURITY, SYSTEM };

std::vector<AgentReport> agents_of(const ScanRecord& r) { return run_agents(r, scoring::score_record(r)); }

TEST(Agents, FourAgentsInOrderAllOkOnTheTypicalDesktop) {
    // Every agent in order: nothing is recommended. DISCO, the mean of an NVMe
    // and an HDD that may both hold C: (70), only informs.
    const auto agents = agents_of(fixtures::record("typical"));
    ASSERT_EQ(agents.size(), 4u);
    const char* names[] = {"Agente de hardware", "Agente de almacenamiento", "Agente de seguridad",
                           "Agente de sistema"};
    const State states[] = {State::ok, State::ok, State::ok, State::ok};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(agents[i].name, names[i]);
        EXPECT_FALSE(agents[i].subject.empty());
        EXPECT_EQ(agents[i].state, states[i]);
        ASSERT_FALSE(agents[i].findings.empty());
        for (const auto& f : agents[i].findings) {
            const bool disco_line = i == STORAGE && &f == &agents[i].findings.back();
            const bool overall_line = i == SYSTEM && &f == &agents[i].findings.back();
            EXPECT_EQ(f.level, disco_line || overall_line ? State::neutral : State::ok) << f.text;
        }
    }
    // With the NVMe alone every line is OK but the overall, which only informs.
    ScanRecord r = fixtures::record("typical");
    r.disks.pop_back();
    for (const auto& a : agents_of(r))
        EXPECT_EQ(a.state, State::ok) << a.name;
}

struct Case {
    const char* name;
    std::function<void(ScanRecord&)> change;
    Agent agent;
    State state;                                // the agent's state
    std::string finding;                        // one finding with `level` holds this
    std::optional<State> level = std::nullopt;  // the finding's level; the agent's state when not given
};

const Case CASES[] = {
    {"ram 4.0", [](ScanRecord& r) { set_ram(r, {4.0}, 3.8); }, HARDWARE, State::critical,
     "Solo 4.0 GB de RAM instalados (3.8 GB utilizables)"},
    // More memory for 6 GB is Media: the line reads as its badge.
    {"ram 6.0",
     [](ScanRecord& r) {
         set_ram(r, {4.0, 2.0}, 5.8);
     },
     HARDWARE, State::attention, "6.0 GB de RAM instalados"},
    // 8 GB is enough not to be advised more: the line only informs.
    {"ram 8 GB laptop", [](ScanRecord& r) { set_ram(r, {8.0}, 7.7); }, HARDWARE, State::ok,
     "8.0 GB de RAM instalados (7.7 GB utilizables): alcanza para tareas básicas", State::neutral},
    {"ram 15.8 usable only", [](ScanRecord& r) { set_ram(r, {}, 15.8); }, HARDWARE, State::ok,
     "15.8 GB de RAM utilizables: suficiente"},
    {"ram unknown", [](ScanRecord& r) { set_ram(r, {}, std::nullopt); }, HARDWARE, State::ok, "memoria RAM",
     State::neutral},
    // A processor is what it is: nothing to do about it, no alarm.
    {"weak cpu",
     [](ScanRecord& r) {
         r.cpu.threads = Count{2};
         r.cpu.max_clock = "1100";
     },
     HARDWARE, State::ok, "2 hilos, frecuencia máx. 1100 MHz", State::neutral},
    {"middle cpu",
     [](ScanRecord& r) {
         r.cpu.threads = Count{8};
         r.cpu.max_clock = "2000";
     },
     HARDWARE, State::ok, "puntaje 65", State::neutral},
    {"cpu unknown",
     [](ScanRecord& r) {
         r.cpu.threads = {};
         r.cpu.max_clock = NOT_DETECTED;
     },
     HARDWARE, State::ok, "hilos del procesador", State::neutral},
    // Windows answered without a graphics adapter: "Instalá el controlador de gráficos" (Media).
    {"no gpu", [](ScanRecord& r) { r.gpu = {fallback_gpu()}; }, HARDWARE, State::attention, "adaptador de video",
     State::neutral},
    // Integrated graphics on an office PC are no alarm.
    {"weak gpu",
     [](ScanRecord& r) {
         r.gpu = {{"Intel(R) UHD Graphics 600", gib(1.0)}};
     },
     HARDWARE, State::ok, "puntaje 35", State::neutral},
    {"gpu without vram", [](ScanRecord& r) { r.gpu[0].vram_gb = {}; }, HARDWARE, State::ok, "sin dato de VRAM",
     State::neutral},
    {"disk unhealthy", [](ScanRecord& r) { r.disks[1].status = "Unhealthy"; }, STORAGE, State::critical,
     "WDC WD10EZEX-08WN4A0 de 931.5 GB, con fallas"},
    // A disk with warnings asks for a copy now (Alta).
    {"disk warning", [](ScanRecord& r) { r.disks[0].status = "Warning"; }, STORAGE, State::critical, "con advertencias",
     State::attention},
    {"disk status unknown", [](ScanRecord& r) { r.disks[0].status = "Unknown"; }, STORAGE, State::ok,
     "en estado desconocido", State::neutral},
    // A hard disk that works is "Pasá a un disco SSD", Media: Atención, not Crítico.
    {"only hdd", [](ScanRecord& r) { r.disks.erase(r.disks.begin()); }, STORAGE, State::attention,
     "disco mecánico (HDD)"},
    {"nvme alone", [](ScanRecord& r) { r.disks.pop_back(); }, STORAGE, State::ok, "C: está en un disco NVMe"},
    {"nvme typed Disco",
     [](ScanRecord& r) {
         r.disks = {{"Samsung SSD 980 1TB", "Disco", gib(931.5), "Healthy"}};
     },
     STORAGE, State::ok, "Tipo de disco no informado", State::neutral},
    {"c free 5.0", [](ScanRecord& r) { r.c_free = gib(5.0); }, STORAGE, State::critical, "5.0 GB libres"},
    {"c free 25.0", [](ScanRecord& r) { r.c_free = gib(25.0); }, STORAGE, State::attention, "25.0 GB libres"},
    {"c free unknown", [](ScanRecord& r) { r.c_free = {}; }, STORAGE, State::ok, "no se pudo medir", State::neutral},
    // Windows answered but not with its disks: "Revisá los discos" (Baja).
    {"disk fallback", [](ScanRecord& r) { r.disks = {fallback_disk()}; }, STORAGE, State::attention, "lista de discos",
     State::neutral},
    {"no antivirus", [](ScanRecord& r) { r.antivirus = {NOT_DETECTED}; }, SECURITY, State::critical,
     "Windows no informó ningún antivirus"},
    {"no antivirus on server",
     [](ScanRecord& r) {
         r.antivirus = {NOT_DETECTED};
         r.os.name = "Microsoft Windows Server 2022 Standard";
     },
     SECURITY, State::attention, "Windows Server no informa su antivirus", State::neutral},
    {"no antivirus on linux",
     [](ScanRecord& r) {
         r.antivirus = {NOT_DETECTED};
         r.os.name = "Debian GNU/Linux 12 (bookworm)";
     },
     SECURITY, State::neutral, "no es Windows"},
    {"two antivirus",
     [](ScanRecord& r) {
         r.antivirus = {"Windows Defender", "ESET Security"};
     },
     SECURITY, State::ok, "Microsoft Defender, ESET Security"},
    // "Actualizá a Windows 11" is Media: the line follows it.
    {"windows 10", [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Pro"; }, SECURITY, State::attention,
     "Windows 10 ya no recibe"},
    {"windows 7", [](ScanRecord& r) { r.os.name = "Microsoft Windows 7 Home"; }, SECURITY, State::critical,
     "Microsoft Windows 7 Home ya no"},
    {"ltsc", [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Enterprise LTSC"; }, SECURITY, State::attention,
     "Windows 10 Enterprise LTSC deja de recibir actualizaciones de seguridad en enero de 2027"},
    {"platform description", [](ScanRecord& r) { r.os.name = "Linux-6.1.0-18-amd64-x86_64"; }, SYSTEM, State::ok,
     "se describe como Linux-6.1.0-18-amd64-x86_64", State::neutral},
    {"maker not repeated", [](ScanRecord& r) { r = fixtures::record("poor"); }, SYSTEM, State::ok,
     "Equipo HP Laptop 14-cf0xxx."},
    {"maker unknown", [](ScanRecord& r) { r.system.manufacturer = NOT_DETECTED; }, SYSTEM, State::ok,
     "no informa su fabricante", State::neutral},
    {"bios unknown", [](ScanRecord& r) { r.system.bios = JsonMap::object(); }, SYSTEM, State::ok, "versión del BIOS",
     State::neutral},
    // The overall figure only informs: the system agent does not count the
    // other agents' problems again.
    {"poor machine", [](ScanRecord& r) { r = fixtures::record("poor"); }, SYSTEM, State::ok, "Puntaje general 39 / 100",
     State::neutral},
    {"fair machine",
     [](ScanRecord& r) {
         r.os.name = "Microsoft Windows 10 Pro";
         r.c_free = gib(20.0);
         set_ram(r, {8.0}, 7.8);
     },
     SYSTEM, State::ok, "Puntaje general", State::neutral},
};

TEST(Agents, TableOfRecords) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        ScanRecord r = fixtures::record("typical");
        c.change(r);
        const auto agents = agents_of(r);
        ASSERT_EQ(agents.size(), 4u);
        const auto& a = agents[c.agent];
        EXPECT_EQ(a.state, c.state);
        const State level = c.level.value_or(c.state);
        bool found = false;
        for (const auto& f : a.findings)
            found = found || (f.level == level && f.text.find(c.finding) != std::string::npos);
        EXPECT_TRUE(found) << "no finding with \"" << c.finding << "\"";
        if (!found)
            for (const auto& f : a.findings)
                std::cerr << "  " << state_name(f.level) << ": " << f.text << "\n";
        for (const auto& f : a.findings) {
            EXPECT_EQ(f.text.find("Healthy"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("Warning"), std::string::npos) << f.text;
            EXPECT_EQ(f.text.find("HP HP"), std::string::npos) << f.text;
        }
    }
}

// Each line about a category takes the tone of that category's score band,
// never above its agent's badge: a worse line only informs (Neutral), or
// reads as the badge when that is Atención or Crítico.
TEST(Agents, LineTonesFollowTheScoreBandsUpToTheBadge) {
    std::vector<ScanRecord> records = {fixtures::record("typical"), fixtures::record("poor"),
                                       fixtures::record("all_failed")};
    for (const auto& c : CASES) {
        ScanRecord r = fixtures::record("typical");
        c.change(r);
        records.push_back(r);
    }
    for (const auto& r : records) {
        const auto scores = scoring::score_record(r);
        const auto agents = run_agents(r, scores);
        const auto tone = [&](Agent a, scoring::Category c) {
            const State t = state_of(scores.of(c)), badge = agents[a].state;
            return t <= badge ? t : badge <= State::ok ? State::neutral : badge;
        };
        SCOPED_TRACE(r.system.computer_name + " / " + r.os.name);
        ASSERT_EQ(agents[HARDWARE].findings.size(), 3u);
        EXPECT_EQ(agents[HARDWARE].findings[0].level, tone(HARDWARE, scoring::Category::Cpu));
        EXPECT_EQ(agents[HARDWARE].findings[1].level, tone(HARDWARE, scoring::Category::Ram));
        EXPECT_EQ(agents[HARDWARE].findings[2].level, tone(HARDWARE, scoring::Category::Gpu));
        EXPECT_EQ(agents[STORAGE].findings.back().level, tone(STORAGE, scoring::Category::Disk));
        ASSERT_EQ(agents[SECURITY].findings.size(), 2u);
        EXPECT_EQ(agents[SECURITY].findings[0].level, tone(SECURITY, scoring::Category::Security));
        EXPECT_EQ(agents[SECURITY].findings[1].level, tone(SECURITY, scoring::Category::Updates));
        EXPECT_EQ(agents[SYSTEM].findings.back().level, State::neutral);
    }
}

TEST(Agents, StateIsTheWorstFinding) {
    // Every fallback at once: each agent's state equals its worst finding.
    const auto agents = agents_of(fixtures::record("all_failed"));
    for (const auto& a : agents) {
        SCOPED_TRACE(a.name);
        State worst = State::neutral;
        for (const auto& f : a.findings) {
            worst = std::max(worst, f.level);
            EXPECT_FALSE(f.text.empty());
        }
        EXPECT_EQ(a.state, worst);
    }
    // Nothing could be read: no agent has a verdict.
    for (const auto& a : agents)
        EXPECT_EQ(a.state, State::neutral) << a.name;
    EXPECT_STREQ(state_name(State::neutral), "Sin datos");
    EXPECT_STREQ(state_name(State::ok), "En orden");  // no English badge
    EXPECT_STREQ(state_name(State::attention), "Atención");
    EXPECT_STREQ(state_name(State::critical), "Crítico");
}

}  // namespace
}  // namespace norvesta::advice
