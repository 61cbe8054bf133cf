// The POSIX runner with real small processes.
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <thread>
#include <vector>

#include "command_recorder.h"
#include "scan/helpers.h"
#include "scan/platform.h"

namespace norvesta {
namespace {

using std::chrono::milliseconds;

// 'text' for sh. Appended piece by piece: GCC 12 takes `"'" + std::string&&`
// for an overlapping copy at -O3 (-Wrestrict, a false positive).
std::string quoted(const std::string& text) {
    std::string out = "'";
    out += text;
    out += '\'';
    return out;
}

std::string run(const std::string& line, milliseconds limit = milliseconds(20000)) {
    return platform::run_command_line(line, limit);
}

// Ended: no such process, or a zombie that its new parent has not reaped yet.
bool ended(pid_t pid) {
    if (kill(pid, 0) != 0)
        return true;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const auto paren = line.rfind(')');
    return paren != std::string::npos && paren + 2 < line.size() && line[paren + 2] == 'Z';
}

bool process_gone(pid_t pid) {
    for (int i = 0; i < 200; ++i) {
        if (ended(pid))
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

// Every way a command can end is reported once, with the command as given
// and its time; the text stays empty for all but a clean exit.
TEST(RunnerPosix, ReportsHowEachCommandEnded) {
    const struct {
        const char* name;
        std::string line;
        milliseconds limit;
        CommandEnd end;
        int exit_status;  // the status, or the signal for killed
    } cases[] = {
        {"exit_0", "echo hola", milliseconds(20000), CommandEnd::exited, 0},
        {"exit_3", "sh -c \"echo salida; exit 3\"", milliseconds(20000), CommandEnd::exited, 3},
        {"missing_program", "norvesta-no-such-program-7f3a", milliseconds(20000), CommandEnd::not_found, 0},
        {"missing_path", "/nonexistent/dir/program", milliseconds(20000), CommandEnd::not_found, 0},
        {"not_executable", "/etc/passwd", milliseconds(20000), CommandEnd::could_not_start, 0},
        {"empty_line", "", milliseconds(20000), CommandEnd::could_not_start, 0},
        {"past_the_limit", "sleep 5", milliseconds(300), CommandEnd::time_limit, 0},
        {"no_time_left", "echo hola", milliseconds(0), CommandEnd::time_limit, 0},
        {"killed_by_signal", "sh -c \"kill -9 $$\"", milliseconds(20000), CommandEnd::killed, SIGKILL},
        {"endless_output", "yes", milliseconds(20000), CommandEnd::output_too_long, 0},
    };
    for (const auto& c : cases) {
        CommandRecorder recorder;
        const std::string text = run(c.line, c.limit);
        EXPECT_EQ(text.empty(), c.end != CommandEnd::exited || c.exit_status != 0) << c.name;
        const auto seen = recorder.take();
        ASSERT_EQ(seen.size(), 1u) << c.name;
        EXPECT_EQ(seen[0].command, c.line) << c.name;
        EXPECT_STREQ(end_name(seen[0].end), end_name(c.end)) << c.name;
        EXPECT_EQ(seen[0].exit_status, c.exit_status) << c.name;
        EXPECT_GE(seen[0].elapsed, c.end == CommandEnd::time_limit ? c.limit : milliseconds(0)) << c.name;
    }
}

TEST(RunnerPosix, QuotingKeepsPipelinesAsOneArgumentWithoutShellExpansion) {
    EXPECT_EQ(run(R"(printf %s "Where-Object {$_.Capacity -gt 0} | x")"), "Where-Object {$_.Capacity -gt 0} | x");
    EXPECT_EQ(run(R"(printf %s "$ErrorActionPreference='SilentlyContinue'; a | b")"),
              "$ErrorActionPreference='SilentlyContinue'; a | b");
    EXPECT_EQ(run(R"(printf %s|%s a b)"), "a|b");
    EXPECT_EQ(run(R"(printf [%s] "a \"q\" b")"), R"([a "q" b])");
}

TEST(RunnerPosix, InvalidUtf8IsDropped) { EXPECT_EQ(run(R"(printf "b\341sico \303\241")"), "bsico \xc3\xa1"); }

TEST(RunnerPosix, Utf16AndNulOutputBecomesText) {
    const struct {
        const char* line;
        std::string expected;
    } cases[] = {
        {R"(printf "\377\376C\000a\000p\000t\000i\000o\000n\000\r\000\n\000")", "Caption\r\n"},
        {R"(printf "P\000e\000\361\000a\000\r\000\n\000")",
         "Pe\xC3\xB1"
         "a\r\n"},
        {R"(printf "Windows Defender\r\n\000\000\000\r\n")", "Windows Defender\r\n\r\n"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(run(c.line), c.expected) << c.line;
}

TEST(RunnerPosix, LargeOutputIsReadWhole) {
    EXPECT_EQ(run("sh -c \"head -c 3000000 /dev/zero | tr '\\0' x\"").size(), 3000000u);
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

std::filesystem::path temp_file(const std::string& tag) {
    const auto p = std::filesystem::temp_directory_path() / ("norvesta-" + tag + "-" + std::to_string(getpid()));
    std::filesystem::remove(p);
    return p;
}

pid_t read_pid(const std::filesystem::path& file) {
    pid_t pid = 0;
    std::ifstream(file) >> pid;
    return pid;
}

// With a 1 s limit: what the command gives, how soon, and that nothing it
// started is left once the run returns.
TEST(RunnerPosix, OneSecondLimitTable) {
    const auto pid_file = temp_file("left");
    const struct {
        const char* name;
        std::string line;  // {P} stands for a file that gets the pid to check
        std::string expected;
    } cases[] = {
        // Past the output bound: stopped at once.
        {"endless_stream", "yes", ""},
        // A stream below the bound: the deadline ends it whatever it holds.
        {"endless_slow_stream", "sh -c \"echo $$ > {P}; while :; do echo x; done\"", ""},
        // The tool is done; its background child keeps the pipe open.
        {"grandchild_holding_the_pipe", "sh -c \"sleep 30 & echo $! > {P}; echo answer\"", "answer\n"},
        {"grandchild_with_its_own_output", "sh -c \"sleep 30 > /dev/null & echo $! > {P}; echo answer\"", "answer\n"},
        {"closed_output_then_exit", "sh -c \"echo early; exec >&-; sleep 0.3\"", "early\n"},
        {"closed_output_running_on", "sh -c \"echo $$ > {P}; echo early; exec >&-; sleep 30\"", ""},
    };
    for (const auto& c : cases) {
        std::string line = c.line;
        if (const auto at = line.find("{P}"); at != std::string::npos)
            line.replace(at, 3, quoted(pid_file.string()));
        std::filesystem::remove(pid_file);
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(run(line, milliseconds(1000)), c.expected) << c.name;
        EXPECT_LT(std::chrono::steady_clock::now() - start, milliseconds(2500)) << c.name;
        if (c.line.find("{P}") != std::string::npos) {
            const pid_t left = read_pid(pid_file);
            ASSERT_GT(left, 0) << c.name;
            EXPECT_TRUE(process_gone(left)) << c.name << ": a process of the command survived";
        }
    }
    std::filesystem::remove(pid_file);
}

int open_descriptors() {
    int n = 0;
    if (DIR* d = opendir("/proc/self/fd")) {
        while (readdir(d))
            ++n;
        closedir(d);
    }
    return n;
}

long address_space_bytes() {
    std::ifstream in("/proc/self/statm");
    long pages = 0;
    in >> pages;
    return pages * sysconf(_SC_PAGESIZE);
}

// Running out of memory while the output grows: a failed command like any
// other, with the descriptor closed, the command ended and reaped. In a child
// process, so that the lowered limit stays there.
TEST(RunnerPosixDeathTest, OutOfMemoryReleasesEverything) {
    const auto pid_file = temp_file("oom");
    EXPECT_EXIT(
        {
            const int fds_before = open_descriptors();
            const rlimit old_limit = [] {
                rlimit r{};
                getrlimit(RLIMIT_AS, &r);
                return r;
            }();
            rlimit low = old_limit;
            low.rlim_cur = static_cast<rlim_t>(address_space_bytes() + (6l << 20));
            setrlimit(RLIMIT_AS, &low);
            const std::string out = run("sh -c \"echo $$ > '" + pid_file.string() + "'; exec yes\"");
            setrlimit(RLIMIT_AS, &old_limit);
            int code = 0;
            if (!out.empty())
                code |= 1;
            if (open_descriptors() != fds_before)
                code |= 2;
            if (waitpid(-1, nullptr, WNOHANG) != -1)
                code |= 4;  // a child left unreaped
            const pid_t command = read_pid(pid_file);
            if (command <= 0 || !process_gone(command))
                code |= 8;
            if (run("echo sigue") != "sigue\n")
                code |= 16;
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
    std::filesystem::remove(pid_file);
}

// Pids of the processes whose command line is exactly `argv` (NUL separated,
// NUL ended), ended ones included.
std::vector<pid_t> pids_with_cmdline(const std::string& argv) {
    std::vector<pid_t> pids;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "cmdline", std::ios::binary);
        std::stringstream cmdline;
        cmdline << in.rdbuf();
        if (cmdline.str() == argv)
            pids.push_back(std::stoi(name));
    }
    return pids;
}

// The same, live ones only.
std::vector<pid_t> processes_with_cmdline(const std::string& argv) {
    std::vector<pid_t> pids;
    for (const pid_t pid : pids_with_cmdline(argv))
        if (!ended(pid))
            pids.push_back(pid);
    return pids;
}

// The window may close (stop_commands_for_exit, then _Exit) at any moment of a
// command's start: no command outlives it. Survivors are found by a sleep
// length no other process uses.
TEST(RunnerPosix, ExitDuringCommandStartsLeavesNoSurvivor) {
    const std::string marker = "29." + std::to_string(getpid());
    for (int i = 0; i < 200; ++i) {
        const pid_t window = fork();
        ASSERT_GE(window, 0);
        if (window == 0) {
            std::thread worker([&marker] {
                for (;;)
                    platform::run_command_line("sleep " + marker, milliseconds(10000));
            });
            worker.detach();
            std::this_thread::sleep_for(std::chrono::microseconds(150 * (i % 8)));
            platform::stop_commands_for_exit();
            std::_Exit(0);
        }
        int status = 0;
        waitpid(window, &status, 0);
    }
    std::this_thread::sleep_for(milliseconds(200));
    const std::string wanted = std::string("sleep") + '\0' + marker + '\0';
    int survivors = 0;
    for (const pid_t pid : pids_with_cmdline(wanted)) {
        ++survivors;
        kill(pid, SIGKILL);
    }
    EXPECT_EQ(survivors, 0);
}

TEST(RunnerPosix, RunCmdUsesTheSettableLimit) {
    const auto before = command_time_limit();
    set_command_time_limit(milliseconds(300));
    EXPECT_EQ(run_cmd("sh -c \"echo tarde; sleep 30\""), "");
    EXPECT_EQ(run_cmd("echo pronto"), "pronto\n");
    set_command_time_limit(before);
}

TEST(RunnerPosix, KillRunningCommandsEndsAWaitFromAnotherThread) {
    CommandRecorder recorder;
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
    const auto seen = recorder.take();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_STREQ(end_name(seen[0].end), "killed");
}

bool eventually(const std::function<bool()>& condition) {
    for (int i = 0; i < 400; ++i) {
        if (condition())
            return true;
        std::this_thread::sleep_for(milliseconds(25));
    }
    return false;
}

// However many commands wait at once (twenty dropped second looks and more),
// every one of them is tracked and ended.
TEST(RunnerPosix, KillEndsEveryOneOfManyCommands) {
    const std::string marker = "31." + std::to_string(getpid());
    const std::string argv = std::string("sleep") + '\0' + marker + '\0';
    constexpr int COMMANDS = 40;
    std::atomic<int> returned{0};
    std::vector<std::thread> waiting;
    for (int i = 0; i < COMMANDS; ++i)
        waiting.emplace_back([&] {
            run("sleep " + marker, milliseconds(120000));
            ++returned;
        });
    EXPECT_TRUE(eventually([&] { return processes_with_cmdline(argv).size() == COMMANDS; }));
    platform::kill_running_commands();
    EXPECT_TRUE(eventually([&] { return returned.load() == COMMANDS; })) << returned.load() << " returned";
    for (pid_t pid : processes_with_cmdline(argv))
        kill(pid, SIGKILL);  // on a failure, nothing of the test stays behind
    for (auto& t : waiting)
        t.join();
    EXPECT_TRUE(processes_with_cmdline(argv).empty());
}

// Ending a batch ends its commands alone, and those its thread would start
// next give empty text at once.
TEST(RunnerPosix, EndingABatchEndsItsCommandsOnly) {
    const std::string dropped = "32." + std::to_string(getpid()), kept = "33." + std::to_string(getpid());
    const std::string dropped_argv = std::string("sleep") + '\0' + dropped + '\0';
    const std::string kept_argv = std::string("sleep") + '\0' + kept + '\0';
    platform::CommandBatch batch;
    std::atomic<bool> batch_done{false};
    CommandRecorder recorder;
    std::thread second_look([&] {
        const platform::CommandBatchScope scope(batch);
        run("sleep " + dropped, milliseconds(120000));
        run("echo otra", milliseconds(120000));
        batch_done = true;
    });
    std::atomic<bool> other_done{false};
    std::thread scan([&] {
        run("sleep " + kept, milliseconds(3000));
        other_done = true;
    });
    EXPECT_TRUE(eventually([&] {
        return processes_with_cmdline(dropped_argv).size() == 1 && processes_with_cmdline(kept_argv).size() == 1;
    }));
    batch.end();
    EXPECT_TRUE(eventually([&] { return batch_done.load(); }));
    EXPECT_FALSE(other_done.load());
    EXPECT_EQ(processes_with_cmdline(kept_argv).size(), 1u);
    for (pid_t pid : processes_with_cmdline(dropped_argv))
        kill(pid, SIGKILL);
    second_look.join();
    scan.join();
    std::vector<CommandEnd> batch_ends;
    for (const auto& o : recorder.take())
        if (o.command == "sleep " + dropped || o.command == "echo otra")
            batch_ends.push_back(o.end);
    ASSERT_EQ(batch_ends.size(), 2u);
    EXPECT_STREQ(end_name(batch_ends[0]), "killed");
    EXPECT_STREQ(end_name(batch_ends[1]), "killed");
    EXPECT_EQ(run("echo sigue"), "sigue\n");  // outside the batch, commands run
}

TEST(RunnerPosix, KillWithNothingRunningIsHarmless) {
    platform::kill_running_commands();
    EXPECT_EQ(run("echo sigue"), "sigue\n");
}

// Stopping for exit is for good, so it runs in a child process of its own.
TEST(RunnerPosixDeathTest, AfterStopForExitNoCommandStarts) {
    const auto marker = std::filesystem::temp_directory_path() / ("norvesta-stop-" + std::to_string(getpid()));
    std::filesystem::remove(marker);
    EXPECT_EXIT(
        {
            platform::stop_commands_for_exit();
            CommandRecorder recorder;
            const std::string out = run("touch " + marker.string());
            const auto seen = recorder.take();
            const bool stopped = seen.size() == 1 && seen[0].end == CommandEnd::killed;
            std::_Exit(out.empty() && !std::filesystem::exists(marker) && stopped ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_FALSE(std::filesystem::exists(marker));
    EXPECT_EQ(run("echo sigue"), "sigue\n");  // this process was not stopped
}

}  // namespace
}  // namespace norvesta
