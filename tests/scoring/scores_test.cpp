#include "scoring/scores.h"

#include <gtest/gtest.h>

#include <functional>

#include "support/records.h"

namespace norvesta::scoring {
namespace {

GibFigure gib(std::int64_t tenths) { return GibFigure::from_tenths(tenths); }
const GibFigure NOT_OBTAINED = GibFigure::not_obtained();
constexpr std::optional<int> ND = std::nullopt;

ScanRecord typical() { return fixtures::record("typical"); }
ScanRecord all_failed() { return fixtures::record("all_failed"); }

struct Case {
    const char* name;
    Category category;
    std::function<void(ScanRecord&)> change;
    std::optional<int> expected;
};

std::function<void(ScanRecord&)> cpu(std::optional<std::int64_t> threads, const char* clock) {
    return [=](ScanRecord& r) {
        r.cpu.threads = Count{threads};
        r.cpu.max_clock = clock;
    };
}
// Usable memory only: no modules read.
std::function<void(ScanRecord&)> ram(GibFigure total) {
    return [=](ScanRecord& r) {
        r.ram.total_gb = total;
        r.ram.modules.clear();
    };
}
// Modules of these capacities (tenths) and a usable total.
std::function<void(ScanRecord&)> modules(std::vector<std::int64_t> capacities, GibFigure usable) {
    return [=](ScanRecord& r) {
        r.ram.total_gb = usable;
        r.ram.modules.clear();
        for (const auto c : capacities)
            r.ram.modules.push_back({"DIMM", gib(c), "3200"});
    };
}
std::function<void(ScanRecord&)> disks(std::vector<const char*> types, GibFigure c_free) {
    return [=](ScanRecord& r) {
        r.disks.clear();
        for (const char* t : types)
            r.disks.push_back({"Disco de prueba", t, gib(5000), "Healthy"});
        r.c_free = c_free;
    };
}
// Disks of these types and sizes (tenths).
std::function<void(ScanRecord&)> sized_disks(std::vector<std::pair<const char*, std::int64_t>> list, GibFigure c_free) {
    return [=](ScanRecord& r) {
        r.disks.clear();
        for (const auto& [t, size] : list)
            r.disks.push_back({"Disco de prueba", t, gib(size), "Healthy"});
        r.c_free = c_free;
    };
}
std::function<void(ScanRecord&)> fallback_disks(GibFigure c_free) {
    return [=](ScanRecord& r) {
        r.disks = {fallback_disk()};
        r.c_free = c_free;
    };
}
std::function<void(ScanRecord&)> vram(GibFigure v) {
    return [=](ScanRecord& r) { r.gpu = {{"AMD Radeon RX 580", v}}; };
}
std::function<void(ScanRecord&)> statuses(std::vector<const char*> list) {
    return [=](ScanRecord& r) {
        r.disks.clear();
        for (const char* s : list)
            r.disks.push_back({"Disco", "SSD", gib(2500), s});
    };
}
std::function<void(ScanRecord&)> antivirus(std::vector<std::string> names) {
    return [=](ScanRecord& r) { r.antivirus = names; };
}
std::function<void(ScanRecord&)> os(const char* name) {
    return [=](ScanRecord& r) { r.os.name = name; };
}
std::function<void(ScanRecord&)> os_on(const char* name, const char* fecha) {
    return [=](ScanRecord& r) {
        r.os.name = name;
        r.fecha = fecha;
    };
}
std::function<void(ScanRecord&)> antivirus_on(std::vector<std::string> names, const char* os_name) {
    return [=](ScanRecord& r) {
        r.antivirus = names;
        r.os.name = os_name;
    };
}

const Case CASES[] = {
    // CPU: threads part + base-clock part, each tier at its boundary.
    {"cpu 16 hilos 3500", Category::Cpu, cpu(16, "3500"), 100},
    {"cpu 15 hilos 3499", Category::Cpu, cpu(15, "3499"), 85},
    {"cpu 12 hilos 2500", Category::Cpu, cpu(12, "2500"), 85},
    {"cpu 11 hilos 2499", Category::Cpu, cpu(11, "2499"), 65},
    {"cpu 8 hilos 1500", Category::Cpu, cpu(8, "1500"), 65},
    {"cpu 7 hilos 1499", Category::Cpu, cpu(7, "1499"), 50},
    {"cpu 6 hilos 1 MHz", Category::Cpu, cpu(6, "1"), 50},
    {"cpu 5 hilos 4000", Category::Cpu, cpu(5, "4000"), 55},
    {"cpu 4 hilos 4000", Category::Cpu, cpu(4, "4000"), 55},
    {"cpu 3 hilos 0 MHz", Category::Cpu, cpu(3, "0"), 20},  // 0 MHz is no clock: 15 of 75
    {"cpu 2 hilos decimal clock", Category::Cpu, cpu(2, "4500.0"), 40},
    {"cpu 1 hilo", Category::Cpu, cpu(1, "800"), 15},
    {"cpu clock with spaces", Category::Cpu, cpu(8, " 3600 \r\n"), 75},
    // Clock unknown: the threads part scaled to 100, rounded.
    {"cpu clock marker", Category::Cpu, cpu(8, "No detectado"), 67},
    {"cpu clock not a number", Category::Cpu, cpu(4, "3.5GHz"), 40},
    {"cpu clock empty", Category::Cpu, cpu(1, ""), 7},
    {"cpu clock negative", Category::Cpu, cpu(16, "-3600"), 100},
    // Threads unknown: the base clock alone says too little.
    {"cpu threads unknown 4000", Category::Cpu, cpu(std::nullopt, "4000"), ND},
    {"cpu threads unknown 1000", Category::Cpu, cpu(std::nullopt, "1000"), ND},
    {"cpu both unknown", Category::Cpu, cpu(std::nullopt, "No detectado"), ND},
    // RAM from the usable total only: a tier is met from 15/16 of it.
    {"ram usable 30.0", Category::Ram, ram(gib(300)), 100},
    {"ram usable 29.9", Category::Ram, ram(gib(299)), 85},
    {"ram usable 32.0", Category::Ram, ram(gib(320)), 100},
    {"ram usable 15.8", Category::Ram, ram(gib(158)), 85},
    {"ram usable 15.0", Category::Ram, ram(gib(150)), 85},
    {"ram usable 14.9", Category::Ram, ram(gib(149)), 70},
    {"ram usable 11.3", Category::Ram, ram(gib(113)), 70},
    {"ram usable 11.2", Category::Ram, ram(gib(112)), 55},
    {"ram usable 7.7", Category::Ram, ram(gib(77)), 55},
    {"ram usable 7.5", Category::Ram, ram(gib(75)), 55},
    {"ram usable 7.4", Category::Ram, ram(gib(74)), 30},
    {"ram usable 3.8", Category::Ram, ram(gib(38)), 30},
    {"ram usable 3.7", Category::Ram, ram(gib(37)), 10},
    {"ram usable 0.0", Category::Ram, ram(gib(0)), 10},
    {"ram not obtained", Category::Ram, ram(NOT_OBTAINED), ND},
    // RAM from the modules: installed memory, exact tiers.
    {"ram 2x8 modules 15.8 usable", Category::Ram, modules({80, 80}, gib(158)), 85},
    {"ram 2x8 modules usable unknown", Category::Ram, modules({80, 80}, NOT_OBTAINED), 85},
    {"ram 1x8 module 7.7 usable", Category::Ram, modules({80}, gib(77)), 55},
    {"ram 8+4 modules 11.8 usable", Category::Ram, modules({80, 40}, gib(118)), 70},
    {"ram 2x16 modules 31.8 usable", Category::Ram, modules({160, 160}, gib(318)), 100},
    {"ram 1x4 module 3.8 usable", Category::Ram, modules({40}, gib(38)), 30},
    {"ram 6 GB of modules", Category::Ram, modules({40, 20}, gib(59)), 30},
    {"ram modules fewer than usable", Category::Ram, modules({80}, gib(158)), 85},  // incomplete: usable counts
    // DISCO: the disk that can hold C:, else the mean of the kinds; then the
    // free-space cut.
    {"disco nvme", Category::Disk, disks({"NVMe"}, gib(300)), 100},
    {"disco mean of three", Category::Disk, disks({"HDD", "SSD", "NVMe"}, gib(300)), 75},
    {"disco mean ssd hdd", Category::Disk, disks({"HDD", "SSD"}, gib(300)), 63},
    {"disco hdd beside untyped", Category::Disk, disks({"HDD", "Disco"}, gib(300)), 40},
    {"disco hdd", Category::Disk, disks({"HDD"}, gib(300)), 40},
    {"disco free not obtained", Category::Disk, disks({"SSD"}, NOT_OBTAINED), 85},
    {"disco free 29.9", Category::Disk, disks({"SSD"}, gib(299)), 70},
    {"disco free 10.0", Category::Disk, disks({"SSD"}, gib(100)), 70},
    {"disco free 9.9", Category::Disk, disks({"SSD"}, gib(99)), 45},
    {"disco free 0.0", Category::Disk, disks({"NVMe"}, gib(0)), 60},
    {"disco hdd nearly full", Category::Disk, disks({"HDD"}, gib(50)), 0},
    {"disco fallback", Category::Disk, fallback_disks(gib(1000)), ND},
    {"disco unknown type only", Category::Disk, disks({"?"}, gib(1000)), ND},
    {"disco nvme typed Disco", Category::Disk, disks({"Disco"}, gib(1000)), ND},
    // A data SSD beside an HDD that may hold C: is not the best-disk 85.
    {"disco data ssd beside hdd", Category::Disk, sized_disks({{"SSD", 18630}, {"HDD", 4658}}, gib(3000)), 63},
    // The SSD is smaller than the free space on C:, so C: is on the HDD.
    {"disco small ssd cannot hold c", Category::Disk, sized_disks({{"HDD", 9315}, {"SSD", 1192}}, gib(2124)), 40},
    {"disco small hdd cannot hold c", Category::Disk, sized_disks({{"NVMe", 9315}, {"HDD", 1192}}, gib(2124)), 100},
    // GPU.
    {"gpu 8.0", Category::Gpu, vram(gib(80)), 100},
    {"gpu 7.9", Category::Gpu, vram(gib(79)), 85},
    {"gpu 6.0", Category::Gpu, vram(gib(60)), 85},
    {"gpu 5.9", Category::Gpu, vram(gib(59)), 70},
    {"gpu 4.0", Category::Gpu, vram(gib(40)), 70},
    {"gpu 3.9", Category::Gpu, vram(gib(39)), 50},
    {"gpu 2.0", Category::Gpu, vram(gib(20)), 50},
    {"gpu 1.9", Category::Gpu, vram(gib(19)), 35},
    {"gpu 0.1", Category::Gpu, vram(gib(1)), 35},
    {"gpu shared 0.0", Category::Gpu, vram(gib(0)), 25},
    {"gpu not obtained", Category::Gpu, vram(NOT_OBTAINED), ND},
    {"gpu fallback", Category::Gpu, [](ScanRecord& r) { r.gpu = {fallback_gpu()}; }, ND},
    // SEGURIDAD: an empty answer is a finding only on a Windows client edition.
    {"seguridad one product", Category::Security, antivirus({"Windows Defender"}), 100},
    {"seguridad two products", Category::Security, antivirus({"Windows Defender", "ESET"}), 100},
    {"seguridad none on windows 11", Category::Security, antivirus({"No detectado"}), 20},
    {"seguridad none on windows 10", Category::Security, antivirus_on({"No detectado"}, "Microsoft Windows 10 Home"),
     20},
    {"seguridad none on server", Category::Security,
     antivirus_on({"No detectado"}, "Microsoft Windows Server 2022 Standard"), ND},
    {"seguridad product on server", Category::Security,
     antivirus_on({"Windows Defender"}, "Microsoft Windows Server 2022 Standard"), 100},
    {"seguridad none on linux", Category::Security, antivirus_on({"No detectado"}, "Linux-6.1.0-18-amd64-x86_64"), ND},
    {"seguridad none on a distribution", Category::Security,
     antivirus_on({"No detectado"}, "Debian GNU/Linux 12 (bookworm)"), ND},
    {"seguridad none on windows description", Category::Security,
     antivirus_on({"No detectado"}, "Windows-10-10.0.19045-SP0"), ND},
    {"seguridad none, os not detected", Category::Security, antivirus_on({"No detectado"}, "No detectado"), ND},
    // ESTABILIDAD: the worst status decides; anything unrecognised is N/D.
    {"estabilidad healthy", Category::Stability, statuses({"Healthy"}), 100},
    {"estabilidad ok and healthy", Category::Stability, statuses({"OK", "Healthy"}), 100},
    {"estabilidad warning", Category::Stability, statuses({"Healthy", "Warning"}), 50},
    {"estabilidad warning and unknown", Category::Stability, statuses({"Unknown", "Warning"}), 50},
    {"estabilidad unhealthy", Category::Stability, statuses({"Warning", "Unhealthy"}), 10},
    {"estabilidad unhealthy first", Category::Stability, statuses({"Unhealthy", "Healthy"}), 10},
    {"estabilidad unknown status", Category::Stability, statuses({"Healthy", "No detectado"}), ND},
    {"estabilidad case differs", Category::Stability, statuses({"healthy"}), ND},
    {"estabilidad fallback", Category::Stability, fallback_disks(gib(10)), ND},
    // HealthStatus as its number (0 Healthy, 1 Warning, 2 Unhealthy, 5 Unknown).
    {"estabilidad numeric 0", Category::Stability, statuses({"0"}), 100},
    {"estabilidad numeric 1", Category::Stability, statuses({"0", "1"}), 50},
    {"estabilidad numeric 2", Category::Stability, statuses({"2"}), 10},
    {"estabilidad numeric 5", Category::Stability, statuses({"5"}), ND},
    // TEMPERATURA: never in the record.
    {"temperatura", Category::Temperature, [](ScanRecord&) {}, ND},
    // ACTUALIZACIONES: the edition's end of support at the scan date.
    {"windows 11", Category::Updates, os("Microsoft Windows 11 Pro"), 100},
    {"windows 10 before its end", Category::Updates, os_on("Microsoft Windows 10 Home", "03/03/2025 09:05:07"), 70},
    {"windows 10 a year before", Category::Updates, os_on("Microsoft Windows 10 Home", "13/10/2024 09:00:00"), 100},
    {"windows 10 on its last day", Category::Updates, os_on("Microsoft Windows 10 Home", "14/10/2025 09:00:00"), 70},
    {"windows 10 after its end", Category::Updates, os_on("Microsoft Windows 10 Home", "15/10/2025 09:00:00"), 40},
    {"windows 8.1", Category::Updates, os("Microsoft Windows 8.1 Pro"), 10},
    {"windows 7", Category::Updates, os("Microsoft Windows 7 Ultimate"), 10},
    {"windows vista", Category::Updates, os("Microsoft Windows Vista Business"), 10},
    {"windows xp", Category::Updates, os("Microsoft Windows XP Professional"), 10},
    {"ltsc without year, 2026", Category::Updates, os_on("Microsoft Windows 10 Enterprise LTSC", "15/12/2026 10:00:00"),
     70},
    {"ltsc without year, 2025", Category::Updates, os_on("Microsoft Windows 10 Enterprise LTSC", "03/03/2025 09:05:07"),
     100},
    {"ltsc 2019, 2026", Category::Updates, os_on("Microsoft Windows 10 Enterprise LTSC 2019", "15/12/2026 10:00:00"),
     100},
    {"iot ltsc, 2026", Category::Updates, os_on("Microsoft Windows 10 IoT Enterprise LTSC", "15/12/2026 10:00:00"),
     100},
    {"ltsb 2016, 2026", Category::Updates, os_on("Microsoft Windows 10 Enterprise 2016 LTSB", "15/12/2026 10:00:00"),
     10},
    {"ltsc 2021, 2027", Category::Updates, os_on("Microsoft Windows 10 Enterprise LTSC 2021", "13/01/2027 10:00:00"),
     10},
    {"server 2022", Category::Updates, os("Microsoft Windows Server 2022 Standard"), 100},
    {"server 2016, 2026", Category::Updates, os_on("Microsoft Windows Server 2016 Datacenter", "15/12/2026 10:00:00"),
     70},
    {"server 2012 r2", Category::Updates, os("Microsoft Windows Server 2012 R2 Standard"), 10},
    {"server without year", Category::Updates, os("Microsoft Windows Server Datacenter"), ND},
    {"windows description", Category::Updates, os("Windows-10-10.0.19045-SP0"), ND},
    {"linux fallback", Category::Updates, os("Linux 6.1.0-18-amd64"), ND},
    {"os not detected", Category::Updates, os("No detectado"), ND},
    // A fecha that cannot be read: the date the support table was checked.
    {"windows 10, fecha unreadable", Category::Updates, os_on("Microsoft Windows 10 Pro", ""), 40},
};

TEST(ScoreRecord, CategoryRules) {
    for (const auto& c : CASES) {
        ScanRecord r = typical();
        c.change(r);
        const Score s = score_record(r).of(c.category);
        EXPECT_EQ(s.value, c.expected) << c.name;
        EXPECT_FALSE(s.reason.empty()) << c.name;
        if (s.value) {
            EXPECT_GE(*s.value, 0) << c.name;
            EXPECT_LE(*s.value, 100) << c.name;
        }
    }
}

TEST(ScoreRecord, TypicalDesktop) {
    const Scores s = score_record(typical());
    // 16 hilos + 2904 MHz, 2 x 8 GB, an NVMe and an HDD either of which may
    // hold C: (their mean), 6.0 GB VRAM, antivirus, healthy disks, no
    // temperature, Windows 11.
    const std::optional<int> expected[] = {95, 85, 70, 85, 100, 100, ND, 100};
    for (std::size_t i = 0; i < CATEGORIES.size(); ++i)
        EXPECT_EQ(s.of(CATEGORIES[i]).value, expected[i]) << category_name(CATEGORIES[i]);
    EXPECT_EQ(s.overall.value, 91);  // 635 / 7 = 90.7
    EXPECT_EQ(s.overall.text(), "91");
    EXPECT_EQ(s.overall.reason, "Promedio sobre 7 de 8 categorías");
    EXPECT_EQ(s.measured, 7);
    EXPECT_EQ(s.of(Category::Cpu).reason, "16 hilos, frecuencia máx. 2904 MHz");
    EXPECT_EQ(s.of(Category::Ram).reason, "16.0 GB instalados (15.8 GB utilizables)");
    EXPECT_EQ(s.of(Category::Disk).reason, "Promedio de NVMe y HDD (no se sabe cuál tiene C:); 212.4 GB libres en C:");
}

TEST(ScoreRecord, EveryToolFailed) {
    const Scores s = score_record(all_failed());
    for (const auto c : CATEGORIES) {
        EXPECT_EQ(s.of(c).value, ND) << category_name(c);
        EXPECT_EQ(s.of(c).text(), "N/D") << category_name(c);
    }
    // Linux: no Security Center to ask.
    EXPECT_EQ(s.of(Category::Security).reason, "El sistema no es Windows: no hay Centro de seguridad al que preguntar");
    EXPECT_EQ(s.overall.value, ND);
    EXPECT_EQ(s.overall.reason, "Solo 0 de 8 categorías medibles; hacen falta al menos 4");
}

TEST(ScoreRecord, OverallNeedsFourCategoriesAndSaysOverHowMany) {
    ScanRecord r = all_failed();
    r.gpu = {{"Intel UHD Graphics", gib(0)}};  // 25
    r.antivirus = {"Windows Defender"};        // 100
    EXPECT_EQ(score_record(r).overall.value, ND);
    EXPECT_EQ(score_record(r).overall.reason, "Solo 2 de 8 categorías medibles; hacen falta al menos 4");
    r.disks = {{"ST1000DM010", "HDD", gib(9313), "Healthy"}};  // +40 (DISCO) +100 (ESTABILIDAD)
    const Scores s = score_record(r);
    EXPECT_EQ(s.overall.value, 66);  // 265 / 4 = 66.25
    EXPECT_EQ(s.overall.reason, "Promedio sobre 4 de 8 categorías");
    r.disks[0].status = "Unknown";  // ESTABILIDAD N/D: 3 left
    EXPECT_EQ(score_record(r).overall.value, ND);
}

TEST(ScoreRecord, ThreadsWeighMoreThanTheBaseClock) {
    // A 2022 laptop chip (12 threads, 1300 MHz base) against a 2013 desktop
    // chip (8 threads, 3400 MHz base).
    ScanRecord laptop = typical(), desktop = typical();
    cpu(12, "1300")(laptop);
    cpu(8, "3400")(desktop);
    const auto l = score_record(laptop).of(Category::Cpu), d = score_record(desktop).of(Category::Cpu);
    EXPECT_GT(*l.value, *d.value);
    EXPECT_EQ(l.reason, "12 hilos, frecuencia máx. 1300 MHz");
}

TEST(ScoreRecord, MemoryReasonShowsInstalledAndUsable) {
    ScanRecord r = typical();
    modules({80, 80}, gib(158))(r);
    EXPECT_EQ(score_record(r).of(Category::Ram).reason, "16.0 GB instalados (15.8 GB utilizables)");
    ram(gib(158))(r);
    EXPECT_EQ(score_record(r).of(Category::Ram).reason, "15.8 GB utilizables; módulos no leídos");
    modules({80}, gib(158))(r);
    EXPECT_EQ(score_record(r).of(Category::Ram).reason, "15.8 GB utilizables; módulos incompletos");
}

TEST(ScoreRecord, DiskReasonSaysWhichDisksCounted) {
    ScanRecord r = typical();
    disks({"NVMe", "HDD"}, gib(2124))(r);
    EXPECT_EQ(score_record(r).of(Category::Disk).reason,
              "Promedio de NVMe y HDD (no se sabe cuál tiene C:); 212.4 GB libres en C:");
    sized_disks({{"HDD", 9315}, {"SSD", 1192}}, gib(2124))(r);
    EXPECT_EQ(score_record(r).of(Category::Disk).reason,
              "HDD, el único disco que puede tener C:; 212.4 GB libres en C:");
    disks({"Disco"}, gib(2124))(r);
    EXPECT_EQ(score_record(r).of(Category::Disk).reason, "Tipo de disco no informado");
}

TEST(ScoreRecord, UpdatesReasonNamesTheEditionAndTheDate) {
    ScanRecord r = typical();
    os_on("Microsoft Windows 10 Enterprise LTSC", "15/12/2026 10:00:00")(r);
    EXPECT_EQ(score_record(r).of(Category::Updates).reason,
              "Windows 10 Enterprise LTSC: el soporte termina en enero de 2027 (o después, según la versión)");
    os_on("Microsoft Windows 10 Pro", "15/12/2026 10:00:00")(r);
    EXPECT_EQ(score_record(r).of(Category::Updates).reason, "Windows 10: su soporte terminó en octubre de 2025");
    os("Microsoft Windows Server 2022 Standard")(r);
    EXPECT_EQ(score_record(r).of(Category::Updates).reason, "Windows Server 2022: con soporte hasta octubre de 2031");
}

TEST(ScoreRecord, HardwareCards) {
    ScanRecord r = typical();
    modules({80}, gib(77))(r);
    const Scores s = score_record(r);
    EXPECT_EQ(s.card(Card::Processor), s.of(Category::Cpu));
    EXPECT_EQ(s.card(Card::Memory).value, 55);
    EXPECT_EQ(s.card(Card::Storage), s.of(Category::Disk));
    EXPECT_EQ(s.card(Card::Gpu), s.of(Category::Gpu));
    EXPECT_EQ(s.card(Card::Motherboard).value, ND);
    EXPECT_EQ(s.card(Card::Motherboard).text(), "N/D");
}

TEST(ScoreRecord, Reasons) {
    ScanRecord r = all_failed();
    r.cpu.threads = Count{8};
    r.cpu.max_clock = "3600";
    r.antivirus = {"Windows Defender", "ESET"};
    const Scores s = score_record(r);
    EXPECT_EQ(s.of(Category::Cpu).reason, "8 hilos, frecuencia máx. 3600 MHz");
    EXPECT_EQ(s.of(Category::Security).reason, "Antivirus: Windows Defender, ESET");
    r.cpu.threads = Count{1};
    EXPECT_EQ(score_record(r).of(Category::Cpu).reason, "1 hilo, frecuencia máx. 3600 MHz");
    r.cpu.max_clock = NOT_DETECTED;
    EXPECT_EQ(score_record(r).of(Category::Cpu).reason, "1 hilo; frecuencia máx. no detectada");
}

TEST(Tone, Boundaries) {
    const struct {
        std::optional<int> value;
        Tone tone;
    } cases[] = {{100, Tone::Good}, {80, Tone::Good}, {79, Tone::Fair},   {50, Tone::Fair},
                 {49, Tone::Poor},  {0, Tone::Poor},  {ND, Tone::Unknown}};
    for (const auto& c : cases)
        EXPECT_EQ(tone_of(Score{c.value, "x"}), c.tone) << Score{c.value, ""}.text();
}

TEST(CategoryName, InDisplayOrder) {
    std::string names;
    for (const auto c : CATEGORIES)
        names += std::string(category_name(c)) + " ";
    EXPECT_EQ(names, "CPU RAM DISCO GPU SEGURIDAD ESTABILIDAD TEMPERATURA ACTUALIZACIONES ");
}

}  // namespace
}  // namespace norvesta::scoring
