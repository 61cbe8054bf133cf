// A stand-in that answers later than the runner's time limit: its probe falls
// back and the scan still completes; and the fixture machines that need
// shortened limits (every command hanging). In process, with the limits set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "machine_compare.h"
#include "scan/helpers.h"
#include "scan/scan.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;

namespace {

// The ordered type keeps the keys as they stand in the file, which matters because the record
// comparison checks key order. A missing or broken file throws and so fails the test.
ojson read_json(const fs::path& p) {
    std::ifstream in(p);
    return ojson::parse(in);
}

struct SlowCase {
    std::string name;
    std::string fixture_pointer;                                  // the answer that comes too late
    std::vector<std::pair<std::string, ojson>> expected_changes;  // record pointer → fallback
};

// GoogleTest finds this through the parameter's namespace and uses it to show the case in
// messages.
void PrintTo(const SlowCase& c, std::ostream* os) { *os << c.fixture_pointer; }

class SlowStandin : public ::testing::TestWithParam<SlowCase> {
protected:
    static void SetUpTestSuite() {
        const std::string path = std::string(NORVESTA_STANDINS_DIR) + ":" +
                                 (std::getenv("PATH") ? std::getenv("PATH") : "");
        setenv("PATH", path.c_str(), 1);
        norvesta::set_command_time_limit(std::chrono::milliseconds(400));
    }
    // The limit is shared by the whole process, so tests that run after this suite need the
    // default back.
    static void TearDownTestSuite() { norvesta::set_command_time_limit(norvesta::COMMAND_TIME_LIMIT); }
};

TEST_P(SlowStandin, FallsBackAndTheScanCompletes) {
    const fs::path desktop = fs::path(NORVESTA_DEFAULT_MACHINES_DIR) / "desktop_nvidia";
    ojson fixture = read_json(desktop / "fixture.json");
    // Only the delay is added and the answer itself stays correct. At 5000 ms against a limit of
    // 400 ms it cannot arrive in time, so any change in the record comes from the time limit.
    fixture[ojson::json_pointer(GetParam().fixture_pointer + "/delay_ms")] = 5000;
    ojson expected = read_json(desktop / "expected.json").at("record");
    // Starts from the normal record and replaces just the fallback values, so the comparison also
    // proves that the other probes were not disturbed.
    for (const auto& [pointer, value] : GetParam().expected_changes)
        expected[ojson::json_pointer(pointer)] = value;

    // mkdtemp replaces the X characters in place, so it needs a writable string.
    std::string templ = (fs::temp_directory_path() / "norvesta-slow-XXXXXX").string();
    const fs::path work = mkdtemp(templ.data());
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // scan starts its first process.
    std::ofstream(work / "fixture.json") << fixture.dump();
    setenv("NORVESTA_FIXTURE", (work / "fixture.json").c_str(), 1);
    setenv("NORVESTA_STANDIN_LOG", (work / "calls.log").c_str(), 1);
    const ojson record = norvesta::record_to_json(norvesta::scan_pc());
    std::ifstream log(work / "calls.log");
    const std::string calls{std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>()};
    unsetenv("NORVESTA_FIXTURE");
    unsetenv("NORVESTA_STANDIN_LOG");
    fs::remove_all(work);

    // ADD_FAILURE does not stop the test, so all differences are shown together.
    for (const auto& d : norvesta::testing::compare_record(expected, record))
        ADD_FAILURE() << d;
    // Every later process still started.
    EXPECT_NE(calls.find("AntivirusProduct\n"), std::string::npos) << calls;
}

// Each case names one slow answer and what the record holds instead. The 4.0 must stay a fraction,
// because the comparison tells it from 4.
INSTANTIATE_TEST_SUITE_P(
    Answers, SlowStandin,
    ::testing::Values(
        SlowCase{"Bios", "/powershell/Win32_BIOS", {{"/system/bios", ojson::object()}}},
        SlowCase{"Wmic", "/wmic", {{"/os/name", "@os:description"}}},
        // nvidia-smi too slow: the video-controller query answers instead.
        SlowCase{"NvidiaSmi", "/nvidia-smi", {{"/gpu/0/name", "NVIDIA GeForce RTX 3060"}, {"/gpu/0/vram_gb", 4.0}}},
        SlowCase{"Antivirus", "/powershell/AntivirusProduct", {{"/antivirus", ojson::array({"No detectado"})}}}),
    [](const auto& p) { return p.param.name; });

// Machines that need shortened limits (their expectations carry
// "time_limits"): the scan runs with them and must give the expected record
// after exactly the expected calls.
std::vector<std::string> limited_machines() {
    std::vector<std::string> names;
    // Runs while the tests are being set up, before any test body. A folder without expected.json
    // is passed over before anything is parsed.
    for (const auto& e : fs::directory_iterator(NORVESTA_DEFAULT_MACHINES_DIR))
        if (fs::exists(e.path() / "expected.json") && read_json(e.path() / "expected.json").contains("time_limits"))
            names.push_back(e.path().filename().string());
    // The order of a directory listing is unspecified; sorting keeps the test order the same
    // everywhere.
    std::sort(names.begin(), names.end());
    return names;
}

class LimitedMachine : public ::testing::TestWithParam<std::string> {};

TEST_P(LimitedMachine, PrintsTheExpectedRecordAfterTheExpectedCalls) {
    const fs::path machine = fs::path(NORVESTA_DEFAULT_MACHINES_DIR) / GetParam();
    const ojson expected = read_json(machine / "expected.json");
    const ojson& limits = expected.at("time_limits");

    const std::string path = std::string(NORVESTA_STANDINS_DIR) + ":" +
                             (std::getenv("PATH") ? std::getenv("PATH") : "");
    // Copied into a string before setenv, which may make the pointer from getenv invalid.
    const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", path.c_str(), 1);
    // The first limit applies to each command and the second to the scan as a whole. Both must be
    // set before scan_pc runs.
    norvesta::set_command_time_limit(std::chrono::milliseconds(limits.at("command_ms").get<int>()));
    norvesta::set_scan_time_budget(std::chrono::milliseconds(limits.at("scan_ms").get<int>()));
    std::string templ = (fs::temp_directory_path() / "norvesta-limited-XXXXXX").string();
    const fs::path work = mkdtemp(templ.data());
    setenv("NORVESTA_FIXTURE", (machine / "fixture.json").c_str(), 1);
    setenv("NORVESTA_STANDIN_LOG", (work / "calls.log").c_str(), 1);
    const ojson record = norvesta::record_to_json(norvesta::scan_pc());
    std::ifstream log(work / "calls.log");
    std::vector<std::string> calls;
    for (std::string line; std::getline(log, line);)
        calls.push_back(line);
    unsetenv("NORVESTA_FIXTURE");
    unsetenv("NORVESTA_STANDIN_LOG");
    setenv("PATH", old_path.c_str(), 1);
    norvesta::set_command_time_limit(norvesta::COMMAND_TIME_LIMIT);
    norvesta::set_scan_time_budget(norvesta::SCAN_TIME_BUDGET);
    fs::remove_all(work);

    for (const auto& d : norvesta::testing::compare_record(expected.at("record"), record))
        ADD_FAILURE() << d;
    // Compares order and number as well, so a repeated or left-out call fails even when the record
    // is right.
    EXPECT_EQ(calls, expected.at("calls").get<std::vector<std::string>>());
}

// The folder name becomes part of the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Machines, LimitedMachine, ::testing::ValuesIn(limited_machines()),
                         [](const auto& p) { return p.param; });

}  // namespace
