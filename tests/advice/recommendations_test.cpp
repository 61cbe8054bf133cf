#include <functional>
#include <gtest/gtest.h>

#include "advice/advice.h"
#include "advice/records.h"

namespace norvesta::advice {
namespace {

using fixtures::gib;
using P = Priority;

struct Expected {
    Priority priority;
    std::string title;
    std::string why_contains = {};
};

struct Case {
    const char* name;
    std::function<void(ScanRecord&)> change;  // applied to the typical desktop
    std::vector<Expected> expected;
};

const std::string RAM = "Ampliá la memoria RAM";
const std::string SSD = "Pasá a un disco SSD";
const std::string SPACE = "Liberá espacio en C:";
const std::string AV = "Activá un antivirus";
const std::string WIN11 = "Actualizá a Windows 11";
const std::string WINOLD = "Actualizá Windows";
const std::string BACKUP = "Hacé una copia de seguridad del disco";
const std::string REPLACE = "Hacé una copia de seguridad y reemplazá el disco";
const std::string DRIVER = "Instalá el controlador de gráficos";
const std::string DISKS = "Revisá los discos";

const Case CASES[] = {
    {"typical desktop", [](ScanRecord&) {}, {}},
    {"ram 7.9", [](ScanRecord& r) { r.ram.total_gb = gib(7.9); }, {{P::Media, RAM, "7.9 GB de RAM"}}},
    {"ram 4.0", [](ScanRecord& r) { r.ram.total_gb = gib(4.0); }, {{P::Alta, RAM, "4.0 GB"}}},
    {"ram 8.0", [](ScanRecord& r) { r.ram.total_gb = gib(8.0); }, {}},
    {"ram not obtained", [](ScanRecord& r) { r.ram.total_gb = GibFigure::not_obtained(); }, {}},
    {"only hdd",
     [](ScanRecord& r) { r.disks = {{"ST1000DM010", "HDD", gib(931.5), "Healthy"}}; },
     {{P::Media, SSD, "mecánicos (HDD)"}}},
    {"hdd and unknown type",
     [](ScanRecord& r) { r.disks = {{"ST1000DM010", "HDD", gib(931.5), "OK"}, {"USB", "Disco", gib(29.3), "OK"}}; },
     {{P::Media, SSD, "tipo desconocido"}}},
    {"ssd beside hdd", [](ScanRecord& r) { r.disks[0].type = "SSD"; }, {}},
    {"c free 9.9", [](ScanRecord& r) { r.c_free = gib(9.9); }, {{P::Alta, SPACE, "9.9 GB libres"}}},
    {"c free 0.0", [](ScanRecord& r) { r.c_free = GibFigure::from_tenths(0); }, {{P::Alta, SPACE, "0.0 GB libres"}}},
    {"c free 10.0", [](ScanRecord& r) { r.c_free = gib(10.0); }, {{P::Media, SPACE, "menos de 30 GB"}}},
    {"c free 29.9", [](ScanRecord& r) { r.c_free = gib(29.9); }, {{P::Media, SPACE, "29.9 GB"}}},
    {"c free 30.0", [](ScanRecord& r) { r.c_free = gib(30.0); }, {}},
    {"c free not obtained", [](ScanRecord& r) { r.c_free = GibFigure::not_obtained(); }, {}},
    {"no antivirus", [](ScanRecord& r) { r.antivirus = {NOT_DETECTED}; }, {{P::Alta, AV, "ningún antivirus"}}},
    {"two antivirus", [](ScanRecord& r) { r.antivirus = {"Windows Defender", "ESET Security"}; }, {}},
    {"windows 10",
     [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Pro"; },
     {{P::Media, WIN11, "Microsoft Windows 10 Pro dejó"}}},
    {"windows 7", [](ScanRecord& r) { r.os.name = "Microsoft Windows 7 Professional"; }, {{P::Alta, WINOLD, "Windows 7"}}},
    {"windows 8.1", [](ScanRecord& r) { r.os.name = "Microsoft Windows 8.1 Pro"; }, {{P::Alta, WINOLD}}},
    {"platform description", [](ScanRecord& r) { r.os.name = "Linux-6.1.0-18-amd64-x86_64"; }, {}},
    {"disk warning",
     [](ScanRecord& r) { r.disks[1].status = "Warning"; },
     {{P::Alta, BACKUP, "WDC WD10EZEX-08WN4A0 informa el estado Warning"}}},
    {"disk unhealthy",
     [](ScanRecord& r) { r.disks[0].status = "Unhealthy"; },
     {{P::Alta, REPLACE, "Samsung SSD 970 EVO Plus 500GB"}}},
    {"graphics fallback", [](ScanRecord& r) { r.gpu = {fallback_gpu()}; }, {{P::Media, DRIVER}}},
    {"disk fallback", [](ScanRecord& r) { r.disks = {fallback_disk()}; }, {{P::Baja, DISKS}}},
    // Order: priority first, then storage health, security, space, memory,
    // disks, graphics.
    {"poor machine",
     [](ScanRecord& r) { r = fixtures::poor_machine(); },
     {{P::Alta, AV}, {P::Alta, RAM}, {P::Media, WIN11}, {P::Media, SPACE, "22.5 GB"}, {P::Media, SSD}}},
    {"every fallback",
     [](ScanRecord& r) { r = fixtures::every_fallback(); },
     {{P::Alta, AV}, {P::Media, DRIVER}, {P::Baja, DISKS}}},
    {"everything wrong",
     [](ScanRecord& r) {
         r = fixtures::poor_machine();
         r.disks[0].status = "Warning";
         r.c_free = gib(3.1);
         r.gpu = {fallback_gpu()};
     },
     {{P::Alta, BACKUP}, {P::Alta, AV}, {P::Alta, SPACE}, {P::Alta, RAM}, {P::Media, WIN11}, {P::Media, SSD},
      {P::Media, DRIVER}}},
};

TEST(Recommendations, TableOfRecords) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        ScanRecord r = fixtures::typical_desktop();
        c.change(r);
        const auto got = recommendations(r);
        ASSERT_EQ(got.size(), c.expected.size());
        for (std::size_t i = 0; i < got.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(got[i].priority, c.expected[i].priority);
            EXPECT_EQ(got[i].title, c.expected[i].title);
            EXPECT_NE(got[i].why.find(c.expected[i].why_contains), std::string::npos) << got[i].why;
        }
    }
}

TEST(Recommendations, EveryItemHasOneSentenceOfWhyAndOfWhat) {
    ScanRecord r = fixtures::poor_machine();
    r.disks.push_back({"X", "Disco", gib(10), "Unhealthy"});
    r.gpu = {fallback_gpu()};
    for (const auto& rec : recommendations(r)) {
        SCOPED_TRACE(rec.title);
        for (const auto* text : {&rec.why, &rec.what}) {
            ASSERT_FALSE(text->empty());
            EXPECT_EQ(text->back(), '.');
            EXPECT_EQ(text->find(". "), std::string::npos) << "more than one sentence: " << *text;
        }
    }
}

TEST(Recommendations, SecurityAreaHoldsAntivirusAndWindowsOnly) {
    const auto got = recommendations_in(fixtures::poor_machine(), Area::Seguridad);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].title, AV);
    EXPECT_EQ(got[1].title, WIN11);
    EXPECT_TRUE(recommendations_in(fixtures::typical_desktop(), Area::Seguridad).empty());
}

