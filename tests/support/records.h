// Scan records for tests, from the fixtures in tests/fixtures/records: one
// file a whole machine. A test that needs a variant loads the closest machine
// and changes the field it is about.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "scan/record.h"

namespace norvesta::fixtures {

// The fixture `name` (its file name without ".json") read with
// record_from_json; throws std::out_of_range for an unknown name and
// nlohmann::json::exception for a record the scan could not have made.
ScanRecord record(const std::string& name);

// Every fixture's name, in name order.
std::vector<std::string> record_names();

// A GiB figure written as a decimal: gib(15.9).
GibFigure gib(double value);

// The typical desktop whose lists hold n entries each: memory modules, disks
// (healthy, warning and failing in turn), graphics adapters and antivirus
// products.
ScanRecord long_lists(std::size_t n);

}  // namespace norvesta::fixtures
