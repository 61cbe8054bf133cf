#include "common/process.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

namespace norvesta {

namespace {

[[noreturn]] void become(const std::vector<std::string>& argv, const ProgramOptions& options, int in, int out,
                         int err) {
    for (const auto& [name, value] : options.env) {
        if (value)
            setenv(name.c_str(), value->c_str(), 1);
        else
            unsetenv(name.c_str());
    }
    dup2(in, STDIN_FILENO);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    std::vector<char*> args;
    for (const auto& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
}

// A child that ends before it has read all its input must not end this
// program with SIGPIPE: the signal is held on this thread while the input
// is written, and dropped afterwards.
class SigpipeHeld {
public:
    SigpipeHeld() {
        sigemptyset(&pipe_);
        sigaddset(&pipe_, SIGPIPE);
        pthread_sigmask(SIG_BLOCK, &pipe_, &old_);
    }
    ~SigpipeHeld() {
        if (!sigismember(&old_, SIGPIPE)) {
            const timespec now{0, 0};
            while (sigtimedwait(&pipe_, nullptr, &now) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_, nullptr);
    }
    SigpipeHeld(const SigpipeHeld&) = delete;
    SigpipeHeld& operator=(const SigpipeHeld&) = delete;

private:
    sigset_t pipe_{};
    sigset_t old_{};
};

// Writes `input` to `in` and reads both pipes until the child closes them.
void exchange(int in, const std::string& input, int out, int err, ProgramRun& run) {
    enum { OUT, ERR, IN };
    pollfd fds[3] = {{out, POLLIN, 0}, {err, POLLIN, 0}, {in, POLLOUT, 0}};
    std::string* sinks[2] = {&run.out, &run.err};
    std::size_t sent = 0;
    if (in >= 0 && input.empty()) {
        close(in);
        fds[IN].fd = -1;
    }
    const auto open_count = [&] {
        int n = 0;
        for (const auto& f : fds)
            n += f.fd >= 0 ? 1 : 0;
        return n;
    };
    while (open_count() > 0) {
        if (poll(fds, 3, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        for (int i = OUT; i <= ERR; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR)))
                continue;
            char buf[65536];
            const ssize_t n = read(fds[i].fd, buf, sizeof buf);
            if (n > 0) {
                sinks[i]->append(buf, static_cast<std::size_t>(n));
            } else if (n == 0 || errno != EINTR) {
                close(fds[i].fd);
                fds[i].fd = -1;
            }
        }
        if (fds[IN].fd >= 0 && (fds[IN].revents & (POLLOUT | POLLHUP | POLLERR))) {
            const ssize_t n = write(fds[IN].fd, input.data() + sent, input.size() - sent);
            if (n > 0)
                sent += static_cast<std::size_t>(n);
            // Everything written, or a reader that is gone (EPIPE): done.
            if (sent == input.size() || (n < 0 && errno != EINTR && errno != EAGAIN)) {
                close(fds[IN].fd);
                fds[IN].fd = -1;
            }
        }
    }
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const ProgramOptions& options) {
    ProgramRun run;
    int in[2] = {-1, -1}, out[2] = {-1, -1}, err[2] = {-1, -1};
    if (argv.empty() || pipe2(out, O_CLOEXEC) != 0)
        return run;
    const bool two_pipes = options.collect_errors && pipe2(err, O_CLOEXEC) == 0;
    if (!two_pipes)
        err[1] = open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (!options.input || pipe2(in, O_CLOEXEC) != 0)
        in[0] = open("/dev/null", O_RDONLY | O_CLOEXEC);
    const pid_t pid = fork();
    if (pid == 0)
        become(argv, options, in[0], out[1], err[1]);
    for (int fd : {in[0], out[1], err[1]})
        if (fd >= 0)
            close(fd);
    if (pid < 0) {
        for (int fd : {in[1], out[0], err[0]})
            if (fd >= 0)
                close(fd);
        return run;
    }
    {
        const SigpipeHeld held;
        if (in[1] >= 0)
            fcntl(in[1], F_SETFL, fcntl(in[1], F_GETFL) | O_NONBLOCK);
        const std::string none;
        exchange(in[1], options.input ? *options.input : none, out[0], err[0], run);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    if (WIFEXITED(status))
        run.exit_status = WEXITSTATUS(status);
    return run;
}

}  // namespace norvesta
