#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>

#include "standins/health_live.h"
#include "standins/inventory_live.h"

namespace norvesta::standins {

namespace {

std::string format_local(std::time_t t, const char* format) {
    std::tm tm{};
    if (!localtime_r(&t, &tm))
        return {};
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

}  // namespace

std::string local_iso_time(std::time_t t) { return format_local(t, "%Y-%m-%dT%H:%M:%S"); }
std::string local_compact_date(std::time_t t) { return format_local(t, "%Y%m%d"); }

std::optional<ProgramResult> program_result(const std::vector<std::string>& argv) {
    if (argv.empty())
        return std::nullopt;
    int fds[2];
    if (pipe(fds) != 0)
        return std::nullopt;
    const pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return std::nullopt;
    }
    if (pid == 0) {
        dup2(fds[1], STDOUT_FILENO);
        // Their complaints are not the answer's.
        const int null_fd = open("/dev/null", O_WRONLY);
        if (null_fd >= 0)
            dup2(null_fd, STDERR_FILENO);
        close(fds[0]);
        close(fds[1]);
        std::vector<char*> args;
        for (const auto& a : argv)
            args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    close(fds[1]);
    ProgramResult result;
    char buf[65536];
    for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) != 0;) {
        if (n < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        result.out.append(buf, static_cast<std::size_t>(n));
    }
    close(fds[0]);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) == 127)
        return std::nullopt;
    result.status = WEXITSTATUS(status);
    return result;
}

std::optional<std::string> program_output(const std::vector<std::string>& argv) {
    auto r = program_result(argv);
    if (!r || r->status != 0)
        return std::nullopt;
    return std::move(r->out);
}

}  // namespace norvesta::standins
