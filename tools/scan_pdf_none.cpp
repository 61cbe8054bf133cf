#include "tools/scan_pdf.h"

namespace norvesta::scan_tool {

bool pdf_available() { return false; }

std::string pdf_unavailable_text() {
    return "Esta versión de norvesta-scan no puede escribir PDF (se compiló sin Qt). Usá --html y "
           "abrí o imprimí ese archivo con un navegador.";
}

std::string write_pdf(const std::string&, const std::string&, const std::string&) { return pdf_unavailable_text(); }

}  // namespace norvesta::scan_tool
