// The fleet as one page and one CSV. Every text from the facts is escaped.
#include <algorithm>
#include <cstdio>

#include "advice/advice.h"
#include "advice/documents.h"
#include "common/text.h"
#include "fleet/fleet.h"
#include "fleet/local_time.h"
#include "scan/shown_list.h"

namespace norvesta::fleet {

namespace {

using advice::csv_text;
using advice::html_escape;
using advice::tone_class;

constexpr const char* ND = "N/D";
constexpr const char* NO_SECOND_LOOK_TEXT = "el registro no trae el inventario ampliado";
constexpr const char* NO_WINDOWS11_TEXT = "el registro no trae la comprobación de Windows 11";
constexpr const char* NO_WINDOWS11_SUMMARY_TEXT = "ningún registro trae la comprobación";

// How the disks stand (the worst of them), in one or two words.
const char* disk_word(const Pc& pc) {
    if (pc.disks.empty())
        return ND;
    switch (pc.disk_tone) {
    case scoring::Tone::Good: return "Bien";
    case scoring::Tone::Fair: return "Merece atención";
    case scoring::Tone::Poor: return "Con problemas";
    case scoring::Tone::Unknown: break;
    }
    return ND;
}

// Worst first when sorted up.
int disk_rank(const Pc& pc) {
    if (pc.disks.empty())
        return 3;
    return pc.disk_tone == scoring::Tone::Poor ? 0 : pc.disk_tone == scoring::Tone::Fair ? 1 : 2;
}

scoring::Tone support_tone(const Pc& pc) {
    switch (pc.support) {
    case inventory::SupportState::supported: return scoring::Tone::Good;
    case inventory::SupportState::ended: return scoring::Tone::Poor;
    case inventory::SupportState::unknown: break;
    }
    return scoring::Tone::Unknown;
}

const char* windows11_word(Upgrade state) { return state == Upgrade::yes ? "Sí" : state == Upgrade::no ? "No" : ND; }

scoring::Tone windows11_tone(const Pc& pc) {
    if (!pc.windows11)
        return scoring::Tone::Unknown;
    return pc.windows11->state == Upgrade::yes  ? scoring::Tone::Good
           : pc.windows11->state == Upgrade::no ? scoring::Tone::Poor
                                                : scoring::Tone::Unknown;
}

std::string windows11_text(const Pc& pc) {
    if (!pc.windows11)
        return ND;
    return pc.windows11->text.empty() ? windows11_word(pc.windows11->state) : pc.windows11->text;
}

// At least one security check could be read: "none fails" then means something.
bool checks_read(const Pc& pc) { return pc.has_second_look && pc.failing_checks.size() + pc.passing_checks > 0; }

std::string days_text(long long days) { return count_text(days, "día", "días"); }

std::string seen_text(const Pc& pc, const ReportOptions& o) {
    if (!pc.gathered)
        return "Nunca visto";
    const auto days = std::chrono::floor<std::chrono::days>(o.now - *pc.gathered).count();
    return "No visto hace " + days_text(days);
}

// The weight as the history names it, for a class.
const char* weight_class(history::Weight w) { return history::weight_key(w); }

std::string flags_of(const Pc& pc, const ReportOptions& o) {
    std::string out;
    const auto add = [&out](const char* flag) {
        if (!out.empty())
            out += ' ';
        out += flag;
    };
    if (has_problem(pc))
        add("problema");
    if (out_of_support(pc))
        add("sinsoporte");
    if (cannot_move_to_windows11(pc))
        add("nowindows11");
    if (pc.notable_count > 0)
        add("cambios");
    if (!pc.has_record)
        add("sindatos");
    if (not_seen_recently(pc, o.now, o.stale_after))
        add("novisto");
    return out;
}

// --- the page ------------------------------------------------------------------

constexpr const char* STYLE = R"css(
@page { size: A4 landscape; margin: 10mm; }
body { font-family: "Segoe UI", Arial, "Liberation Sans", "DejaVu Sans", sans-serif; font-size: 10pt;
       color: #1f2937; background: #ffffff; margin: 0 auto; padding: 16px; max-width: 1400px; }
h1 { font-size: 18pt; color: #062b63; margin: 0 0 4px 0; }
h2 { font-size: 11pt; color: #062b63; margin: 18px 0 6px 0; padding-bottom: 2px; border-bottom: 2px solid #062b63; }
p { margin: 2px 0; }
p.meta, p.foot { color: #4b5563; }
p.foot { margin-top: 10px; font-size: 9pt; }
ul.summary { list-style: none; padding: 0; margin: 0; display: flex; flex-wrap: wrap; gap: 8px; }
ul.summary li { border: 1px solid #d1d5db; border-radius: 6px; padding: 6px 10px; min-width: 9em; }
ul.summary strong { display: block; font-size: 16pt; color: #062b63; }
ul.summary li.poor strong { color: #991b1b; }
ul.summary li.fair strong { color: #92400e; }
div.controls { margin: 6px 0 8px 0; display: flex; flex-wrap: wrap; gap: 6px 14px; align-items: center; }
div.controls[hidden] { display: none; }
div.controls input, div.controls select { font: inherit; padding: 2px 4px; }
div.scroll { overflow-x: auto; }
table { width: 100%; border-collapse: collapse; }
th, td { text-align: left; vertical-align: top; padding: 4px 6px; border-bottom: 1px solid #e5e7eb; }
thead th { background-color: #eef2f7; color: #062b63; white-space: nowrap; }
thead th button { font: inherit; color: inherit; background: none; border: 0; padding: 0; cursor: pointer; }
thead th[aria-sort=ascending] button::after { content: " \25B2"; }
thead th[aria-sort=descending] button::after { content: " \25BC"; }
tbody th { font-weight: bold; min-width: 8em; overflow-wrap: break-word; }
tbody tr { background-color: #ffffff; }
tbody tr:nth-child(even) { background-color: #f9fafb; }
/* The PC's name stays in sight while a narrow window scrolls the table. */
tbody th, thead th:first-child { position: sticky; left: 0; background-color: inherit; }
thead tr { background-color: #eef2f7; }
tr { break-inside: avoid; page-break-inside: avoid; }
td.num, td.when { white-space: nowrap; }
.sub { display: block; font-weight: normal; color: #4b5563; font-size: 0.9em; white-space: normal; }
.good { color: #166534; }
.fair { color: #92400e; }
.poor { color: #991b1b; }
.unknown { color: #4b5563; }
td.score { font-weight: bold; font-size: 11pt; }
span.badge { display: table; margin-top: 2px; padding: 0 4px; border-radius: 3px; font-size: 0.9em;
             color: #92400e; background-color: #fef3c7; }
td.error { color: #991b1b; }
ul.fails, ul.changes { margin: 0; padding-left: 1.1em; }
ul.changes li { margin: 2px 0; }
span.problema { color: #991b1b; font-weight: bold; }
span.atencion { color: #92400e; font-weight: bold; }
details summary { cursor: pointer; }
@media print {
  body { padding: 0; font-size: 8pt; max-width: none; }
  div.controls { display: none; }
  div.scroll { overflow: visible; }
  thead { display: table-header-group; }
  tbody th, thead th:first-child { position: static; }
}
)css";

// Sorting by a column (a click on its title; again, the other way) and
// filtering by words and by what stands out. Without script the table is
// the same, whole.
constexpr const char* SCRIPT = R"js(
(function () {
  var table = document.getElementById('equipos');
  var body = table.tBodies[0], heads = table.tHead.rows[0].cells;
  var search = document.getElementById('buscar'), only = document.getElementById('mostrar');
  var count = document.getElementById('cuenta'), total = body.rows.length;
  document.getElementById('controles').hidden = false;
  function cellAt(row, col) {
    for (var i = 0, c = 0; i < row.cells.length; i++) {
      c += row.cells[i].colSpan;
      if (c > col) return row.cells[i];
    }
    return null;
  }
  function key(row, col, number) {
    var cell = cellAt(row, col), s = cell && cell.getAttribute('data-sort');
    if (s === null || s === undefined) return null;
    return number ? parseFloat(s) : s;
  }
  function sortBy(col) {
    var th = heads[col], up = th.getAttribute('aria-sort') !== 'ascending';
    var number = th.getAttribute('data-type') === 'number';
    var rows = Array.prototype.slice.call(body.rows);
    rows.sort(function (a, b) {
      var x = key(a, col, number), y = key(b, col, number);
      if (x === null || y === null) return (x === null) - (y === null);
      var d = number ? x - y : x.localeCompare(y, 'es', { numeric: true, sensitivity: 'base' });
      return up ? d : -d;
    });
    rows.forEach(function (r) { body.appendChild(r); });
    Array.prototype.forEach.call(heads, function (h) { h.removeAttribute('aria-sort'); });
    th.setAttribute('aria-sort', up ? 'ascending' : 'descending');
  }
  Array.prototype.forEach.call(heads, function (th, col) {
    var button = document.createElement('button');
    button.type = 'button';
    button.textContent = th.textContent;
    button.title = 'Ordenar por esta columna';
    th.textContent = '';
    th.appendChild(button);
    button.addEventListener('click', function () { sortBy(col); });
  });
  function fold(s) { return s.normalize('NFD').replace(/[\u0300-\u036f]/g, '').toLowerCase(); }
  function filter() {
    var words = fold(search.value).split(/\s+/).filter(Boolean), flag = only.value, shown = 0;
    Array.prototype.forEach.call(body.rows, function (r) {
      var text = fold(r.textContent), flags = ' ' + r.getAttribute('data-flags') + ' ';
      var ok = (!flag || flags.indexOf(' ' + flag + ' ') >= 0) &&
               words.every(function (w) { return text.indexOf(w) >= 0; });
      r.hidden = !ok;
      if (ok) shown++;
    });
    count.textContent = 'Se muestran ' + shown + ' de ' + total + (total === 1 ? ' equipo' : ' equipos');
  }
  search.addEventListener('input', filter);
  only.addEventListener('change', filter);
  window.addEventListener('beforeprint', function () {
    Array.prototype.forEach.call(document.querySelectorAll('details'), function (d) { d.open = true; });
  });
  filter();
})();
)js";

struct Column {
    const char* title;
    bool number;
};
constexpr Column COLUMNS[] = {
    {"Equipo", false},
    {"Recolectado", true},
    {"Puntaje", true},
    {"Windows y soporte", false},
    {"Comprobaciones que fallan", true},
    {"Discos", true},
    {"Libre en C:", true},
    {"Memoria", true},
    {"Windows 11", false},
    {"Cambios", true},
};

class Html {
public:
    void raw(std::string_view s) { out_ += s; }
    void text(std::string_view s) { out_ += html_escape(s); }
    // <td class data-sort>…
    void open_cell(std::string_view cls, std::optional<std::string> sort) {
        out_ += "<td";
        if (!cls.empty()) {
            out_ += " class=\"";
            out_ += cls;
            out_ += '"';
        }
        if (sort) {
            out_ += " data-sort=\"";
            text(*sort);
            out_ += '"';
        }
        out_ += '>';
    }
    void sub(std::string_view s, std::string_view cls = {}) {
        out_ += "<span class=\"sub";
        if (!cls.empty()) {
            out_ += ' ';
            out_ += cls;
        }
        out_ += "\">";
        text(s);
        out_ += "</span>";
    }
    std::string& out() { return out_; }

private:
    std::string out_;
};

std::string seconds_key(Clock::time_point t) {
    return std::to_string(std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count());
}

void name_cell(Html& h, const Pc& pc) {
    h.raw("<th scope=\"row\" data-sort=\"");
    h.text(pc.host);
    h.raw("\">");
    h.text(pc.host);
    if (pc.has_record && !pc.computer_name.empty() && pc.computer_name != pc.host)
        h.sub(pc.computer_name);
    h.raw("</th>");
}

void gathered_cell(Html& h, const Pc& pc, const ReportOptions& o) {
    h.open_cell("when", pc.gathered ? std::optional(seconds_key(*pc.gathered)) : std::nullopt);
    h.text(pc.gathered ? local_time_text(*pc.gathered) : std::string("Nunca"));
    if (not_seen_recently(pc, o.now, o.stale_after)) {
        h.raw("<span class=\"badge\">");
        h.text(seen_text(pc, o));
        h.raw("</span>");
    }
    // With a record, what went wrong since (the PC could not be reached
    // this time) goes with when it was last gathered.
    if (pc.has_record)
        for (const auto& e : pc.errors)
            h.sub(e, "poor");
    h.raw("</td>");
}

void record_cells(Html& h, const Pc& pc) {
    // Score
    const auto score_class = std::string("score ") + tone_class(scoring::tone_of(pc.overall));
    h.open_cell(score_class, pc.overall.value ? std::optional(std::to_string(*pc.overall.value)) : std::nullopt);
    h.text(pc.overall.text());
    if (!pc.overall.value && !pc.overall.reason.empty())
        h.sub(pc.overall.reason);
    h.raw("</td>");

    // Windows and its support
    h.open_cell({}, pc.windows);
    h.text(pc.windows);
    if (pc.has_second_look)
        h.sub(pc.support_text, tone_class(support_tone(pc)));
    else
        h.sub(std::string("soporte: N/D — ") + NO_SECOND_LOOK_TEXT);
    h.raw("</td>");

    // Failing security checks
    if (!checks_read(pc)) {
        // None could be read: not "none fails".
        h.open_cell("unknown", std::nullopt);
        h.text(ND);
        h.sub(!pc.has_second_look      ? std::string(NO_SECOND_LOOK_TEXT)
              : pc.unknown_checks == 0 ? std::string("el registro no trae comprobaciones")
                                       : pc.unknown_reason);
    } else if (!pc.failing_checks.empty()) {
        h.open_cell("poor", std::to_string(pc.failing_checks.size()));
        h.raw("<ul class=\"fails\">");
        for (std::size_t i = 0; i < shown_count(pc.failing_checks.size()); ++i) {
            h.raw("<li>");
            h.text(pc.failing_checks[i]);
            h.raw("</li>");
        }
        if (const auto more = more_text(pc.failing_checks.size()); !more.empty()) {
            h.raw("<li>");
            h.text(more);
            h.raw("</li>");
        }
        h.raw("</ul>");
    } else {
        h.open_cell(pc.unknown_checks ? "unknown" : "good", "0");
        h.text("Ninguna");
    }
    if (checks_read(pc) && pc.unknown_checks)
        h.sub(count_text(static_cast<std::int64_t>(pc.unknown_checks), "sin datos", "sin datos"));
    h.raw("</td>");

    // The disks, the one that holds C: first
    h.open_cell(tone_class(pc.disks.empty() ? scoring::Tone::Unknown : pc.disk_tone), std::to_string(disk_rank(pc)));
    h.text(disk_word(pc));
    if (!pc.has_second_look)
        h.sub(NO_SECOND_LOOK_TEXT);
    else if (pc.disks.empty())
        h.sub(pc.disk_missing);
    for (const auto& d : pc.disks)
        h.sub(d.text, d.tone == scoring::Tone::Good ? std::string_view() : tone_class(d.tone));
    h.raw("</td>");

    // Free space on C: and memory
    for (const GibFigure* size : {&pc.c_free, &pc.memory}) {
        h.open_cell("num", size->obtained() ? std::optional(std::to_string(size->tenths())) : std::nullopt);
        h.text(advice::size_text(*size));
        h.raw("</td>");
    }

    // Windows 11
    h.open_cell(tone_class(windows11_tone(pc)), windows11_text(pc));
    h.text(windows11_text(pc));
    h.raw("</td>");

    // Changes of weight
    if (!pc.has_changes) {
        h.open_cell("unknown", std::nullopt);
        h.text(ND);
        h.sub(pc.changes_missing);
    } else if (pc.notable_count == 0) {
        h.open_cell({}, "0");
        h.text("0");
        if (!pc.changes_heading.empty())
            h.sub(pc.changes_heading);
    } else {
        h.open_cell({}, std::to_string(pc.notable_count));
        h.raw("<details><summary>");
        h.text(count_text(static_cast<std::int64_t>(pc.notable_count), "cambio", "cambios"));
        h.raw("</summary><ul class=\"changes\">");
        for (const auto& c : pc.notable) {
            h.raw("<li><span class=\"");
            h.raw(weight_class(c.weight));
            h.raw("\">");
            h.text(history::weight_name(c.weight));
            h.raw("</span> ");
            h.text(c.text);
            h.raw("</li>");
        }
        if (const auto more = more_text(pc.notable_count); !more.empty()) {
            h.raw("<li>");
            h.text(more);
            h.raw("</li>");
        }
        h.raw("</ul></details>");
    }
    h.raw("</td>");
}

void summary_item(Html& h, std::size_t n, std::string_view one, std::string_view many, const char* cls = nullptr) {
    h.raw(cls && n > 0 ? std::string("<li class=\"") + cls + "\">" : std::string("<li>"));
    h.raw("<strong>");
    h.text(std::to_string(n));
    h.raw("</strong>");
    h.text(n == 1 ? one : many);
    h.raw("</li>\n");
}

// "2 no pueden pasar a Windows 11 (de 5 con la comprobación)"; N/D when no
// record carries the check.
std::string windows11_summary(const Summary& s) {
    if (s.windows11_known == 0)
        return std::string("N/D no pueden pasar a Windows 11 (") + NO_WINDOWS11_SUMMARY_TEXT + ")";
    std::string out = std::to_string(s.no_windows11) + (s.no_windows11 == 1 ? " no puede" : " no pueden") +
                      " pasar a Windows 11";
    if (s.windows11_known < s.pcs - s.without_data)
        out += " (de " + std::to_string(s.windows11_known) + " con la comprobación)";
    return out;
}

// "no vistos en los últimos 30 días"
std::string stale_words(const ReportOptions& o, bool one = false) {
    const auto days = o.stale_after.count();
    return std::string(one ? "no visto" : "no vistos") +
           (days == 1 ? std::string(" en el último día") : " en los últimos " + days_text(days));
}

// "120,5": a size in GB for a Spanish spreadsheet; empty when not obtained.
std::string csv_gb(const GibFigure& size) {
    if (!size.obtained())
        return {};
    std::string s = size.text();
    std::replace(s.begin(), s.end(), '.', ',');
    return s;
}

std::string joined(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (const auto& s : items) {
        if (!out.empty())
            out += sep;
        out += s;
    }
    return out;
}

}  // namespace

std::string local_time_text(Clock::time_point t) {
    const auto tm = local_tm(Clock::to_time_t(t));
    if (!tm)
        return ND;
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d %02d:%02d", tm->tm_mday, tm->tm_mon + 1, tm->tm_year + 1900,
                  tm->tm_hour, tm->tm_min);
    return buffer;
}

Date local_day(Clock::time_point t) {
    if (const auto tm = local_tm(Clock::to_time_t(t)))
        return make_date(tm->tm_year + 1900, static_cast<unsigned>(tm->tm_mon + 1), static_cast<unsigned>(tm->tm_mday));
    return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(t)};
}

Summary summarize(const Fleet& fleet, const ReportOptions& o) {
    Summary s;
    s.pcs = fleet.pcs.size();
    for (const auto& pc : fleet.pcs) {
        s.with_problem += has_problem(pc);
        s.out_of_support += out_of_support(pc);
        s.no_windows11 += cannot_move_to_windows11(pc);
        s.windows11_known += pc.windows11 && pc.windows11->state != Upgrade::unknown;
        s.with_changes += pc.notable_count > 0;
        s.without_data += !pc.has_record;
        s.not_seen += not_seen_recently(pc, o.now, o.stale_after);
    }
    return s;
}

std::string summary_text(const Summary& s, const ReportOptions& o) {
    const auto n = [](std::size_t v) { return static_cast<std::int64_t>(v); };
    return count_text(n(s.pcs), "equipo", "equipos") + ": " + std::to_string(s.with_problem) + " con algún problema, " +
           std::to_string(s.out_of_support) + " sin soporte, " + windows11_summary(s) + ", " +
           std::to_string(s.with_changes) + " con cambios que merecen atención, " + std::to_string(s.without_data) +
           " sin datos, " + std::to_string(s.not_seen) + " " + stale_words(o, s.not_seen == 1) + ".";
}

std::string fleet_html(const Fleet& fleet, const ReportOptions& o) {
    const Summary s = summarize(fleet, o);
    Html h;
    h.out().reserve(4096 + fleet.pcs.size() * 2048);
    h.raw(
        "<!DOCTYPE html>\n<html lang=\"es\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>Equipos de la red — Norvesta Dashboard</title>\n<style>");
    h.raw(STYLE);
    h.raw("</style>\n</head>\n<body>\n<h1>Equipos de la red</h1>\n<p class=\"meta\">");
    h.text("Generado el " + local_time_text(o.now) + " con los hechos que Ansible guardó de cada equipo.");
    h.raw("</p>\n<h2 id=\"titulo-resumen\">Resumen</h2>\n<ul class=\"summary\" aria-labelledby=\"titulo-resumen\">\n");
    summary_item(h, s.pcs, " equipo", " equipos");
    summary_item(h, s.with_problem, " con algún problema", " con algún problema", "poor");
    summary_item(h, s.out_of_support, " sin soporte", " sin soporte", "poor");
    if (s.windows11_known == 0) {
        h.raw("<li><strong>N/D</strong>");
        h.text(" no pueden pasar a Windows 11");
        h.sub(NO_WINDOWS11_SUMMARY_TEXT);
        h.raw("</li>\n");
    } else {
        summary_item(h, s.no_windows11, " no puede pasar a Windows 11", " no pueden pasar a Windows 11", "fair");
    }
    summary_item(h, s.with_changes, " con cambios que merecen atención", " con cambios que merecen atención", "fair");
    summary_item(h, s.without_data, " sin datos", " sin datos", "poor");
    summary_item(h, s.not_seen, " " + stale_words(o, true), " " + stale_words(o), "fair");
    h.raw("</ul>\n<h2 id=\"titulo-equipos\">Equipos</h2>\n");
    h.raw(
        "<div id=\"controles\" class=\"controls\" hidden>\n"
        "<label for=\"buscar\">Buscar</label> <input id=\"buscar\" type=\"search\">\n"
        "<label for=\"mostrar\">Mostrar</label> <select id=\"mostrar\">\n"
        "<option value=\"\">Todos los equipos</option>\n"
        "<option value=\"problema\">Con algún problema</option>\n"
        "<option value=\"sinsoporte\">Sin soporte</option>\n"
        "<option value=\"nowindows11\">No pueden pasar a Windows 11</option>\n"
        "<option value=\"cambios\">Con cambios que merecen atención</option>\n"
        "<option value=\"sindatos\">Sin datos</option>\n"
        "<option value=\"novisto\">No vistos recientemente</option>\n"
        "</select>\n<span id=\"cuenta\" aria-live=\"polite\"></span>\n</div>\n");
    h.raw("<div class=\"scroll\">\n<table id=\"equipos\" aria-labelledby=\"titulo-equipos\">\n<thead>\n<tr>");
    for (const auto& c : COLUMNS) {
        h.raw(c.number ? "<th scope=\"col\" data-type=\"number\">" : "<th scope=\"col\" data-type=\"text\">");
        h.text(c.title);
        h.raw("</th>");
    }
    h.raw("</tr>\n</thead>\n<tbody>\n");
    for (const auto& pc : fleet.pcs) {
        h.raw("<tr data-flags=\"");
        h.raw(flags_of(pc, o));
        h.raw("\">");
        name_cell(h, pc);
        gathered_cell(h, pc, o);
        if (pc.has_record) {
            record_cells(h, pc);
        } else {
            h.raw("<td class=\"error\" colspan=\"" + std::to_string(std::size(COLUMNS) - 2) + "\">");
            for (const auto& e : pc.errors) {
                h.raw("<p>");
                h.text(e);
                h.raw("</p>");
            }
            h.raw("</td>");
        }
        h.raw("</tr>\n");
    }
    h.raw("</tbody>\n</table>\n</div>\n<p class=\"foot\">");
    h.text(
        "Con algún problema: una comprobación de seguridad que falla, o el disco del sistema con fallas o "
        "advertencias. Recolectado: cuándo el controlador guardó los hechos del equipo; los " +
        stale_words(o) + " se marcan. Windows 11 N/D: " + NO_WINDOWS11_TEXT +
        ". Cambios: los que merecen atención o son un problema, desde el escaneo anterior guardado en el equipo.");
    h.raw("</p>\n<p class=\"foot\">Generado por Norvesta Dashboard — Orrinvale.</p>\n<script>");
    h.raw(SCRIPT);
    h.raw("</script>\n</body>\n</html>\n");
    return std::move(h.out());
}

std::string fleet_csv(const Fleet& fleet, const ReportOptions& options) {
    // Each column: its title, whether it is text (quoted) or a figure or a
    // date (left bare for the spreadsheet to read), and its value; the
    // record's columns are empty for a PC without one.
    struct Field {
        const char* title;
        bool text;
        bool from_record;
        std::string (*value)(const Pc&, const ReportOptions&);
    };
    static const Field fields[] = {
        {"Equipo", true, false, [](const Pc& pc, const ReportOptions&) { return pc.host; }},
        {"Nombre del equipo", true, true, [](const Pc& pc, const ReportOptions&) { return pc.computer_name; }},
        {"Recolectado", false, false,
         [](const Pc& pc, const ReportOptions&) {
             return pc.gathered ? local_time_text(*pc.gathered) : std::string();
         }},
        {"No visto recientemente", true, false,
         [](const Pc& pc, const ReportOptions& o) {
             return std::string(not_seen_recently(pc, o.now, o.stale_after) ? "Sí" : "No");
         }},
        {"Puntaje", false, true,
         [](const Pc& pc, const ReportOptions&) {
             return pc.overall.value ? std::to_string(*pc.overall.value) : std::string();
         }},
        {"Windows", true, true, [](const Pc& pc, const ReportOptions&) { return pc.windows; }},
        {"Soporte", true, true,
         [](const Pc& pc, const ReportOptions&) { return pc.has_second_look ? pc.support_text : std::string(ND); }},
        {"Fin del soporte", false, true,
         [](const Pc& pc, const ReportOptions&) {
             return pc.support_end ? inventory::display_date(*pc.support_end) : std::string();
         }},
        {"Comprobaciones que fallan", true, true,
         [](const Pc& pc, const ReportOptions&) {
             if (!checks_read(pc))
                 return std::string(ND);
             return pc.failing_checks.empty() ? std::string("Ninguna") : joined(pc.failing_checks, " | ");
         }},
        {"Comprobaciones sin datos", false, true,
         [](const Pc& pc, const ReportOptions&) {
             return pc.has_second_look ? std::to_string(pc.unknown_checks) : std::string();
         }},
        {"Discos", true, true, [](const Pc& pc, const ReportOptions&) { return std::string(disk_word(pc)); }},
        {"Detalle de los discos", true, true,
         [](const Pc& pc, const ReportOptions&) {
             if (!pc.has_second_look)
                 return std::string(NO_SECOND_LOOK_TEXT);
             std::vector<std::string> texts;
             for (const auto& d : pc.disks)
                 texts.push_back(d.text);
             return texts.empty() ? pc.disk_missing : joined(texts, " | ");
         }},
        {"Libre en C: (GB)", false, true, [](const Pc& pc, const ReportOptions&) { return csv_gb(pc.c_free); }},
        {"Memoria (GB)", false, true, [](const Pc& pc, const ReportOptions&) { return csv_gb(pc.memory); }},
        {"Windows 11", true, true,
         [](const Pc& pc, const ReportOptions&) {
             return std::string(pc.windows11 ? windows11_word(pc.windows11->state) : ND);
         }},
        {"Windows 11: veredicto", true, true,
         [](const Pc& pc, const ReportOptions&) { return pc.windows11 ? pc.windows11->text : std::string(); }},
        {"Cambios que merecen atención", false, true,
         [](const Pc& pc, const ReportOptions&) {
             return pc.has_changes ? std::to_string(pc.notable_count) : std::string();
         }},
        {"Detalle de los cambios", true, true,
         [](const Pc& pc, const ReportOptions&) {
             if (!pc.has_changes)
                 return pc.changes_missing;
             std::vector<std::string> lines;
             for (const auto& c : pc.notable)
                 lines.push_back(std::string("[") + history::weight_name(c.weight) + "] " + c.text);
             if (const auto more = more_text(pc.notable_count); !more.empty())
                 lines.push_back(more);
             return joined(lines, " | ");
         }},
        {"Error", true, false, [](const Pc& pc, const ReportOptions&) { return joined(pc.errors, " "); }},
    };
    std::string out = "\xEF\xBB\xBF";
    for (const auto& f : fields)
        out += (&f == fields ? "" : ";") + csv_text(f.title);
    out += "\r\n";
    out.reserve(out.size() + fleet.pcs.size() * 512);
    for (const auto& pc : fleet.pcs) {
        for (const auto& f : fields) {
            if (&f != fields)
                out += ';';
            const std::string value = f.from_record && !pc.has_record ? std::string() : f.value(pc, options);
            out += f.text ? csv_text(value) : value;
        }
        out += "\r\n";
    }
    return out;
}

}  // namespace norvesta::fleet
