// One PC's row from its cache file: the record found among the host's other
// facts, read and judged as the dashboard does, and every way a fact can be
// no record, said as that PC's error.
#include <gtest/gtest.h>

#include "fleet/fleet.h"
#include "fleet/members.h"
#include "inventory/field_text.h"
#include "fleet_facts.h"
#include "scan/shown_list.h"

namespace norvesta::fleet {
namespace {

using testing::cache_file;
using testing::desktop_with;
using testing::TODAY;

// --- finding the record among the facts --------------------------------------

TEST(FactMembers, FindsTheMembersLookedForAndChecksTheWholeText) {
    const std::vector<members::Path> paths = {{"a", 0, {{"b", 1}}}, {"c", 2}};
    struct Case {
        const char* text;
        // The spans' texts, "" for not found; nothing: the text is refused.
        std::optional<std::vector<std::string>> found;
    };
    using V = std::vector<std::string>;
    const Case cases[] = {
        {R"({"a": {"b": [1, {"b": 2}]}, "c": "x"})", V{R"({"b": [1, {"b": 2}]})", "[1, {\"b\": 2}]", "\"x\""}},
        // A key inside a text, a deeper member of the same name, an array's
        // object, a key written with an escape: none of them is the member.
        {R"({"x": "\"c\": 1", "y": {"c": 2}, "z": [{"c": 3}], "\u0063": 4})", V{"", "", ""}},
        {R"({"a": 1, "c": -2.5e3})", V{"1", "", "-2.5e3"}},
        // Python's json module writes NaN; the span's own reader judges it.
        {R"({"c": NaN})", V{"", "", "NaN"}},
        {R"({"a": "\\\"}", "c": true})", V{R"("\\\"}")", "", "true"}},
        {"{}", V{"", "", ""}},
        {R"({"c": 1, "c": 2})", std::nullopt},         // which of the two?
        {R"({"a": {"b": 1, "b": 2}})", std::nullopt},  // also deeper
        {R"({"a": 1)", std::nullopt},                  // cut short
        {R"({"a": 1} {"c": 2})", std::nullopt},        // two objects
        {R"({"a": "no end})", std::nullopt},           // a text that never ends
        {"{\"a\": \"line\nbreak\"}", std::nullopt},    // a raw control character
        {R"({"a": "\x"})", std::nullopt},              // no such escape
        {R"({"a": "\u12"})", std::nullopt},            // a short \u
        {R"({"a" 1})", std::nullopt},                  // no colon
        {R"({"a": 1,})", std::nullopt},                // no member after a comma
        {R"({"a": [1 2]})", std::nullopt},             // no comma
        {R"([{"a": 1}])", std::nullopt},               // not an object
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        try {
            const auto spans = members::find(c.text, paths, 3);
            ASSERT_TRUE(c.found) << "refused nothing";
            std::vector<std::string> got;
            for (const auto& s : spans)
                got.emplace_back(s.in(c.text));
            EXPECT_EQ(got, *c.found);
        } catch (const std::runtime_error& e) {
            EXPECT_FALSE(c.found) << e.what();
        }
    }
}

TEST(FactMembers, RefusesNestingPastTheBoundWithoutRecursingThere) {
    const std::vector<members::Path> paths = {{"a", 0}};
    const std::string ok = "{\"a\":" + std::string(MAX_JSON_DEPTH - 1, '[') + std::string(MAX_JSON_DEPTH - 1, ']') +
                           "}";
    EXPECT_TRUE(members::find(ok, paths, 1)[0].found());
    const std::string deep = "{\"a\":" + std::string(100000, '[') + std::string(100000, ']') + "}";
    EXPECT_THROW(members::find(deep, paths, 1), std::runtime_error);
}

// --- a PC read whole -----------------------------------------------------------

