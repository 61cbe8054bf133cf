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

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <mutex>
#include <string_view>
#include <thread>
#include <vector>

#include "scan/command_line.h"
#include "scan/command_observer.h"
#include "scan/command_output.h"
#include "scan/helpers.h"
#include "scan/platform.h"
#include "scan/runner.h"
#include "scan/running_list.h"

extern char** environ;

namespace norvesta::platform {

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Once the command itself has ended, a process it left behind may hold the
// pipe open: what has come by then (and shortly after) is the answer.
constexpr milliseconds AFTER_EXIT_GRACE{200};
// How often the read loop looks whether the command has ended.
constexpr milliseconds EXIT_CHECK_PERIOD{20};

// Process groups being waited for. The lock is held while a command starts
// and registers, so that kill_running_commands() (and the program's exit
// behind it) never falls between the two; and while the groups are killed,
// so that no group id is reaped and reused under the sweep.
struct Running {
    pid_t group = 0;
    const CommandBatch* batch = nullptr;
    Running* prev = nullptr;
    Running* next = nullptr;
};
std::mutex g_lock;
RunningList<Running> g_running;
bool g_stopping = false;  // the program is ending: no command starts

// A file descriptor closed when it goes out of scope.
struct Fd {
    int fd = -1;
    Fd() = default;
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    ~Fd() { reset(); }
    void reset() {
        if (fd >= 0)
            close(fd);
        fd = -1;
    }
};

int remaining_ms(Clock::time_point until) {
    const auto left = std::chrono::ceil<milliseconds>(until - Clock::now()).count();
    if (left <= 0)
        return 0;
    return left > 1'000'000 ? 1'000'000 : static_cast<int>(left);
}

bool make_pipe(Fd& read_end, Fd& write_end) {
    int fds[2];
#ifdef __linux__
    if (pipe2(fds, O_CLOEXEC) != 0)
        return false;
#else
    if (pipe(fds) != 0)
        return false;
    fcntl(fds[0], F_SETFD, FD_CLOEXEC);
    fcntl(fds[1], F_SETFD, FD_CLOEXEC);
#endif
    read_end.fd = fds[0];
    write_end.fd = fds[1];
    return true;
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
        const std::size_t length = colon == std::string::npos ? std::string::npos : colon - start;
        std::string_view dir = std::string_view(path).substr(start, length);
        if (dir.empty())
            dir = ".";
        std::string candidate;
        candidate.append(dir).append("/").append(name);
        struct stat st {};
        if (stat(candidate.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(candidate.c_str(), X_OK) == 0)
            return candidate;
        if (colon == std::string::npos)
            return {};
        start = colon + 1;
    }
}

// Starts `program` in a process group of its own; stdin and stderr are
// /dev/null, stdout the pipe's write end. Returns the pid, or -1 with the
// error in `error`.
pid_t spawn(const std::string& program, std::vector<std::string>& args, int stdout_fd, int& error) {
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
    const int rc = posix_spawn(&pid, program.c_str(), &actions, &attr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attr);
    error = rc;
    return rc == 0 ? pid : -1;
}

// Whether `pid` has ended, without reaping it: the group id stays ours.
bool has_exited(pid_t pid) {
    for (;;) {
        siginfo_t info{};
        const int rc = waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT);
        if (rc == 0)
            return info.si_pid == pid;
        if (errno != EINTR)
            return true;  // nothing to wait for; the reap reports it
    }
}

// Waits, without reaping, until `pid` has ended or the deadline passes.
bool wait_for_exit(pid_t pid, Clock::time_point deadline) {
    auto pause = std::chrono::microseconds(50);
    for (;;) {
        if (has_exited(pid))
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(pause);
        if (pause < milliseconds(5))
            pause *= 2;
    }
}

// The started command: its process group is killed, unregistered and its
// leader reaped on every way out, also when reading its output throws.
struct Command {
    pid_t pid = -1;
    Running entry;
    bool registered = false;
    Command() = default;
    Command(const Command&) = delete;
    Command& operator=(const Command&) = delete;
    ~Command() { finish(); }

    // Ends whatever is left of the group (the leader, unreaped, keeps the
    // group id ours) and gives the leader's wait status, or -1.
    int finish() noexcept {
        if (pid <= 0)
            return -1;
        kill(-pid, SIGKILL);
        {
            std::lock_guard<std::mutex> lock(g_lock);
            if (registered)
                g_running.remove(&entry);
            registered = false;
        }
        int status = 0;
        pid_t reaped;
        do {
            reaped = waitpid(pid, &status, 0);
        } while (reaped < 0 && errno == EINTR);
        const bool ok = reaped == pid;
        pid = -1;
        return ok ? status : -1;
    }
};