TEST(Facts, WindowsVersionAndPlatformDescription) {
    const struct {
        const char* os;
        WindowsVersion version;
        bool platform;
    } cases[] = {
        {"Microsoft Windows 11 Home", WindowsVersion::Windows11, false},
        {"Microsoft Windows 10 Enterprise LTSC", WindowsVersion::Windows10, false},
        {"Microsoft Windows 7 Ultimate", WindowsVersion::Older, false},
        {"Microsoft Windows XP Professional", WindowsVersion::Older, false},
        {"Microsoft Windows Server 2022 Standard", WindowsVersion::Unknown, false},
        {"Windows-10-10.0.19045-SP0", WindowsVersion::Unknown, false},
        {"Debian GNU/Linux 12 (bookworm)", WindowsVersion::Unknown, true},
        {"", WindowsVersion::Unknown, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(windows_version(c.os), c.version);
        EXPECT_EQ(is_platform_description(c.os), c.platform);
    }
}

TEST(Facts, MapFieldShowsTheMarkerForAbsentAndNull) {
    const JsonMap board = {{"Manufacturer", nullptr}, {"Product", 8531}, {"Version", "A01"}};
    EXPECT_EQ(map_field(board, "Manufacturer"), NOT_DETECTED);
    EXPECT_EQ(map_field(board, "Product"), "8531");
    EXPECT_EQ(map_field(board, "Version"), "A01");
    EXPECT_EQ(map_field(board, "SMBIOSBIOSVersion"), NOT_DETECTED);
    EXPECT_EQ(map_field(JsonMap::object(), "Product"), NOT_DETECTED);
}

}  // namespace
}  // namespace norvesta::advice
