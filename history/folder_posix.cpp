// Where the history lives and how a file is replaced whole, on POSIX systems.
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

#include "history/history.h"

namespace norvesta::history {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

}  // namespace

// As Qt's QStandardPaths: $XDG_DATA_HOME, else $HOME/.local/share (HOME
// unset reads as the root folder there too).
std::filesystem::path user_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return xdg;
    const char* home = std::getenv("HOME");
    const std::string base = home && *home ? home : "/";
    return std::filesystem::path(base) / ".local" / "share";
}

bool write_file_atomically(const std::filesystem::path& target, std::string_view text, std::error_code& error) {
    const std::filesystem::path temporary = target.parent_path() / ("." + target.filename().string() + ".tmp");
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = last_error();
        return false;
    }
    const char* p = text.data();
    std::size_t left = text.size();
    bool ok = true;
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // On the disk before the name points at it: a power cut leaves the old
    // file or the new one, never half of one.
    if (ok && ::fsync(fd) != 0)
        ok = false;
    if (!ok)
        error = last_error();
    if (::close(fd) != 0 && ok) {
        error = last_error();
        ok = false;
    }
    if (ok && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = last_error();
        ok = false;
    }
    if (!ok)
        ::unlink(temporary.c_str());
    return ok;
}

}  // namespace norvesta::history
