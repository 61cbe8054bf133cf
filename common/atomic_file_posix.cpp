// Files written whole, on POSIX systems.
#include <atomic>
#include <cerrno>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "common/atomic_file.h"

namespace norvesta {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

std::filesystem::path temporary_beside(const std::filesystem::path& target) {
    static std::atomic<unsigned long> counter{0};
    // Appended piece by piece: GCC 12 takes `"." + std::string&&` for an
    // overlapping copy at -O3 (-Wrestrict, a false positive).
    std::string name = ".";
    name += target.filename().string();
    name += '.';
    name += std::to_string(::getpid());
    name += '-';
    name += std::to_string(counter.fetch_add(1));
    name += ".tmp";
    return target.parent_path() / name;
}

bool write_all(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            if (n == 0)
                errno = EIO;
            return false;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return true;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error,
                           FileAccess access) {
    const std::filesystem::path temporary = temporary_beside(target);
    const mode_t mode = access == FileAccess::owner_only ? 0600 : 0666;
    const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
        error = last_error();
        return false;
    }
    // On the disk before the name points at it: a power cut leaves the old
    // file or the new one, never half of one.
    bool ok = write_all(fd, bytes) && ::fsync(fd) == 0;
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

std::string error_text(const std::error_code& error) {
    if (error.category() != std::system_category() && error.category() != std::generic_category())
        return error.message();
    return errno_text(error.value());
}

}  // namespace norvesta
