// norvesta-scan's PDF output: written through Qt where the program is built
// with it (scan_pdf_qt.cpp), refused where it is not (scan_pdf_none.cpp).
#pragma once

#include <string>

namespace norvesta::scan_tool {

// Whether this build can write a PDF; when not, the text that says so.
bool pdf_available();
std::string pdf_unavailable_text();

// Writes the report's HTML as a PDF; empty on success, else why not (Spanish).
std::string write_pdf(const std::string& html, const std::string& path, const std::string& title);

}  // namespace norvesta::scan_tool
