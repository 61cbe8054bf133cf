// The controller's local time of a moment. Twin files: local_time_posix.cpp,
// local_time_windows.cpp. Internal to fleet/.
#pragma once

#include <ctime>
#include <optional>

namespace norvesta::fleet {

// Nothing when the system cannot tell it.
std::optional<std::tm> local_tm(std::time_t t);

}  // namespace norvesta::fleet
