// Where the history lives, on POSIX systems.
#include <cstdlib>

#include "history/history.h"

namespace norvesta::history {

// As Qt's QStandardPaths: $XDG_DATA_HOME, else $HOME/.local/share (HOME
// unset reads as the root folder there too).
std::filesystem::path user_data_folder() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return xdg;
    const char* home = std::getenv("HOME");
    const std::string base = home && *home ? home : "/";
    return std::filesystem::path(base) / ".local" / "share";
}

}  // namespace norvesta::history
