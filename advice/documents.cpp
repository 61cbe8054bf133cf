#include "advice/documents.h"

#include <algorithm>

#include "advice/anonymize.h"
#include "advice/extended_report.h"

namespace norvesta::advice {

namespace {

constexpr const char* REPLACEMENT = "\xEF\xBF\xBD";  // U+FFFD

// Length of the well-formed UTF-8 sequence at `i`, or 0.
std::size_t utf8_length(std::string_view s, std::size_t i) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const auto cont = [&](std::size_t k, unsigned char lo = 0x80, unsigned char hi = 0xBF) {
        return k < s.size() && byte(k) >= lo && byte(k) <= hi;
    };
    const unsigned char b = byte(i);
    if (b < 0x80)
        return 1;
    if (b >= 0xC2 && b <= 0xDF)
        return cont(i + 1) ? 2 : 0;
    if (b >= 0xE0 && b <= 0xEF) {
        const unsigned char lo = b == 0xE0 ? 0xA0 : 0x80;
        const unsigned char hi = b == 0xED ? 0x9F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) ? 3 : 0;
    }
    if (b >= 0xF0 && b <= 0xF4) {
        const unsigned char lo = b == 0xF0 ? 0x90 : 0x80;
        const unsigned char hi = b == 0xF4 ? 0x8F : 0xBF;
        return cont(i + 1, lo, hi) && cont(i + 2) && cont(i + 3) ? 4 : 0;
    }
    return 0;
}

// ---- Pieces of the page ------------------------------------------------------

