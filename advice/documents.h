// The report as documents people keep and share: one self-contained HTML
// page (also the source of the PDF) and the installed programs as CSV.
// Plain functions, no Qt. Every text from the machine is escaped.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "advice/advice.h"

namespace norvesta::advice {

class Anonymizer;

// The changes since the previous scan, when a history of scans is kept: a
// heading and one line per change, each with its weight word ("Importante",
// "Mejora", …) and its sentence. Empty lines: the section is left out.
struct ReportChanges {
    std::string heading;
    struct Line {
        std::string weight;
        std::string sentence;
    };
    std::vector<Line> lines;
};

struct DocumentOptions {
    // Non-null: "Sin datos personales"; every text goes through it and the
    // page says so under its title.
    const Anonymizer* anonymizer = nullptr;
    // Non-null and not empty: shown after the title, before the record.
    const ReportChanges* changes = nullptr;
};

// The whole report (every section of report_text, the lists whole) as one
// UTF-8 HTML page with its style inline: light and printable, the scores in
// the colours of their band, the security checks with ✓ / ✗ / N/D, the
// start-up and installed programs as tables. Table headers carry `scope`;
// the look is all in the style sheet (column widths as "wNN" classes, which
// the PDF reads too).
std::string report_html(const ScanRecord& record, const scoring::Scores& scores,
                        const inventory::ExtendedInventory* extended, const DocumentOptions& options = {});

// The installed programs for a spreadsheet: UTF-8 with a byte-order mark,
// fields separated by ';', lines ended by CRLF, a header line first. Every
// text field (name, version, publisher, the header's) is quoted, so that a
// comma or a line break inside it splits nothing and a spreadsheet told to
// take quoted fields as text keeps "1.10" and "007" as they are; one starting
// with = + - @ (or a tab or carriage return) gets a leading apostrophe inside
// the quotes, so that it is never run as a formula. The date (dd/mm/yyyy) and
// the size in KB (a whole number) are left unquoted, for the spreadsheet to
// read as a date and a number.
std::string programs_csv(const inventory::InstalledPrograms& programs, const Anonymizer* anonymizer = nullptr);

// The class the pages give a tone: "good", "fair", "poor", "unknown" (the
// PDF reads them too).
const char* tone_class(scoring::Tone tone);

// A text field of the programs' CSV: always quoted, so that a spreadsheet
// splits nothing at a comma or a line break inside it and, told to, takes it
// as text; one starting with = + - @ (or a tab or carriage return) gets a
// leading apostrophe inside the quotes, since some spreadsheets run such a
// field as a formula even when it is quoted.
std::string csv_text(std::string_view field);

// Text for HTML: & < > " ' as entities, bytes that are not UTF-8 and control
// characters other than tab and line break as U+FFFD.
std::string html_escape(std::string_view text);

}  // namespace norvesta::advice