// Runs the command; `end` (and `detail`: exit status or signal) tell how it
// ended, also when the text is empty.
std::string run_command(const std::string& command_line, milliseconds limit, const CommandBatch* batch, CommandEnd& end,
                        int& detail) {
    end = CommandEnd::could_not_start;
    std::vector<std::string> args = split_command_line(command_line);
    if (args.empty() || args[0].empty())
        return {};
    if (limit <= milliseconds(0)) {
        end = CommandEnd::time_limit;
        return {};
    }
    const std::string program = find_program(args[0]);
    if (program.empty()) {
        end = CommandEnd::not_found;
        return {};
    }
    Fd read_end, write_end;
    if (!make_pipe(read_end, write_end))
        return {};
    const auto deadline = Clock::now() + limit;

    Command command;
    {
        std::lock_guard<std::mutex> lock(g_lock);
        if (g_stopping || (batch && batch->ended())) {
            end = CommandEnd::killed;
            return {};
        }
        int spawn_error = 0;
        command.pid = spawn(program, args, write_end.fd, spawn_error);
        if (command.pid < 0) {
            // The file went away since the PATH look-up.
            if (spawn_error == ENOENT)
                end = CommandEnd::not_found;
            return {};
        }
        command.entry.group = command.pid;
        command.entry.batch = batch;
        g_running.add(&command.entry);
        command.registered = true;
    }
    end = CommandEnd::failed;
    write_end.reset();

    std::string output;
    bool complete = false;  // every writer closed the pipe
    bool exited = false;    // the command itself has ended
    auto stop_reading = deadline;
    char buffer[16384];
    for (;;) {
        const auto now = Clock::now();
        if (now >= stop_reading)
            break;
        if (!exited && has_exited(command.pid)) {
            exited = true;
            stop_reading = std::min(deadline, now + AFTER_EXIT_GRACE);
            continue;
        }
        const int wait = exited ? remaining_ms(stop_reading)
                                : std::min(remaining_ms(stop_reading), static_cast<int>(EXIT_CHECK_PERIOD.count()));
        pollfd p{read_end.fd, POLLIN, 0};
        const int ready = poll(&p, 1, wait);
        if (ready == 0 || (ready < 0 && errno == EINTR))
            continue;
        if (ready < 0)
            return {};
        const ssize_t n = read(read_end.fd, buffer, sizeof buffer);
        if (n < 0 && (errno == EINTR || errno == EAGAIN))
            continue;
        if (n < 0)
            return {};
        if (n == 0) {
            complete = true;
            break;
        }
        // Past the bound it is no answer: stop, and the group dies below.
        if (output.size() + static_cast<std::size_t>(n) > COMMAND_OUTPUT_LIMIT) {
            end = CommandEnd::output_too_long;
            return {};
        }
        output.append(buffer, static_cast<std::size_t>(n));
    }
    if (!exited && !(complete && wait_for_exit(command.pid, deadline))) {
        end = CommandEnd::time_limit;  // still running at the limit
        return {};
    }
    read_end.reset();
    const int status = command.finish();
    if (status < 0)
        return {};
    if (WIFSIGNALED(status)) {
        end = CommandEnd::killed;
        detail = WTERMSIG(status);
        return {};
    }
    if (!WIFEXITED(status))
        return {};
    end = CommandEnd::exited;
    detail = WEXITSTATUS(status);
    if (detail != 0)
        return {};
    const std::string text = is_utf16le_output(output) ? utf16le_to_utf8(output) : utf8_drop_invalid(output);
    return drop_nul(text);
}

}  // namespace

std::string run_one_command(const std::string& command_line, std::chrono::milliseconds limit, const CommandBatch* batch,
                            CommandEnd& end, int& detail) {
    return run_command(command_line, limit, batch, end, detail);
}

void kill_running_commands() noexcept {
    std::lock_guard<std::mutex> lock(g_lock);
    g_running.for_each([](const Running& r) { kill(-r.group, SIGKILL); });
}

void stop_commands_for_exit() noexcept {
    std::lock_guard<std::mutex> lock(g_lock);
    g_stopping = true;
    g_running.for_each([](const Running& r) { kill(-r.group, SIGKILL); });
}

void stop_commands_on_termination() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGHUP);
    // Blocked here and in every thread started later; the commands start
    // with no signal blocked.
    if (pthread_sigmask(SIG_BLOCK, &set, nullptr) != 0)
        return;
    std::thread([set] {
        int signal_number = 0;
        while (sigwait(&set, &signal_number) != 0) {
        }
        stop_commands_for_exit();
        std::_Exit(128 + signal_number);
    }).detach();
}

void CommandBatch::end() noexcept {
    std::lock_guard<std::mutex> lock(g_lock);
    ended_.store(true);
    g_running.for_each([this](const Running& r) {
        if (r.batch == this)
            kill(-r.group, SIGKILL);
    });
}

}  // namespace norvesta::platform
