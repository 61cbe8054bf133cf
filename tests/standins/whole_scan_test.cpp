// Whole scans through real processes: norvesta-scan runs, the stand-ins answer
// from each fixture machine, and the printed record must be the machine's
// expected record.
//
// Environment, so that a Wine run can reuse this program and the machines:
//   NORVESTA_SCAN_COMMAND      the scan to run (default: the native norvesta-scan),
//                              e.g. "wine /path/norvesta-scan.exe"
//   NORVESTA_MACHINES_DIR      the folder of fixture machines
//   NORVESTA_SCAN_PATH_PREFIX  put before the fixture and log paths handed to
//                              the scan (e.g. "Z:" for Wine's drive of /)
//   NORVESTA_SYSTEM_WMIC=1     the system's own wmic answers the OS caption:
//                              os.name is checked for form and wmic is not
//                              expected in the call log
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "common/file.h"
#include "common/text.h"
#include "machine_compare.h"
#include "run_process.h"
#include "support/files.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;
using namespace norvesta::testing;

namespace {

std::string env_or(const char* name, const std::string& fallback) {
    const char* v = std::getenv(name);
    return v && *v ? v : fallback;
}

bool scan_command_overridden() { return !env_or("NORVESTA_SCAN_COMMAND", "").empty(); }
std::vector<std::string> scan_command() {
    return split_words(env_or("NORVESTA_SCAN_COMMAND", NORVESTA_DEFAULT_SCAN_COMMAND));
}
fs::path machines_dir() { return env_or("NORVESTA_MACHINES_DIR", NORVESTA_DEFAULT_MACHINES_DIR); }
bool system_wmic() { return env_or("NORVESTA_SYSTEM_WMIC", "") == "1"; }

using norvesta::testing::lines_of;
using norvesta::testing::read_file;

// Machines whose expectations carry "time_limits" need shortened limits, which
// only an in-process scan can set: time_limit_test.cpp runs them.
std::vector<std::string> machine_names() {
    std::vector<std::string> names;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(machines_dir(), ec))
        if (fs::exists(e.path() / "fixture.json") && fs::exists(e.path() / "expected.json") &&
            !ojson::parse(read_file(e.path() / "expected.json")).contains("time_limits"))
            names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

constexpr const char* WINE_START_FAILURE = "failed to map the shared user data";

class MachineScan : public ::testing::TestWithParam<std::string> {};

TEST_P(MachineScan, PrintsTheExpectedRecordAfterTheExpectedCalls) {
    const fs::path machine = machines_dir() / GetParam();
    const ojson expected = ojson::parse(read_file(machine / "expected.json"));

    const std::string prefix = env_or("NORVESTA_SCAN_PATH_PREFIX", "");
    ProcessResult result;
    std::string calls_text;
    // Wine itself sometimes fails to start a process on a randomised address
    // space and says so; only then is the scan run again.
    for (int attempt = 1;; ++attempt) {
        std::string templ = (fs::temp_directory_path() / "norvesta-scan-XXXXXX").string();
        const fs::path work = mkdtemp(templ.data());
        const fs::path log = work / "calls.log";
        result = run_process(scan_command(),
                             {{"NORVESTA_FIXTURE", prefix + fs::absolute(machine / "fixture.json").string()},
                              {"NORVESTA_STANDIN_LOG", prefix + log.string()}});
        calls_text = read_file(log);
        fs::remove_all(work);
        if (result.err.find(WINE_START_FAILURE) == std::string::npos || attempt == 3)
            break;
        std::cerr << "Wine failed to start a process; scanning " << GetParam() << " again\n";
    }

    ASSERT_EQ(result.exit_status, 0) << result.err;
    ojson record;
    ASSERT_NO_THROW(record = ojson::parse(result.out)) << result.out;
    const auto differences = compare_record(expected.at("record"), record,
                                            CompareOptions{.os_name_form_only = system_wmic()});
    for (const auto& d : differences)
        ADD_FAILURE() << d;

    std::vector<std::string> want = expected.at("calls").get<std::vector<std::string>>();
    std::vector<std::string> got = lines_of(calls_text);
    if (system_wmic()) {
        std::erase(want, "wmic");
        std::erase(got, "wmic");
    }
    EXPECT_EQ(got, want);
    if (HasFailure() && !result.err.empty())
        ADD_FAILURE() << "the scan's error output:\n" << result.err;
}

INSTANTIATE_TEST_SUITE_P(Machines, MachineScan, ::testing::ValuesIn(machine_names()),
                         [](const auto& p) { return p.param; });

TEST(MachineFolder, HoldsMachines) { EXPECT_FALSE(machine_names().empty()) << machines_dir(); }

// ---- the stand-ins are found beside the program ------------------------------

TEST(CopiedTree, FindsItsStandinsWhateverTheCurrentFolder) {
    if (scan_command_overridden())
        GTEST_SKIP() << "native layout only";
    const fs::path built = scan_command().front();
    std::string templ = (fs::temp_directory_path() / "norvesta-copy-XXXXXX").string();
    const fs::path work = mkdtemp(templ.data());
    fs::create_directories(work / "somewhere/bin");
    fs::copy_file(built, work / "somewhere/bin/norvesta-scan");
    fs::copy(built.parent_path() / "standins", work / "somewhere/bin/standins", fs::copy_options::recursive);
    const fs::path log = work / "calls.log";
    const auto r = run_process({"env", "-C", "/", (work / "somewhere/bin/norvesta-scan").string()},
                               {{"NORVESTA_FIXTURE", (machines_dir() / "desktop_nvidia/fixture.json").string()},
                                {"NORVESTA_STANDIN_LOG", log.string()},
                                {"PATH", "/usr/bin:/bin"}});
    const auto calls = lines_of(read_file(log));
    fs::remove_all(work);
    ASSERT_EQ(r.exit_status, 0) << r.err;
    EXPECT_EQ(ojson::parse(r.out)["system"]["model"], "MS-7C56");
    EXPECT_EQ(calls.size(), 9u);
}

// ---- a fixture the stand-ins cannot read ------------------------------------

// Every stand-in then exits with 3 and every probe falls back; the record alone
// would pass for a scan of a fixture machine, so the scan says it.
TEST(UnreadableFixture, TheScanSaysSoOnStandardError) {
    if (scan_command_overridden())
        GTEST_SKIP() << "native layout only (FIFO and /dev/zero)";
    std::string templ = (fs::temp_directory_path() / "norvesta-unreadable-XXXXXX").string();
    const fs::path work = mkdtemp(templ.data());
    fs::create_directory(work / "folder.json");
    ASSERT_EQ(mkfifo((work / "fifo.json").c_str(), 0600), 0);
    const struct {
        const char* name;
        fs::path fixture;
        bool said;
    } cases[] = {
        {"a mistyped name", machines_dir() / "desktop_nvidai/fixture.json", true},
        {"a folder", work / "folder.json", true},
        {"a FIFO", work / "fifo.json", true},
        {"/dev/zero", "/dev/zero", true},
        {"a readable fixture", machines_dir() / "desktop_nvidia/fixture.json", false},
        {"a fixture whose tools fail", machines_dir() / "every_tool_fails/fixture.json", false},
    };
    for (const auto& c : cases) {
        std::vector<std::string> argv = {"timeout", "60"};
        for (const auto& word : scan_command())
            argv.push_back(word);
        const auto r = run_process(argv, {{"NORVESTA_FIXTURE", c.fixture.string()}});
        EXPECT_EQ(r.exit_status, 0) << c.name << ": " << r.err;
        EXPECT_TRUE(ojson::accept(r.out)) << c.name << ": the record is still printed";
        const bool said = r.err.find("NORVESTA_FIXTURE=" + c.fixture.string()) != std::string::npos;
        EXPECT_EQ(said, c.said) << c.name << ": " << r.err;
    }
    fs::remove_all(work);
}

// ---- --verbose: how each command ended, on standard error --------------------

// The record without the two values that change between any two runs.
ojson steady_record(const std::string& out) {
    ojson record = ojson::parse(out);
    record.erase("fecha");
    record.erase("c_free");
    return record;
}

// The report less the same two values, wherever it prints them.
std::string steady_report(const std::string& out) {
    static const std::regex date("Fecha del escaneo: [^\n]*");
    static const std::regex free_line("Libre en C: [^\n]*");
    static const std::regex free_reason("[0-9.]+ GB libres en C:");
    std::string text = std::regex_replace(out, date, "Fecha del escaneo:");
    text = std::regex_replace(text, free_line, "Libre en C:");
    return std::regex_replace(text, free_reason, "GB libres en C:");
}

std::vector<std::string> tab_fields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab; (tab = line.find('\t', start)) != std::string::npos; start = tab + 1)
        fields.push_back(line.substr(start, tab - start));
    fields.push_back(line.substr(start));
    return fields;
}