// The page's look. The PDF (pdf/) does not read this style: it draws the same
// classes in the same colours, and takes a column's width from its first
// row's "wNN" class (NN per cent of the table).
constexpr const char* STYLE = R"css(
@page { size: A4; margin: 14mm; }
body { font-family: "Segoe UI", Arial, "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 10pt;
       color: #1f2937; background: #ffffff; max-width: 900px; margin: 0 auto; padding: 16px; }
h1 { font-size: 18pt; color: #062b63; margin: 0 0 4px 0; }
h2 { font-size: 11pt; color: #062b63; margin: 18px 0 6px 0; padding-bottom: 2px;
     border-bottom: 2px solid #062b63; break-after: avoid; page-break-after: avoid; }
p { margin: 2px 0; }
p.meta { color: #4b5563; }
p.note { color: #1e3a8a; background-color: #e0ecff; padding: 4px 6px; margin: 6px 0; }
p.count { margin: 4px 0; break-after: avoid; page-break-after: avoid; }
table { width: 100%; margin: 0; border-collapse: collapse; }
th, td { text-align: left; vertical-align: top; padding: 3px 6px; border-bottom: 1px solid #e5e7eb; }
table.fields th, table.scores th { font-weight: normal; color: #4b5563; }
table.checks th { font-weight: normal; color: #374151; }
table.list td { overflow-wrap: anywhere; }
table.list th { background-color: #eef2f7; color: #062b63; font-weight: bold; }
table.list td.ver, table.list td.date { overflow-wrap: normal; white-space: nowrap; }
tr { break-inside: avoid; page-break-inside: avoid; }
.w7 { width: 7%; }
.w12 { width: 12%; }
.w14 { width: 14%; }
.w16 { width: 16%; }
.w18 { width: 18%; }
.w20 { width: 20%; }
.w22 { width: 22%; }
.w28 { width: 28%; }
.w30 { width: 30%; }
.w32 { width: 32%; }
.w36 { width: 36%; }
td.good { color: #166534; background-color: #dcfce7; font-weight: bold; white-space: nowrap; }
td.fair { color: #92400e; background-color: #fef3c7; font-weight: bold; white-space: nowrap; }
td.poor { color: #991b1b; background-color: #fee2e2; font-weight: bold; white-space: nowrap; }
td.unknown { color: #4b5563; background-color: #f3f4f6; font-weight: bold; white-space: nowrap; }
td.pass { color: #166534; font-weight: bold; }
td.fail { color: #991b1b; font-weight: bold; }
td.nd { color: #4b5563; font-weight: bold; }
span.alta { color: #991b1b; font-weight: bold; }
span.media { color: #92400e; font-weight: bold; }
span.baja { color: #1e3a8a; font-weight: bold; }
span.weight { font-weight: bold; color: #062b63; }
li { margin: 3px 0; }
p.foot { color: #6b7280; font-size: 8pt; margin-top: 18px; }
)css";

// Headings of report_text whose sections the page lays out from the data
// itself; any other section is laid out from its lines.
constexpr std::string_view SCORES_HEADING = "PUNTAJES";
constexpr std::string_view ADVICE_HEADING = "RECOMENDACIONES";
constexpr std::string_view CHECKS_HEADING = "VERIFICACIONES DE SEGURIDAD";
constexpr std::string_view STARTUP_HEADING = "PROGRAMAS DE INICIO";
constexpr std::string_view PROGRAMS_HEADING = "PROGRAMAS INSTALADOS";

std::string table_open(const char* cls) { return std::string("<table class=\"") + cls + "\">\n"; }
// A table of rows without a header row.
std::string body_table_open(const char* cls) { return table_open(cls) + "<tbody>\n"; }
constexpr const char* BODY_TABLE_CLOSE = "</tbody></table>\n";

// A window's or tab's title is read whole up to about 70 characters, as the
// page writes them (an entity counts whole): a longer one (a long computer
// name) is cut there, ending in "…". Escaped.
std::string title_html(const std::string& raw) {
    constexpr std::size_t MOST = 70;
    const auto chars = [](const std::string& escaped) {
        std::size_t n = 0;
        for (std::size_t i = 0; i < escaped.size(); i += std::max<std::size_t>(1, utf8_length(escaped, i)))
            ++n;
        return n;
    };
    const std::string whole = html_escape(raw);
    if (chars(whole) <= MOST)
        return whole;
    std::string out;
    std::size_t used = 0;
    for (std::size_t i = 0; i < raw.size();) {
        const std::size_t n = std::max<std::size_t>(1, utf8_length(raw, i));
        const std::string piece = html_escape(std::string_view(raw).substr(i, n));
        if (used + chars(piece) > MOST - 1)
            break;
        out += piece;
        used += chars(piece);
        i += n;
    }
    return out + "…";
}

struct Section {
    std::string heading;
    std::vector<std::string> lines;
};

// report_lines cut at its empty lines: the title block first (no heading),
// then one section per heading.
std::vector<Section> sections_of(const std::vector<std::string>& lines) {
    std::vector<Section> out(1);
    bool heading_next = false;
    for (const auto& line : lines) {
        if (line.empty()) {
            heading_next = true;
        } else if (heading_next) {
            out.push_back({line, {}});
            heading_next = false;
        } else {
            out.back().lines.push_back(line);
        }
    }
    return out;
}

const char* priority_class(Priority p) {
    switch (p) {
    case Priority::high: return "alta";
    case Priority::medium: return "media";
    case Priority::low: break;
    }
    return "baja";
}

class Page {
public:
    explicit Page(const Anonymizer* anonymizer) : anonymizer_(anonymizer) {}

    // Machine or report text, anonymised when asked, escaped.
    std::string text(std::string_view s) const {
        return html_escape(anonymizer_ ? anonymizer_->apply(s) : std::string(s));
    }
    // Machine or report text, anonymised when asked, not escaped.
    std::string plain(std::string_view s) const { return anonymizer_ ? anonymizer_->apply(s) : std::string(s); }
    void raw(std::string_view s) { out_ += s; }
    void tag(const char* open, std::string_view s, const char* close) {
        out_ += open;
        out_ += text(s);
        out_ += close;
    }
    void heading(std::string_view s) { tag("<h2>", s, "</h2>\n"); }
    void paragraph(std::string_view s, const char* cls = nullptr) {
        out_ += cls ? std::string("<p class=\"") + cls + "\">" : std::string("<p>");
        out_ += text(s);
        out_ += "</p>\n";
    }

    // The lines of a section as a table of label and value; a line without
    // "label: " spans both columns.
    void field_rows(const std::vector<std::string>& lines) {
        if (lines.empty())
            return;
        out_ += body_table_open("fields");
        for (const auto& line : lines) {
            const auto colon = line.find(": ");
            if (colon == std::string::npos) {
                out_ += "<tr><td colspan=\"2\">" + text(line) + "</td></tr>\n";
            } else {
                out_ += "<tr><th scope=\"row\" class=\"w30\">" + text(std::string_view(line).substr(0, colon)) +
                        "</th><td>" + text(std::string_view(line).substr(colon + 2)) + "</td></tr>\n";
            }
        }
        out_ += BODY_TABLE_CLOSE;
    }

    // A table with a header row (its columns' width classes and, where
    // given, a class for the column's cells) and one row per entry.
    struct Column {
        const char* name;
        const char* width;
        const char* cell_class = nullptr;
    };
    void list_table(const char* cls, const std::vector<Column>& columns,
                    const std::vector<std::vector<std::string>>& rows) {
        out_ += table_open(cls);
        out_ += "<thead><tr>";
        for (const auto& c : columns)
            out_ += std::string("<th scope=\"col\" class=\"") + c.width + "\">" + c.name + "</th>";
        out_ += "</tr></thead>\n<tbody>\n";
        for (const auto& row : rows) {
            out_ += "<tr>";
            for (std::size_t i = 0; i < row.size(); ++i) {
                const char* cell = i < columns.size() ? columns[i].cell_class : nullptr;
                out_ += cell ? std::string("<td class=\"") + cell + "\">" : std::string("<td>");
                out_ += text(row[i]);
                out_ += "</td>";
            }
            out_ += "</tr>\n";
        }
        out_ += "</tbody></table>\n";
    }

    std::string& out() { return out_; }

private:
    const Anonymizer* anonymizer_;
    std::string out_;
};

void score_rows(Page& page, const scoring::Scores& scores) {
    const auto row = [&](std::string_view name, const scoring::Score& score) {
        page.raw("<tr><th scope=\"row\" class=\"w30\">" + page.text(name) + "</th><td class=\"" +
                 tone_class(scoring::tone_of(score)) + " w12\">" +
                 (score.value ? std::to_string(*score.value) + " / 100" : std::string("N/D")) + "</td><td>" +
                 page.text(score.reason) + "</td></tr>\n");
    };
    page.raw(body_table_open("scores"));
    row("Puntaje general", scores.overall);
    for (const auto c : scoring::CATEGORIES)
        row(scoring::category_name(c), scores.of(c));
    page.raw(BODY_TABLE_CLOSE);
}

void check_rows(Page& page, const inventory::SecurityChecks& checks) {
    page.raw(body_table_open("checks"));
    for (const auto& c : checks.items) {
        std::string mark = "N/D", cls = "nd", detail;
        if (!c.status.ok() || c.result == inventory::CheckResult::unknown) {
            detail = c.status.reason;
        } else if (c.result == inventory::CheckResult::pass) {
            mark = "✓";
            cls = "pass";
            detail = c.detail;
        } else {
            mark = "✗";
            cls = "fail";
            detail = c.detail + (c.action.empty() ? std::string() : " — " + c.action);
        }
        page.raw("<tr><td class=\"" + cls + " w7\">" + mark + "</td><th scope=\"row\" class=\"w30\">" +
                 page.text(c.name) + "</th><td>" + page.text(detail) + "</td></tr>\n");
    }
    page.raw(BODY_TABLE_CLOSE);
}

void advice_list(Page& page, const std::vector<Recommendation>& recs) {
    page.raw("<ul>\n");
    for (const auto& rec : recs)
        page.raw(std::string("<li><span class=\"") + priority_class(rec.priority) + "\">" +
                 priority_name(rec.priority) + "</span> — <b>" + page.text(rec.title) +
                 "</b>: " + page.text(rec.why + " " + rec.what) + "</li>\n");
    page.raw("</ul>\n");
}

void changes_list(Page& page, const ReportChanges& changes) {
    page.heading(changes.heading);
    page.raw("<ul>\n");
    for (const auto& line : changes.lines)
        page.raw("<li><span class=\"weight\">" + page.text(line.weight) + "</span> — " + page.text(line.sentence) +
                 "</li>\n");
    page.raw("</ul>\n");
}

// A section laid out from the data, or false to lay it out from its lines.
bool data_section(Page& page, const Section& section, const ScanRecord& record, const scoring::Scores& scores,
                  const inventory::ExtendedInventory* ext) {
    if (section.heading == SCORES_HEADING) {
        page.heading(section.heading);
        score_rows(page, scores);
        return true;
    }
    if (section.heading == ADVICE_HEADING) {
        const auto recs = recommendations(record, ext);
        if (recs.empty())
            return false;
        page.heading(section.heading);
        advice_list(page, recs);
        return true;
    }
    if (!ext)
        return false;
    if (section.heading == CHECKS_HEADING && !ext->security.items.empty()) {
        page.heading(section.heading);
        check_rows(page, ext->security);
        return true;
    }
    if (section.heading == STARTUP_HEADING && ext->startup.status.ok()) {
        page.heading(section.heading);
        page.paragraph("Programas de inicio: " + std::to_string(ext->startup.items.size()), "count");
        std::vector<std::vector<std::string>> rows;
        for (const auto& s : ext->startup.items)
            rows.push_back({s.name, s.command, s.location, s.user});
        if (!rows.empty())
            page.list_table("list startup",
                            {{"Nombre", "w22"}, {"Comando", "w36"}, {"Origen", "w28"}, {"Usuario", "w14"}}, rows);
        return true;
    }
    if (section.heading == PROGRAMS_HEADING && ext->programs.status.ok()) {
        page.heading(section.heading);
        page.paragraph("Programas instalados: " + std::to_string(ext->programs.items.size()), "count");
        std::vector<std::vector<std::string>> rows;
        rows.reserve(ext->programs.items.size());
        for (const auto& p : ext->programs.items)
            rows.push_back({p.name, p.version, p.publisher,
                            p.installed ? inventory::display_date(*p.installed) : std::string(),
                            p.size_kb ? program_size_text(*p.size_kb) : std::string()});
        if (!rows.empty())
            page.list_table("list programs",
                            {{"Nombre", "w32"},
                             {"Versión", "w18", "ver"},
                             {"Editor", "w20"},
                             {"Instalado el", "w16", "date"},
                             {"Tamaño", "w14"}},
                            rows);
        return true;
    }
    return false;
}

}  // namespace

const char* tone_class(scoring::Tone tone) {
    switch (tone) {
    case scoring::Tone::Good: return "good";
    case scoring::Tone::Fair: return "fair";
    case scoring::Tone::Poor: return "poor";
    case scoring::Tone::Unknown: break;
    }
    return "unknown";
}

std::string csv_text(std::string_view field) {
    std::string out = "\"";
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@' ||
                           field[0] == '\t' || field[0] == '\r'))
        out += '\'';
    for (char c : field) {
        if (c == '"')
            out += '"';
        out += c;
    }
    return out + '"';
}

std::string html_escape(std::string_view s) {
    std::string out;
    out.reserve(s.size() + s.size() / 8);
    for (std::size_t i = 0; i < s.size();) {
        const std::size_t n = utf8_length(s, i);
        if (n == 0) {
            out += REPLACEMENT;
            ++i;
            continue;
        }
        if (n > 1) {
            out.append(s.substr(i, n));
            i += n;
            continue;
        }
        const char c = s[i++];
        switch (c) {
        case '&': out += "&amp;"; break;
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '"': out += "&quot;"; break;
        case '\'': out += "&#39;"; break;
        case '\t':
        case '\n': out += c; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
                out += REPLACEMENT;
            else
                out += c;
        }
    }
    return out;
}

std::string report_html(const ScanRecord& record, const scoring::Scores& scores,
                        const inventory::ExtendedInventory* ext, const DocumentOptions& options) {
    const Anonymizer* anonymizer = options.anonymizer;
    // The name fields themselves are replaced whatever their length; the rest
    // of the texts go through the anonymiser as they are written.
    const ScanRecord shown = anonymizer ? anonymizer->record(record) : record;
    const auto lines = ext ? report_lines(shown, scores, *ext) : report_lines(shown, scores);
    const auto sections = sections_of(lines);

    Page page(anonymizer);
    const std::string title = sections.front().lines.empty() ? std::string("Informe de Norvesta Dashboard")
                                                             : sections.front().lines.front();
    page.raw("<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n<title>");
    page.raw(title_html(page.plain(title + " — " + shown.system.computer_name)));
    page.raw("</title>\n<style>");
    page.raw(STYLE);
    page.raw("</style>\n</head>\n<body>\n");
    page.tag("<h1>", title, "</h1>\n");
    for (std::size_t i = 1; i < sections.front().lines.size(); ++i)
        page.paragraph(sections.front().lines[i], "meta");
    if (anonymizer)
        page.paragraph(ANONYMIZED_NOTE, "note");
    if (options.changes && !options.changes->lines.empty())
        changes_list(page, *options.changes);

    for (std::size_t i = 1; i < sections.size(); ++i) {
        const auto& section = sections[i];
        if (data_section(page, section, shown, scores, ext))
            continue;
        page.heading(section.heading);
        page.field_rows(section.lines);
    }
    page.paragraph("Generado por Norvesta Dashboard — Orrinvale.", "foot");
    page.raw("</body>\n</html>\n");
    return std::move(page.out());
}

std::string programs_csv(const inventory::InstalledPrograms& programs, const Anonymizer* anonymizer) {
    const auto text = [anonymizer](const std::string& s) { return csv_text(anonymizer ? anonymizer->apply(s) : s); };
    std::string out = "\xEF\xBB\xBF";
    out += "\"Nombre\";\"Versión\";\"Editor\";\"Instalado el\";\"Tamaño (KB)\"\r\n";
    for (const auto& p : programs.items) {
        out += text(p.name) + ';' + text(p.version) + ';' + text(p.publisher) + ';' +
               (p.installed ? inventory::display_date(*p.installed) : std::string()) + ';' +
               (p.size_kb ? std::to_string(*p.size_kb) : std::string()) + "\r\n";
    }
    return out;
}

}  // namespace norvesta::advice
