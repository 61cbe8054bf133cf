// A complete scan record for the window tests.
#pragma once

#include <string>

#include "scan/record.h"

namespace norvesta::test {

ScanRecord fixture_record(const std::string& computer_name = "OFICINA-PC");

}  // namespace norvesta::test
