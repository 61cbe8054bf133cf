// Starting a program and collecting what it printed, for the stand-ins'
// live mode, norvesta-scan's PDF program and the tests (the scan has its own
// runner, with its time limit). Twin implementations: process_posix.cpp,
// process_windows.cpp.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace norvesta {

struct ProgramRun {
    int exit_status = -1;  // -1 when it did not start or was killed by a signal
    std::string out;
    std::string err;
};

struct ProgramOptions {
    // Environment changes for the child: a value sets the variable, nothing unsets it.
    std::map<std::string, std::optional<std::string>> env;
    // Its standard error collected, else thrown away.
    bool collect_errors = true;
    // What it reads on its standard input; without it, its input is empty.
    std::optional<std::string> input{};
};

// Runs argv[0] (a path, or a name looked up on PATH) with the other words as
// its arguments and waits for it to end. A program that cannot be started
// ends with status 127. On Windows the words are quoted for the C runtime's
// parser and nothing is looked up in the current folder.
ProgramRun run_program(const std::vector<std::string>& argv, const ProgramOptions& options = {});

}  // namespace norvesta
