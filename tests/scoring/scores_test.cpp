#include "scoring/scores.h"

#include <gtest/gtest.h>

#include <functional>

namespace norvesta::scoring {
namespace {

GibFigure gib(std::int64_t tenths) { return GibFigure::from_tenths(tenths); }
const GibFigure NOT_OBTAINED = GibFigure::not_obtained();
constexpr std::optional<int> ND = std::nullopt;

// A desktop where every figure was obtained.
ScanRecord typical() {
    ScanRecord r;
    r.fecha = "03/03/2025 09:05:07";
    r.system = {"ESCRITORIO-01", "ana", "LENOVO", "ThinkCentre M70q", {{"Manufacturer", "LENOVO"}, {"Product", "3139"}},
                {{"SMBIOSBIOSVersion", "M3AKT4FA"}}};
    r.os.name = "Microsoft Windows 11 Pro";
    r.cpu = {"Intel(R) Core(TM) i5-10400T CPU @ 2.00GHz", Count{6}, Count{12}, "3600"};
    r.ram.total_gb = gib(160);
    r.ram.modules = {{"DIMM 0", gib(80), "3200"}, {"DIMM 1", gib(80), "3200"}};
    r.disks = {{"KINGSTON SNVS1000G", "NVMe", gib(9315), "Healthy"}};
    r.c_free = gib(1205);
    r.gpu = {{"NVIDIA GeForce RTX 3060", gib(120)}};
    r.antivirus = {"Windows Defender"};
    return r;
}

// A machine where every external command failed.
ScanRecord all_failed() {
    ScanRecord r;
    r.fecha = "01/01/2025 00:00:00";
    r.system = {"host", "root", NOT_DETECTED, NOT_DETECTED, JsonMap::object(), JsonMap::object()};
    r.os.name = "Linux 6.1.0-18-amd64";
    r.cpu = {NOT_DETECTED, Count{}, Count{}, NOT_DETECTED};
    r.ram.total_gb = NOT_OBTAINED;
    r.disks = {fallback_disk()};
    r.c_free = NOT_OBTAINED;
    r.gpu = {fallback_gpu()};
    r.antivirus = {NOT_DETECTED};
    return r;
}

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
std::function<void(ScanRecord&)> ram(GibFigure total) {
    return [=](ScanRecord& r) { r.ram.total_gb = total; };
}
std::function<void(ScanRecord&)> disks(std::vector<const char*> types, GibFigure c_free) {
    return [=](ScanRecord& r) {
        r.disks.clear();
        for (const char* t : types)
            r.disks.push_back({"Disco de prueba", t, gib(5000), "Healthy"});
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

const Case CASES[] = {
    // CPU: threads part + clock part, each tier at its boundary.
    {"cpu 16 hilos 4000", Category::Cpu, cpu(16, "4000"), 100},
    {"cpu 15 hilos 3999", Category::Cpu, cpu(15, "3999"), 80},
    {"cpu 12 hilos 3000", Category::Cpu, cpu(12, "3000"), 80},
    {"cpu 11 hilos 2999", Category::Cpu, cpu(11, "2999"), 60},
    {"cpu 8 hilos 2000", Category::Cpu, cpu(8, "2000"), 60},
    {"cpu 7 hilos 1999", Category::Cpu, cpu(7, "1999"), 35},
    {"cpu 4 hilos 1 MHz", Category::Cpu, cpu(4, "1"), 35},
    {"cpu 3 hilos 0 MHz", Category::Cpu, cpu(3, "0"), 12},
    {"cpu 2 hilos decimal clock", Category::Cpu, cpu(2, "4500.0"), 52},
    {"cpu 1 hilo", Category::Cpu, cpu(1, "800"), 15},
    {"cpu clock with spaces", Category::Cpu, cpu(8, " 3600 \r\n"), 70},
    // One part unknown: the known part scaled to 100, rounded.
    {"cpu clock marker", Category::Cpu, cpu(8, "No detectado"), 67},
    {"cpu clock not a number", Category::Cpu, cpu(4, "3.5GHz"), 42},
    {"cpu clock empty", Category::Cpu, cpu(1, ""), 8},
    {"cpu clock negative", Category::Cpu, cpu(16, "-3600"), 100},
    {"cpu threads unknown 4000", Category::Cpu, cpu(std::nullopt, "4000"), 100},
    {"cpu threads unknown 3600", Category::Cpu, cpu(std::nullopt, "3600"), 75},
    {"cpu threads unknown 2000", Category::Cpu, cpu(std::nullopt, "2000"), 50},
    {"cpu threads unknown 1000", Category::Cpu, cpu(std::nullopt, "1000"), 25},
    {"cpu both unknown", Category::Cpu, cpu(std::nullopt, "No detectado"), ND},
    // RAM, compared in tenths.
    {"ram 32.0", Category::Ram, ram(gib(320)), 100},
    {"ram 31.9", Category::Ram, ram(gib(319)), 85},
    {"ram 16.0", Category::Ram, ram(gib(160)), 85},
    {"ram 15.9", Category::Ram, ram(gib(159)), 70},
    {"ram 12.0", Category::Ram, ram(gib(120)), 70},
    {"ram 11.9", Category::Ram, ram(gib(119)), 55},
    {"ram 8.0", Category::Ram, ram(gib(80)), 55},
    {"ram 7.9", Category::Ram, ram(gib(79)), 30},
    {"ram 4.0", Category::Ram, ram(gib(40)), 30},
    {"ram 3.9", Category::Ram, ram(gib(39)), 10},
    {"ram 0.0", Category::Ram, ram(gib(0)), 10},
    {"ram not obtained", Category::Ram, ram(NOT_OBTAINED), ND},
    // DISCO: best type present, then the free-space deduction.
    {"disco nvme", Category::Disco, disks({"NVMe"}, gib(300)), 100},
    {"disco best of several", Category::Disco, disks({"HDD", "SSD", "NVMe"}, gib(300)), 100},
    {"disco ssd", Category::Disco, disks({"HDD", "SSD"}, gib(300)), 85},
    {"disco disco", Category::Disco, disks({"HDD", "Disco"}, gib(300)), 60},
    {"disco hdd", Category::Disco, disks({"HDD"}, gib(300)), 40},
    {"disco free not obtained", Category::Disco, disks({"SSD"}, NOT_OBTAINED), 85},
    {"disco free 29.9", Category::Disco, disks({"SSD"}, gib(299)), 70},
    {"disco free 10.0", Category::Disco, disks({"SSD"}, gib(100)), 70},
    {"disco free 9.9", Category::Disco, disks({"SSD"}, gib(99)), 45},
    {"disco free 0.0", Category::Disco, disks({"NVMe"}, gib(0)), 60},
    {"disco hdd nearly full", Category::Disco, disks({"HDD"}, gib(50)), 0},
    {"disco fallback", Category::Disco, fallback_disks(gib(1000)), ND},
    {"disco unknown type only", Category::Disco, disks({"?"}, gib(1000)), ND},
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
    {"gpu not obtained", Category::Gpu, vram(NOT_OBTAINED), 40},
    {"gpu fallback", Category::Gpu, [](ScanRecord& r) { r.gpu = {fallback_gpu()}; }, ND},
    // SEGURIDAD.
    {"seguridad one product", Category::Seguridad, antivirus({"Windows Defender"}), 100},
    {"seguridad two products", Category::Seguridad, antivirus({"Windows Defender", "ESET"}), 100},
    {"seguridad none", Category::Seguridad, antivirus({"No detectado"}), 20},
    // ESTABILIDAD: the worst status decides; anything unrecognised is N/D.
    {"estabilidad healthy", Category::Estabilidad, statuses({"Healthy"}), 100},
    {"estabilidad ok and healthy", Category::Estabilidad, statuses({"OK", "Healthy"}), 100},
    {"estabilidad warning", Category::Estabilidad, statuses({"Healthy", "Warning"}), 50},
    {"estabilidad warning and unknown", Category::Estabilidad, statuses({"Unknown", "Warning"}), 50},
    {"estabilidad unhealthy", Category::Estabilidad, statuses({"Warning", "Unhealthy"}), 10},
    {"estabilidad unhealthy first", Category::Estabilidad, statuses({"Unhealthy", "Healthy"}), 10},
    {"estabilidad unknown status", Category::Estabilidad, statuses({"Healthy", "No detectado"}), ND},
    {"estabilidad case differs", Category::Estabilidad, statuses({"healthy"}), ND},
    {"estabilidad fallback", Category::Estabilidad, fallback_disks(gib(10)), ND},
    // TEMPERATURA: never in the record.
    {"temperatura", Category::Temperatura, [](ScanRecord&) {}, ND},
    // ACTUALIZACIONES.
    {"windows 11", Category::Actualizaciones, os("Microsoft Windows 11 Pro"), 100},
    {"windows 10", Category::Actualizaciones, os("Microsoft Windows 10 Home"), 40},
    {"windows 8.1", Category::Actualizaciones, os("Microsoft Windows 8.1 Pro"), 10},
    {"windows 7", Category::Actualizaciones, os("Microsoft Windows 7 Ultimate"), 10},
    {"windows vista", Category::Actualizaciones, os("Microsoft Windows Vista Business"), 10},
    {"windows xp", Category::Actualizaciones, os("Microsoft Windows XP Professional"), 10},
    {"windows server", Category::Actualizaciones, os("Microsoft Windows Server 2022 Standard"), ND},
    {"linux fallback", Category::Actualizaciones, os("Linux 6.1.0-18-amd64"), ND},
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
    // 12 hilos + 3600 MHz, 16.0 GB, NVMe with room, 12.0 GB VRAM, antivirus,
    // healthy disk, no temperature, Windows 11.
    const std::optional<int> expected[] = {80, 85, 100, 100, 100, 100, ND, 100};
    for (std::size_t i = 0; i < CATEGORIES.size(); ++i)
        EXPECT_EQ(s.of(CATEGORIES[i]).value, expected[i]) << category_name(CATEGORIES[i]);
    EXPECT_EQ(s.overall.value, 95);  // 665 / 7 = 95.0
    EXPECT_EQ(s.overall.text(), "95");
    EXPECT_EQ(s.of(Category::Cpu).reason, "12 hilos a 3600 MHz");
    EXPECT_EQ(s.of(Category::Ram).reason, "16.0 GB de memoria");
    EXPECT_EQ(s.of(Category::Disco).reason, "Mejor disco: NVMe; 120.5 GB libres en C:");
}

TEST(ScoreRecord, EveryToolFailed) {
    const Scores s = score_record(all_failed());
    for (const auto c : CATEGORIES) {
        if (c == Category::Seguridad)
            continue;
        EXPECT_EQ(s.of(c).value, ND) << category_name(c);
        EXPECT_EQ(s.of(c).text(), "N/D") << category_name(c);
    }
    EXPECT_EQ(s.of(Category::Seguridad).value, 20);
    EXPECT_EQ(s.of(Category::Seguridad).reason, "Sin antivirus detectado");
    EXPECT_EQ(s.overall.value, 20);  // the only measurable category
}

TEST(ScoreRecord, OverallIsTheRoundedMeanOfMeasurableCategories) {
    ScanRecord r = all_failed();
    r.gpu = {{"Intel UHD Graphics", gib(0)}};  // 25, with SEGURIDAD 20 ...
    r.antivirus = {"Windows Defender"};          // ... now 100: mean 62.5
    EXPECT_EQ(score_record(r).overall.value, 63);
    r.disks = {{"ST1000DM010", "HDD", gib(9313), "Healthy"}};  // +40 (DISCO) +100 (ESTABILIDAD)
    EXPECT_EQ(score_record(r).overall.value, 66);                // 265 / 4 = 66.25
}

TEST(ScoreRecord, HardwareCards) {
    ScanRecord r = typical();
    r.ram.total_gb = gib(80);
    const Scores s = score_record(r);
    EXPECT_EQ(s.card(Card::Procesador), s.of(Category::Cpu));
    EXPECT_EQ(s.card(Card::MemoriaRam).value, 55);
    EXPECT_EQ(s.card(Card::Almacenamiento), s.of(Category::Disco));
    EXPECT_EQ(s.card(Card::Gpu), s.of(Category::Gpu));
    EXPECT_EQ(s.card(Card::PlacaMadre).value, ND);
    EXPECT_EQ(s.card(Card::PlacaMadre).text(), "N/D");
}

TEST(ScoreRecord, Reasons) {
    ScanRecord r = all_failed();
    r.cpu.threads = Count{8};
    r.cpu.max_clock = "3600";
    r.antivirus = {"Windows Defender", "ESET"};
    const Scores s = score_record(r);
    EXPECT_EQ(s.of(Category::Cpu).reason, "8 hilos a 3600 MHz");
    EXPECT_EQ(s.of(Category::Seguridad).reason, "Antivirus: Windows Defender, ESET");
    r.cpu.threads = Count{1};
    EXPECT_EQ(score_record(r).of(Category::Cpu).reason, "1 hilo a 3600 MHz");
}

TEST(Tone, Boundaries) {
    const struct {
        std::optional<int> value;
        Tone tone;
    } cases[] = {{100, Tone::Good}, {80, Tone::Good}, {79, Tone::Fair}, {50, Tone::Fair},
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
