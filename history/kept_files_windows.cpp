// Kept files on Windows.
#include <windows.h>

#include <algorithm>

#include "common/atomic_file.h"
#include "history/kept_files.h"

namespace norvesta::history::files {

namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

std::optional<std::string> read_regular(const std::filesystem::path& file, std::size_t read_limit,
                                        std::uintmax_t size_limit, std::string& why) {
    // Every kind of sharing: another program replacing or removing the file
    // while it is read (a save of its own, the pruning of the oldest) is
    // never refused for it. A link or junction is opened as itself and
    // refused, never followed.
    HANDLE h = CreateFileW(file.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (h == INVALID_HANDLE_VALUE) {
        why = error_text(last_error());
        return std::nullopt;
    }
    const auto fail = [&](std::string words) {
        why = std::move(words);
        CloseHandle(h);
        return std::nullopt;
    };
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileType(h) != FILE_TYPE_DISK || !GetFileInformationByHandle(h, &info))
        return fail("no es un archivo común");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
        return fail("es un enlace y no se sigue");
    if (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return fail("es una carpeta");
    const std::uint64_t size = (static_cast<std::uint64_t>(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    auto bytes = read_bounded(
        size, read_limit, size_limit,
        [&](char* into, std::size_t n) -> long long {
            DWORD got = 0;
            const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(n, 1u << 30));
            if (!ReadFile(h, into, chunk, &got, nullptr)) {
                why = error_text(last_error());
                return -1;
            }
            return got;
        },
        why);
    CloseHandle(h);
    return bytes;
}

bool make_private_folder(const std::filesystem::path& folder, std::error_code& error) {
    error.clear();
    std::filesystem::create_directories(folder, error);
    if (!error && !std::filesystem::is_directory(folder, error) && !error)
        error = std::make_error_code(std::errc::not_a_directory);
    return !error;
}

}  // namespace norvesta::history::files
