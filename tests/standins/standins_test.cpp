// The stand-ins on their own: live readers against made-up machine trees, and
// the programs in fixture mode run as real processes with exact argv.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "run_process.h"
#include "support/files.h"
#include "standins/commands.h"
#include "standins/fixture.h"
#include "standins/live.h"

namespace fs = std::filesystem;
using namespace norvesta::standins;
using norvesta::testing::read_file;
using norvesta::testing::run_process;
using norvesta::testing::TempDir;
using ojson = nlohmann::ordered_json;

namespace {

// The build supplies this folder as a macro. Tests start the programs by full path from here, so a
// tool of the same name on PATH cannot answer in their place.
const fs::path STANDINS = NORVESTA_STANDINS_DIR;

// ---- live readers -------------------------------------------------------

TEST(LiveDmi, ReadsIdentityAndGivesNullForUnreadableFiles) {
    TempDir t;
    t.write("sys/class/dmi/id/sys_vendor", "LENOVO\n");
    t.write("sys/class/dmi/id/product_name", "20XW0026US\n");
    t.write("sys/class/dmi/id/board_vendor", "LENOVO\n");
    // Blanks at both ends must be trimmed, while the one inside "(1.51 )" has to survive.
    t.write("sys/class/dmi/id/bios_version", "  N32ET75W (1.51 )  \n");
    const LiveRoot r{t.path()};
    EXPECT_EQ(convert_to_json(computer_system(r)), "{\"Manufacturer\":\"LENOVO\",\"Model\":\"20XW0026US\"}\n");
    // There is no board_name file, but board_vendor exists, so the object is still printed and
    // only Product becomes null.
    EXPECT_EQ(convert_to_json(base_board(r)), "{\"Manufacturer\":\"LENOVO\",\"Product\":null}\n");
    EXPECT_EQ(convert_to_json(bios(r)), "{\"SMBIOSBIOSVersion\":\"N32ET75W (1.51 )\"}\n");
}

// When none of a query's files exist the reader returns no object at all, which prints as empty
// text rather than as an object full of nulls.
TEST(LiveDmi, NoDmiDataGivesNoObject) {
    TempDir t;
    const LiveRoot r{t.path()};
    EXPECT_EQ(convert_to_json(computer_system(r)), "");
    EXPECT_EQ(convert_to_json(base_board(r)), "");
    EXPECT_EQ(convert_to_json(bios(r)), "");
}

// Writes the two topology files of one logical CPU. Core ids are numbered within a package, so the
// same id in two packages means two different cores.
void write_cpu(const TempDir& t, int cpu, int package, int core) {
    const std::string d = "sys/devices/system/cpu/cpu" + std::to_string(cpu) + "/topology/";
    t.write(d + "physical_package_id", std::to_string(package) + "\n");
    t.write(d + "core_id", std::to_string(core) + "\n");
}

TEST(LiveProcessor, CountsTheFirstPackageOnlyFromTopology) {
    TempDir t;
    // Two packages of 2 cores x 2 threads; cpuinfo's own counts disagree on
    // purpose, so the test shows which source was used.
    t.write("proc/cpuinfo",
            "processor\t: 0\nmodel name\t: Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz\n"
            "cpu MHz\t\t: 1200.000\ncpu cores\t: 9\nsiblings\t: 9\n\nprocessor\t: 1\nmodel name\t: other\n");
    t.write("sys/devices/system/cpu/online", "0-7\n");
    // CPUs 0-3 go to package 0 and 4-7 to package 1, and (cpu % 4) / 2 gives the core ids 0,0,1,1
    // in each. The first package therefore has 2 cores and 4 threads; counting the whole machine
    // would give 8 threads.
    for (int cpu = 0; cpu < 8; ++cpu)
        write_cpu(t, cpu, cpu / 4, (cpu % 4) / 2);
    // The frequency driver reports kHz, so 3000000 becomes 3000 MHz. It must win over the current
    // clock of 1200 MHz in cpuinfo.
    t.write("sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq", "3000000\n");
    EXPECT_EQ(convert_to_json(processor(LiveRoot{t.path()})),
              "{\"Name\":\"Intel(R) Xeon(R) CPU E5-2620 v4 @ 2.10GHz\",\"NumberOfCores\":2,"
              "\"NumberOfLogicalProcessors\":4,\"MaxClockSpeed\":3000}\n");
}

// With no sysfs files, the counts come from "cpu cores" and "siblings", and the clock from "cpu
// MHz". 2096.513 must give 2097, so the value is rounded, not cut off.
TEST(LiveProcessor, FallsBackToCpuinfoWithoutTopologyOrFrequencyDriver) {
    TempDir t;
    t.write("proc/cpuinfo",
            "processor\t: 0\nmodel name\t: AMD EPYC\ncpu MHz\t\t: 2096.513\ncpu cores\t: 2\nsiblings\t: 4\n");
    EXPECT_EQ(convert_to_json(processor(LiveRoot{t.path()})),
              "{\"Name\":\"AMD EPYC\",\"NumberOfCores\":2,\"NumberOfLogicalProcessors\":4,\"MaxClockSpeed\":2097}\n");
}

// A processor entry without any of the wanted fields still yields one object. Each unknown is null
// and not 0, which would read as a measured value.
TEST(LiveProcessor, UnknownValuesAreNull) {
    TempDir t;
    t.write("proc/cpuinfo", "processor\t: 0\nBogoMIPS\t: 50.00\n");
    EXPECT_EQ(convert_to_json(processor(LiveRoot{t.path()})),
              "{\"Name\":null,\"NumberOfCores\":null,\"NumberOfLogicalProcessors\":null,\"MaxClockSpeed\":null}\n");
}

// One SMBIOS structure: formatted area (type, length, handle, then `body`)
// followed by its strings.
std::string smbios(std::uint8_t type, std::string body, const std::vector<std::string>& strings) {
    std::string s;
    s.push_back(static_cast<char>(type));
    // The length byte covers the four header bytes and the body but not the strings, so a body may
    // hold at most 251 bytes. A memory device body of 88 bytes gives 92, or 0x5C.
    s.push_back(static_cast<char>(4 + body.size()));
    // The explicit size 2 keeps the zero byte of the handle; without it the literal would end at
    // that byte.
    s += std::string("\x01\x00", 2);
    s += body;
    for (const auto& str : strings)
        s += str + std::string(1, '\0');
    // The string area ends with two zero bytes. After a string its own terminator is the first of
    // them, so a structure with no strings needs an extra one here.
    if (strings.empty())
        s.push_back('\0');
    s.push_back('\0');
    return s;
}

// Low byte first: 16384 is 0x4000 and becomes 00 40. The value must fit in 16 bits.
std::string le16(unsigned v) { return {static_cast<char>(v & 0xFF), static_cast<char>(v >> 8)}; }
// Low half first, so 65536 becomes 00 00 01 00.
std::string le32(unsigned v) { return le16(v & 0xFFFF) + le16(v >> 16); }

// Type 17 body from offset 4: size at 0x0C, locator 0x10, speed 0x15,
// manufacturer 0x17, extended size 0x1C, then up to extended speed 0x54.
std::string memory_device(unsigned size, std::uint8_t locator, unsigned speed, std::uint8_t maker,
                          unsigned ext_size = 0, unsigned ext_speed = 0) {
    // The body starts after the four header bytes, hence the "- 4" on each offset below. Fields
    // that are not set stay zero.
    std::string b(0x5C - 4, '\0');
    b.replace(0x0C - 4, 2, le16(size));
    // Locator and maker are numbers of strings, counted from 1 in the list that follows the
    // structure; 0 means there is no such string.
    b[0x10 - 4] = static_cast<char>(locator);
    b.replace(0x15 - 4, 2, le16(speed));
    b[0x17 - 4] = static_cast<char>(maker);
    b.replace(0x1C - 4, 4, le32(ext_size));
    b.replace(0x54 - 4, 4, le32(ext_speed));
    return b;
}

TEST(LiveMemory, ParsesMemoryDevicesOfTheSmbiosTable) {
    // The type 0 structure checks that other types are stepped over, strings included. Type 127
    // marks the end of the table, so the 8192 MiB module behind it must not be reported: six
    // memory devices are written and five are expected.
    const std::string table = smbios(0, std::string(20, '\0'), {"vendor", "1.0"}) +
                              smbios(17, memory_device(16384, 1, 3200, 2), {"DIMM A", "Samsung"}) +
                              smbios(17, memory_device(0, 1, 0, 0), {"DIMM B"}) +  // empty slot
                              smbios(17, memory_device(0x7FFF, 0, 0xFFFF, 0, 65536, 4800), {}) +
                              smbios(17, memory_device(0x8000 | 512, 1, 0xFFFF, 0, 0, 0), {"CHIP"}) +
                              smbios(17, memory_device(0xFFFF, 1, 2400, 0), {"DIMM C"}) + smbios(127, "", {}) +
                              smbios(17, memory_device(8192, 0, 0, 0), {});
    const auto devices = parse_memory_devices(table);
    ASSERT_EQ(devices.size(), 5u);
    EXPECT_EQ(devices[0].locator, "DIMM A");
    EXPECT_EQ(devices[0].capacity_bytes, 16ull << 30);
    EXPECT_EQ(devices[0].speed_mts, 3200u);
    EXPECT_EQ(devices[0].manufacturer, "Samsung");
    // A size of 0 is an empty slot. The parser still lists it, with no capacity, and leaves
    // dropping it to physical_memory.
    EXPECT_EQ(devices[1].capacity_bytes, std::nullopt);
    EXPECT_EQ(devices[1].speed_mts, std::nullopt);
    EXPECT_EQ(devices[1].manufacturer, std::nullopt);
    // Size 0x7FFF and speed 0xFFFF both point to the extended fields: 65536 MiB is 64 GiB, and the
    // speed becomes 4800.
    EXPECT_EQ(devices[2].capacity_bytes, 64ull << 30);  // extended size, MiB
    EXPECT_EQ(devices[2].speed_mts, 4800u);             // extended speed
    EXPECT_EQ(devices[2].locator, std::nullopt);
    // The top bit of the size switches the unit from MiB to KiB, so 0x8000 | 512 means 512 KiB.
    EXPECT_EQ(devices[3].capacity_bytes, 512ull << 10);  // KiB granularity
    // The speed again refers to the extended field, but that holds 0, so the speed stays unknown.
    EXPECT_EQ(devices[3].speed_mts, std::nullopt);
    EXPECT_EQ(devices[4].capacity_bytes, std::nullopt);  // size unknown
}

// The empty slot is parsed but left out here. The one module that remains prints as a bare object,
// and its 8192 MiB become 8589934592 bytes.
TEST(LiveMemory, KeepsOnlyModulesWithACapacity) {
    TempDir t;
    t.write("sys/firmware/dmi/tables/DMI", smbios(17, memory_device(8192, 1, 2666, 2), {"ChannelA-DIMM0", "Micron"}) +
                                               smbios(17, memory_device(0, 1, 0, 0), {"ChannelB-DIMM0"}) +
                                               smbios(127, "", {}));
    EXPECT_EQ(
        convert_to_json(physical_memory(LiveRoot{t.path()})),
        "{\"DeviceLocator\":\"ChannelA-DIMM0\",\"Capacity\":8589934592,\"Speed\":2666,\"Manufacturer\":\"Micron\"}\n");
}

TEST(LiveMemory, TruncatedTableEndsTheList) {
    const std::string whole = smbios(17, memory_device(8192, 1, 2666, 0), {"A"});
    // Tries every shorter prefix of a valid structure. The longest one lacks only the last zero
    // byte and must still give no device, so a structure counts only once its string area is
    // closed.
    for (std::size_t cut = 0; cut < whole.size(); ++cut)
        EXPECT_TRUE(parse_memory_devices(whole.substr(0, cut)).empty()) << "cut at " << cut;
    // A root without any table gives an empty list instead of an error.
    EXPECT_TRUE(physical_memory(LiveRoot{"/nonexistent-root"}).empty());
}

TEST(LiveDisks, ListsWholeDisksOnly) {
    TempDir t;
    // A null argument leaves that file out, which is how a disk without a rotational flag or a
    // model name is imitated. The blanks after the model must not reach FriendlyName.
    auto disk = [&](const std::string& name, const std::string& sectors, const char* rotational, const char* model) {
        t.write("sys/block/" + name + "/size", sectors + "\n");
        if (rotational)
            t.write("sys/block/" + name + "/queue/rotational", std::string(rotational) + "\n");
        if (model)
            t.write("sys/block/" + name + "/device/model", std::string(model) + "   \n");
    };
    // The size file counts sectors of 512 bytes whatever the disk's own block size: 1000215216 *
    // 512 = 512110190592.
    disk("nvme0n1", "1000215216", "0", "Samsung SSD 970 EVO Plus 500GB");
    disk("sda", "1953525168", "1", "ST1000DM010-2EP102");
    // With no rotational file the type is "Unspecified", not a guess between SSD and HDD, and the
    // missing model gives a null name.
    disk("vda", "536870912", nullptr, nullptr);
    // These have a size, a model and a rotational flag like a real disk, so only their names can
    // rule them out.
    for (const char* skipped : {"loop0", "ram0", "zram0", "dm-0", "sr0", "md127"})
        disk(skipped, "1000", "0", "x");
    disk("nvme0c0n1", "1000215216", "0", "hidden path");
    // The name of this entry looks like a disk's; the hidden flag is what excludes it. Otherwise
    // the same drive could be listed twice.
    t.write("sys/block/nvme0c0n1/hidden", "1\n");
    EXPECT_EQ(
        convert_to_json(physical_disks(LiveRoot{t.path()})),
        "[{\"FriendlyName\":\"Samsung SSD 970 EVO Plus 500GB\",\"MediaType\":\"SSD\",\"Size\":512110190592,"
        "\"HealthStatus\":\"Unknown\"},"
        "{\"FriendlyName\":\"ST1000DM010-2EP102\",\"MediaType\":\"HDD\",\"Size\":1000204886016,"
        "\"HealthStatus\":\"Unknown\"},"
        "{\"FriendlyName\":null,\"MediaType\":\"Unspecified\",\"Size\":274877906944,\"HealthStatus\":\"Unknown\"}]\n");
}

// A small database in the pci.ids layout: vendors at the start of a line, devices after one tab,
// subsystems after two. The class section at the end repeats 3ea0 after one tab, so it has the
// shape of a device line without belonging to a vendor.
const char* PCI_IDS =
    "# comment\n"
    "10de  NVIDIA Corporation\n"
    "\t2504  GA106 [GeForce RTX 3060 Lite Hash Rate]\n"
    "\t\t1462 397d  RTX 3060 Ventus\n"
    "1002  Advanced Micro Devices, Inc. [AMD/ATI]\n"
    "\t67df  Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]\n"
    "8086  Intel Corporation\n"
    "\t3ea0  WhiskeyLake-U GT2 [UHD Graphics 620]\n"
    "C 03  Display controller\n"
    "\t3ea0  not a device\n";

TEST(LiveVideo, NamesCardsThroughThePciDatabaseAndReadsVram) {
    TempDir t;
    t.write("usr/share/hwdata/pci.ids", PCI_IDS);
    auto card = [&](const std::string& name, const char* vendor, const char* device) {
        t.write("sys/class/drm/" + name + "/device/vendor", std::string(vendor) + "\n");
        t.write("sys/class/drm/" + name + "/device/device", std::string(device) + "\n");
    };
    card("card0", "0x8086", "0x3ea0");
    card("card1", "0x1002", "0x67df");
    // 8 GiB does not fit in the 32-bit AdapterRAM, so the expected value is held at 4294967295.
    t.write("sys/class/drm/card1/device/mem_info_vram_total", "8589934592\n");
    // An unknown card keeps its place in the list with a null name; it is not dropped.
    card("card2", "0x1234", "0x1111");  // not in the database
    // Connectors and render nodes sit in the same folder as the cards and lead to the same device
    // files. Only "card" followed by nothing but digits counts as a card.
    card("card1-HDMI-A-1", "0x1002", "0x67df");
    card("renderD128", "0x1002", "0x67df");
    // Comes last in the expected output, after card2, so cards are ordered by number. Sorting the
    // names as text would put card10 before card2.
    card("card10", "0x10de", "0x2504");
    t.write("sys/class/drm/card10/device/mem_info_vram_total", "1073741824\n");
    EXPECT_EQ(
        convert_to_json(video_controllers(LiveRoot{t.path()})),
        "[{\"Name\":\"Intel Corporation WhiskeyLake-U GT2 [UHD Graphics 620]\",\"AdapterRAM\":null},"
        "{\"Name\":\"Advanced Micro Devices, Inc. [AMD/ATI] Ellesmere [Radeon RX 470/480/570/570X/580/580X/590]\","
        "\"AdapterRAM\":4294967295},"
        "{\"Name\":null,\"AdapterRAM\":null},"
        "{\"Name\":\"NVIDIA Corporation GA106 [GeForce RTX 3060 Lite Hash Rate]\",\"AdapterRAM\":1073741824}]\n");
}

TEST(LiveVideo, PciLookupStaysInsideTheVendor) {
    std::istringstream db(PCI_IDS);
    EXPECT_EQ(pci_device_name(db, 0x10de, 0x67df), std::nullopt);  // AMD's device id under NVIDIA
    // The first lookup has already read from its stream, so the second needs a fresh one that
    // starts at the top.
    std::istringstream db2(PCI_IDS);
    EXPECT_EQ(pci_device_name(db2, 0x10de, 0x397d), std::nullopt);  // a subsystem line is no device
}

TEST(LiveOs, PrettyNameUnquotedAndWmicShape) {
    struct Case {
        std::string line;
        std::optional<std::string> name;
    };
    // Covers double quotes, single quotes and a backslash escape. An empty value counts as no
    // name, just like a missing PRETTY_NAME line.
    const std::vector<Case> cases = {
        {"PRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"", "Debian GNU/Linux 12 (bookworm)"},
        {"PRETTY_NAME='Fedora Linux 39 (Workstation Edition)'", "Fedora Linux 39 (Workstation Edition)"},
        {"PRETTY_NAME=Arch\\ Linux", "Arch Linux"},
        {"PRETTY_NAME=\"\"", std::nullopt},
        {"NAME=\"Debian\"", std::nullopt},
    };
    for (const auto& c : cases) {
        TempDir t;
        t.write("etc/os-release", "ID=x\n" + c.line + "\n");
        EXPECT_EQ(os_pretty_name(LiveRoot{t.path()}), c.name) << c.line;
    }
    // Both lines are padded to the longer of header and value plus two blanks. Here the value has
    // 24 characters, so the width is 26; with "Arch" the header's 7 decide and the width is 9.
    // Each line ends in \r\r\n, and an empty line follows.
    EXPECT_EQ(wmic_caption_output(std::string("Microsoft Windows 11 Pro")),
              "Caption                   \r\r\nMicrosoft Windows 11 Pro  \r\r\n\r\r\n");
    EXPECT_EQ(wmic_caption_output(std::string("Arch")), "Caption  \r\r\nArch     \r\r\n\r\r\n");
}

// The shape depends on the number of objects: none gives empty text, one gives a bare object, two
// or more give an array. A reader of this output has to handle all three.
TEST(LiveJson, ConvertToJsonShapes) {
    EXPECT_EQ(convert_to_json({}), "");
    EXPECT_EQ(convert_to_json({ojson{{"A", 1}}}), "{\"A\":1}\n");
    EXPECT_EQ(convert_to_json({ojson{{"A", 1}}, ojson{{"A", nullptr}}}), "[{\"A\":1},{\"A\":null}]\n");
}

// ---- the programs in fixture mode ---------------------------------------

struct Call {
    std::string tool;
    std::vector<std::string> args;
    std::string key;  // what the call log must show
};

// Lists the accepted calls, PowerShell queries first. The order must be the same on each call,
// because one test builds its fixture from one list and its expected log from another.
std::vector<Call> every_command() {
    std::vector<Call> calls;
    for (const auto& key : powershell_query_keys())
        calls.push_back({"powershell", powershell_arguments(key), key});
    calls.push_back({"wmic", WMIC_ARGUMENTS, "wmic"});
    calls.push_back({"nvidia-smi", NVIDIA_SMI_ARGUMENTS, "nvidia-smi"});
    return calls;
}

class StandinProcess : public ::testing::Test {
protected:
    TempDir dir;
    // Must be declared after dir, since members are initialised in that order and this one uses
    // dir's path.
    fs::path log = dir.path() / "calls.log";

    // Each run writes the fixture anew but keeps the same log, so the log gathers all calls of one
    // test in order.
    norvesta::testing::ProcessResult run(const Call& c, const std::string& fixture_text) {
        const fs::path fixture = dir.write("fixture.json", fixture_text);
        std::vector<std::string> argv = {(STANDINS / c.tool).string()};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        return run_process(argv, {{"NORVESTA_FIXTURE", fixture.string()}, {"NORVESTA_STANDIN_LOG", log.string()}});
    }
};

TEST_F(StandinProcess, EveryCommandAnswersFromItsOwnKey) {
    // Each answer names its own key, so a stand-in that picks the wrong key shows.
    ojson fixture = ojson::object();
    for (const auto& c : every_command()) {
        ojson answer = {{"stdout", c.key + " answer\r\n"}, {"exit", 7}};
        // PowerShell answers sit one level deeper, one for each query; the other tools have a
        // single answer directly under their name.
        if (c.tool == "powershell")
            fixture["powershell"][c.key] = answer;
        else
            fixture[c.tool] = answer;
    }
    std::string expected_log;
    for (const auto& c : every_command()) {
        const auto r = run(c, fixture.dump());
        EXPECT_EQ(r.out, c.key + " answer\r\n") << c.key;
        EXPECT_EQ(r.exit_status, 7) << c.key;
        expected_log += c.key + "\n";
    }
    // Comparing the whole text also catches a call that is logged twice or out of order.
    EXPECT_EQ(read_file(log), expected_log);
}

TEST_F(StandinProcess, RawBytesAndDefaults) {
    // "Caption\r\r\n\xE9\r\r\n" in base64: bytes pass unchanged, not even valid UTF-8 is needed.
    const auto r = run({"wmic", WMIC_ARGUMENTS, "wmic"}, R"({"wmic": {"stdout_b64": "Q2FwdGlvbg0NCukNDQo="}})");
    EXPECT_EQ(r.out, std::string("Caption\r\r\n\xE9\r\r\n"));
    EXPECT_EQ(r.exit_status, 0);
    // An answer without any text is valid: the output is empty and the given exit status still
    // applies.
    const auto empty = run({"nvidia-smi", NVIDIA_SMI_ARGUMENTS, "nvidia-smi"}, R"({"nvidia-smi": {"exit": 9}})");
    EXPECT_EQ(empty.out, "");
    EXPECT_EQ(empty.exit_status, 9);
}

TEST_F(StandinProcess, AbsentKeyFailsLikeAMissingTool) {
    for (const auto& c : every_command()) {
        // The "_note" key is accepted here, although an unknown name such as "nvidia_smi" makes
        // the fixture invalid. The status must therefore be 1 for an absent answer, not 3 for a
        // bad fixture.
        const auto r = run(c, R"({"powershell": {}, "_note": "nothing else"})");
        EXPECT_EQ(r.exit_status, 1) << c.key;
        EXPECT_EQ(r.out, "") << c.key;
        EXPECT_NE(r.err, "") << c.key;
    }
}

TEST_F(StandinProcess, OnlyTheExactCommandIsAccepted) {
    const auto ps = powershell_arguments("Win32_BIOS");
    // Takes the arguments by value, so each variant changes a copy and ps stays correct for the
    // next one.
    auto with = [](std::vector<std::string> a, std::size_t i, std::string v) {
        a[i] = std::move(v);
        return a;
    };
    std::vector<std::string> extra_blank = ps;
    // Element 4 is the command text after -Command. One blank at its end is enough to make it a
    // different command.
    extra_blank[4] += " ";
    // Has the same words as the right call, but two of them share one argument. It would pass if
    // the arguments were joined before comparing.
    std::vector<std::string> joined = {"-NoProfile", "-ExecutionPolicy Bypass", "-Command", ps[4]};
    std::vector<std::string> av_with_policy = powershell_arguments("AntivirusProduct");
    // The antivirus query is accepted only without the policy arguments that the Win32_BIOS query
    // requires, so the options are checked for each query.
    av_with_policy.insert(av_with_policy.begin() + 1, {"-ExecutionPolicy", "Bypass"});
    const std::vector<Call> wrong = {
        {"powershell", {}, ""},
        {"powershell", extra_blank, ""},
        {"powershell", with(ps, 0, "-noprofile"), ""},
        {"powershell", joined, ""},
        {"powershell",
         {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command",
          "Get-CimInstance Win32_BIOS | Select-Object SMBIOSBIOSVersion"},
         ""},
        {"powershell", av_with_policy, ""},
        {"wmic", {"os", "get", "caption"}, ""},
        {"wmic", {"os get Caption"}, ""},
        {"nvidia-smi", {"--query-gpu=name,memory.total"}, ""},
        {"nvidia-smi", {"--query-gpu=name,memory.total", "--format=csv,noheader"}, ""},
    };
    // Holds an answer for each tool, so a command that is matched too loosely would print "x" and
    // exit with 0 instead of failing for lack of an answer.
    const std::string fixture = R"({"powershell": {"Win32_BIOS": {"stdout": "x"}, "AntivirusProduct": {"stdout": "x"}},
                                    "wmic": {"stdout": "x"}, "nvidia-smi": {"stdout": "x"}})";
    for (const auto& c : wrong) {
        const auto r = run(c, fixture);
        std::string shown = c.tool;
        for (const auto& a : c.args)
            shown += " " + a;
        EXPECT_EQ(r.exit_status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        // The message joins the arguments with single blanks, as the loop above does. With no
        // arguments it is just the tool's name.
        EXPECT_EQ(r.err, "unexpected command: " + shown + "\n");
    }
    EXPECT_FALSE(fs::exists(log)) << "an unexpected command is no call of the scan";
}

TEST_F(StandinProcess, UnreadableFixtureExitsWithThreeAndSaysWhy) {
    // The second text must occur in the error output, so each message has to name the actual
    // problem. 256 is one past the largest exit status a process can return.
    const std::vector<std::pair<std::string, std::string>> bad = {
        {"{\"wmic\": {\"stdout\": \"x\"}", "not JSON"},
        {"[]", "one JSON object"},
        {"{\"wmic\": \"Caption\"}", "must be an object"},
        {"{\"wmic\": {\"stdout\": 5}}", "must be a text"},
        {"{\"wmic\": {\"stdout\": \"a\", \"stdout_b64\": \"YQ==\"}}", "both"},
        {"{\"wmic\": {\"stdout_b64\": \"not*base64\"}}", "base64"},
        {"{\"wmic\": {\"exit\": \"1\"}}", "exit"},
        {"{\"wmic\": {\"exit\": 256}}", "exit"},
        {"{\"wmic\": {\"delay_ms\": -1}}", "delay_ms"},
        {"{\"wmic\": {\"stdout\": \"x\", \"endless\": 1}}", "endless"},
        {"{\"wmic\": {\"endless\": true}}", "endless"},
        {"{\"wmic\": {\"stdot\": \"x\"}}", "stdot"},
        {"{\"nvidia_smi\": {}}", "nvidia_smi"},
        {"{\"powershell\": {\"Win32_Bios\": {}}}", "Win32_Bios"},
        {"{\"wmic\": {\"stdout\": \"\xC3(\"}}", "not JSON"},  // invalid UTF-8
    };
    // Most of the faults lie under "wmic", yet every tool must refuse the file. So the whole
    // fixture is checked before an answer is looked up, and a mistake shows at the first call of
    // any tool.
    for (const auto& c : every_command()) {
        for (const auto& [text, reason] : bad) {
            const auto r = run(c, text);
            EXPECT_EQ(r.exit_status, 3) << c.tool << " with " << text;
            EXPECT_EQ(r.out, "");
            EXPECT_NE(r.err.find(reason), std::string::npos) << r.err;
        }
    }
    // Goes past run(), which would create the fixture file. The message must name the path that
    // could not be read.
    const auto missing = run_process({(STANDINS / "wmic").string(), "os", "get", "Caption"},
                                     {{"NORVESTA_FIXTURE", (dir.path() / "absent.json").string()}});
    EXPECT_EQ(missing.exit_status, 3);
    EXPECT_NE(missing.err.find("absent.json"), std::string::npos);
}

TEST_F(StandinProcess, OnlyARegularFileOfBoundedSizeIsReadAsTheFixture) {
    const fs::path folder = dir.path() / "folder.json";
    fs::create_directory(folder);
    const fs::path fifo = dir.path() / "fifo.json";
    // Opening a FIFO for reading normally waits for a writer, so the kind of file has to be
    // settled without a blocking open.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const fs::path big = dir.write("big.json", "{}");
    // Grows the file to one byte past the limit, the smallest size that must be refused.
    fs::resize_file(big, MAX_FIXTURE_BYTES + 1);
    const struct {
        const char* name;
        fs::path path;
        const char* reason;
    } cases[] = {
        {"a folder", folder, "not a regular file"},
        {"a FIFO (no writer: opening it would block)", fifo, "not a regular file"},
        {"/dev/zero (it never ends)", "/dev/zero", "not a regular file"},
        {"a file past the bound", big, "larger than"},
    };
    for (const auto& c : cases) {
        // One call for each of the three programs is enough here; the first entry of
        // every_command() is a PowerShell query.
        for (const Call& call : {every_command().front(), Call{"wmic", WMIC_ARGUMENTS, "wmic"},
                                 Call{"nvidia-smi", NVIDIA_SMI_ARGUMENTS, "nvidia-smi"}}) {
            // `timeout` turns a stand-in that blocks or reads for ever into a failure.
            std::vector<std::string> argv = {"timeout", "20", (STANDINS / call.tool).string()};
            argv.insert(argv.end(), call.args.begin(), call.args.end());
            const auto r = run_process(argv, {{"NORVESTA_FIXTURE", c.path.string()}});
            EXPECT_EQ(r.exit_status, 3) << call.tool << " with " << c.name << ": " << r.err;
            EXPECT_EQ(r.out, "") << call.tool << " with " << c.name;
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << call.tool << " with " << c.name << ": " << r.err;
        }
    }
}

// ---- nvidia-smi live: the real tool further along PATH answers -----------

class NvidiaSmiLive : public ::testing::Test {
protected:
    TempDir dir;

