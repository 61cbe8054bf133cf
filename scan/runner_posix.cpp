// Runs the Windows command texts on POSIX systems: split by the Windows rules
// and started directly (found on PATH), never through /bin/sh, which would expand the $ and
// | of the PowerShell pipelines.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <thread>
#include <vector>

#include "scan/command_line.h"
#include "scan/helpers.h"
#include "scan/platform.h"

extern char** environ;

namespace norvesta::platform {

namespace {

using Clock = std::chrono::steady_clock;

// Process groups being waited for, so that kill_running_commands() can end
// them from any thread without a lock. 0 marks a free slot.
std::array<std::atomic<pid_t>, 16> g_groups{};
// Threads inside kill_running_commands(); a runner does not reap its child
// (which would free the group id for reuse) while one is busy.
std::atomic<int> g_killers{0};
// Counts kill_running_commands() calls, so that a command started while one
// was running (before its group was registered) is ended as well.
std::atomic<unsigned> g_kill_calls{0};
// Set once the program is ending: no command starts any more.
std::atomic<bool> g_stopping{false};

int register_group(pid_t group) {
    for (std::size_t i = 0; i < g_groups.size(); ++i) {
        pid_t expected = 0;
        if (g_groups[i].compare_exchange_strong(expected, group))
            return static_cast<int>(i);
    }
    return -1;  // more commands than slots: this one cannot be killed early
}

void unregister_group(int slot) {
    if (slot < 0)
        return;
    g_groups[static_cast<std::size_t>(slot)].store(0);
    while (g_killers.load() != 0)
        std::this_thread::yield();
}

int remaining_ms(Clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 1'000'000 ? 1'000'000 : static_cast<int>(left);
}

bool make_pipe(int fds[2]) {
#ifdef __linux__
    return pipe2(fds, O_CLOEXEC) == 0;
#else
    if (pipe(fds) != 0)
        return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
    return true;
#endif
}

// The program's file: a name with a slash as given, else the first executable
// regular file of that name on PATH. Looking it up here spares a process start
// for every missing Windows tool.
std::string find_program(const std::string& name) {
    if (name.find('/') != std::string::npos)
        return name;
    const char* env = std::getenv("PATH");
    std::string path = env ? env : "/usr/local/bin:/usr/bin:/bin";
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = path.find(':', start);
        std::string dir = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
        if (dir.empty())
            dir = ".";
        const std::string candidate = dir + "/" + name;
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
}

// Starts the command in a process group of its own; stdin and stderr are
// /dev/null, stdout the pipe's write end. Returns the pid, or -1.
pid_t spawn(std::vector<std::string>& args, int stdout_fd) {
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attr;
    posix_spawn_file_actions_init(&actions);
    posix_spawnattr_init(&attr);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    sigset_t none, all;
    sigemptyset(&none);
    sigfillset(&all);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &all);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    pid_t pid = -1;
    const std::string program = find_program(args[0]);
    const int rc = program.empty() ? ENOENT : posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    return rc == 0 ? pid : -1;
}

// Waits, without reaping, until `pid` has ended or the deadline passes.
bool wait_for_exit(pid_t pid, Clock::time_point deadline) {
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        siginfo_t info{};
        const int rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == 0 && info.si_pid == pid)
            return true;
        if (rc != 0 && errno != EINTR)
            return true;  // nothing to wait for; waitpid below reports it
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(5))
            pause *= 2;
    }
}

}  // namespace

std::string run_command_line(const std::string& command_line, std::chrono::milliseconds limit) {
    std::vector<std::string> args = split_command_line(command_line);
    if (args.empty() || args[0].empty() || g_stopping.load())
        return {};
    int fds[2];
    if (!make_pipe(fds))
        return {};
    const auto deadline = Clock::now() + limit;
    const unsigned kills_before = g_kill_calls.load();
    const pid_t pid = spawn(args, fds[1]);
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        return {};
    }
    const int slot = register_group(pid);
    if (g_kill_calls.load() != kills_before || g_stopping.load())
        kill(-pid, SIGKILL);

    std::string output;
    bool finished = true;
    char buffer[16384];
    for (;;) {
        pollfd p{fds[0], POLLIN, 0};
        const int ready = poll(&p, 1, remaining_ms(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready == 0) {
            finished = false;
            break;
        }
        if (ready < 0)
            break;
        const ssize_t n = read(fds[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (finished)
        finished = wait_for_exit(pid, deadline);
    if (!finished)
        kill(-pid, SIGKILL);  // the leader is not reaped yet, so the group id is still ours

    unregister_group(slot);
    int status = 0;
    pid_t reaped;
    do {
        reaped = waitpid(pid, &status, 0);
    } while (reaped < 0 && errno == EINTR);
    close(fds[0]);

    if (!finished || reaped != pid || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return {};
    return utf8_drop_invalid(output);
}

void kill_running_commands() noexcept {
    g_kill_calls.fetch_add(1);
    g_killers.fetch_add(1);
    for (auto& group : g_groups) {
        const pid_t g = group.load();
        if (g > 0)
            kill(-g, SIGKILL);
    }
    g_killers.fetch_sub(1);
}

void stop_commands_for_exit() noexcept {
    // Set before the sweep: a command registered after the sweep sees it.
    g_stopping.store(true);
    kill_running_commands();
}

}  // namespace norvesta::platform