TEST(PcFromFacts, ARecordOfEitherSideIsScoredAndJudgedAsTheDashboardDoes) {
    const auto inventory = testing::machine_inventory("desktop_firewall_off_av_outdated");
    const ScanRecord record = fixtures::scanned_desktop("Microsoft Windows 11 Pro");
    const Json fact = testing::record_json(record, &inventory);
    for (const bool windows : {false, true}) {
        SCOPED_TRACE(windows ? "ansible_norvesta" : "ansible_local.norvesta");
        const Pc pc = pc_from_facts("pc-01", cache_file(fact, windows), std::nullopt, TODAY);
        ASSERT_TRUE(pc.has_record) << ::testing::PrintToString(pc.errors);
        EXPECT_TRUE(pc.errors.empty());
        EXPECT_EQ(pc.host, "pc-01");
        EXPECT_EQ(pc.computer_name, "ESCRITORIO-01");
        EXPECT_EQ(pc.overall, scoring::score_record(record, &inventory).overall);
        EXPECT_EQ(pc.windows, "Windows 11 Pro 25H2");
        EXPECT_EQ(pc.support, inventory::SupportState::supported);
        EXPECT_EQ(pc.support_text, "con soporte hasta el 12/10/2027");
        EXPECT_EQ(pc.failing_checks, (std::vector<std::string>{"Antivirus", "Firewall", "Arranque seguro (Secure Boot)",
                                                               "Cifrado del disco del sistema"}));
        EXPECT_EQ(pc.unknown_checks, 1u);
        EXPECT_EQ(pc.passing_checks, 2u);
        // The system disk first; the worst of them (a second disk with read
        // errors) says how the disks stand.
        ASSERT_EQ(pc.disks.size(), 2u);
        EXPECT_EQ(pc.disks[0].tone, scoring::Tone::Good);
        EXPECT_NE(pc.disks[0].text.find("disco del sistema"), std::string::npos) << pc.disks[0].text;
        EXPECT_EQ(pc.disks[1].tone, scoring::Tone::Poor);
        EXPECT_NE(pc.disks[1].text.find("12 errores de lectura sin corregir"), std::string::npos) << pc.disks[1].text;
        EXPECT_EQ(pc.disk_tone, scoring::Tone::Poor);
        EXPECT_TRUE(has_problem(pc));
        EXPECT_EQ(pc.c_free, GibFigure::from_tenths(1205));
        EXPECT_EQ(pc.memory, GibFigure::from_tenths(160));
        EXPECT_FALSE(pc.windows11);
        EXPECT_FALSE(pc.has_changes);
        EXPECT_EQ(pc.changes_missing, "sin historial en el equipo");
    }
}

TEST(PcFromFacts, WithoutTheSecondLookOnlyTheScanIsTold) {
    const ScanRecord record = fixtures::scanned_desktop("Microsoft Windows 10 Pro");
    const Pc pc = pc_from_facts("pc", cache_file(testing::record_json(record, nullptr)), std::nullopt, TODAY);
    ASSERT_TRUE(pc.has_record);
    EXPECT_FALSE(pc.has_second_look);
    EXPECT_EQ(pc.windows, "Microsoft Windows 10 Pro");
    EXPECT_EQ(pc.support, inventory::SupportState::unknown);
    EXPECT_TRUE(pc.failing_checks.empty());
    EXPECT_FALSE(has_problem(pc));
}

// Judged on the day of its scan, the release was supported; the report is
// made after its last day.
TEST(PcFromFacts, SupportThatEndedSinceTheScanIsOutOfSupport) {
    const Json fact = desktop_with("desktop_firewall_off_av_outdated");
    for (const auto& [today, ended] : {std::pair{make_date(2027, 10, 12), false}, {make_date(2027, 10, 13), true}}) {
        const Pc pc = pc_from_facts("pc", cache_file(fact), std::nullopt, today);
        EXPECT_EQ(out_of_support(pc), ended);
        EXPECT_EQ(pc.support_text, ended ? "soporte terminado el 12/10/2027" : "con soporte hasta el 12/10/2027");
    }
}

// --- a PC whose facts hold no record ---------------------------------------------

