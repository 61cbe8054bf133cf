// The operating system's side of the store: reading a kept file without
// following a link, opening a FIFO or a device, or reading past a bound, and
// making the folder its owner's alone. Twin files: kept_files_posix.cpp,
// kept_files_windows.cpp. Internal to history/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <system_error>

namespace norvesta::history::files {

// The first `read_limit` bytes of a regular file (never a link, a FIFO, a
// device or a folder) of at most `size_limit` bytes, the whole file when
// read_limit is not below size_limit; nothing, with the reason in Spanish in
// `why`, otherwise. On Windows the file is opened with read, write and
// delete sharing.
std::optional<std::string> read_regular(const std::filesystem::path& file, std::size_t read_limit,
                                        std::uintmax_t size_limit, std::string& why);

// Shared by the twins: a file of `size` bytes (as the system said when it
// was opened) read through `read_some` (bytes read into the buffer, 0 at the
// end, below 0 on an error), at most read_limit bytes, or the whole file of
// at most size_limit bytes when read_limit is not below it. Nothing with the
// reason in `why` ("pesa más de 32 MB"); a failed read_some sets `why`
// itself.
std::optional<std::string> read_bounded(std::uintmax_t size, std::size_t read_limit, std::uintmax_t size_limit,
                                        const std::function<long long(char*, std::size_t)>& read_some,
                                        std::string& why);
std::string too_large_text(std::uintmax_t size_limit);

// Makes `folder` and its parents; the folder itself is left to its owner
// alone (0700 on POSIX systems, also when an earlier version made it open
// to others; on Windows the user's own folders are private already).
bool make_private_folder(const std::filesystem::path& folder, std::error_code& error);

}  // namespace norvesta::history::files
