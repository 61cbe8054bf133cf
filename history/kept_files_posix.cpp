// Kept files on POSIX systems.
#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "common/atomic_file.h"
#include "history/kept_files.h"

namespace norvesta::history::files {

namespace {

std::error_code last_error() { return {errno, std::system_category()}; }

const char* kind_words(mode_t mode) {
    if (S_ISLNK(mode))
        return "es un enlace y no se sigue";
    if (S_ISDIR(mode))
        return "es una carpeta";
    return "no es un archivo común";
}

}  // namespace

std::optional<std::string> read_regular(const std::filesystem::path& file, std::size_t read_limit,
                                        std::uintmax_t size_limit, std::string& why) {
    // Looked at before it is opened: opening a FIFO or a device can block or
    // do something of its own.
    struct stat seen {};
    if (::lstat(file.c_str(), &seen) != 0) {
        why = error_text(last_error());
        return std::nullopt;
    }
    if (!S_ISREG(seen.st_mode)) {
        why = kind_words(seen.st_mode);
        return std::nullopt;
    }
    if (static_cast<std::uintmax_t>(seen.st_size) > size_limit) {
        why = too_large_text(size_limit);
        return std::nullopt;
    }
    // O_NOFOLLOW and O_NONBLOCK: swapped for a link or a FIFO in between, it
    // is refused rather than followed or waited for.
    const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        why = errno == ELOOP ? "es un enlace y no se sigue" : error_text(last_error());
        return std::nullopt;
    }
    struct stat opened {};
    if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode) || opened.st_ino != seen.st_ino ||
        opened.st_dev != seen.st_dev) {
        why = "cambió mientras se leía";
        ::close(fd);
        return std::nullopt;
    }
    auto bytes = read_bounded(
        static_cast<std::uintmax_t>(opened.st_size), read_limit, size_limit,
        [&](char* into, std::size_t n) -> long long {
            for (;;) {
                const ssize_t r = ::read(fd, into, n);
                if (r >= 0)
                    return r;
                if (errno != EINTR) {
                    why = error_text(last_error());
                    return -1;
                }
            }
        },
        why);
    ::close(fd);
    return bytes;
}

bool make_private_folder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    const std::filesystem::path parent = folder.parent_path();
    if (!parent.empty() && parent != folder) {
        std::filesystem::create_directories(parent, error);
        if (error)
            return false;
    }
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = last_error();
        return false;
    }
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0) {
        error = last_error();
        return false;
    }
    if (!S_ISDIR(st.st_mode)) {
        error = std::make_error_code(std::errc::not_a_directory);
        return false;
    }
    // Made open to others by an earlier version: closed now.
    if ((st.st_mode & 077) != 0 && st.st_uid == ::geteuid() && ::chmod(folder.c_str(), 0700) != 0) {
        error = last_error();
        return false;
    }
    return true;
}

}  // namespace norvesta::history::files
