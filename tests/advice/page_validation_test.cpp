// The report's page as an HTML validator reads it (html-validate from the npm
// registry, its recommended rules, installed by scripts/install-deps.sh): no
// error and no warning, with and without the second look, the changes since
// the last scan, "Sin datos personales", hostile texts and long lists.
#include <gtest/gtest.h>

#include <fstream>

#include <nlohmann/json.hpp>

#include "advice/anonymize.h"
#include "advice/documents.h"
#include "advice/extended_records.h"
#include "inventory/inventory.h"
#include "run_process.h"
#include "support/files.h"

namespace norvesta::advice {
namespace {

inventory::ExtendedInventory machine_inventory() {
    std::ifstream in(std::string(NORVESTA_MACHINES_DIR) + "/extended/desktop_firewall_off_av_outdated/fixture.json");
    const auto fixture = nlohmann::json::parse(in);
    const auto& ps = fixture.at("powershell");
    return inventory::decode_extended(ps.at("ExtendedInventory").at("stdout").get<std::string>(),
                                      ps.at("HealthInventory").at("stdout").get<std::string>(),
                                      fixtures::day(2026, 12, 15));
}

TEST(PageValidation, NoErrorAndNoWarning) {
    const std::string validator = NORVESTA_HTML_VALIDATE;
    ASSERT_FALSE(validator.empty()) << "html-validate was not found when the build was configured "
                                       "(scripts/install-deps.sh installs it)";
    const testing::TempDir dir("norvesta-validar");
    ScanRecord record = fixtures::scanned_desktop("Microsoft Windows 11 Pro");
    record.system.computer_name = "PC-MGARCIA";
    record.system.user = "mgarcia";
    auto inventory = machine_inventory();
    const auto scores = scoring::score_record(record, &inventory);
    const ReportChanges changes{"CAMBIOS DESDE EL ESCANEO ANTERIOR",
                                {{"Importante", "El firewall <Público> se apagó."}}};
    const Anonymizer anonymizer = Anonymizer::of(record);

    std::vector<std::string> files;
    const auto page = [&](const std::string& name, const std::string& html) {
        files.push_back(dir.write(name + ".html", html).string());
    };
    page("solo-escaneo", report_html(record, scoring::score_record(record), nullptr));
    DocumentOptions with_changes;
    with_changes.changes = &changes;
    page("con-cambios", report_html(record, scores, &inventory, with_changes));
    DocumentOptions anonymous;
    anonymous.anonymizer = &anonymizer;
    page("sin-datos", report_html(record, scores, &inventory, anonymous));
    ScanRecord hostile = record;
    hostile.system.computer_name = "\"><script>alert(1)</script>";
    hostile.cpu.name = "Núcleos & <b>hilos</b> \x01\xff";
    for (int i = 0; i < 300; ++i)
        inventory.programs.items.push_back({"</td></tr><tr><td>Programa " + std::to_string(i), "1.2.3-beta",
                                            "A & B \"C\"", fixtures::day(2024, 3, 2), 1000});
    page("hostil", report_html(hostile, scoring::score_record(hostile, &inventory), &inventory));

    std::vector<std::string> args = {validator, "--preset=recommended", "--max-warnings=0"};
    args.insert(args.end(), files.begin(), files.end());
    const auto r = testing::run_process(args);
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
}

}  // namespace
}  // namespace norvesta::advice
