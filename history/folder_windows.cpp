// Where the history lives, on Windows.
#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include "history/history.h"

namespace norvesta::history {

// As Qt's QStandardPaths: the known folder LocalAppData (%LOCALAPPDATA%).
std::filesystem::path user_data_folder() {
    PWSTR path = nullptr;
    std::filesystem::path out;
    if (SUCCEEDED(SHGetKnownFolderPath(FOLDERID_LocalAppData, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        out = std::filesystem::path(std::wstring(path));
    CoTaskMemFree(path);
    return out;
}

}  // namespace norvesta::history
