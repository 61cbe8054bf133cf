// A console program's side of the system, on POSIX systems: arguments and
// file names are bytes already (UTF-8 in any usual locale).
#include <unistd.h>

#include <cerrno>

#include "common/program_io.h"

namespace norvesta {

std::vector<std::string> program_arguments(int argc, char** argv) {
    std::vector<std::string> out;
    for (int i = 0; i < argc; ++i)
        out.emplace_back(argv[i]);
    return out;
}

bool write_standard(StandardStream stream, std::string_view utf8) {
    const int fd = stream == StandardStream::output ? STDOUT_FILENO : STDERR_FILENO;
    const char* p = utf8.data();
    std::size_t left = utf8.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

std::optional<std::string> read_standard_input() {
    std::string in;
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buf, sizeof buf);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            return in;
        in.append(buf, static_cast<std::size_t>(n));
    }
}

std::filesystem::path path_from_utf8(std::string_view utf8) { return std::filesystem::path(std::string(utf8)); }

std::optional<std::filesystem::path> program_folder() {
    std::error_code ec;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty())
        return std::nullopt;
    return self.parent_path();
}

}  // namespace norvesta
