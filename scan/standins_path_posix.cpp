#include "scan/standins_path.h"

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

namespace norvesta {

namespace fs = std::filesystem;

// The stand-ins sit in `standins/` beside the program, in the build tree and
// in the installed tree alike (bin/norvesta-scan, bin/standins/...), so the
// program's own file tells where they are whatever the current folder.
void put_standins_on_path() {
    char self[PATH_MAX];
    if (!realpath("/proc/self/exe", self))
        return;
    const fs::path folder = fs::path(self).parent_path() / "standins";
    std::error_code ec;
    if (!fs::is_directory(folder, ec))
        return;
    std::string path = folder.string();
    if (const char* old = std::getenv("PATH"); old && *old)
        path += std::string(":") + old;
    setenv("PATH", path.c_str(), 1);
}

}  // namespace norvesta
