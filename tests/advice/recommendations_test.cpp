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
const std::string AV_BY_HAND = "Comprobá el antivirus a mano";
const std::string PLAN = "Planificá el cambio de versión de Windows";
const std::string SERVER = "Actualizá Windows Server";

const Case CASES[] = {
    {"typical desktop", [](ScanRecord&) {}, {}},
    // Memory: installed (the modules), else usable with a tolerance.
    {"ram 7.4 usable", [](ScanRecord& r) { set_ram(r, {}, 7.4); }, {{P::medium, RAM, "7.4 GB de RAM utilizables"}}},
    {"ram 7.9 usable", [](ScanRecord& r) { set_ram(r, {}, 7.9); }, {}},
    {"ram 6 GB of modules",
     [](ScanRecord& r) {
         set_ram(r, {4.0, 2.0}, 5.8);
     },
     {{P::medium, RAM, "6.0 GB de RAM instalados (5.8 GB utilizables)"}}},
    {"ram 4.0", [](ScanRecord& r) { set_ram(r, {4.0}, 3.8); }, {{P::high, RAM, "4.0 GB"}}},
    {"ram 8 GB laptop", [](ScanRecord& r) { set_ram(r, {8.0}, 7.7); }, {}},
    {"ram 8.0 usable", [](ScanRecord& r) { set_ram(r, {}, 8.0); }, {}},
    {"ram not obtained", [](ScanRecord& r) { set_ram(r, {}, std::nullopt); }, {}},
    // Only an HDD that holds C: is slow; a type not informed never is.
    {"only hdd",
     [](ScanRecord& r) {
         r.disks = {{"ST1000DM010", "HDD", gib(931.5), "Healthy"}};
     },
     {{P::medium, SSD, "mecánicos (HDD)"}}},
    {"hdd and a small untyped disk",
     [](ScanRecord& r) {
         r.disks = {{"ST1000DM010", "HDD", gib(931.5), "OK"}, {"USB", "Disco", gib(29.3), "OK"}};
     },
     {{P::medium, SSD, "C: está en un disco mecánico (HDD)"}}},
    {"hdd and a large untyped disk",
     [](ScanRecord& r) {
         r.disks = {{"ST1000DM010", "HDD", gib(931.5), "OK"}, {"X", "Disco", gib(465.8), "OK"}};
     },
     {}},
    {"nvme typed Disco",
     [](ScanRecord& r) {
         r.disks = {{"Samsung SSD 980 1TB", "Disco", gib(931.5), "Healthy"}};
     },
     {}},
    {"unknown type only",
     [](ScanRecord& r) {
         r.disks = {{"X", "?", gib(931.5), "Healthy"}};
     },
     {}},
    {"ssd beside hdd", [](ScanRecord& r) { r.disks[0].type = "SSD"; }, {}},
    {"c free 9.9", [](ScanRecord& r) { r.c_free = gib(9.9); }, {{P::high, SPACE, "9.9 GB libres"}}},
    {"c free 0.0", [](ScanRecord& r) { r.c_free = GibFigure::from_tenths(0); }, {{P::high, SPACE, "0.0 GB libres"}}},
    {"c free 10.0", [](ScanRecord& r) { r.c_free = gib(10.0); }, {{P::medium, SPACE, "menos de 30 GB"}}},
    {"c free 29.9", [](ScanRecord& r) { r.c_free = gib(29.9); }, {{P::medium, SPACE, "29.9 GB"}}},
    {"c free 30.0", [](ScanRecord& r) { r.c_free = gib(30.0); }, {}},
    {"c free not obtained", [](ScanRecord& r) { r.c_free = GibFigure::not_obtained(); }, {}},
    // Antivirus: asked only of a Windows client edition.
    {"no antivirus",
     [](ScanRecord& r) { r.antivirus = {NOT_DETECTED}; },
     {{P::high, AV, "Windows no informó ningún antivirus"}}},
    {"no antivirus on server 2022",
     [](ScanRecord& r) {
         r.antivirus = {NOT_DETECTED};
         r.os.name = "Microsoft Windows Server 2022 Standard";
     },
     {{P::low, AV_BY_HAND, "Windows Server no informa su antivirus"}}},
    {"no antivirus on linux",
     [](ScanRecord& r) {
         r.antivirus = {NOT_DETECTED};
         r.os.name = "Debian GNU/Linux 12 (bookworm)";
     },
     {}},
    {"two antivirus",
     [](ScanRecord& r) {
         r.antivirus = {"Windows Defender", "ESET Security"};
     },
     {}},
    // Updates: the edition's end of support at the scan date (15/12/2026).
    {"windows 10",
     [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Pro"; },
     {{P::medium, WIN11,
       "Microsoft Windows 10 Pro dejó de recibir actualizaciones de seguridad gratuitas en octubre de 2025"}}},
    {"windows 10 before its end",
     [](ScanRecord& r) {
         r.os.name = "Microsoft Windows 10 Pro";
         r.fecha = "03/03/2025 09:00:00";
     },
     {{P::medium, WIN11, "deja de recibir actualizaciones de seguridad gratuitas en octubre de 2025"}}},
    {"windows 7",
     [](ScanRecord& r) { r.os.name = "Microsoft Windows 7 Professional"; },
     {{P::high, WINOLD,
       "Windows 7 Professional dejó de recibir actualizaciones de seguridad de Microsoft en enero de 2020"}}},
    {"windows 8.1", [](ScanRecord& r) { r.os.name = "Microsoft Windows 8.1 Pro"; }, {{P::high, WINOLD}}},
    {"ltsc",
     [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Enterprise LTSC"; },
     {{P::medium, PLAN, "deja de recibir actualizaciones de seguridad en enero de 2027 o después"}}},
    {"ltsc 2019", [](ScanRecord& r) { r.os.name = "Microsoft Windows 10 Enterprise LTSC 2019"; }, {}},
    {"server 2016",
     [](ScanRecord& r) { r.os.name = "Microsoft Windows Server 2016 Standard"; },
     {{P::medium, PLAN, "enero de 2027"}}},
    {"server 2012 r2",
     [](ScanRecord& r) { r.os.name = "Microsoft Windows Server 2012 R2 Standard"; },
     {{P::high, SERVER, "octubre de 2023"}}},
    {"platform description", [](ScanRecord& r) { r.os.name = "Linux-6.1.0-18-amd64-x86_64"; }, {}},
    {"disk warning",
     [](ScanRecord& r) { r.disks[1].status = "Warning"; },
     {{P::high, BACKUP, "WDC WD10EZEX-08WN4A0 tiene advertencias de salud"}}},
    {"disk warning as a number", [](ScanRecord& r) { r.disks[1].status = "1"; }, {{P::high, BACKUP}}},
    {"disk unhealthy",
     [](ScanRecord& r) { r.disks[0].status = "Unhealthy"; },
     {{P::high, REPLACE, "Samsung SSD 970 EVO Plus 500GB está con fallas"}}},
    {"disk status unknown", [](ScanRecord& r) { r.disks[0].status = "Unknown"; }, {}},
    {"graphics fallback", [](ScanRecord& r) { r.gpu = {fallback_gpu()}; }, {{P::medium, DRIVER}}},
    {"disk fallback", [](ScanRecord& r) { r.disks = {fallback_disk()}; }, {{P::low, DISKS}}},
    // Order: priority first, then storage health, security, space, memory,
    // disks, graphics.
    {"poor machine",
     [](ScanRecord& r) { r = fixtures::record("poor"); },
     {{P::high, AV}, {P::high, RAM}, {P::medium, WIN11}, {P::medium, SPACE, "22.5 GB"}, {P::medium, SSD}}},
    // Nothing could be read, on Linux: nothing to advise.
    {"every fallback", [](ScanRecord& r) { r = fixtures::record("all_failed"); }, {}},
    {"everything wrong",
     [](ScanRecord& r) {
         r = fixtures::record("poor");
         r.disks[0].status = "Warning";
         r.c_free = gib(3.1);
         r.gpu = {fallback_gpu()};
     },
     {{P::high, BACKUP},
      {P::high, AV},
      {P::high, SPACE},
      {P::high, RAM},
      {P::medium, WIN11},
      {P::medium, SSD},
      {P::medium, DRIVER}}},
};

TEST(Recommendations, TableOfRecords) {
    for (const auto& c : CASES) {
        SCOPED_TRACE(c.name);
        ScanRecord r = fixtures::record("typical");
        c.change(r);
        const auto got = recommendations(r);
        if (got.size() != c.expected.size())
            for (const auto& g : got)
                std::cerr << "  " << priority_name(g.priority) << " — " << g.title << ": " << g.why << "\n";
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
    ScanRecord r = fixtures::record("poor");
    r.disks.push_back({"X", "Disco", gib(10), "Unhealthy"});
    r.gpu = {fallback_gpu()};
    auto all = recommendations(r);
    for (const char* os : {"Microsoft Windows Server 2016 Standard", "Microsoft Windows Server 2012 R2 Standard",
                           "Microsoft Windows 10 Enterprise LTSC", "Microsoft Windows 7 Professional"}) {
        r.os.name = os;
        for (auto& rec : recommendations(r))
            all.push_back(std::move(rec));
    }
    for (const auto& rec : all) {
        SCOPED_TRACE(rec.title);
        for (const auto* text : {&rec.why, &rec.what}) {
            ASSERT_FALSE(text->empty());
            EXPECT_EQ(text->back(), '.');
            EXPECT_EQ(text->find(". "), std::string::npos) << "more than one sentence: " << *text;
        }
    }
}

TEST(Recommendations, SecurityAreaHoldsAntivirusAndWindowsOnly) {
    const auto got = recommendations_in(fixtures::record("poor"), Area::security);
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].title, AV);
    EXPECT_EQ(got[1].title, WIN11);
    EXPECT_TRUE(recommendations_in(fixtures::record("typical"), Area::security).empty());
}

TEST(Facts, PlatformDescription) {
    // The Windows edition itself is read in scoring (read_windows); here only
    // whether os.name is an edition's caption at all.
    const struct {
        const char* os;
        bool platform;
    } cases[] = {
        {"Microsoft Windows 11 Home", false},
        {"Microsoft Windows 10 Enterprise LTSC", false},
        {"Microsoft Windows 7 Ultimate", false},
        {"Microsoft Windows XP Professional", false},
        {"Microsoft Windows Server 2022 Standard", false},
        {"Windows-10-10.0.19045-SP0", true},  // the platform's line, not a caption
        {"Debian GNU/Linux 12 (bookworm)", true},
        {"Linux-6.1.0-18-amd64-x86_64", true},
        {"No detectado", true},
        {"", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        EXPECT_EQ(is_platform_description(c.os), c.platform);
    }
}

TEST(Facts, MakerIsNotRepeatedAndMemoryShowsBothFigures) {
    EXPECT_EQ(maker_and_model("HP", "HP Laptop 14-cf0xxx"), "HP Laptop 14-cf0xxx");
    EXPECT_EQ(maker_and_model("LENOVO", "Lenovo IdeaPad 3"), "Lenovo IdeaPad 3");
    EXPECT_EQ(maker_and_model("Dell Inc.", "OptiPlex 7090"), "Dell Inc. OptiPlex 7090");
    EXPECT_EQ(maker_and_model("HP", "HPE ProLiant"), "HP HPE ProLiant");
    RamInfo ram;
    ram.total_gb = gib(15.8);
    ram.modules = {{"A", gib(8.0), "3200"}, {"B", gib(8.0), "3200"}};
    EXPECT_EQ(ram_phrase(scoring::read_ram(ram)), "16.0 GB de RAM instalados (15.8 GB utilizables)");
    ram.modules.clear();
    EXPECT_EQ(ram_phrase(scoring::read_ram(ram)), "15.8 GB de RAM utilizables");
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
