// Files written whole or not at all, and the system's reasons in Spanish.
// Twin files: atomic_file_posix.cpp, atomic_file_windows.cpp.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace norvesta {

enum class FileAccess {
    as_umask,    // what the user's umask gives (0666 & ~umask): reports the user saves
    owner_only,  // 0600: the user's own data (the history of scans)
};

// Writes `bytes` to `target` whole or not at all: into a temporary file of
// this write's own beside it (process id and a counter in its name, created
// exclusively, so never an existing file or a planted link), flushed to the
// disk and renamed over the target. A link at the target is replaced, never
// followed. On Windows a rename refused because another program has the file
// open is tried again for about a second. On failure nothing is left behind
// and `error` says why.
bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error,
                           FileAccess access = FileAccess::as_umask);

// The names those temporary files take: "." + the target's file name + "." +
// process id + "-" + counter + ".tmp".
bool is_temporary_of(std::string_view file_name, std::string_view target_name);

// Spanish words for why a file operation failed ("no queda espacio en el
// disco", "otro programa tiene abierto el archivo"); for an uncommon code
// the system's own text, as UTF-8.
std::string error_text(const std::error_code& error);
// The same for a C library errno value.
std::string errno_text(int value);

}  // namespace norvesta
