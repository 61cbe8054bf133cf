// The scan run: every probe once, in order, then the time stamp.
#pragma once

#include <chrono>

#include "scan/record.h"

namespace norvesta {

// The time one whole scan may spend on commands. A machine whose management
// service hangs makes every query wait out its own limit; past the budget the
// remaining commands are not started and their probes fall back, as for a
// failed command.
inline constexpr std::chrono::milliseconds SCAN_TIME_BUDGET{std::chrono::seconds(120)};

// Changes the budget of every later scan (tests shorten it). Thread-safe.
void set_scan_time_budget(std::chrono::milliseconds budget);
std::chrono::milliseconds scan_time_budget();

// Blocks until every probe has finished. Throws ScanError (scan/platform.h)
// when one of the operating system's own queries fails.
ScanRecord scan_pc();

}  // namespace norvesta
