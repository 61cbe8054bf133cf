#include <functional>
#include <gtest/gtest.h>

#include "advice/advice.h"
#include "advice/records.h"

namespace norvesta::advice {
namespace {

using fixtures::gib;

enum Agent { HARDWARE, STORAGE, SECURITY, SYSTEM };

std::vector<AgentReport> agents_of(const ScanRecord& r) { return run_agents(r, scoring::score_record(r)); }

TEST(Agents, FourAgentsInOrderAllOkOnTheTypicalDesktop) {
    const auto agents = agents_of(fixtures::typical_desktop());
    ASSERT_EQ(agents.size(), 4u);
    const char* names[] = {"Agente de hardware", "Agente de almacenamiento", "Agente de seguridad",
                           "Agente de sistema"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(agents[i].name, names[i]);
        EXPECT_FALSE(agents[i].subject.empty());
        EXPECT_EQ(agents[i].state, State::Ok);
        ASSERT_FALSE(agents[i].findings.empty());
        for (const auto& f : agents[i].findings)
            EXPECT_EQ(f.level, State::Ok) << f.text;
    }
}

struct Case {
    const char* name;
    std::function<void(ScanRecord&)> change;
    Agent agent;
    State state;                 // the agent's state
    std::string finding;         // one finding with the agent's state holds this
};

const Case CASES[] = {
    {"ram 4.0", [](ScanRecord& r) { r.ram.total_gb = gib(4.0); }, HARDWARE, State::Critico, "Solo 4.0 GB de RAM"},
    {"ram 6.0", [](ScanRecord& r) { r.ram.total_gb = gib(6.0); }, HARDWARE, State::Atencion, "6.0 GB de RAM"},
    {"ram unknown", [](ScanRecord& r) { r.ram.total_gb = {}; }, HARDWARE, State::Atencion, "memoria total"},
    {"weak cpu", [](ScanRecord& r) { r.cpu.threads = Count{2}; r.cpu.max_clock = "1100"; }, HARDWARE,
     State::Atencion, "2 hilos a 1100 MHz"},
    {"cpu unknown", [](ScanRecord& r) { r.cpu.threads = {}; r.cpu.max_clock = NOT_DETECTED; }, HARDWARE,
     State::Atencion, "hilos ni la frecuencia"},
    {"no gpu", [](ScanRecord& r) { r.gpu = {fallback_gpu()}; }, HARDWARE, State::Atencion, "adaptador de video"},
    {"disk unhealthy", [](ScanRecord& r) { r.disks[1].status = "Unhealthy"; }, STORAGE, State::Critico,
     "WDC WD10EZEX-08WN4A0 informa el estado Unhealthy"},
    {"disk warning", [](ScanRecord& r) { r.disks[0].status = "Warning"; }, STORAGE, State::Atencion,
     "estado Warning"},
    {"only hdd", [](ScanRecord& r) { r.disks.erase(r.disks.begin()); }, STORAGE, State::Atencion, "No hay SSD"},
    {"c free 5.0", [](ScanRecord& r) { r.c_free = gib(5.0); }, STORAGE, State::Critico, "5.0 GB libres"},
    {"c free 25.0", [](ScanRecord& r) { r.c_free = gib(25.0); }, STORAGE, State::Atencion, "25.0 GB libres"},
    {"c free unknown", [](ScanRecord& r) { r.c_free = {}; }, STORAGE, State::Atencion, "No se pudo medir"},
    {"disk fallback", [](ScanRecord& r) { r.disks = {fallback_disk()}; }, STORAGE, State::Atencion,
     "lista de discos"},
    {"no antivirus", [](ScanRecord& r) { r.antivirus = {NOT_DETECTED}; }, SECURITY, State::Critico,
     "ningún antivirus"},
    {"two antivirus", [](ScanRecord& r) { r.antivirus = {"Windows Defender", "ESET Security"}; }, SECURITY,
     State::Ok, "Windows Defender, ESET Security"},
    {"windows 10", [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Pro"; }, SECURITY, State::Atencion,
     "Windows 10"},
    {"windows 7", [](ScanRecord& r) { r.os.name = "Microsoft Windows 7 Home"; }, SECURITY, State::Critico,
     "Microsoft Windows 7 Home ya no"},
    {"platform description", [](ScanRecord& r) { r.os.name = "Linux-6.1.0-18-amd64-x86_64"; }, SYSTEM,
     State::Atencion, "se describe como Linux-6.1.0-18-amd64-x86_64"},
    {"poor machine", [](ScanRecord& r) { r = fixtures::poor_machine(); }, SYSTEM, State::Critico,
     "el equipo necesita mejoras"},
    {"fair machine", [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Pro"; r.c_free = gib(20.0); r.ram.total_gb = gib(8.0); }, SYSTEM,
     State::Atencion, "hay cosas para mejorar"},
};

TEST(Agents, TableOfRecords) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        ScanRecord r = fixtures::typical_desktop();
        c.change(r);
        const auto agents = agents_of(r);
        ASSERT_EQ(agents.size(), 4u);
        const auto& a = agents[c.agent];
        EXPECT_EQ(a.state, c.state);
        bool found = false;
        for (const auto& f : a.findings)
            found = found || (f.level == c.state && f.text.find(c.finding) != std::string::npos);
        EXPECT_TRUE(found) << "no finding with \"" << c.finding << "\"";
    }
}

TEST(Agents, StateIsTheWorstFinding) {
    // Every fallback at once: each agent's state equals its worst finding.
    const auto agents = agents_of(fixtures::every_fallback());
    for (const auto& a : agents) {
        SCOPED_TRACE(a.name);
        State worst = State::Ok;
        for (const auto& f : a.findings) {
            worst = std::max(worst, f.level);
            EXPECT_FALSE(f.text.empty());
        }
        EXPECT_EQ(a.state, worst);
    }
    EXPECT_EQ(agents[SECURITY].state, State::Critico);
    EXPECT_EQ(agents[STORAGE].state, State::Atencion);
    EXPECT_STREQ(state_name(State::Atencion), "Atención");
    EXPECT_STREQ(state_name(State::Critico), "Crítico");
}

}  // namespace
}  // namespace norvesta::advice
