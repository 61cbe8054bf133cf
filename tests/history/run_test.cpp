// Three scans of the same laptop in a row through norvesta-scan and the
// stand-ins, each kept with --save: --changes shows exactly what changed
// between the newest two.
#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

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
                         ": la carpeta no existe y no se pudo crear\n");
}

TEST(HistoryRun, ChangesTakesNoScanOptions) {
    TempDir data("norvesta-history-run");
    EXPECT_EQ(run(data, {"--changes", "--extended"}).exit_status, 2);
    EXPECT_EQ(run(data, {"--json"}).exit_status, 2);
}

}  // namespace
