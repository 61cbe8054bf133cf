// The decoders of every probe, fed with recorded answers.
#include "scan/probes.h"

#include <gtest/gtest.h>

namespace norvesta {
namespace {

std::optional<Json> answer(const char* text) { return parse_json_answer(text); }

GibFigure tenths(std::int64_t t) { return GibFigure::from_tenths(t); }

// --- system -------------------------------------------------------------------

TEST(DecodeSystemInfo, FieldsAndMaps) {
    const auto info = decode_system_info("escritorio", "ana", answer(R"({"Manufacturer":"LENOVO","Model":"20XW"})"),
                                         answer(R"({"Manufacturer":"LENOVO","Product":null})"),
                                         answer(R"j({"SMBIOSBIOSVersion":"N32ET80W (1.56 )"})j"));
    EXPECT_EQ(info.computer_name, "escritorio");
    EXPECT_EQ(info.user, "ana");
    EXPECT_EQ(info.manufacturer, "LENOVO");
    EXPECT_EQ(info.model, "20XW");
    EXPECT_EQ(info.board.dump(), R"({"Manufacturer":"LENOVO","Product":null})") << "values stay as parsed";
    EXPECT_EQ(info.bios.dump(), R"j({"SMBIOSBIOSVersion":"N32ET80W (1.56 )"})j");
}

TEST(DecodeSystemInfo, FallbacksForMissingOrMisshapenAnswers) {
    const struct {
        const char* name;
        std::optional<Json> computer, board, bios;
    } cases[] = {
        {"nothing", std::nullopt, std::nullopt, std::nullopt},
        {"two boards", answer(R"([{"Manufacturer":"A","Model":"B"},{}])"),
         answer(R"([{"Manufacturer":"A","Product":"X"},{"Manufacturer":"B","Product":"Y"}])"), answer("[]")},
        {"scalars", answer(R"("text")"), answer("5"), answer("null")},
        {"fields empty", answer(R"({"Manufacturer":"  ","Model":null})"), std::nullopt, std::nullopt},
    };
    for (const auto& c : cases) {
        const auto info = decode_system_info("pc", "u", c.computer, c.board, c.bios);
        EXPECT_EQ(info.manufacturer, "No detectado") << c.name;
        EXPECT_EQ(info.model, "No detectado") << c.name;
        EXPECT_TRUE(info.board.is_object() && info.board.empty()) << c.name;
        EXPECT_TRUE(info.bios.is_object() && info.bios.empty()) << c.name;
    }
}

// --- os -----------------------------------------------------------------------

TEST(DecodeOsCaption, FirstLineAfterTheHeader) {
    EXPECT_EQ(decode_os_caption("Caption                   \r\r\nMicrosoft Windows 11 Pro  \r\r\n\r\r\n"),
              "Microsoft Windows 11 Pro");
    EXPECT_EQ(decode_os_caption(""), std::nullopt);
    EXPECT_EQ(decode_os_caption("Caption  \r\r\n\r\r\n"), std::nullopt);
}

// --- cpu ----------------------------------------------------------------------

TEST(ParseCpu, CountsFromTheAnswerOrTheOperatingSystem) {
    const struct {
        const char* name;
        const char* answer;
        bool os_available;
        platform::ProcessorCounts os;
        const char* cores;
        const char* threads;
        int expected_os_calls;
    } cases[] = {
        {"answer has both", R"({"NumberOfCores":6,"NumberOfLogicalProcessors":12})", true, {2, 4}, "6", "12", 0},
        {"counts as texts", R"({"NumberOfCores":"8","NumberOfLogicalProcessors":" 16 "})", true, {2, 4}, "8", "16", 0},
        {"fraction dropped", R"({"NumberOfCores":6.9,"NumberOfLogicalProcessors":12.0})", true, {2, 4}, "6", "12", 0},
        {"answer lacks cores", R"({"NumberOfLogicalProcessors":12})", true, {2, 4}, "2", "12", 1},
        {"answer lacks both", R"({"Name":"x"})", true, {2, 4}, "2", "4", 1},
        {"no answer", "", true, {4, 8}, "4", "8", 1},
        {"zero counts", R"({"NumberOfCores":0,"NumberOfLogicalProcessors":"0"})", true, {4, 8}, "4", "8", 1},
        {"os says nothing", "", true, {0, 0}, "?", "?", 1},
        {"no os query", R"({"NumberOfLogicalProcessors":12})", false, {}, "?", "12", 0},
        {"non-numeric counts", R"({"NumberOfCores":"many","NumberOfLogicalProcessors":null})", false, {}, "?", "?", 0},
    };
    for (const auto& c : cases) {
        int calls = 0;
        std::function<platform::ProcessorCounts()> os;
        if (c.os_available)
            os = [&] {
                ++calls;
                return c.os;
            };
        const CpuInfo cpu = parse_cpu(answer(c.answer), os);
        EXPECT_EQ(cpu.cores.text(), c.cores) << c.name;
        EXPECT_EQ(cpu.threads.text(), c.threads) << c.name;
        EXPECT_EQ(calls, c.expected_os_calls) << c.name;
    }
}

TEST(ParseCpu, NameAndClock) {
    const CpuInfo cpu = parse_cpu(answer(R"({"Name":"  Intel(R) Core(TM) i5  ","MaxClockSpeed":3200})"), nullptr);
    EXPECT_EQ(cpu.name, "Intel(R) Core(TM) i5");
    EXPECT_EQ(cpu.max_clock, "3200");
    const CpuInfo zero = parse_cpu(answer(R"({"Name":null,"MaxClockSpeed":0})"), nullptr);
    EXPECT_EQ(zero.name, "No detectado");
    EXPECT_EQ(zero.max_clock, "No detectado");
    const CpuInfo array = parse_cpu(answer(R"([{"Name":"A","NumberOfCores":4}])"), nullptr);
    EXPECT_EQ(array.name, "No detectado") << "an array is not the expected object";
    EXPECT_EQ(array.cores.text(), "?");
}

TEST(ParseCpu, AFailingOperatingSystemQueryEscapes) {
    const auto failing = []() -> platform::ProcessorCounts { throw ScanError("sin cuentas"); };
    EXPECT_THROW(parse_cpu(std::nullopt, failing), ScanError);
    EXPECT_NO_THROW(parse_cpu(answer(R"({"NumberOfCores":6,"NumberOfLogicalProcessors":12})"), failing));
}

// --- memory -------------------------------------------------------------------

TEST(DecodeMemoryModules, ModuleRules) {
    const auto modules = decode_memory_modules(answer(R"([
        {"DeviceLocator":"DIMM1","Capacity":17179869184,"Speed":3200,"Manufacturer":"Kingston"},
        {"DeviceLocator":"DIMM2","Capacity":"8589934592","Speed":0},
        {"Capacity":4294967296},
        {"DeviceLocator":null,"Capacity":4294967296,"Speed":""},
        {"DeviceLocator":"DIMM5","Capacity":"lots","Speed":3200},
        {"DeviceLocator":"DIMM6","Capacity":null,"Speed":3200},
        {"DeviceLocator":"DIMM7","Capacity":50000000,"Speed":3200},
        {"DeviceLocator":"DIMM8","Speed":3200},
        "not an object",
        {"DeviceLocator":"DIMM9","Capacity":268435456,"Speed":"2400"}
    ])"));
    const std::vector<MemoryModule> expected = {
        {"DIMM1", tenths(160), "3200"}, {"DIMM2", tenths(80), "No detectado"},
        {"?", tenths(40), "?"},         {"No detectado", tenths(40), "No detectado"},
        {"DIMM9", tenths(2), "2400"},
    };
    EXPECT_EQ(modules, expected);
}

TEST(DecodeMemoryModules, SingleObjectAndNothing) {
    EXPECT_EQ(decode_memory_modules(answer(R"({"DeviceLocator":"A","Capacity":17179869184,"Speed":3200})")).size(), 1u);
    EXPECT_TRUE(decode_memory_modules(std::nullopt).empty());
}

// --- disks --------------------------------------------------------------------

TEST(DiskType, RulesInOrder) {
    const struct {
        const char* model;
        const char* media;
        const char* expected;
    } cases[] = {
        {"KINGSTON SNVS1000G", "SSD", "NVMe"},
        {"Samsung SSD 980 PRO NVMe", "", "NVMe"},
        {"KINGSTON SA400S37240G", "HDD", "SSD"},
        {"Kingston DataTraveler", "", "SSD"},
        {"WDC WDS500G2B0A", "ssd", "SSD"},
        {"ST1000DM010-2EP102", "3", "HDD"},
        {"WDC WD10EZEX", "HDD", "HDD"},
        {"Samsung SSD 870 EVO", "4", "Disco"},
        {"Samsung SSD 870 EVO", "unspecified", "Disco"},
        {"No detectado", "", "Disco"},
        {"Virtual Disk ST", "", "Disco"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(disk_type(c.model, c.media), c.expected) << c.model << " / " << c.media;
}

TEST(DecodeDisks, QualifyingDisksInOrder) {
    const auto disks = decode_disks(answer(R"([
        {"FriendlyName":"KINGSTON SNVS1000G","MediaType":"SSD","Size":1000204886016,"HealthStatus":"Healthy"},
        {"FriendlyName":"ST1000DM010-2EP102","MediaType":3,"Size":"1000204886016","HealthStatus":"Warning"},
        {"FriendlyName":"Empty card reader","MediaType":"Unspecified","Size":0,"HealthStatus":"Healthy"},
        {"FriendlyName":"Broken","Size":"unknown"},
        {"FriendlyName":"Tiny","Size":1048576},
        {"FriendlyName":"No size"},
        {"FriendlyName":null,"MediaType":null,"Size":256060514304},
        {"FriendlyName":"Samsung SSD 870 EVO","MediaType":4,"Size":500107862016,"HealthStatus":0},
        [1, 2]
    ])"));
    const std::vector<Disk> expected = {
        {"KINGSTON SNVS1000G", "NVMe", tenths(9315), "Healthy"},
        {"ST1000DM010-2EP102", "HDD", tenths(9315), "Warning"},
        {"No detectado", "Disco", tenths(2385), "OK"},
        {"Samsung SSD 870 EVO", "Disco", tenths(4658), "No detectado"},
    };
    EXPECT_EQ(disks, expected);
}

TEST(DecodeDisks, FallbackWhenNoDiskQualifies) {
    const std::optional<Json> answers[] = {
        std::nullopt, answer("[]"), answer(R"([{"FriendlyName":"A","Size":0},{"FriendlyName":"B","Size":"x"}])")};
    for (const auto& a : answers) {
        const auto disks = decode_disks(a);
        ASSERT_EQ(disks.size(), 1u);
        EXPECT_EQ(disks[0], fallback_disk());
        EXPECT_EQ(disks[0].size_gb.text(), "0");
        EXPECT_EQ(disks[0].type, "?");
    }
}

TEST(DecodeFreeSpace, ZeroAgainstZeroPointZero) {
    EXPECT_EQ(decode_free_space(std::nullopt).text(), "0");
    EXPECT_EQ(decode_free_space(1024).text(), "0.0");
    EXPECT_EQ(decode_free_space(53687091200ull).text(), "50.0");
}

// --- graphics -----------------------------------------------------------------

TEST(DecodeNvidiaSmi, Lines) {
    const struct {
        const char* output;
        std::optional<Gpu> expected;
    } cases[] = {
        {"NVIDIA GeForce RTX 3060, 12288\n", Gpu{"NVIDIA GeForce RTX 3060", tenths(120)}},
        {"NVIDIA GeForce RTX 3060, 12288\r\nNVIDIA GeForce GTX 1650, 4096\r\n",
         Gpu{"NVIDIA GeForce RTX 3060", tenths(120)}},
        {" , 4096\nNVIDIA T400, 2048\n", Gpu{"NVIDIA T400", tenths(20)}},
        {"NVIDIA A100, [N/A]\n", Gpu{"NVIDIA A100", GibFigure::not_obtained()}},
        {"NVIDIA A100, 4.0e3\n", Gpu{"NVIDIA A100", tenths(39)}},
        {"NVIDIA Quadro, 7973, extra\n", Gpu{"NVIDIA Quadro", tenths(78)}},
        {"NVIDIA T4, 0\n", Gpu{"NVIDIA T4", tenths(0)}},
        {"NVIDIA T4, -512\n", Gpu{"NVIDIA T4", GibFigure::not_obtained()}},
        {"NVIDIA T4, -4096\n", Gpu{"NVIDIA T4", GibFigure::not_obtained()}},
        {"NVIDIA T4, 123456789012345678901234567890\n", Gpu{"NVIDIA T4", GibFigure::not_obtained()}},
        {"", std::nullopt},
        {"No devices were found\n", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_nvidia_smi(c.output), c.expected) << c.output;
}

TEST(DecodeVideoControllers, SkipsBasicDisplayAndUnnamed) {
    const struct {
        const char* name;
        const char* answer;
        std::optional<Gpu> expected;
    } cases[] = {
        {"only basic display", R"({"Name":"Microsoft Basic Display Adapter","AdapterRAM":0})", std::nullopt},
        {"nothing", "", std::nullopt},
        {"just below 4 GiB", R"([{"Name":"Microsoft Basic Display Adapter"},{"Name":null},
            {"Name":"AMD Radeon RX 580","AdapterRAM":4293918720}])",
         Gpu{"AMD Radeon RX 580", tenths(40)}},
        {"first one wins", R"([{"Name":"Intel(R) UHD Graphics 630","AdapterRAM":1073741824},{"Name":"Other"}])",
         Gpu{"Intel(R) UHD Graphics 630", tenths(10)}},
        {"memory absent", R"({"Name":"Parsec Virtual Display"})", Gpu{"Parsec Virtual Display", tenths(0)}},
        {"memory unreadable", R"({"Name":"GPU","AdapterRAM":null})", Gpu{"GPU", GibFigure::not_obtained()}},
        {"memory zero", R"({"Name":"GPU","AdapterRAM":0})", Gpu{"GPU", tenths(0)}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(decode_video_controllers(answer(c.answer)), c.expected) << c.name;
}

// --- antivirus ----------------------------------------------------------------

TEST(DecodeAntivirus, NamesInOrderOrTheMarker) {
    EXPECT_EQ(decode_antivirus("Windows Defender\r\nESET Security\r\n"),
              (std::vector<std::string>{"Windows Defender", "ESET Security"}));
    EXPECT_EQ(decode_antivirus("Windows Defender\r\nWindows Defender\r\n"),
              (std::vector<std::string>{"Windows Defender", "Windows Defender"}));
    EXPECT_EQ(decode_antivirus(""), (std::vector<std::string>{"No detectado"}));
    EXPECT_EQ(decode_antivirus(" \r\n\r\n"), (std::vector<std::string>{"No detectado"}));
}

}  // namespace
}  // namespace norvesta
