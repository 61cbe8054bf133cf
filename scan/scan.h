// The scan run: every probe once, in order, then the time stamp.
#pragma once

#include "scan/record.h"

namespace norvesta {

// Blocks until every probe has finished. Throws ScanError (scan/platform.h)
// when one of the operating system's own queries fails.
ScanRecord scan_pc();

}  // namespace norvesta
