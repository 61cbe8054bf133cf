// The POSIX runner with real small processes.
#include <signal.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "scan/helpers.h"
#include "scan/platform.h"

namespace norvesta {
namespace {

using std::chrono::milliseconds;

std::string run(const std::string& line, milliseconds limit = milliseconds(20000)) {
    return platform::run_command_line(line, limit);
}

bool process_gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (kill(pid, 0) != 0)
            return true;
        std::this_thread::sleep_for(milliseconds(25));
    }
    return false;
}

TEST(RunnerPosix, OutputCountsOnlyWithExitStatusZero) {
    const struct {
        const char* line;
        std::string expected;
    } cases[] = {
        {"echo hola", "hola\n"},
        {"sh -c \"echo salida; exit 1\"", ""},
        {"sh -c \"echo salida; exit 0\"", "salida\n"},
        {"sh -c \"echo salida; echo error 1>&2\"", "salida\n"},
        {"sh -c \"kill -9 $$\"", ""},
        {"norvesta-no-such-program-7f3a", ""},
        {"/nonexistent/dir/program", ""},
        {"", ""},
        {"cat", ""},  // standard input is empty, so cat ends at once
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.line), c.expected) << c.line;
}

TEST(RunnerPosix, QuotingKeepsPipelinesAsOneArgumentWithoutShellExpansion) {
    EXPECT_EQ(run(R"(printf %s "Where-Object {$_.Capacity -gt 0} | x")"), "Where-Object {$_.Capacity -gt 0} | x");
    EXPECT_EQ(run(R"(printf %s "$ErrorActionPreference='SilentlyContinue'; a | b")"),
              "$ErrorActionPreference='SilentlyContinue'; a | b");
    EXPECT_EQ(run(R"(printf %s|%s a b)"), "a|b");
    EXPECT_EQ(run(R"(printf [%s] "a \"q\" b")"), R"([a "q" b])");
}

TEST(RunnerPosix, InvalidUtf8IsDropped) {
    EXPECT_EQ(run(R"(printf "b\341sico \303\241")"), "bsico \xc3\xa1");
}

TEST(RunnerPosix, LargeOutputIsReadWhole) {
    EXPECT_EQ(run("head -c 3000000 /dev/zero").size(), 3000000u);
}

TEST(RunnerPosix, CommandPastTheLimitIsKilledWithItsChild) {
    const auto pid_file = std::filesystem::temp_directory_path() / ("norvesta-runner-" + std::to_string(getpid()));
    std::filesystem::remove(pid_file);
    const std::string line = "sh -c \"sleep 30 & echo $! > '" + pid_file.string() + "'; echo early; wait\"";
    EXPECT_EQ(run(line, milliseconds(500)), "");
    pid_t child = 0;
    std::ifstream(pid_file) >> child;
    std::filesystem::remove(pid_file);
    ASSERT_GT(child, 0);
    EXPECT_TRUE(process_gone(child)) << "the background sleep survived";
}

TEST(RunnerPosix, RunCmdUsesTheSettableLimit) {
    const auto before = command_time_limit();
    set_command_time_limit(milliseconds(300));
    EXPECT_EQ(run_cmd("sh -c \"echo tarde; sleep 30\""), "");
    EXPECT_EQ(run_cmd("echo pronto"), "pronto\n");
    set_command_time_limit(before);
}

TEST(RunnerPosix, KillRunningCommandsEndsAWaitFromAnotherThread) {
    std::string result = "unset";
    std::atomic<bool> done{false};
    std::thread worker([&] {
        result = run("sh -c \"echo algo; sleep 30\"", milliseconds(60000));
        done = true;
    });
    while (!done) {
        std::this_thread::sleep_for(milliseconds(20));
        platform::kill_running_commands();
    }
    worker.join();
    EXPECT_EQ(result, "");
}

TEST(RunnerPosix, KillWithNothingRunningIsHarmless) {
    platform::kill_running_commands();
    EXPECT_EQ(run("echo sigue"), "sigue\n");
}

// Stopping for exit is for good, so it runs in a child process of its own.
TEST(RunnerPosixDeathTest, AfterStopForExitNoCommandStarts) {
    const auto marker = std::filesystem::temp_directory_path() /
                        ("norvesta-stop-" + std::to_string(getpid()));
    std::filesystem::remove(marker);
    EXPECT_EXIT(
        {
            platform::stop_commands_for_exit();
            const std::string out = run("touch " + marker.string());
            std::_Exit(out.empty() && !std::filesystem::exists(marker) ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(run("echo sigue"), "sigue\n");  // this process was not stopped
}

}  // namespace
}  // namespace norvesta
