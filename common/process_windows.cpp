#include "common/process.h"

namespace norvesta {

// Nothing on Windows starts helper programs this way: the stand-ins' live
// mode reads a Linux machine and the process tests run on Linux.
ProgramRun run_program(const std::vector<std::string>&, const ProgramOptions&) { return {}; }

}  // namespace norvesta