TEST(VerboseScan, OneLinePerCommandOnStandardErrorAndTheSameRecord) {
    if (scan_command_overridden())
        GTEST_SKIP() << "native layout only";
    const std::regex end_text(
        "estado de salida -?[0-9]+|no encontrado|no se pudo iniciar|límite de tiempo|detenido( \\(señal [0-9]+\\))?|"
        "salida demasiado larga|no iniciado: se agotó el tiempo del escaneo|falló");
    const std::regex time_text("[0-9]+ ms");
    const struct {
        const char* name;
        fs::path fixture;
        std::vector<std::string> flags;
        const char* every_end;  // how every command ended, when the fixture decides it
    } cases[] = {
        {"a fixture machine", machines_dir() / "desktop_nvidia/fixture.json", {}, "estado de salida 0"},
        {"tools that fail", machines_dir() / "every_tool_fails/fixture.json", {}, nullptr},
        {"an unreadable fixture", machines_dir() / "desktop_nvidai/fixture.json", {}, "estado de salida 3"},
        {"with the report", machines_dir() / "desktop_nvidia/fixture.json", {"--report"}, "estado de salida 0"},
    };
    std::string templ = (fs::temp_directory_path() / "norvesta-verbose-XXXXXX").string();
    const fs::path work = mkdtemp(templ.data());
    for (const auto& c : cases) {
        std::vector<std::string> argv = scan_command();
        argv.insert(argv.end(), c.flags.begin(), c.flags.end());
        const auto plain = run_process(argv, {{"NORVESTA_FIXTURE", c.fixture.string()}});
        argv.push_back("--verbose");
        const fs::path log = work / "calls.log";
        fs::remove(log);
        const auto verbose = run_process(
            argv, {{"NORVESTA_FIXTURE", c.fixture.string()}, {"NORVESTA_STANDIN_LOG", log.string()}});
        ASSERT_EQ(plain.exit_status, 0) << c.name << ": " << plain.err;
        ASSERT_EQ(verbose.exit_status, 0) << c.name << ": " << verbose.err;

        if (c.flags.empty()) {
            EXPECT_EQ(steady_record(verbose.out), steady_record(plain.out)) << c.name;
        } else {
            EXPECT_EQ(steady_report(verbose.out), steady_report(plain.out)) << c.name;
        }
        EXPECT_EQ(plain.err.find('\t'), std::string::npos) << c.name << ": without --verbose: " << plain.err;

        std::vector<std::string> commands;
        for (const auto& line : lines_of(verbose.err)) {
            if (line.rfind("Aviso: ", 0) == 0)
                continue;
            const auto fields = tab_fields(line);
            ASSERT_EQ(fields.size(), 3u) << c.name << ": " << line;
            EXPECT_TRUE(std::regex_match(fields[1], end_text)) << c.name << ": " << line;
            EXPECT_TRUE(std::regex_match(fields[2], time_text)) << c.name << ": " << line;
            if (c.every_end) {
                EXPECT_EQ(fields[1], c.every_end) << c.name << ": " << line;
            }
            commands.push_back(fields[0]);
        }
        // One line for every command the stand-ins saw start; the missing
        // wmic of "tools that fail" starts nothing but has its line too.
        EXPECT_GE(commands.size(), lines_of(read_file(log)).size()) << c.name;
        ASSERT_GE(commands.size(), 9u) << c.name << ": " << verbose.err;
        EXPECT_EQ(commands.front().rfind("powershell ", 0), 0u) << c.name;
        EXPECT_EQ(commands[3], "wmic os get Caption") << c.name;
        EXPECT_EQ(std::set<std::string>(commands.begin(), commands.end()).size(), commands.size())
            << c.name << ": a command reported twice";
    }
    fs::remove_all(work);
}

