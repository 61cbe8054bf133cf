#include "support/unprivileged.h"

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

extern char** environ;

namespace norvesta::testing {
namespace {

namespace fs = std::filesystem;

// What the child could not do before it became the test program, sent over
// a pipe that closes on exec.
struct ChildFailure {
    int step;
    int error;
};
constexpr const char* STEPS[] = {"setgroups", "setgid", "setuid", "the temporary folder", "exec"};

std::string read_all(int fd) {
    std::string out;
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            out.append(buffer, static_cast<std::size_t>(n));
        else if (n == 0 || errno != EINTR)
            return out;
    }
}

// The reason a skipped test gave: the lines between "…: Skipped" and its
// "[  SKIPPED ]" line.
std::string skip_reason(const std::string& output) {
    const auto at = output.find(": Skipped\n");
    if (at == std::string::npos)
        return {};
    const auto from = at + 10;
    const auto to = output.find("[  SKIPPED ]", from);
    std::string reason = output.substr(from, to == std::string::npos ? std::string::npos : to - from);
    while (!reason.empty() && reason.back() == '\n')
        reason.pop_back();
    return reason;
}

void run_as_nobody(const std::string& name) {
    const passwd* user = ::getpwnam("nobody");
    if (user == nullptr || user->pw_uid == 0)
        GTEST_SKIP() << name << " needs an unprivileged user and there is no user nobody";
    const uid_t uid = user->pw_uid;
    const gid_t gid = user->pw_gid;

    std::error_code ec;
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (ec)
        GTEST_SKIP() << name << " cannot find its own program: " << ec.message();
    std::string folder = (fs::temp_directory_path() / "norvesta-nobody-XXXXXX").string();
    if (::mkdtemp(folder.data()) == nullptr) {
        ADD_FAILURE() << "no temporary folder for nobody: " << std::strerror(errno);
        return;
    }
    struct Remove {
        const std::string& path;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    } remove{folder};
    if (::chown(folder.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "cannot give " << folder << " to nobody: " << std::strerror(errno);
        return;
    }

    // A copy of the program in that folder: the build's own folder may be
    // one that nobody cannot enter (a checkout under /root).
    const fs::path copy = fs::path(folder) / program.filename();
    fs::copy_file(program, copy, ec);
    if (ec || ::chown(copy.c_str(), uid, gid) != 0) {
        ADD_FAILURE() << "cannot copy " << program << " for nobody: " << (ec ? ec.message() : std::strerror(errno));
        return;
    }

    // Everything the child needs is made before fork: after it, only calls
    // that are safe in a child of a threaded process.
    std::vector<std::string> args = {copy.string(), "--gtest_filter=" + name, "--gtest_color=no"};
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string entry = *e;
        const std::string key = entry.substr(0, entry.find('='));
        // The child's own folder; no report file or shard of the parent's.
        if (key == "TMPDIR" || key == "HOME" || key.rfind("GTEST_", 0) == 0)
            continue;
        env.push_back(entry);
    }
    env.push_back("TMPDIR=" + folder);
    env.push_back("HOME=" + folder);
    std::vector<char*> argv, envp;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    int output[2], failure[2];
    if (::pipe2(output, O_CLOEXEC) != 0 || ::pipe2(failure, O_CLOEXEC) != 0) {
        ADD_FAILURE() << "pipe: " << std::strerror(errno);
        return;
    }
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(output[1], STDOUT_FILENO);
        ::dup2(output[1], STDERR_FILENO);
        const auto fail = [&](int step) {
            const ChildFailure f{step, errno};
            (void)!::write(failure[1], &f, sizeof f);
            ::_exit(127);
        };
        if (::setgroups(0, nullptr) != 0)
            fail(0);
        if (::setgid(gid) != 0)
            fail(1);
        if (::setuid(uid) != 0)
            fail(2);
        if (::access(folder.c_str(), R_OK | W_OK | X_OK) != 0)
            fail(3);
        ::execve(argv[0], argv.data(), envp.data());
        fail(4);
    }
    ::close(output[1]);
    ::close(failure[1]);
    if (pid < 0) {
        ::close(output[0]);
        ::close(failure[0]);
        ADD_FAILURE() << "fork: " << std::strerror(errno);
        return;
    }
    const std::string failed = read_all(failure[0]);
    const std::string out = read_all(output[0]);
    ::close(failure[0]);
    ::close(output[0]);
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }

    if (failed.size() == sizeof(ChildFailure)) {
        ChildFailure f;
        std::memcpy(&f, failed.data(), sizeof f);
        GTEST_SKIP() << name << " could not run as nobody: " << STEPS[f.step] << ": " << std::strerror(f.error) << " ("
                     << program.string() << ", " << folder << ")";
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        ADD_FAILURE() << name << " failed as nobody (uid " << uid << "):\n" << out;
        return;
    }
    if (out.find("[  SKIPPED ] " + name) != std::string::npos)
        GTEST_SKIP() << name << " skipped also as nobody: " << skip_reason(out);
    if (out.find("[       OK ] " + name) == std::string::npos) {
        ADD_FAILURE() << name << " did not run as nobody:\n" << out;
        return;
    }
    std::printf("%s ran as nobody (uid %u) and passed\n", name.c_str(), static_cast<unsigned>(uid));
}

}  // namespace

bool ran_again_as_nobody() {
    if (::geteuid() != 0)
        return false;
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    run_as_nobody(std::string(test->test_suite_name()) + "." + test->name());
    return true;
}

}  // namespace norvesta::testing
