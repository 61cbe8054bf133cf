// The readings of the record behind the scores: the Windows edition and its
// support, installed memory, the disks that count.
#include "scoring/model.h"

#include <gtest/gtest.h>

namespace norvesta::scoring {
namespace {

GibFigure gib(std::int64_t tenths) { return GibFigure::from_tenths(tenths); }

TEST(ReadWindows, KindFamilyAndSupportEnd) {
    const struct {
        const char* os;
        OsKind kind;
        Family family;
        const char* support;  // SupportEnd::shown, or nullptr
    } cases[] = {
        {"Microsoft Windows 11 Pro", OsKind::WindowsClient, Family::Windows11, nullptr},
        {"Microsoft Windows 11 Enterprise LTSC", OsKind::WindowsClient, Family::Windows11, nullptr},
        {"Microsoft Windows 10 Home", OsKind::WindowsClient, Family::Windows10, "Windows 10"},
        {"Microsoft Windows 10 Home Single Language", OsKind::WindowsClient, Family::Windows10, "Windows 10"},
        {"Microsoft Windows 10 Enterprise LTSC", OsKind::WindowsClient, Family::Windows10Ltsc,
         "Windows 10 Enterprise LTSC"},
        {"Microsoft Windows 10 Enterprise LTSC 2021 Build 19044 Versión extendida de prueba", OsKind::WindowsClient,
         Family::Windows10Ltsc, "Windows 10 Enterprise LTSC 2021"},
        {"Microsoft Windows 10 Enterprise N LTSC 2019", OsKind::WindowsClient, Family::Windows10Ltsc,
         "Windows 10 Enterprise LTSC 2019"},
        {"Microsoft Windows 10 IoT Enterprise LTSC", OsKind::WindowsClient, Family::Windows10Ltsc,
         "Windows 10 IoT Enterprise LTSC"},
        {"Microsoft Windows 10 IoT Enterprise LTSC 2021", OsKind::WindowsClient, Family::Windows10Ltsc,
         "Windows 10 IoT Enterprise LTSC 2021"},
        {"Microsoft Windows 10 Enterprise 2016 LTSB", OsKind::WindowsClient, Family::Windows10Ltsc,
         "Windows 10 Enterprise LTSB 2016"},
        {"Microsoft Windows 10 Enterprise 2015 LTSB", OsKind::WindowsClient, Family::Windows10Ltsc,
         "Windows 10 Enterprise LTSB 2015"},
        {"Microsoft Windows 8.1 Pro", OsKind::WindowsClient, Family::OlderClient, "Windows 8.1"},
        {"Microsoft Windows 8 Pro", OsKind::WindowsClient, Family::OlderClient, "Windows 8"},
        {"Microsoft Windows 7 Ultimate", OsKind::WindowsClient, Family::OlderClient, "Windows 7"},
        {"Microsoft Windows XP Professional", OsKind::WindowsClient, Family::OlderClient, "Windows XP"},
        {"Microsoft Windows Server 2025 Datacenter", OsKind::WindowsServer, Family::Server, "Windows Server 2025"},
        {"Microsoft Windows Server 2022 Standard", OsKind::WindowsServer, Family::Server, "Windows Server 2022"},
        {"Microsoft Windows Server 2019 Standard", OsKind::WindowsServer, Family::Server, "Windows Server 2019"},
        {"Microsoft Windows Server 2012 R2 Standard", OsKind::WindowsServer, Family::Server, "Windows Server 2012"},
        {"Microsoft Windows Server 2008 R2 Enterprise", OsKind::WindowsServer, Family::Server, "Windows Server 2008"},
        {"Microsoft Windows Server Datacenter", OsKind::WindowsServer, Family::Server, nullptr},
        {"Microsoft Windows 12 Pro", OsKind::WindowsClient, Family::Unknown, nullptr},
        {"Windows-10-10.0.19045-SP0", OsKind::PlatformDescription, Family::Unknown, nullptr},
        {"Linux-6.1.0-18-amd64-x86_64", OsKind::PlatformDescription, Family::Unknown, nullptr},
        {"Linux 6.1.0-18-amd64", OsKind::PlatformDescription, Family::Unknown, nullptr},
        {"Debian GNU/Linux 12 (bookworm)", OsKind::PlatformDescription, Family::Unknown, nullptr},
        {"No detectado", OsKind::NotDetected, Family::Unknown, nullptr},
        {"", OsKind::NotDetected, Family::Unknown, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.os);
        const auto w = read_windows(c.os);
        EXPECT_EQ(w.kind, c.kind);
        EXPECT_EQ(w.family, c.family);
        EXPECT_EQ(w.is_client(), c.kind == OsKind::WindowsClient);
        if (c.support == nullptr)
            EXPECT_EQ(w.support, nullptr);
        else
            ASSERT_NE(w.support, nullptr) << "no support entry";
        if (c.support != nullptr) {
            EXPECT_STREQ(w.support->shown, c.support);
        }
    }
}

TEST(ReadWindows, EveryTableEntryIsReachedByItsOwnName) {
    // Each entry's shown name, as a caption, finds that entry (the order of
    // the table does not hide one behind another).
    for (const auto& s : SUPPORT_ENDS) {
        SCOPED_TRACE(s.shown);
        const auto w = read_windows(std::string("Microsoft ") + s.shown + " Pro");
        ASSERT_NE(w.support, nullptr);
        EXPECT_EQ(w.support, &s);
    }
}

TEST(SupportTable, TheCaptionAndTheBuildFindTheSameEnd) {
    // The scan reads the edition's caption, the second look its build and
    // edition: both from one dated table.
    const struct {
        const char* caption;
        int build;
        const char* edition;
    } cases[] = {
        {"Microsoft Windows 10 Pro", 19045, "Professional"},
        {"Microsoft Windows 10 Enterprise LTSC 2021", 19044, "EnterpriseS"},
        {"Microsoft Windows 10 IoT Enterprise LTSC 2021", 19044, "IoTEnterpriseS"},
        {"Microsoft Windows 10 Enterprise LTSC 2019", 17763, "EnterpriseS"},
        {"Microsoft Windows 10 IoT Enterprise LTSC 2019", 17763, "IoTEnterpriseS"},
        {"Microsoft Windows 10 Enterprise LTSB 2016", 14393, "EnterpriseS"},
        {"Microsoft Windows 10 Enterprise LTSB 2015", 10240, "EnterpriseS"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        inventory::Servicing sv;
        sv.status = inventory::PartStatus::ok_status();
        sv.family = inventory::OsFamily::windows;
        sv.build_number = c.build;
        sv.edition_id = c.edition;
        sv.installation_type = "Client";
        const auto by_build = inventory::support_status(sv, SUPPORT_TABLE_CHECKED);
        const auto by_caption = read_windows(c.caption);
        ASSERT_NE(by_caption.support, nullptr);
        ASSERT_TRUE(by_build.end.has_value());
        EXPECT_EQ(by_caption.support->end, *by_build.end);
    }
}

TEST(SupportOn, CurrentEndingEnded) {
    const auto ltsc = read_windows("Microsoft Windows 10 Enterprise LTSC 2021");  // ends 12/01/2027
    EXPECT_EQ(support_on(ltsc, make_date(2026, 1, 12)), Support::Current);
    EXPECT_EQ(support_on(ltsc, make_date(2026, 1, 13)), Support::Ending);
    EXPECT_EQ(support_on(ltsc, make_date(2027, 1, 12)), Support::Ending);
    EXPECT_EQ(support_on(ltsc, make_date(2027, 1, 13)), Support::Ended);
    EXPECT_EQ(support_on(read_windows("Microsoft Windows 11 Home"), make_date(2040, 1, 1)), Support::Current);
    EXPECT_EQ(support_on(read_windows("Linux-6.1"), make_date(2026, 1, 1)), Support::Unknown);
    EXPECT_EQ(support_on(read_windows("Microsoft Windows Server Standard"), make_date(2026, 1, 1)), Support::Unknown);
}

TEST(ParseScanDate, TheScansFormat) {
    EXPECT_EQ(parse_scan_date("15/12/2026 10:30:00"), make_date(2026, 12, 15));
    EXPECT_EQ(parse_scan_date("01/01/2025"), make_date(2025, 1, 1));
    EXPECT_EQ(parse_scan_date(""), std::nullopt);
    EXPECT_EQ(parse_scan_date("2026-12-15 10:30:00"), std::nullopt);
    EXPECT_EQ(parse_scan_date("15/13/2026 10:30:00"), std::nullopt);
    ScanRecord r;
    r.fecha = "garbage";
    EXPECT_EQ(scan_date(r), SUPPORT_TABLE_CHECKED);
    EXPECT_EQ(month_year(make_date(2025, 10, 14)), "octubre de 2025");
}

TEST(ReadRam, InstalledFromModulesElseUsableWithTolerance) {
    RamInfo info;
    info.total_gb = gib(158);
    info.modules = {{"A", gib(80), "3200"}, {"B", gib(80), "3200"}};
    auto r = read_ram(info);
    EXPECT_TRUE(r.from_modules);
    EXPECT_EQ(r.tenths(), 160);
    EXPECT_TRUE(r.meets(160));
    EXPECT_FALSE(r.meets(161));
    EXPECT_EQ(r.text(), "16.0 GB instalados (15.8 GB utilizables)");

    info.total_gb = gib(160);
    EXPECT_EQ(read_ram(info).text(), "16.0 GB instalados");

    info.modules.clear();
    info.total_gb = gib(150);
    r = read_ram(info);
    EXPECT_FALSE(r.from_modules);
    EXPECT_TRUE(r.meets(160));  // 15.0 usable meets 16 GB
    EXPECT_FALSE(r.meets(170));
    EXPECT_EQ(r.text(), "15.0 GB utilizables");

    info.total_gb = GibFigure::not_obtained();
    r = read_ram(info);
    EXPECT_FALSE(r.known());
    EXPECT_FALSE(r.meets(0));
    EXPECT_EQ(r.text(), "No detectado");
}

TEST(DiskBasis, SystemDiskOrMeanAndWhatIsNotInformed) {
    const GibFigure free = gib(2124);
    const std::vector<Disk> one = {{"Samsung", "NVMe", gib(4658), "Healthy"}};
    auto b = disk_basis(one, free);
    EXPECT_EQ(b.how, DiskBasis::How::SystemDisk);
    EXPECT_EQ(b.kind_value, 100);
    EXPECT_EQ(b.real_disks, 1u);

    const std::vector<Disk> two = {{"Samsung", "NVMe", gib(4658), "Healthy"}, {"WDC", "HDD", gib(9315), "Healthy"}};
    b = disk_basis(two, free);
    EXPECT_EQ(b.how, DiskBasis::How::Mean);
    EXPECT_EQ(b.kind_value, 70);
    EXPECT_FALSE(b.untyped_may_hold_c);

    // The untyped disk may hold C:; the HDD is the only one of known kind.
    const std::vector<Disk> untyped = {{"X", "Disco", gib(4658), "OK"}, {"WDC", "HDD", gib(9315), "OK"}};
    b = disk_basis(untyped, free);
    EXPECT_EQ(b.how, DiskBasis::How::Mean);
    EXPECT_EQ(b.kind_value, 40);
    EXPECT_TRUE(b.untyped_may_hold_c);

    // Too small for C:'s free space: the HDD holds C:.
    const std::vector<Disk> usb = {{"WDC", "HDD", gib(9315), "OK"}, {"USB", "Disco", gib(293), "OK"}};
    b = disk_basis(usb, free);
    EXPECT_EQ(b.how, DiskBasis::How::SystemDisk);
    EXPECT_FALSE(b.untyped_may_hold_c);

    EXPECT_EQ(disk_basis({fallback_disk()}, free).how, DiskBasis::How::None);
    EXPECT_TRUE(disks_unknown({fallback_disk()}));
    EXPECT_FALSE(disks_unknown(one));
}

TEST(DiskHealth, SpanishWords) {
    EXPECT_EQ(health_words("Healthy"), "en buen estado");
    EXPECT_EQ(health_words("OK"), "en buen estado");
    EXPECT_EQ(health_words("Warning"), "con advertencias");
    EXPECT_EQ(health_words("1"), "con advertencias");
    EXPECT_EQ(health_words("Unhealthy"), "con fallas");
    EXPECT_EQ(health_words("Unknown"), "en estado desconocido");
    EXPECT_EQ(health_words("?"), "en estado desconocido");
}

}  // namespace
}  // namespace norvesta::scoring
