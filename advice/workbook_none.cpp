#include "advice/workbook.h"

namespace norvesta::advice {

bool workbook_available() { return false; }

std::optional<std::string> programs_xlsx(const inventory::InstalledPrograms&, const Anonymizer*, std::string& error,
                                         const std::atomic<bool>*) {
    error =
        "Esta versión no puede escribir libros de Excel (se compiló sin libxlsxwriter). Guardá los programas "
        "como CSV.";
    return std::nullopt;
}

}  // namespace norvesta::advice
