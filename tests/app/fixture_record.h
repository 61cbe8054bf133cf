// The typical desktop under a computer name of the test's choosing, for the
// window tests: scans that differ in nothing else can still be told apart.
#pragma once

#include <string>

#include "scan/record.h"

namespace norvesta::test {

ScanRecord fixture_record(const std::string& computer_name = "OFICINA-PC");

}  // namespace norvesta::test
