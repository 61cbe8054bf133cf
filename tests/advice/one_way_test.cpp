// A fact is told one way wherever it is said: a disk's size in GB and, from
// 1000 GB on, in the binary terabytes Windows shows; the Windows edition as
// the second look read it where the scan had only the platform's line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "advice/advice.h"
#include "advice/documents.h"
#include "extended_records.h"

namespace norvesta::advice {
namespace {

bool has(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Every sentence the agents and the recommendations say, one a line.
std::string advice_text(const ScanRecord& r, const inventory::ExtendedInventory* e) {
    const auto scores = scoring::score_record(r, e);
    std::string out;
    for (const auto& agent : run_agents(r, scores, e))
        for (const auto& f : agent.findings)
            out += f.text + "\n";
    for (const auto& rec : recommendations(r, e))
        out += rec.title + ": " + rec.why + " " + rec.what + "\n";
    return out;
}

// Disks around and above a terabyte, as Windows gives their bytes.
ScanRecord big_disks() {
    ScanRecord r = fixtures::scanned_desktop("Microsoft Windows 11 Pro");
    r.disks = {{"Samsung SSD 980 PRO 1TB", "NVMe", GibFigure::from_bytes(1'000'204'886'016), "Healthy"},
               {"ST2000DM008-2FR102", "HDD", GibFigure::from_bytes(2'000'398'934'016), "Healthy"},
               {"WDC WD40EFRX-68N32N0", "HDD", GibFigure::from_bytes(4'000'787'030'016), "Healthy"}};
    return r;
}

TEST(DiskSize, TerabytesReadAsWindowsShowsThemInEveryText) {
    const ScanRecord r = big_disks();
    const auto scores = scoring::score_record(r);
    const std::string report = report_text(r, scores);
    const std::string page = report_html(r, scores, nullptr);
    const std::string advice = advice_text(r, nullptr);
    for (const std::string* text : {&report, &page, &advice}) {
        EXPECT_TRUE(has(*text, "931.5 GB")) << *text;
        EXPECT_TRUE(has(*text, "1.8 TB")) << *text;
        EXPECT_TRUE(has(*text, "3.6 TB")) << *text;
        for (const char* wrong : {"18.6 TB", "37.3 TB", "1863.0 GB", "3726.0 GB"})
            EXPECT_FALSE(has(*text, wrong)) << wrong;
    }
    EXPECT_TRUE(has(report, "Disco 2: ST2000DM008-2FR102 — HDD — 1.8 TB — en buen estado")) << report;
    EXPECT_TRUE(has(advice, "HDD ST2000DM008-2FR102 de 1.8 TB, en buen estado.")) << advice;
}

// A failing disk the scan could not name is told by its size, in the score's
// reason as in the advice.
TEST(DiskSize, AnUnnamedFailingDiskByItsSize) {
    ScanRecord r = big_disks();
    r.disks = {{NOT_DETECTED, "HDD", GibFigure::from_bytes(2'000'398'934'016), "Unhealthy"}};
    EXPECT_TRUE(has(advice_text(r, nullptr), "Un disco de 1.8 TB está")) << advice_text(r, nullptr);
    EXPECT_TRUE(has(scoring::score_record(r).of(scoring::Category::Stability).reason, "Un disco de 1.8 TB"))
        << scoring::score_record(r).of(scoring::Category::Stability).reason;
}

// Windows 11 24H2 has no wmic: the record keeps the platform's line and the
// second look reads the edition from the registry.
TEST(WindowsEdition, TheSecondLookNamesItWhereTheRecordFellBack) {
    const ScanRecord r = fixtures::scanned_desktop("Windows-10-10.0.26100-SP0");
    const auto e = fixtures::extended(fixtures::windows_servicing(26100, "Professional", "Windows 11 Pro", "24H2"),
                                      fixtures::update("KB5072033", fixtures::day(2026, 12, 10)));
    const auto scores = scoring::score_record(r, &e);
    const std::string report = report_text(r, scores, e);
    const std::string page = report_html(r, scores, &e);
    const std::string advice = advice_text(r, &e);
    EXPECT_TRUE(has(report, "\nSistema: Windows 11 Pro\n")) << report;
    EXPECT_TRUE(has(page, "<td>Windows 11 Pro</td>")) << page;
    EXPECT_TRUE(has(advice, "Sistema operativo: Windows 11 Pro.")) << advice;
    for (const std::string* text : {&report, &page, &advice}) {
        EXPECT_FALSE(has(*text, "Windows-10-10.0.26100-SP0")) << *text;
        EXPECT_FALSE(has(*text, "No se pudo leer la edición")) << *text;
    }

    // Without the second look the platform's line is all there is, and said so.
    EXPECT_TRUE(has(advice_text(r, nullptr),
                    "No se pudo leer la edición de Windows; el sistema se describe como Windows-10-10.0.26100-SP0."));
    EXPECT_TRUE(has(report_text(r, scoring::score_record(r)), "\nSistema: Windows-10-10.0.26100-SP0\n"));
}

TEST(WindowsEdition, BestKnownName) {
    const auto pro = fixtures::extended(fixtures::windows_servicing(26100, "Professional", "Windows 11 Pro", "24H2"),
                                        fixtures::update("KB5072033", fixtures::day(2026, 12, 10)));
    inventory::ExtendedInventory unread = pro;
    unread.servicing.status = inventory::PartStatus::needs_admin();
    inventory::ExtendedInventory nameless = pro;
    nameless.servicing.product.clear();
    const auto debian = fixtures::extended(fixtures::debian_servicing("12"),
                                           fixtures::update("apt", fixtures::day(2026, 12, 10)));
    const struct {
        const char* caption;
        const inventory::ExtendedInventory* extended;
        const char* name;
    } cases[] = {
        // The scan's caption stands: the second look only fills a gap.
        {"Microsoft Windows 11 Home", &pro, "Microsoft Windows 11 Home"},
        {"Microsoft Windows Server 2022 Standard", &pro, "Microsoft Windows Server 2022 Standard"},
        {"Windows-10-10.0.26100-SP0", &pro, "Windows 11 Pro"},
        {NOT_DETECTED, &pro, "Windows 11 Pro"},
        {"", &pro, "Windows 11 Pro"},
        {"Windows-10-10.0.26100-SP0", nullptr, "Windows-10-10.0.26100-SP0"},
        {"Windows-10-10.0.26100-SP0", &unread, "Windows-10-10.0.26100-SP0"},
        {"Windows-10-10.0.26100-SP0", &nameless, "Windows-10-10.0.26100-SP0"},
        {"Linux-6.1.0-18-amd64-x86_64", &debian, "Debian GNU/Linux 12"},
    };
    for (const auto& c : cases) {
        const ScanRecord r = fixtures::scanned_desktop(c.caption);
        EXPECT_EQ(scoring::best_os_name(r, c.extended), c.name) << c.caption;
        EXPECT_EQ(scoring::with_second_look(r, c.extended).os.name, c.name) << c.caption;
    }
}

}  // namespace
}  // namespace norvesta::advice
