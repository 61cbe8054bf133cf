// The scan run with its raw reads replaced: order, fallbacks and where a
// failing operating-system query ends the scan.
#include <gtest/gtest.h>

#include <chrono>
#include <map>
#include <thread>

#include "command_recorder.h"
#include "scan/probes.h"
#include "scan/scan.h"

namespace norvesta {
namespace {

class ScanRun : public ::testing::Test {
protected:
    // Answers by a word of the command line; anything else fails (empty text).
    std::map<std::string, std::string> answers;
    std::vector<std::string> started;  // command lines, in order
    ScanSources src;

    void SetUp() override {
        src.run_cmd = [this](const std::string& line) {
            started.push_back(line);
            for (const auto& [word, text] : answers)
                if (line.find(word) != std::string::npos)
                    return text;
            return std::string();
        };
        src.host_name = [] { return std::string("escritorio"); };
        src.user_name = [] { return std::string("ana"); };
        src.processor_counts = [] { return platform::ProcessorCounts{4, 8}; };
        src.total_physical_memory = [] { return std::uint64_t{17070000000ull}; };
        src.os_description = [] { return std::string("Linux-6.1.0-18-amd64-x86_64"); };
        src.system_volume_free_bytes = [] { return std::optional<std::uint64_t>(53687091200ull); };
        src.local_time_text = [] { return std::string("03/03/2025 09:05:07"); };
    }

    int powershell_count() const {
        int n = 0;
        for (const auto& line : started)
            n += line.rfind("powershell ", 0) == 0;
        return n;
    }