TEST(PcFromFacts, EveryFactThatIsNoRecordIsThatPcsError) {
    Json damaged = desktop_with("win11_typical");
    damaged.erase("cpu");
    Json wrong_type = desktop_with("win11_typical");
    wrong_type["system"]["computer_name"] = 7;
    const std::string good = cache_file(desktop_with("win11_typical"));
    struct Case {
        const char* what;
        std::string facts;
        std::string error;
    };
    const Case cases[] = {
        {"the fact script's error", cache_file(Json{{"error", "norvesta-scan no terminó en 100 segundos."}}),
         "norvesta-scan no terminó en 100 segundos."},
        {"its error on Windows", cache_file(Json{{"error", "No se encontró norvesta-scan."}}, true),
         "No se encontró norvesta-scan."},
        {"an error without words", cache_file(Json{{"error", 3}}), "El registro de Norvesta es un error sin motivo."},
        {"Ansible could not load the script's output",
         cache_file(
             Json("error loading fact - output of running \"/etc/ansible/facts.d/norvesta.fact\" was not utf-8")),
         "Ansible no pudo leer el registro de Norvesta: error loading fact - output of running "
         "\"/etc/ansible/facts.d/norvesta.fact\" was not utf-8."},
        {"a record that is a list", cache_file(Json::array({1, 2})), "El registro de Norvesta no es un objeto JSON."},
        {"a record without the processor", cache_file(damaged),
         "El registro de Norvesta está dañado: le falta un dato o tiene uno de otro tipo."},
        {"a number where a name goes", cache_file(wrong_type),
         "El registro de Norvesta está dañado: le falta un dato o tiene uno de otro tipo."},
        {"a key twice", good.substr(0, good.rfind('}')) + R"(, "ansible_local": {})" + "}",
         "El archivo de hechos no es un JSON legible: clave repetida \"ansible_local\"."},
        {"local facts without the script's", R"({"ansible_local": {"otro": {}}, "ansible_architecture": "x86_64"})",
         "Los hechos de este equipo no traen el registro de Norvesta: falta el script de hechos en el equipo."},
        {"no local facts gathered", R"({"ansible_architecture": "x86_64"})",
         "Los hechos de este equipo no traen el registro de Norvesta: falta el script de hechos o no se recolectaron "
         "sus hechos locales."},
        {"a file cut short", good.substr(0, good.rfind('}')),
         "El archivo de hechos no es un JSON legible: el texto termina antes de tiempo."},
        {"not JSON", "\x89PNG\r\n", "El archivo de hechos no es un JSON legible: no es un objeto JSON."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Pc pc = pc_from_facts("pc", c.facts, std::nullopt, TODAY);
        EXPECT_FALSE(pc.has_record);
        EXPECT_EQ(pc.errors, std::vector<std::string>{c.error});
        EXPECT_FALSE(has_problem(pc));
    }
}

TEST(PcFromFacts, TextsFromTheFactsAreCleanedAndCut) {
    Json fact = desktop_with("win11_typical");
    fact["system"]["computer_name"] = "PC\u202e-01\nfalso";
    const Pc pc = pc_from_facts("pc", cache_file(fact), std::nullopt, TODAY);
    ASSERT_TRUE(pc.has_record);
    EXPECT_EQ(pc.computer_name, "PC -01 falso");
    const Pc error = pc_from_facts("pc", cache_file(Json{{"error", std::string(5000, 'x') + "\x1b[2J"}}), {}, TODAY);
    ASSERT_EQ(error.errors.size(), 1u);
    EXPECT_EQ(error.errors[0], std::string(inventory::COMMAND_LIMIT - 1, 'x') + "…");
}

// --- what the record carries besides the scan ----------------------------------

TEST(PcFromFacts, TheWindows11VerdictWhereTheRecordCarriesIt) {
    struct Case {
        Json value;
        std::optional<Upgrade> state;  // nothing: no verdict read
        std::string text;
    };
    const Case cases[] = {
        {{{"state", "no"}, {"text", "No puede pasar a Windows 11: el procesador no es compatible."}},
         Upgrade::no,
         "No puede pasar a Windows 11: el procesador no es compatible."},
        {{{"state", "yes"}, {"text", "Puede pasar a Windows 11."}}, Upgrade::yes, "Puede pasar a Windows 11."},
        {{{"state", "unknown"}, {"text", "N/D — requiere permisos de administrador"}},
         Upgrade::unknown,
         "N/D — requiere permisos de administrador"},
        {{{"state", "quizás"}}, Upgrade::unknown, ""},
        {{{"state", true}, {"text", 5}}, Upgrade::unknown, ""},
        {Json("no"), std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value.dump());
        Json fact = desktop_with("win11_typical");
        fact["extended"]["windows11"] = c.value;
        const Pc pc = pc_from_facts("pc", cache_file(fact), std::nullopt, TODAY);
        ASSERT_TRUE(pc.has_record);
        ASSERT_EQ(pc.windows11.has_value(), c.state.has_value());
        if (c.state) {
            EXPECT_EQ(pc.windows11->state, *c.state);
            EXPECT_EQ(pc.windows11->text, c.text);
        }
        EXPECT_EQ(cannot_move_to_windows11(pc), c.state == Upgrade::no);
    }
}

Json change(const char* weight, const std::string& text) {
    return {{"kind", "changed"}, {"weight", weight}, {"area", "security"}, {"text", text}};
}

TEST(PcFromFacts, OnlyTheChangesThatDeserveAttentionAreCounted) {
    Json list = Json::array({change("informacion", "Se instaló el programa VLC."),
                             change("atencion", "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 2)."),
                             change("problema", "Firewall: pasó de ✓ a ✗ — el perfil Público está desactivado."),
                             change("otra", "Un peso que no existe.")});
    for (std::size_t i = 0; i < SHOWN_ENTRIES + 5; ++i)
        list.push_back(change("atencion", "Cambio " + std::to_string(i) + "."));
    const Json changes = {
        {"heading", "Cambios desde el escaneo del 02/12/2026"}, {"since", "02/12/2026"}, {"changes", list}};
    const Pc pc = pc_from_facts("pc", cache_file(desktop_with("win11_typical", changes)), std::nullopt, TODAY);
    ASSERT_TRUE(pc.has_changes);
    EXPECT_EQ(pc.changes_heading, "Cambios desde el escaneo del 02/12/2026");
    EXPECT_EQ(pc.notable_count, SHOWN_ENTRIES + 7);
    ASSERT_EQ(pc.notable.size(), SHOWN_ENTRIES);
    EXPECT_EQ(pc.notable[0].weight, history::Weight::attention);
    EXPECT_EQ(pc.notable[1].weight, history::Weight::problem);
    EXPECT_EQ(pc.notable[1].text, "Firewall: pasó de ✓ a ✗ — el perfil Público está desactivado.");
}

TEST(PcFromFacts, ChangesThatCouldNotBeToldSayWhy) {
    const std::pair<Json, std::string> cases[] = {
        {{{"error", "No se pudo guardar el historial en /home/ana: no queda espacio en el disco"}},
         "No se pudo guardar el historial en /home/ana: no queda espacio en el disco"},
        {{{"heading", "x"}, {"changes", "no es una lista"}}, "cambios ilegibles"},
        {Json("texto"), "cambios ilegibles"},
    };
    for (const auto& [changes, why] : cases) {
        const Pc pc = pc_from_facts("pc", cache_file(desktop_with("win11_typical", changes)), std::nullopt, TODAY);
        ASSERT_TRUE(pc.has_record);
        EXPECT_FALSE(pc.has_changes);
        EXPECT_EQ(pc.changes_missing, why);
        EXPECT_EQ(pc.notable_count, 0u);
    }
    const Json first = {
        {"heading", "Es el primer escaneo de este equipo"}, {"since", nullptr}, {"changes", Json::array()}};
    const Pc pc = pc_from_facts("pc", cache_file(desktop_with("win11_typical", first)), std::nullopt, TODAY);
    EXPECT_TRUE(pc.has_changes);
    EXPECT_EQ(pc.changes_heading, "Es el primer escaneo de este equipo");
}

}  // namespace
}  // namespace norvesta::fleet
