// Where the history lives and how a file is replaced whole, on Windows.
#include <algorithm>

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "history/history.h"

namespace norvesta::history {

namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

}  // namespace

// As Qt's QStandardPaths: the known folder LocalAppData (%LOCALAPPDATA%).
std::filesystem::path user_data_folder() {
    PWSTR path = nullptr;
    std::filesystem::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        out = std::filesystem::path(std::wstring(path));
    CoTaskMemFree(path);
    return out;
}

bool write_file_atomically(const std::filesystem::path& target, std::string_view text, std::error_code& error) {
    const std::filesystem::path temporary = target.parent_path() / (L"." + target.filename().wstring() + L".tmp");
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = last_error();
        return false;
    }
    bool ok = true;
    const char* p = text.data();
    std::size_t left = text.size();
    while (ok && left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0) {
            ok = false;
            break;
        }
        p += written;
        left -= written;
    }
    // On the disk before the name points at it.
    if (ok && !FlushFileBuffers(file))
        ok = false;
    if (!ok)
        error = last_error();
    CloseHandle(file);
    if (ok && !MoveFileExW(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        error = last_error();
        ok = false;
    }
    if (!ok)
        DeleteFileW(temporary.c_str());
    return ok;
}

}  // namespace norvesta::history
