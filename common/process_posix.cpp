#include "common/process.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace norvesta {

namespace {

[[noreturn]] void become(const std::vector<std::string>& argv, const ProgramOptions& options, int out, int err) {
    for (const auto& [name, value] : options.env) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// Reads both pipes until the child closes them.
void collect(int out, int err, ProgramRun& run) {
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    int open_count = 0;
    for (auto& f : fds)
        open_count += f.fd >= 0 ? 1 : 0;
    while (open_count > 0) {
        if (poll(fds, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
                --open_count;
            }
        }
    }
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const ProgramOptions& options) {
    ProgramRun run;
    int out[2] = {-1, -1}, err[2] = {-1, -1};
    if (argv.empty() || pipe(out) != 0)
        return run;
    const bool two_pipes = options.collect_errors && pipe(err) == 0;
    if (!two_pipes)
        err[1] = open("/dev/null", O_WRONLY);
    const pid_t pid = fork();
    if (pid == 0) {
        close(out[0]);
        if (err[0] >= 0)
            close(err[0]);
        become(argv, options, out[1], err[1]);
    }
    close(out[1]);
    if (err[1] >= 0)
        close(err[1]);
    if (pid < 0) {
        close(out[0]);
        if (err[0] >= 0)
            close(err[0]);
        return run;
    }
    collect(out[0], err[0], run);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    return run;
}

}  // namespace norvesta
