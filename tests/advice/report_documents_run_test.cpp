// Whole runs of `norvesta-scan --html/--pdf` through the stand-ins: the page
// and the PDF (its text read back with pdftotext) carry every section of the
// text report, and with --anonymize no output names the computer or the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "support/files.h"

namespace fs = std::filesystem;
using ojson = nlohmann::ordered_json;
using norvesta::testing::lines_of;
using norvesta::testing::read_file;
using norvesta::testing::run_process;
using norvesta::testing::TempDir;

namespace {

const fs::path MACHINES = NORVESTA_MACHINES_DIR;

// A scan machine's answers plus an extended machine's.
fs::path joined_fixture(const TempDir& dir, const char* scan_machine, const char* extended_machine) {
    return norvesta::testing::joined_fixture(dir, MACHINES, scan_machine, extended_machine);
}

norvesta::testing::ProcessResult scan(const fs::path& fixture, std::vector<std::string> args) {
    args.insert(args.begin(), NORVESTA_SCAN_COMMAND);
    // As over SSH: no platform chosen, and a display that cannot be reached.
    return run_process(args, {{"NORVESTA_FIXTURE", fixture.string()},
                              {"QT_QPA_PLATFORM", std::nullopt},
                              {"DISPLAY", ":97"},
                              {"WAYLAND_DISPLAY", std::nullopt}});
}

// The PDF's text; a failure when pdftotext (poppler-utils) cannot read it.
std::string pdf_text(const fs::path& pdf) {
    const auto r = run_process({"pdftotext", "-enc", "UTF-8", pdf.string(), "-"});
    EXPECT_EQ(r.exit_status, 0) << "pdftotext (poppler-utils, scripts/install-deps.sh): " << r.err;
    return r.out;
}

// The section headings of a text report: the lines after its empty lines.
std::vector<std::string> headings_of(const std::string& report) {
    const auto lines = lines_of(report);
    std::vector<std::string> out;
    for (std::size_t i = 1; i < lines.size(); ++i)
        if (lines[i - 1].empty() && !lines[i].empty())
            out.push_back(lines[i]);
    return out;
}

std::string lowered(std::string s) {
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return s;
}

// `name` in `text` ignoring case, not inside a longer word: the host's names
// may be short ("vm" is in "NVMe").
bool names(const std::string& text, const std::string& name) {
    const auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    const std::string t = lowered(text), n = lowered(name);
    for (auto at = t.find(n); at != std::string::npos; at = t.find(n, at + 1))
        if ((at == 0 || !word(t[at - 1])) && (at + n.size() == t.size() || !word(t[at + n.size()])))
            return true;
    return false;
}

TEST(ReportDocumentsRun, HtmlAndPdfCarryEverySectionOfTheReport) {
    const TempDir dir("norvesta-documents");
    const auto fixture = joined_fixture(dir, "desktop_nvidia", "desktop_firewall_off_av_outdated");
    const auto report = scan(fixture, {"--report", "--extended"});
    ASSERT_EQ(report.exit_status, 0) << report.err;
    const auto headings = headings_of(report.out);
    ASSERT_GE(headings.size(), 13u) << report.out;

    const fs::path html = dir.path() / "informe.html", pdf = dir.path() / "informe.pdf";
    const auto written = scan(fixture, {"--extended", "--html", html.string(), "--pdf", pdf.string()});
    ASSERT_EQ(written.exit_status, 0) << written.err;
    // Standard output is the JSON as without the documents.
    EXPECT_TRUE(ojson::parse(written.out).contains("extended"));

    const std::string page = read_file(html);
    const std::string text = pdf_text(pdf);
    ASSERT_EQ(read_file(pdf).rfind("%PDF-", 0), 0u);
    for (const auto& h : headings) {
        EXPECT_NE(page.find("<h2>" + h + "</h2>"), std::string::npos) << h;
        EXPECT_NE(text.find(h), std::string::npos) << h << "\n---\n" << text;
    }
    // Values from the record and the second look, and the checklist's marks.
    for (const char* value : {"Informe de Norvesta Dashboard", "Puntaje general", "Firewall", "✓", "✗"})
        EXPECT_NE(text.find(value), std::string::npos) << value << "\n---\n" << text;
    for (const auto& line : lines_of(report.out)) {
        if (line.rfind("Equipo: ", 0) == 0 || line.rfind("Modelo: ", 0) == 0) {
            EXPECT_NE(text.find(line.substr(line.find(": ") + 2)), std::string::npos) << line;
        }
    }
}

TEST(ReportDocumentsRun, AnonymizedOutputsNameNeitherComputerNorUser) {
    const TempDir dir("norvesta-documents");
    const auto fixture = joined_fixture(dir, "desktop_nvidia", "desktop_firewall_off_av_outdated");
    const auto plain = scan(fixture, {});
    ASSERT_EQ(plain.exit_status, 0) << plain.err;
    const auto record = ojson::parse(plain.out);
    const std::string computer = record["system"]["computer_name"], user = record["system"]["user"];
    ASSERT_FALSE(computer.empty());
    ASSERT_FALSE(user.empty());

    const fs::path html = dir.path() / "informe.html", pdf = dir.path() / "informe.pdf";
    const auto json = scan(fixture, {"--extended", "--anonymize", "--html", html.string(), "--pdf", pdf.string()});
    const auto report = scan(fixture, {"--extended", "--report", "--anonymize"});
    ASSERT_EQ(json.exit_status, 0) << json.err;
    ASSERT_EQ(report.exit_status, 0) << report.err;
    const std::string outputs[] = {json.out, report.out, read_file(html), pdf_text(pdf)};
    for (const auto& out : outputs) {
        ASSERT_FALSE(out.empty());
        EXPECT_FALSE(names(out, computer)) << computer << "\n---\n" << out;
        EXPECT_FALSE(names(out, user)) << user << "\n---\n" << out;
        if (&out != &outputs[0]) {
            EXPECT_NE(out.find("Sin datos personales"), std::string::npos) << out;
        }
    }
    EXPECT_EQ(ojson::parse(json.out)["sin_datos_personales"], true);
    EXPECT_NE(report.out.find("Equipo: EQUIPO\n"), std::string::npos) << report.out;
}

// The page and the PDF are written whole or not at all: a disk that fills up
// leaves the report written before whole and nothing beside it; a link
// planted at the path is replaced, and the file it points to left alone.
TEST(ReportDocumentsRun, WrittenWholeOrNotAtAllAndNeverThroughALink) {
    const TempDir dir("norvesta-documents");
    const auto fixture = joined_fixture(dir, "desktop_nvidia", "desktop_firewall_off_av_outdated");
    for (const char* option : {"--html", "--pdf"}) {
        SCOPED_TRACE(option);
        const fs::path report = dir.path() / (std::string("informe") + (option[2] == 'h' ? ".html" : ".pdf"));
        const std::string before = "el informe de antes " + std::string(4000, 'x');
        std::ofstream(report, std::ios::binary) << before;
        // A file over 1 KiB cannot be written; the signal that would end the
        // program is ignored, so that the write fails as on a full disk.
        const auto full = run_process({"/bin/sh", "-c", "trap '' XFSZ; ulimit -f 2; exec \"$0\" \"$@\"",
                                       NORVESTA_SCAN_COMMAND, "--extended", option, report.string()},
                                      {{"NORVESTA_FIXTURE", fixture.string()}, {"QT_QPA_PLATFORM", "offscreen"}});
        EXPECT_EQ(full.exit_status, 1) << full.err;
        EXPECT_NE(full.err.find("el archivo supera el tamaño que el sistema permite"), std::string::npos) << full.err;
        EXPECT_EQ(read_file(report), before);

        const fs::path elsewhere = dir.path() / "ajeno.txt";
        std::ofstream(elsewhere) << "de otro";
        fs::remove(report);
        fs::create_symlink(elsewhere, report);
        const auto linked = scan(fixture, {option, report.string()});
        EXPECT_EQ(linked.exit_status, 0) << linked.err;
        EXPECT_FALSE(fs::is_symlink(report));
        EXPECT_EQ(read_file(elsewhere), "de otro");
        EXPECT_GT(fs::file_size(report), 1000u);
        fs::remove(report);
        fs::remove(elsewhere);
    }
    for (const auto& e : fs::directory_iterator(dir.path()))
        EXPECT_EQ(e.path().filename().string().find(".tmp"), std::string::npos) << e.path();
}

TEST(ReportDocumentsRun, FilesThatCannotBeWrittenOrNamed) {
    const TempDir dir("norvesta-documents");
    const auto fixture = joined_fixture(dir, "desktop_nvidia", "desktop_firewall_off_av_outdated");
    const std::string missing = (dir.path() / "no-such-folder" / "informe").string();
    for (const char* option : {"--html", "--pdf"}) {
        const auto r = scan(fixture, {option, missing + (option[2] == 'h' ? ".html" : ".pdf")});
        EXPECT_EQ(r.exit_status, 1) << option;
        EXPECT_NE(r.err.find("No se pudo"), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--html"}, {"--pdf"}, {"--html", "a.html", "--html", "b.html"}, {"--anonymise"}}) {
        const auto r = scan(fixture, args);
        EXPECT_EQ(r.exit_status, 2) << args.front();
        EXPECT_NE(r.err.find("Uso: norvesta-scan"), std::string::npos);
    }
}

}  // namespace
