// Runs a program as a child process and collects what it printed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvesta::testing {

struct ProcessResult {
    int exit_status = -1;  // -1 when it did not start or was killed by a signal
    std::string out;
    std::string err;
};

// Environment changes for the child: a value sets the variable, nothing unsets it.
using EnvChanges = std::map<std::string, std::optional<std::string>>;

ProcessResult run_process(const std::vector<std::string>& argv, const EnvChanges& env = {});

// Splits "wine /path/norvesta-scan.exe" at blanks; double quotes group.
std::vector<std::string> split_words(const std::string& text);

}  // namespace norvesta::testing