TEST(VerboseScan, FlagsOutsideTheUsageAreRefused) {
    for (const auto& flags : std::vector<std::vector<std::string>>{
             {"--verbose", "--verbose"}, {"--verbose", "--help"}, {"--help", "--verbose"}, {"-v"}}) {
        std::vector<std::string> argv = scan_command();
        argv.insert(argv.end(), flags.begin(), flags.end());
        const auto r = run_process(argv, {{"NORVESTA_FIXTURE", "/nonexistent"}});
        EXPECT_EQ(r.exit_status, 2) << flags.front() << " " << flags.back();
        EXPECT_EQ(r.out, "");
    }
}

// ---- live: this machine's own inventory -------------------------------------

std::optional<std::string> sys_value(const fs::path& p) {
    const auto line = norvesta::read_first_line(p);
    if (!line || norvesta::trim(*line).empty())
        return std::nullopt;
    return std::string(norvesta::trim(*line));
}

double tenths_of_gib(long double bytes) { return static_cast<double>(std::nearbyint(bytes / (1ull << 30) * 10) / 10); }

class LiveScan : public ::testing::Test {
protected:
    void SetUp() override {
        if (scan_command_overridden())
            GTEST_SKIP() << "live scan only for the native build";
        const auto r = run_process(scan_command(), {{"NORVESTA_FIXTURE", std::nullopt}});
        ASSERT_EQ(r.exit_status, 0) << r.err;
        record = ojson::parse(r.out);
    }
    ojson record;
};

