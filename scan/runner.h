// The operating system's side of run_command_line (runner_posix.cpp,
// runner_windows.cpp); runner.cpp times it and tells the observers.
#pragma once

#include <chrono>
#include <string>

#include "scan/command_observer.h"
#include "scan/platform.h"

namespace norvesta::platform {

// Runs one command line under `batch` until it ends or `limit` passes: its
// decoded output when it exited with 0, else empty; `end` and `detail` (exit
// status or signal) say how it ended. May throw (out of memory).
std::string run_one_command(const std::string& command_line, std::chrono::milliseconds limit, const CommandBatch* batch,
                            CommandEnd& end, int& detail);

}  // namespace norvesta::platform
