// Informes' copies and "Guardar informe…": the report, the JSON, the HTML
// page, the PDF and the installed programs as CSV, with or without personal
// data. What is copied or saved is made from a copy of the scan kept by the
// buttons, at the click.
#pragma once

#include <QString>

#include <memory>

#include "advice/documents.h"
#include "inventory/inventory.h"
#include "scan/record.h"
#include "scoring/scores.h"

class QWidget;

namespace norvesta {

struct ReportSource {
    std::shared_ptr<const ScanRecord> record;
    std::shared_ptr<const scoring::Scores> scores;
    std::shared_ptr<const inventory::ExtendedInventory> extended;  // null before the second look
    // The changes since the last kept scan; null without a history.
    std::shared_ptr<const advice::ReportChanges> changes;
};

enum class ReportFormat { Html, Pdf, ProgramsCsv };

// The texts of "Copiar informe" and "Copiar JSON" ("Sin datos personales":
// anonymised and saying so).
QString report_copy_text(const ReportSource& source, bool anonymize);
QString json_copy_text(const ReportSource& source, bool anonymize);

// Writes the document to `path`; an empty text when done, else what went
// wrong, in Spanish, for a message box.
QString write_report_file(const ReportSource& source, bool anonymize, ReportFormat format, const QString& path);

// Asks where and as what to save (HTML, PDF or the programs as CSV) and
// writes it; a failure is shown in a message box. The confirmation line to
// show, or an empty text when nothing was saved.
QString save_report(QWidget* parent, const ReportSource& source, bool anonymize);

}  // namespace norvesta