TEST_F(LiveScan, ProcessorMatchesProcCpuinfo) {
    const auto cpu = norvesta::first_key_value_block("/proc/cpuinfo");
    if (cpu.count("model name")) {
        EXPECT_EQ(record["cpu"]["name"], cpu.at("model name"));
    }
    // cpuinfo's per-package counts; the stand-in reads them from the topology.
    if (cpu.count("cpu cores")) {
        EXPECT_EQ(record["cpu"]["cores"], std::stoll(cpu.at("cpu cores")));
    }
    if (cpu.count("siblings")) {
        EXPECT_EQ(record["cpu"]["threads"], std::stoll(cpu.at("siblings")));
    }
    if (const auto khz = sys_value("/sys/devices/system/cpu/cpu0/cpufreq/cpuinfo_max_freq")) {
        EXPECT_EQ(record["cpu"]["max_clock"], std::to_string((std::stoll(*khz) + 500) / 1000));
    } else if (cpu.count("cpu MHz")) {
        EXPECT_EQ(record["cpu"]["max_clock"], std::to_string(std::llround(std::stod(cpu.at("cpu MHz")))));
    }
}

TEST_F(LiveScan, MemoryTotalMatchesProcMeminfo) {
    std::ifstream in("/proc/meminfo");
    std::string key;
    long double kib = 0;
    while (in >> key) {
        if (key == "MemTotal:") {
            in >> kib;
            break;
        }
        in.ignore(1 << 10, '\n');
    }
    ASSERT_GT(kib, 0);
    ASSERT_TRUE(record["ram"]["total_gb"].is_number_float());
    // Within a tenth: the system's query may count a few pages differently.
    EXPECT_NEAR(record["ram"]["total_gb"].get<double>(), tenths_of_gib(kib * 1024), 0.1001);
}

