// Three scans of the same laptop in a row through norvesta-scan and the
// stand-ins, each kept with --save: --changes shows exactly what changed
// between the newest two. Several programs saving at once keep every scan;
// a save that cannot be written, a hostile folder and --anonymize with
// --changes, as the command line meets them.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <iterator>
#include <thread>

#include <nlohmann/json.hpp>

#include "history/history.h"
#include "run_process.h"
#include "support/files.h"

namespace {

namespace fs = std::filesystem;
using norvesta::testing::run_process;
using norvesta::testing::TempDir;

const fs::path SCAN = NORVESTA_SCAN_PROGRAM;
const fs::path MACHINES = NORVESTA_MACHINES_DIR;

norvesta::testing::ProcessResult run(const TempDir& data, std::vector<std::string> args,
                                     const std::string& machine = {}) {
    args.insert(args.begin(), SCAN.string());
    norvesta::testing::EnvChanges env = {{"XDG_DATA_HOME", data.path().string()}};
    if (!machine.empty())
        env["NORVESTA_FIXTURE"] = (MACHINES / machine / "fixture.json").string();
    return run_process(args, env);
}

std::string scan_day(const std::string& record_json) {
    return nlohmann::json::parse(record_json).at("fecha").get<std::string>().substr(0, 10);
}

TEST(HistoryRun, ThreeScansOfTheSameLaptop) {
    TempDir data("norvesta-history-run");
    const fs::path folder = data.path() / "Orrinvale" / "Norvesta";

    // Without --save nothing is written.
    ASSERT_EQ(run(data, {"--extended"}, "laptop_1").exit_status, 0);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(run(data, {"--changes"}).out, "Todavía no hay escaneos guardados en el historial\n");

    const auto first = run(data, {"--extended", "--save"}, "laptop_1");
    ASSERT_EQ(first.exit_status, 0) << first.err;
    EXPECT_EQ(first.err, "");
    EXPECT_EQ(run(data, {"--changes"}).out, "Es el primer escaneo de este equipo\n");

    ASSERT_EQ(run(data, {"--extended", "--save"}, "laptop_2").exit_status, 0);
    const std::string day = scan_day(first.out);
    EXPECT_EQ(run(data, {"--changes"}).out,
              "Cambios desde el escaneo del " + day +
                  "\n"
                  "[Atención] Se quitó un módulo de memoria de 8.0 GB (ranura ChannelB-DIMM0).\n"
                  "[Información] Se instaló el programa VLC media player 3.0.21.\n");

    ASSERT_EQ(run(data, {"--extended", "--save"}, "laptop_3").exit_status, 0);
    const auto text = run(data, {"--changes"});
    EXPECT_EQ(text.exit_status, 0);
    EXPECT_EQ(text.out, "Cambios desde el escaneo del " + day +
                            "\n"
                            "[Problema] Firewall: pasó de ✓ a ✗ — el perfil Público está desactivado.\n"
                            "[Información] La batería guarda 37\u202F100 mWh (76.7 % de su capacidad original) a plena "
                            "carga; antes 37\u202F800 mWh (78.1 % de su capacidad original).\n");

    const auto json = run(data, {"--changes", "--json"});
    ASSERT_EQ(json.exit_status, 0);
    const auto j = nlohmann::json::parse(json.out);
    EXPECT_EQ(j.at("since"), day);
    ASSERT_EQ(j.at("changes").size(), 2u);
    EXPECT_EQ(j.at("changes")[0].at("kind"), "changed");
    EXPECT_EQ(j.at("changes")[0].at("weight"), "problema");
    EXPECT_EQ(j.at("changes")[0].at("area"), "security");
    EXPECT_EQ(j.at("changes")[1].at("weight"), "informacion");

    EXPECT_EQ(std::distance(fs::directory_iterator(folder), fs::directory_iterator()), 3);
}

TEST(HistoryRun, DamagedFileIsNamedAndSkipped) {
    TempDir data("norvesta-history-run");
    ASSERT_EQ(run(data, {"--extended", "--save"}, "laptop_1").exit_status, 0);
    data.write("Orrinvale/Norvesta/scan-29991231T000000000Z.json", "{");
    const auto r = run(data, {"--changes"});
    EXPECT_EQ(r.out, "Es el primer escaneo de este equipo\n");
    EXPECT_EQ(r.err, "Aviso: se saltó el archivo dañado del historial scan-29991231T000000000Z.json\n");
}

TEST(HistoryRun, FolderThatCannotBeCreatedIsSaidAndTheScanStands) {
    TempDir data("norvesta-history-run");
    const fs::path file = data.write("not-a-folder", "x");
    const auto r = run_process(
        {SCAN.string(), "--save"},
        {{"XDG_DATA_HOME", file.string()}, {"NORVESTA_FIXTURE", (MACHINES / "laptop_1/fixture.json").string()}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_TRUE(nlohmann::json::accept(r.out));
    EXPECT_EQ(r.err, "Aviso: No se pudo guardar el historial en " + (file / "Orrinvale" / "Norvesta").string() +
                         ": no se pudo crear la carpeta: una parte de la ruta es un archivo y no una carpeta\n");
}

// Under `ulimit -f` a write past the limit raises SIGXFSZ, which ends a
// program that does not expect it before it prints its record.
TEST(HistoryRun, SaveThatCannotBeWrittenIsAnAvisoAndTheScanStands) {
    TempDir data("norvesta-history-run");
    const auto r = run_process(
        {"/bin/sh", "-c", "ulimit -f 1 && exec \"$0\" --save", SCAN.string()},
        {{"XDG_DATA_HOME", data.path().string()}, {"NORVESTA_FIXTURE", (MACHINES / "laptop_1/fixture.json").string()}});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_TRUE(nlohmann::json::accept(r.out)) << r.out;
    EXPECT_EQ(r.err, "Aviso: No se pudo guardar el historial en " + (data.path() / "Orrinvale" / "Norvesta").string() +
                         ": el archivo supera el tamaño que el sistema permite\n");
    // Nothing half written is left behind.
    EXPECT_EQ(std::distance(fs::directory_iterator(data.path() / "Orrinvale" / "Norvesta"), fs::directory_iterator()),
              0);
}

// Programs saving at the same moment, round after round: every scan each of
// them printed is kept, whole, in a file of its own.
void saves_at_once(const std::vector<std::string>& machines, int rounds) {
    TempDir data("norvesta-history-run");
    std::vector<std::string> printed;
    for (int round = 0; round < rounds; ++round) {
        std::vector<norvesta::testing::ProcessResult> results(machines.size());
        std::vector<std::thread> runs;
        for (std::size_t i = 0; i < machines.size(); ++i)
            runs.emplace_back([&, i] { results[i] = run(data, {"--save"}, machines[i]); });
        for (auto& t : runs)
            t.join();
        for (const auto& r : results) {
            ASSERT_EQ(r.exit_status, 0) << r.err;
            ASSERT_EQ(r.err, "");
            printed.push_back(
                norvesta::record_to_json_text(norvesta::record_from_json(nlohmann::ordered_json::parse(r.out))));
        }
    }
    const norvesta::history::Store store(data.path() / "Orrinvale" / "Norvesta");
    std::vector<std::string> damaged;
    std::vector<std::string> kept;
    for (const auto& k : store.newest(norvesta::history::KEEP_NEWEST, &damaged))
        kept.push_back(norvesta::record_to_json_text(k.record));
    EXPECT_TRUE(damaged.empty());
    std::sort(printed.begin(), printed.end());
    std::sort(kept.begin(), kept.end());
    std::vector<std::string> lost;
    std::set_difference(printed.begin(), printed.end(), kept.begin(), kept.end(), std::back_inserter(lost));
    EXPECT_EQ(kept.size(), printed.size());
    EXPECT_EQ(lost.size(), 0u) << "scans printed but not kept, of " << printed.size();
}

TEST(HistoryRun, TwoProgramsSavingAtOnceKeepBothScans) {
    saves_at_once({"../laptop_integrated", "../desktop_nvidia"}, 25);
}

TEST(HistoryRun, FourProgramsSavingAtOnceKeepEveryScan) {
    saves_at_once({"../laptop_integrated", "../desktop_nvidia", "../two_antivirus", "../adapter_ram_4gib"}, 12);
}

// A FIFO, a link to a device and a huge file under the store's own names,
// newer than the one real scan: --changes ends at once and names them.
TEST(HistoryRun, HostileFolderIsNamedAndNeverWaitedFor) {
    TempDir data("norvesta-history-run");
    ASSERT_EQ(run(data, {"--extended", "--save"}, "laptop_1").exit_status, 0);
    const fs::path folder = data.path() / "Orrinvale" / "Norvesta";
    ASSERT_EQ(::mkfifo((folder / "scan-29991231T000000000Z.json").c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / "scan-29991231T000000001Z.json");
    data.write("Orrinvale/Norvesta/scan-29991231T000000002Z.json", "{\"format\":1,");
    fs::resize_file(folder / "scan-29991231T000000002Z.json", 100u << 20);
    data.write("Orrinvale/Norvesta/scan-\x1b]0;hola\a.json", "{}");  // foreign, never printed
    const auto r = run_process({"timeout", "20", SCAN.string(), "--changes"},
                               {{"XDG_DATA_HOME", data.path().string()}});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out, "Es el primer escaneo de este equipo\n");
    EXPECT_EQ(r.err,
              "Aviso: se saltó el archivo dañado del historial scan-29991231T000000002Z.json\n"
              "Aviso: se saltó el archivo dañado del historial scan-29991231T000000001Z.json\n"
              "Aviso: se saltó el archivo dañado del historial scan-29991231T000000000Z.json\n");
}

TEST(HistoryRun, ChangesTakesNoScanOptions) {
    TempDir data("norvesta-history-run");
    EXPECT_EQ(run(data, {"--changes", "--extended"}).exit_status, 2);
    EXPECT_EQ(run(data, {"--changes", "--save"}).exit_status, 2);
    EXPECT_EQ(run(data, {"--json"}).exit_status, 2);
}

TEST(HistoryRun, ChangesWithAnonymizeCarryNoName) {
    TempDir data("norvesta-history-run");
    ASSERT_EQ(run(data, {"--extended", "--save"}, "laptop_1").exit_status, 0);
    ASSERT_EQ(run(data, {"--extended", "--save"}, "laptop_2").exit_status, 0);
    // The newest gains a start-up entry of another account of the domain.
    const norvesta::history::Store store(data.path() / "Orrinvale" / "Norvesta");
    const auto listing = store.list();
    ASSERT_EQ(listing.entries.size(), 2u);
    auto newest = store.load(listing.entries[0].id);
    ASSERT_TRUE(newest && newest->extended);
    newest->extended->startup.items.push_back(
        {"Teams", "C:\\Users\\bob.EMPRESA\\AppData\\Local\\Microsoft\\Teams\\Update.exe",
         "HKU\\S-1-5-21-1004336348-1177238915-682003330-1104\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
         "EMPRESA\\bob"});
    std::string error;
    ASSERT_TRUE(norvesta::history::Store(store).save(*newest, listing.entries[0].id, error)) << error;

    const auto plain = run(data, {"--changes"});
    ASSERT_NE(plain.out.find("bob.EMPRESA"), std::string::npos) << plain.out;
    const auto text = run(data, {"--changes", "--anonymize"});
    const auto json = run(data, {"--changes", "--json", "--anonymize"});
    ASSERT_EQ(text.exit_status, 0) << text.err;
    ASSERT_EQ(json.exit_status, 0) << json.err;
    for (const auto* out : {&text.out, &json.out})
        for (const char* personal : {"bob", "EMPRESA", "S-1-5-21", "Users\\ana", "PC-ANA"})
            EXPECT_EQ(out->find(personal), std::string::npos) << personal << " in " << *out;
    EXPECT_NE(text.out.find("Se agregó un programa de inicio: Teams (C:\\Users\\usuario\\AppData"), std::string::npos)
        << text.out;
    EXPECT_EQ(nlohmann::json::parse(json.out).at("sin_datos_personales"), true);
}

}  // namespace
