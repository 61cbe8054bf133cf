// The fleet's page and CSV: what the summary counts, every row whole, every
// text from the facts escaped, the programs' CSV conventions, and the page
// through an HTML validator with every kind of row.
#include <gtest/gtest.h>

#include <regex>

#include "fleet/fleet.h"
#include "fleet_facts.h"
#include "run_process.h"
#include "scan/shown_list.h"
#include "support/files.h"

namespace norvesta::fleet {
namespace {

using testing::cache_file;
using testing::desktop_with;
using testing::TODAY;

// A fixed moment for the report, and one so many days before it.
const Clock::time_point NOW = Clock::from_time_t(1797700000);
Clock::time_point days_before(int days) { return NOW - std::chrono::hours(24 * days); }

ReportOptions options() {
    ReportOptions o;
    o.now = NOW;
    return o;
}

Pc read(const std::string& host, const Json& fact, std::optional<Clock::time_point> gathered = days_before(1)) {
    return pc_from_facts(host, cache_file(fact), gathered, TODAY);
}

Json with_windows11(Json fact, const char* state, const char* text) {
    fact["extended"]["windows11"] = {{"state", state}, {"text", text}};
    return fact;
}

Json change(const char* weight, const std::string& text) {
    return {{"kind", "changed"}, {"weight", weight}, {"area", "security"}, {"text", text}};
}

Json changes_of(std::vector<Json> list) {
    return {{"heading", "Cambios desde el escaneo del 02/12/2026"}, {"since", "02/12/2026"}, {"changes", list}};
}

// A fleet with every kind of row.
Fleet every_kind() {
    Fleet f;
    f.pcs.push_back(read("pc-cortafuegos", desktop_with("desktop_firewall_off_av_outdated",
                                                        changes_of({change("problema", "Firewall: pasó de ✓ a ✗.")}))));
    f.pcs.push_back(
        read("pc-sin-soporte", with_windows11(desktop_with("win10_22h2_unsupported"), "no",
                                              "No puede pasar a Windows 11: el procesador no es compatible.")));
    f.pcs.push_back(
        read("pc-sano", with_windows11(desktop_with("win11_laptop_healthy"), "yes", "Ya tiene Windows 11.")));
    f.pcs.push_back(read("pc-viejo", desktop_with("win11_typical"), days_before(31)));
    f.pcs.push_back(read("pc-sin-segunda-mirada",
                         testing::record_json(fixtures::scanned_desktop("Microsoft Windows 10 Pro"), nullptr)));
    f.pcs.push_back(read("pc-falla", Json{{"error", "norvesta-scan no terminó en 100 segundos."}}));
    Pc never;
    never.host = "pc-lejos";
    never.errors = {"No se pudo conectar con el equipo."};
    f.pcs.push_back(never);
    return f;
}

// --- the summary ---------------------------------------------------------------------

TEST(FleetSummary, CountsWhatEachPcIs) {
    const Fleet f = every_kind();
    const Summary s = summarize(f, options());
    EXPECT_EQ(s.pcs, 7u);
    EXPECT_EQ(s.with_problem, 1u);    // the failing checks and the disk with errors
    EXPECT_EQ(s.out_of_support, 1u);  // Windows 10 22H2
    EXPECT_EQ(s.no_windows11, 1u);
    EXPECT_EQ(s.windows11_known, 2u);
    EXPECT_EQ(s.with_changes, 1u);
    EXPECT_EQ(s.without_data, 2u);
    EXPECT_EQ(s.not_seen, 2u);  // gathered 31 days ago, and never
    EXPECT_EQ(summary_text(s, options()),
              "7 equipos: 1 con algún problema, 1 sin soporte, 1 no puede pasar a Windows 11 (de 2 con la "
              "comprobación), 1 con cambios que merecen atención, 2 sin datos, 2 no vistos en los últimos 30 días.");
}

TEST(FleetSummary, WithoutTheWindows11CheckInAnyRecordItsCountIsNotMeasured) {
    Fleet f;
    f.pcs.push_back(read("pc", desktop_with("win11_typical"), days_before(2)));
    ReportOptions o = options();
    o.stale_after = std::chrono::days{1};
    const Summary s = summarize(f, o);
    EXPECT_EQ(summary_text(s, o),
              "1 equipo: 0 con algún problema, 0 sin soporte, N/D no pueden pasar a Windows 11 (ningún registro trae "
              "la comprobación), 0 con cambios que merecen atención, 0 sin datos, 1 no visto en el último día.");
    const std::string html = fleet_html(f, o);
    EXPECT_NE(html.find("<li><strong>N/D</strong> no pueden pasar a Windows 11"), std::string::npos);
}

// --- the page --------------------------------------------------------------------------

// The rows of the table's body, each as its cells' colspans.
std::vector<std::vector<int>> body_rows(const std::string& html) {
    const auto body_at = html.find("<tbody>");
    const std::string body = html.substr(body_at, html.find("</tbody>") - body_at);
    std::vector<std::vector<int>> rows;
    static const std::regex cell(R"re(<t[dh][ >][^>]*)re"), colspan(R"re(colspan="(\d+)")re");
    std::size_t at = 0;
    while ((at = body.find("<tr", at)) != std::string::npos) {
        const auto end = body.find("</tr>", at);
        const std::string row = body.substr(at, end - at);
        std::vector<int> spans;
        for (auto it = std::sregex_iterator(row.begin(), row.end(), cell); it != std::sregex_iterator(); ++it) {
            std::smatch span;
            const std::string tag = it->str();
            spans.push_back(std::regex_search(tag, span, colspan) ? std::stoi(span[1].str()) : 1);
        }
        rows.push_back(spans);
        at = end;
    }
    return rows;
}

TEST(FleetPage, EveryPcIsOneRowAsWideAsTheHeader) {
    const Fleet f = every_kind();
    const std::string html = fleet_html(f, options());
    const std::regex heading("<th scope=\"col\"");
    const auto columns = std::distance(std::sregex_iterator(html.begin(), html.end(), heading), std::sregex_iterator());
    ASSERT_EQ(columns, 10);
    const auto rows = body_rows(html);
    ASSERT_EQ(rows.size(), f.pcs.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        int width = 0;
        for (int span : rows[i])
            width += span;
        EXPECT_EQ(width, columns) << f.pcs[i].host;
    }
    // Self-contained: nothing loaded from elsewhere.
    for (const char* outside : {"src=", "href=", "http:", "https:", "@import", "url("})
        EXPECT_EQ(html.find(outside), std::string::npos) << outside;
}

TEST(FleetPage, WhatEachRowSays) {
    const std::string html = fleet_html(every_kind(), options());
    for (const char* said : {
             "<li>Firewall</li>",
             "<span class=\"problema\">Problema</span> Firewall: pasó de ✓ a ✗.",
             "soporte terminado el 14/10/2025",
             "No puede pasar a Windows 11: el procesador no es compatible.",
             "Ya tiene Windows 11.",
             "No visto hace 31 días",
             "Nunca visto",
             "norvesta-scan no terminó en 100 segundos.",
             "No se pudo conectar con el equipo.",
             "el registro no trae el inventario ampliado",
             "12 errores de lectura sin corregir",
             "Con problemas",
         })
        EXPECT_NE(html.find(said), std::string::npos) << said;
    // The flags the filter goes by.
    for (const char* row : {"<tr data-flags=\"problema cambios\"><th scope=\"row\" data-sort=\"pc-cortafuegos\">",
                            "<tr data-flags=\"sinsoporte nowindows11\"><th scope=\"row\" data-sort=\"pc-sin-soporte\">",
                            "<tr data-flags=\"novisto\"><th scope=\"row\" data-sort=\"pc-viejo\">",
                            "<tr data-flags=\"sindatos novisto\"><th scope=\"row\" data-sort=\"pc-lejos\">",
                            "<tr data-flags=\"\"><th scope=\"row\" data-sort=\"pc-sano\">"})
        EXPECT_NE(html.find(row), std::string::npos) << row;
}

TEST(FleetPage, NotSeenRecentlyFromTheLimitOn) {
    for (const auto& [days, limit, stale] : {std::tuple{29, 30, false}, {31, 30, true}, {8, 7, true}, {6, 7, false}}) {
        Fleet f;
        f.pcs.push_back(read("pc", desktop_with("win11_typical"), days_before(days)));
        ReportOptions o = options();
        o.stale_after = std::chrono::days{limit};
        const std::string html = fleet_html(f, o);
        EXPECT_EQ(html.find("No visto hace " + std::to_string(days) + " días") != std::string::npos, stale)
            << days << " of " << limit;
        EXPECT_EQ(summarize(f, o).not_seen, stale ? 1u : 0u);
    }
}

TEST(FleetPage, EveryTextFromTheFactsIsEscaped) {
    Json fact = desktop_with("win11_typical", changes_of({change("atencion", "<img src=x onerror=alert(1)> & más")}));
    fact["system"]["computer_name"] = "\"><script>alert(1)</script>";
    fact["extended"]["windows11"] = {{"state", "no"}, {"text", "</td></tr><tr><td>'x'"}};
    Fleet f;
    f.pcs.push_back(read("<b>pc</b>\" onmouseover=\"x", fact));
    f.pcs.push_back(read("pc&2", Json{{"error", "<script>alert(2)</script>"}}));
    const std::string html = fleet_html(f, options());
    for (const char* raw : {"<script>alert", "<img", "<b>pc", "\" onmouseover", "</td></tr><tr><td>'x'"})
        EXPECT_EQ(html.find(raw), std::string::npos) << raw;
    for (const char* escaped :
         {"&quot;&gt;&lt;script&gt;alert(1)&lt;/script&gt;", "&lt;img src=x onerror=alert(1)&gt; &amp; más",
          "data-sort=\"&lt;b&gt;pc&lt;/b&gt;&quot; onmouseover=&quot;x\"", "pc&amp;2",
          "&lt;/td&gt;&lt;/tr&gt;&lt;tr&gt;&lt;td&gt;&#39;x&#39;"})
        EXPECT_NE(html.find(escaped), std::string::npos) << escaped;
    EXPECT_EQ(body_rows(html).size(), 2u);
}

TEST(FleetPage, LongListsEndInHowManyMore) {
    std::vector<Json> list;
    for (std::size_t i = 0; i < SHOWN_ENTRIES + 3; ++i)
        list.push_back(change("atencion", "Cambio " + std::to_string(i) + "."));
    Fleet f;
    f.pcs.push_back(read("pc", desktop_with("win11_typical", changes_of(list))));
    const std::string html = fleet_html(f, options());
    EXPECT_NE(html.find("<summary>" + std::to_string(SHOWN_ENTRIES + 3) + " cambios</summary>"), std::string::npos);
    EXPECT_NE(html.find("<li>… y 3 más</li>"), std::string::npos);
    EXPECT_EQ(html.find("Cambio " + std::to_string(SHOWN_ENTRIES) + "."), std::string::npos);
}

// The page as html-validate (the npm registry's, installed by
// scripts/install-deps.sh) reads it with its recommended rules: no error, no
// warning, with every kind of row and hostile texts.
TEST(FleetPage, PassesTheHtmlValidator) {
    const std::string validator = NORVESTA_HTML_VALIDATE;
    ASSERT_FALSE(validator.empty()) << "html-validate was not found when the build was configured "
                                       "(scripts/install-deps.sh installs it)";
    const norvesta::testing::TempDir dir("norvesta-flota-validar");
    Fleet hostile = every_kind();
    Json fact = desktop_with("win11_typical", changes_of({change("problema", "</li></ul><p>x")}));
    fact["system"]["computer_name"] = "\"><script>alert(1)</script>";
    hostile.pcs.push_back(read("<pc>&\"'", fact));
    Fleet one;
    one.pcs.push_back(read("pc", desktop_with("win11_typical")));
    const auto a = dir.write("todos.html", fleet_html(hostile, options()));
    const auto b = dir.write("uno.html", fleet_html(one, options()));
    const auto r = norvesta::testing::run_process(
        {validator, "--preset=recommended", "--max-warnings=0", a.string(), b.string()});
    EXPECT_EQ(r.exit_status, 0) << r.out << r.err;
}

// --- the CSV ---------------------------------------------------------------------------

struct CsvField {
    std::string text;
    bool quoted = false;
    bool operator==(const CsvField&) const = default;
};

// The lines of a CSV with its fields, told quoted or bare.
std::vector<std::vector<CsvField>> csv_lines(const std::string& csv) {
    std::vector<std::vector<CsvField>> lines(1);
    CsvField field;
    for (std::size_t i = 0; i < csv.size(); ++i) {
        const char c = csv[i];
        if (c == '"') {
            field.quoted = true;
            for (++i; i < csv.size(); ++i) {
                if (csv[i] == '"' && i + 1 < csv.size() && csv[i + 1] == '"')
                    field.text += csv[++i];
                else if (csv[i] == '"')
                    break;
                else
                    field.text += csv[i];
            }
        } else if (c == ';') {
            lines.back().push_back(std::exchange(field, {}));
        } else if (c == '\r' && i + 1 < csv.size() && csv[i + 1] == '\n') {
            lines.back().push_back(std::exchange(field, {}));
            lines.emplace_back();
            ++i;
        } else {
            field.text += c;
        }
    }
    if (lines.back().empty())
        lines.pop_back();
    return lines;
}

TEST(FleetCsv, TheProgramsCsvConventionsOneLineAPc) {
    Fleet f = every_kind();
    Json formula = desktop_with("win11_typical");
    formula["system"]["computer_name"] = "@SUM(A1)";
    f.pcs.push_back(read("=1+1", formula));
    const std::string csv = fleet_csv(f, options());
    ASSERT_TRUE(csv.starts_with("\xEF\xBB\xBF"));
    EXPECT_EQ(csv.find('\n'), csv.find("\r\n") + 1);
    EXPECT_TRUE(csv.ends_with("\r\n"));
    const auto lines = csv_lines(csv.substr(3));
    ASSERT_EQ(lines.size(), f.pcs.size() + 1);
    const auto& header = lines[0];
    for (const auto& line : lines)
        EXPECT_EQ(line.size(), header.size()) << line[0].text;
    const auto column = [&header](const std::string& title) {
        const auto at = std::find(header.begin(), header.end(), CsvField{title, true});
        EXPECT_NE(at, header.end()) << title;
        return static_cast<std::size_t>(at - header.begin());
    };
    // Texts quoted (also when empty), figures and dates bare.
    for (std::size_t i = 1; i < lines.size(); ++i) {
        const auto& line = lines[i];
        for (const char* text : {"Equipo", "Windows", "Comprobaciones que fallan", "Error", "Windows 11"})
            EXPECT_TRUE(line[column(text)].quoted) << text;
        for (const char* bare : {"Recolectado", "Puntaje", "Libre en C: (GB)", "Memoria (GB)", "Fin del soporte"})
            EXPECT_FALSE(line[column(bare)].quoted) << bare;
    }
    const auto& firewall = lines[1];
    EXPECT_EQ(firewall[column("Equipo")].text, "pc-cortafuegos");
    EXPECT_EQ(firewall[column("Recolectado")].text, local_time_text(days_before(1)));
    EXPECT_EQ(firewall[column("Memoria (GB)")].text, "16,0");
    EXPECT_EQ(firewall[column("Libre en C: (GB)")].text, "120,5");
    EXPECT_EQ(firewall[column("Fin del soporte")].text, "12/10/2027");
    EXPECT_EQ(firewall[column("Comprobaciones que fallan")].text,
              "Antivirus | Firewall | Arranque seguro (Secure Boot) | Cifrado del disco del sistema");
    EXPECT_EQ(firewall[column("Detalle de los cambios")].text, "[Problema] Firewall: pasó de ✓ a ✗.");
    const auto& formulas = lines.back();
    EXPECT_EQ(formulas[column("Equipo")].text, "'=1+1");
    EXPECT_EQ(formulas[column("Nombre del equipo")].text, "'@SUM(A1)");
    // Without a record: its error, the record's columns empty.
    const auto& lejos = lines[f.pcs.size() - 1];
    EXPECT_EQ(lejos[column("Equipo")].text, "pc-lejos");
    EXPECT_EQ(lejos[column("Error")].text, "No se pudo conectar con el equipo.");
    EXPECT_EQ(lejos[column("No visto recientemente")].text, "Sí");
    for (std::size_t i = column("Puntaje"); i < column("Error"); ++i)
        EXPECT_EQ(lejos[i].text, "") << header[i].text;
}

}  // namespace
}  // namespace norvesta::fleet