// The whole disks as util-linux's lsblk sees them (it leaves out hidden
// ones, the paths of a multipath NVMe disk), not as the stand-in's rules do:
// of kind "disk", with a size, not one of the kernel's virtual block devices
// (under /sys/devices/virtual/block: loop, zram, device mapper, md, nbd, RAM
// disks; a multipath NVMe namespace is under virtual/nvme-subsystem and
// counts) and not a floppy (major 2). Whether a disk is rotational bounds
// its kind; the NVMe and SSD names of the models are the decoder's to tell.
TEST_F(LiveScan, EveryWholeDiskOfSysBlockIsListed) {
    const auto lsblk = run_process(
        {"lsblk", "--json", "--nodeps", "--bytes", "--output", "NAME,TYPE,SIZE,MODEL,ROTA,TRAN,MAJ:MIN"});
    if (lsblk.exit_status == 127)
        GTEST_SKIP() << "no lsblk to list the disks";
    ASSERT_EQ(lsblk.exit_status, 0) << lsblk.err;
    const auto as_bool = [](const ojson& v) { return v.is_boolean() ? v.get<bool>() : v == "1"; };
    const auto as_number = [](const ojson& v) {
        return v.is_number() ? v.get<long double>() : v.is_string() ? std::stold(v.get<std::string>()) : 0.0L;
    };
    struct Disk {
        std::string name, model;
        double size_gb;
        std::set<std::string> kinds;
    };
    std::vector<Disk> want;
    const ojson listed = ojson::parse(lsblk.out);
    for (const auto& d : listed.at("blockdevices")) {
        const std::string name = d.at("name");
        std::error_code ec;
        const auto device = fs::canonical(fs::path("/sys/block") / name, ec).string();
        if (d.at("type") != "disk" || as_number(d.at("size")) <= 0 ||
            device.rfind("/sys/devices/virtual/block/", 0) == 0 ||
            d.at("maj:min").get<std::string>().rfind("2:", 0) == 0)
            continue;
        const std::string model = d.at("model").is_string()
                                      ? std::string(norvesta::trim(d.at("model").get<std::string>()))
                                      : "";
        const bool solid = !as_bool(d.at("rota")) || d.value("tran", ojson()) == "nvme";
        want.push_back({name, model.empty() ? "No detectado" : model, tenths_of_gib(as_number(d.at("size"))),
                        solid ? std::set<std::string>{"SSD", "NVMe"} : std::set<std::string>{"HDD"}});
    }
    if (want.empty())
        GTEST_SKIP() << "lsblk lists no whole disk here";
    // The scan lists them in their names' order.
    std::sort(want.begin(), want.end(), [](const Disk& a, const Disk& b) { return a.name < b.name; });
    const ojson& disks = record["disks"];
    ASSERT_EQ(disks.size(), want.size()) << disks.dump() << "\n" << lsblk.out;
    for (std::size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].name);
        EXPECT_EQ(disks[i]["model"], want[i].model);
        EXPECT_NEAR(disks[i]["size_gb"].get<double>(), want[i].size_gb, 0.1001);
        EXPECT_TRUE(want[i].kinds.count(disks[i]["type"].get<std::string>())) << disks[i]["type"];
        EXPECT_EQ(disks[i]["status"], "Unknown");
    }
}

TEST_F(LiveScan, IdentityAndOsMatchSysAndOsRelease) {
    const fs::path dmi = "/sys/class/dmi/id";
    if (fs::is_directory(dmi)) {
        EXPECT_EQ(record["system"]["manufacturer"], sys_value(dmi / "sys_vendor").value_or("No detectado"));
        EXPECT_EQ(record["system"]["model"], sys_value(dmi / "product_name").value_or("No detectado"));
        const auto board_vendor = sys_value(dmi / "board_vendor");
        EXPECT_EQ(record["system"]["board"]["Manufacturer"], board_vendor ? ojson(*board_vendor) : ojson(nullptr));
        const auto bios = sys_value(dmi / "bios_version");
        EXPECT_EQ(record["system"]["bios"]["SMBIOSBIOSVersion"], bios ? ojson(*bios) : ojson(nullptr));
    } else {
        EXPECT_EQ(record["system"]["board"], ojson::object());
        EXPECT_EQ(record["system"]["bios"], ojson::object());
    }
    std::ifstream in("/etc/os-release");
    std::string line;
    while (std::getline(in, line)) {
        if (line.rfind("PRETTY_NAME=", 0) != 0)
            continue;
        std::string name = line.substr(12);
        std::erase(name, '"');
        EXPECT_EQ(record["os"]["name"], name);
    }
    EXPECT_EQ(record["antivirus"], ojson::array({"No detectado"}));
}

}  // namespace