    fs::path fake_real_tool(const std::string& folder) {
        const fs::path p = dir.write(folder + "/nvidia-smi", "#!/bin/sh\necho \"real $*\"\nexit 4\n");
        // Without the execute permission the script could not be started as a program.
        fs::permissions(p, fs::perms::owner_all);
        return p;
    }
    fs::path copy_of_standin(const std::string& folder) {
        fs::create_directories(dir.path() / folder);
        const fs::path p = dir.path() / folder / "nvidia-smi";
        fs::copy_file(STANDINS / "nvidia-smi", p);
        return p;
    }
    norvesta::testing::ProcessResult run(const fs::path& program, const std::string& path) {
        std::vector<std::string> argv = {program.string()};
        argv.insert(argv.end(), NVIDIA_SMI_ARGUMENTS.begin(), NVIDIA_SMI_ARGUMENTS.end());
        // Live mode needs NORVESTA_FIXTURE to be unset. PATH is replaced as a whole, so an
        // installed nvidia-smi cannot answer; the fake tool needs no PATH, as it names /bin/sh in
        // full.
        return run_process(argv, {{"NORVESTA_FIXTURE", std::nullopt}, {"PATH", path}});
    }
};

TEST_F(NvidiaSmiLive, HandsOverToTheRealToolFurtherAlongPath) {
    fake_real_tool("real");
    const fs::path standin = copy_of_standin("standins");
    const auto r = run(standin, (dir.path() / "standins").string() + ":" + (dir.path() / "real").string());
    EXPECT_EQ(r.out, "real --query-gpu=name,memory.total --format=csv,noheader,nounits\n");
    EXPECT_EQ(r.exit_status, 4);
}

TEST_F(NvidiaSmiLive, FailsWhenOnlyStandinsAreOnPath) {
    // Two copies of the stand-in on PATH, in both orders: neither loops.
    const fs::path a = copy_of_standin("a");
    const fs::path b = copy_of_standin("b");
    const std::string ab = (dir.path() / "a").string() + ":" + (dir.path() / "b").string();
    const std::string ba = (dir.path() / "b").string() + ":" + (dir.path() / "a").string();
    for (const auto& [program, path] : std::vector<std::pair<fs::path, std::string>>{{a, ab}, {a, ba}, {b, ab}}) {
        const auto r = run(program, path);
        EXPECT_EQ(r.exit_status, 1) << program << " PATH=" << path;
        EXPECT_EQ(r.out, "");
    }
    // With its own folder not on PATH, the whole PATH is searched.
    fake_real_tool("real");
    const auto r = run(a, (dir.path() / "real").string());
    EXPECT_EQ(r.exit_status, 4);
}

}  // namespace
