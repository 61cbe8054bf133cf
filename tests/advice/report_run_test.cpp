// Whole runs of `norvesta-scan --report` through the stand-ins: the printed
// text is the report of the record that the same scan prints as JSON (the
// text "Copiar informe" copies), and --help names the flag.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "advice/advice.h"
#include "run_process.h"

namespace fs = std::filesystem;
using namespace norvesta;
using norvesta::testing::run_process;

namespace {

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        out.push_back(line);
    return out;
}

// Lines that differ between two scans a moment apart: the time, and what
// depends on the live free space of this machine.
bool live(const std::string& line) {
    for (const char* prefix : {"Fecha del escaneo:", "Libre en C:", "DISCO:", "Total:", "RAM:", "Puntaje general:"})
        if (line.rfind(prefix, 0) == 0)
            return true;
    return line.find("libres en C:") != std::string::npos;
}

ScanRecord scan_json(const fs::path& fixture) {
    const auto r = run_process({NORVESTA_SCAN_COMMAND}, {{"NORVESTA_FIXTURE", fixture.string()}});
    EXPECT_EQ(r.exit_status, 0) << r.err;
    return record_from_json(nlohmann::ordered_json::parse(r.out));
}

TEST(ReportRun, IsTheReportOfTheScannedRecord) {
    for (const char* machine : {"two_baseboards", "desktop_nvidia", "every_tool_fails"}) {
        SCOPED_TRACE(machine);
        const fs::path fixture = fs::path(NORVESTA_MACHINES_DIR) / machine / "fixture.json";
        const auto r = run_process({NORVESTA_SCAN_COMMAND, "--report"}, {{"NORVESTA_FIXTURE", fixture.string()}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        ASSERT_FALSE(r.out.empty());
        EXPECT_EQ(r.out.back(), '\n');
        EXPECT_EQ(r.out.find('{'), std::string::npos) << "JSON in the report";

        const ScanRecord record = scan_json(fixture);
        const auto expected = advice::report_lines(record, scoring::score_record(record));
        const auto got = lines_of(r.out);
        ASSERT_EQ(got.size(), expected.size());
        for (std::size_t i = 0; i < got.size(); ++i)
            if (!live(got[i]) || !live(expected[i])) {
                EXPECT_EQ(got[i], expected[i]);
            }
        EXPECT_EQ(got.front(), "Informe de Norvesta Dashboard");
    }
}

TEST(ReportRun, WindowsServerWithoutSecurityCenter) {
    const fs::path fixture = fs::path(NORVESTA_MACHINES_DIR) / "two_baseboards" / "fixture.json";
    const auto r = run_process({NORVESTA_SCAN_COMMAND, "--report"}, {{"NORVESTA_FIXTURE", fixture.string()}});
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_NE(r.out.find("Sistema: Microsoft Windows Server 2019 Standard\n"), std::string::npos);
    EXPECT_NE(r.out.find("SEGURIDAD: N/D — Windows Server no informa su antivirus"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Alta — Activá un antivirus"), std::string::npos);
    EXPECT_NE(r.out.find("Baja — Comprobá el antivirus a mano"), std::string::npos);
}

TEST(ReportRun, HelpNamesTheFlagAndOtherArgumentsAreRefused) {
    const auto help = run_process({NORVESTA_SCAN_COMMAND, "--help"});
    EXPECT_EQ(help.exit_status, 0);
    EXPECT_NE(help.out.find("--report"), std::string::npos);
    for (const auto& args : std::vector<std::vector<std::string>>{{"--report", "--report"}, {"--report", "--extend"}}) {
        std::vector<std::string> argv = {NORVESTA_SCAN_COMMAND};
        argv.insert(argv.end(), args.begin(), args.end());
        const auto wrong = run_process(argv);
        EXPECT_EQ(wrong.exit_status, 2) << args.back();
        EXPECT_TRUE(wrong.out.empty());
    }
}

}  // namespace
