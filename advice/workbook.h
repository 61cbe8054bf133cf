// The installed programs as an Excel workbook (.xlsx), through libxlsxwriter:
// one sheet with a header row, frozen and filtered; names, versions and
// publishers as text (exactly as shown: "1.10", "007", "=A1"), the install
// date as a date and the size in KB as a number. A build without the library
// says so (workbook_none.cpp).
#pragma once

#include <atomic>
#include <optional>
#include <string>

#include "inventory/inventory.h"

namespace norvesta::advice {

class Anonymizer;

// Whether this build can write a workbook.
bool workbook_available();

// The workbook's bytes (anonymised when `anonymizer` is given); nothing when
// cancelled through `cancel` or when it cannot be made, then with `error`
// saying why (in Spanish; empty when cancelled).
std::optional<std::string> programs_xlsx(const inventory::InstalledPrograms& programs, const Anonymizer* anonymizer,
                                         std::string& error, const std::atomic<bool>* cancel = nullptr);

}  // namespace norvesta::advice