    // Every command waits 200 ms; a budget of 500 ms lets three start.
    ScanRecord scan_past_the_budget() {
        const CommandRunner answer = src.run_cmd;
        src.run_cmd = [answer](const std::string& line) {
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
            return answer(line);
        };
        const auto before = scan_time_budget();
        set_scan_time_budget(std::chrono::milliseconds(500));
        const ScanRecord r = scan_pc(src);
        set_scan_time_budget(before);
        return r;
    }
};

TEST_F(ScanRun, EveryCommandFailing_RecordIsCompleteWithFallbacks) {
    const ScanRecord r = scan_pc(src);
    const std::vector<std::string> expected_order = {
        ps_json_command_line(QUERY_COMPUTER), ps_json_command_line(QUERY_BOARD),
        ps_json_command_line(QUERY_BIOS),     COMMAND_OS_CAPTION,
        ps_json_command_line(QUERY_CPU),      ps_json_command_line(QUERY_MEMORY),
        ps_json_command_line(QUERY_DISKS),    COMMAND_NVIDIA_SMI,
        ps_json_command_line(QUERY_VIDEO),    COMMAND_ANTIVIRUS,
    };
    EXPECT_EQ(started, expected_order);

    EXPECT_EQ(r.fecha, "03/03/2025 09:05:07");
    EXPECT_EQ(r.system.computer_name, "escritorio");
    EXPECT_EQ(r.system.user, "ana");
    EXPECT_EQ(r.system.manufacturer, "No detectado");
    EXPECT_EQ(r.system.model, "No detectado");
    EXPECT_EQ(r.os.name, "Linux-6.1.0-18-amd64-x86_64");
    EXPECT_EQ(r.cpu.name, "No detectado");
    EXPECT_EQ(r.cpu.cores.text(), "4");
    EXPECT_EQ(r.cpu.threads.text(), "8");
    EXPECT_EQ(r.cpu.max_clock, "No detectado");
    EXPECT_EQ(r.ram.total_gb.text(), "15.9");
    EXPECT_TRUE(r.ram.modules.empty());
    EXPECT_EQ(r.disks, std::vector<Disk>{fallback_disk()});
    EXPECT_EQ(r.c_free.text(), "50.0");
    EXPECT_EQ(r.gpu, std::vector<Gpu>{fallback_gpu()});
    EXPECT_EQ(r.antivirus, std::vector<std::string>{"No detectado"});

    EXPECT_EQ(record_to_json_text(r),
              R"({"fecha":"03/03/2025 09:05:07","system":{"computer_name":"escritorio","user":"ana",)"
              R"("manufacturer":"No detectado","model":"No detectado","board":{},"bios":{}},)"
              R"("os":{"name":"Linux-6.1.0-18-amd64-x86_64"},)"
              R"("cpu":{"name":"No detectado","cores":4,"threads":8,"max_clock":"No detectado"},)"
              R"("ram":{"total_gb":15.9,"modules":[]},)"
              R"("disks":[{"model":"No detectado","type":"?","size_gb":0,"status":"?"}],"c_free":50.0,)"
              R"("gpu":[{"name":"No detectada","vram_gb":0}],"antivirus":["No detectado"]})");
}

TEST_F(ScanRun, PlatformWithoutTheOptionalQueries) {
    src.user_name = nullptr;
    src.processor_counts = nullptr;
    src.total_physical_memory = nullptr;
    src.system_volume_free_bytes = nullptr;
    const ScanRecord r = scan_pc(src);
    EXPECT_EQ(r.system.user, "No detectado");
    EXPECT_EQ(r.cpu.cores.text(), "?");
    EXPECT_EQ(r.cpu.threads.text(), "?");
    EXPECT_EQ(r.ram.total_gb.text(), "0");
    EXPECT_EQ(r.c_free.text(), "0");
}

TEST_F(ScanRun, AnsweredScan) {
    answers = {
        {"Win32_ComputerSystem", R"({"Manufacturer":"LENOVO","Model":"20XW0026US"})"},
        {"Win32_BaseBoard", R"({"Manufacturer":"LENOVO","Product":"20XW0026US"})"},
        {"Win32_BIOS", R"({"SMBIOSBIOSVersion":"N32ET80W"})"},
        {"wmic", "Caption                   \r\r\nMicrosoft Windows 11 Pro  \r\r\n\r\r\n"},
        {"Win32_Processor",
         R"({"Name":"Intel i7","NumberOfCores":6,"NumberOfLogicalProcessors":12,"MaxClockSpeed":2600})"},
        {"Win32_PhysicalMemory", R"({"DeviceLocator":"DIMM1","Capacity":17179869184,"Speed":3200})"},
        {"Get-PhysicalDisk", R"({"FriendlyName":"KINGSTON SNVS1000G","MediaType":"SSD","Size":1000204886016})"},
        {"nvidia-smi", "NVIDIA GeForce RTX 3060, 12288\n"},
        {"AntivirusProduct", "Windows Defender\r\nESET Security\r\n"},
    };
    src.os_description = []() -> std::string { throw ScanError("no se pregunta"); };
    src.processor_counts = []() -> platform::ProcessorCounts { throw ScanError("no se pregunta"); };
    const ScanRecord r = scan_pc(src);
    EXPECT_EQ(r.os.name, "Microsoft Windows 11 Pro");
    EXPECT_EQ(r.cpu.cores.text(), "6");
    EXPECT_EQ(r.system.board.dump(), R"({"Manufacturer":"LENOVO","Product":"20XW0026US"})");
    EXPECT_EQ(r.gpu, (std::vector<Gpu>{{"NVIDIA GeForce RTX 3060", GibFigure::from_tenths(120)}}));
    EXPECT_EQ(r.antivirus, (std::vector<std::string>{"Windows Defender", "ESET Security"}));
    EXPECT_EQ(powershell_count(), 7) << "no video-controller query when nvidia-smi answers";
}

TEST_F(ScanRun, FailingUserNameEndsTheScanBeforeAnyCommand) {
    src.user_name = []() -> std::string { throw ScanError("No se pudo leer el nombre del usuario."); };
    EXPECT_THROW(
        {
            try {
                scan_pc(src);
            } catch (const ScanError& e) {
                EXPECT_STREQ(e.what(), "No se pudo leer el nombre del usuario.");
                throw;
            }
        },
        ScanError);
    EXPECT_TRUE(started.empty());
}

TEST_F(ScanRun, FailingMemoryQueryEndsTheScanAfterFourPowerShellsAndWmic) {
    src.total_physical_memory = []() -> std::uint64_t { throw ScanError("memoria"); };
    EXPECT_THROW(scan_pc(src), ScanError);
    EXPECT_EQ(powershell_count(), 4);
    ASSERT_EQ(started.size(), 5u);
    EXPECT_EQ(started[3], COMMAND_OS_CAPTION);
}

TEST_F(ScanRun, FailingOsDescriptionMattersOnlyWithoutCaption) {
    src.os_description = []() -> std::string { throw ScanError("descripción"); };
    EXPECT_THROW(scan_pc(src), ScanError);
    EXPECT_EQ(started.size(), 4u) << "ends right after wmic";
}

TEST_F(ScanRun, FailingFreeSpaceQueryIsAbsorbed) {
    src.system_volume_free_bytes = []() -> std::optional<std::uint64_t> { throw std::runtime_error("statvfs"); };
    const ScanRecord r = scan_pc(src);
    EXPECT_EQ(r.c_free.text(), "0");
    EXPECT_EQ(r.antivirus.size(), 1u);
}

TEST_F(ScanRun, ThrowingCommandRunnerIsEmptyOutput) {
    src.run_cmd = [this](const std::string& line) -> std::string {
        started.push_back(line);
        throw std::runtime_error("spawn");
    };
    const ScanRecord r = scan_pc(src);
    EXPECT_EQ(started.size(), 10u);
    EXPECT_EQ(r.gpu, std::vector<Gpu>{fallback_gpu()});
}

TEST_F(ScanRun, PastTheBudgetNoCommandStartsAndTheirProbesFallBack) {
    answers["Win32_ComputerSystem"] = R"({"Manufacturer":"LENOVO","Model":"20XW0026US"})";
    const ScanRecord r = scan_past_the_budget();

    EXPECT_EQ(started, (std::vector<std::string>{ps_json_command_line(QUERY_COMPUTER),
                                                 ps_json_command_line(QUERY_BOARD), ps_json_command_line(QUERY_BIOS)}));
    EXPECT_EQ(r.system.manufacturer, "LENOVO");
    EXPECT_EQ(r.os.name, "Linux-6.1.0-18-amd64-x86_64");
    EXPECT_EQ(r.cpu.threads.text(), "8");
    EXPECT_EQ(r.disks, std::vector<Disk>{fallback_disk()});
    EXPECT_EQ(r.gpu, std::vector<Gpu>{fallback_gpu()});
    EXPECT_EQ(r.antivirus, std::vector<std::string>{"No detectado"});
    EXPECT_EQ(r.fecha, "03/03/2025 09:05:07");
}

// The commands past the budget never reach a runner; they are reported as
// not started, in the scan's order, so that a verbose run shows all ten.
TEST_F(ScanRun, PastTheBudgetTheCommandsNotStartedAreReported) {
    CommandRecorder recorder;
    scan_past_the_budget();

    const auto seen = recorder.take();
    ASSERT_EQ(started.size(), 3u);
    ASSERT_EQ(seen.size(), 7u);
    EXPECT_EQ(seen.front().command, COMMAND_OS_CAPTION);
    EXPECT_EQ(seen.back().command, COMMAND_ANTIVIRUS);
    for (const auto& s : seen)
        EXPECT_STREQ(end_name(s.end), "not_started") << s.command;
}

}  // namespace
}  // namespace norvesta
