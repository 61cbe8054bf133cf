// Writes an HTML page (the report of advice/documents.h) as an A4 PDF file.
#pragma once

#include <QString>

namespace norvesta::pdf {

// Lays `html` out on A4 pages and writes them to `path`, with `title` in the
// document's properties. Needs a QGuiApplication (fonts). Returns an empty
// text on success, else why the file could not be written, in Spanish.
QString write_pdf(const QString& html, const QString& path, const QString& title);

}  // namespace norvesta::pdf
