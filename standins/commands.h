// The command lines the scan sends, as the stand-ins receive them (argv), and
// the key each one answers under.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "scan/queries.h"

namespace norvesta::standins {

// The powershell query key for these arguments (argv without the program
// name), or nothing when they are not exactly one of the scan's commands.
std::optional<std::string> powershell_query_key(const std::vector<std::string>& args);

// The full argument lists the scan sends, by query key (for tests and tools).
std::vector<std::string> powershell_arguments(const std::string& key);
// Every powershell query key, in scan order.
const std::vector<std::string>& powershell_query_keys();

inline const std::vector<std::string> WMIC_ARGUMENTS = arguments_after_program(COMMAND_OS_CAPTION);
inline const std::vector<std::string> NVIDIA_SMI_ARGUMENTS = arguments_after_program(COMMAND_NVIDIA_SMI);

// "unexpected command: powershell -NoProfile ..." for the stderr line.
std::string unexpected_command_text(const std::string& tool, const std::vector<std::string>& args);

}  // namespace norvesta::standins
