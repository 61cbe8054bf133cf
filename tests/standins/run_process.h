// Runs a program as a child process and collects what it printed.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "common/process.h"

namespace norvesta::testing {

using ProcessResult = ProgramRun;
using EnvChanges = decltype(ProgramOptions::env);

inline ProcessResult run_process(const std::vector<std::string>& argv, const EnvChanges& env = {}) {
    return run_program(argv, {.env = env, .collect_errors = true});
}

// Splits "wine /path/norvesta-scan.exe" at blanks; double quotes group.
std::vector<std::string> split_words(const std::string& text);

}  // namespace norvesta::testing
