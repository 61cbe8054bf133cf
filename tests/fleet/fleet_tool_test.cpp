// norvesta-fleet as a program: what it writes and prints, and how it refuses
// what it cannot do.
#include <gtest/gtest.h>

#include <filesystem>

#include "fleet_facts.h"
#include "run_process.h"
#include "support/files.h"

namespace norvesta::fleet {
namespace {

namespace fs = std::filesystem;
using norvesta::testing::read_file;
using norvesta::testing::run_process;
using norvesta::testing::TempDir;

const std::string PROGRAM = NORVESTA_FLEET_PROGRAM;

TEST(FleetTool, WritesThePageAndTheCsvAndPrintsTheSummary) {
    const TempDir dir("norvesta-flota");
    dir.write("hechos/pc-a", testing::cache_file(testing::desktop_with("desktop_firewall_off_av_outdated")));
    dir.write("hechos/pc-b", testing::cache_file(Json{{"error", "norvesta-scan no terminó en 100 segundos."}}));
    dir.write("inventario.csv",
              "\xEF\xBB\xBF"
              "equipo;error\r\n\"pc-c\";\"No se pudo conectar con el equipo.\"\r\n");
    const fs::path html = dir.path() / "salida ñ" / "flota.html";
    const fs::path csv = dir.path() / "salida ñ" / "flota.csv";
    fs::create_directories(html.parent_path());
    const auto r = run_process({PROGRAM, "--facts", (dir.path() / "hechos").string(), "--playbook-csv",
                                (dir.path() / "inventario.csv").string(), "--days", "7", "--html", html.string(),
                                "--csv", csv.string()});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(r.out,
              "3 equipos: 1 con algún problema, 0 sin soporte, N/D no pueden pasar a Windows 11 (ningún registro trae "
              "la comprobación), 0 con cambios que merecen atención, 2 sin datos, 1 no visto en los últimos 7 días.\n");
    EXPECT_EQ(r.err, "");
    const std::string page = read_file(html);
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>"));
    EXPECT_NE(page.find("No se pudo conectar con el equipo."), std::string::npos);
    EXPECT_TRUE(read_file(csv).starts_with("\xEF\xBB\xBF\"Equipo\";"));
}

TEST(FleetTool, RefusesWhatItCannotDo) {
    const TempDir dir("norvesta-flota");
    const std::string facts =
        dir.write("hechos/pc-a", testing::cache_file(testing::desktop_with("win11_typical"))).parent_path().string();
    fs::create_directories(dir.path() / "vacia");
    const std::string bad_csv = dir.write("malo.csv", "equipo;nombre\r\n").string();
    const std::string out = (dir.path() / "flota.html").string();
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string said;  // the start of what it writes to standard error
    };
    const Case cases[] = {
        {{}, 2, "Uso: norvesta-fleet"},
        {{"--facts", facts}, 2, "Uso: norvesta-fleet"},            // nothing to write
        {{"--html", out}, 2, "Uso: norvesta-fleet"},               // nothing to read
        {{"--facts", facts, "--html"}, 2, "Uso: norvesta-fleet"},  // no file named
        {{"--facts", facts, "--facts", facts, "--html", out}, 2, "Uso: norvesta-fleet"},
        {{"--facts", facts, "--html", out, "--otra"}, 2, "Uso: norvesta-fleet"},
        {{"--facts", facts, "--html", out, "--days", "0"},
         2,
         "--days: «0» no es una cantidad de días entre 1 y 36500."},
        {{"--facts", facts, "--html", out, "--days", "7x"}, 2, "--days: «7x» no es"},
        {{"--facts", (dir.path() / "no-existe").string(), "--html", out},
         1,
         "No se pudo leer la carpeta de hechos " + (dir.path() / "no-existe").string() + ": "},
        {{"--facts", (dir.path() / "vacia").string(), "--html", out},
         1,
         "No hay hechos de ningún equipo en " + (dir.path() / "vacia").string() +
             ": ¿está activada la caché de hechos jsonfile y es esa su carpeta?"},
        {{"--facts", facts, "--playbook-csv", bad_csv, "--html", out},
         1,
         "El CSV del playbook " + bad_csv + " no es el de inventario.yml: no tiene las columnas «equipo» y «error»"},
        {{"--facts", facts, "--playbook-csv", facts, "--html", out},
         1,
         "No se pudo leer el CSV del playbook " + facts + ": es una carpeta"},
        {{"--facts", facts, "--html", (dir.path() / "no-existe" / "f.html").string()}, 1, "No se pudo escribir "},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {PROGRAM};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(::testing::PrintToString(c.args));
        const auto r = run_process(argv);
        EXPECT_EQ(r.exit_status, c.status) << r.err;
        EXPECT_TRUE(r.err.starts_with(c.said)) << r.err;
        EXPECT_EQ(r.out, "");
    }
    EXPECT_FALSE(fs::exists(out));
}

}  // namespace
}  // namespace norvesta::fleet
