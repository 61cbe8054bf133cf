// The installed programs as a spreadsheet opens them: the CSV and the .xlsx
// opened by LibreOffice (headless, its Spanish locale), saved again as a
// workbook and read back with openpyxl give every name, publisher and
// version exactly as the Software section shows them, the install date as a
// date and the size as a number. Needs libreoffice-calc-nogui and
// python3-openpyxl (scripts/install-deps.sh).
#include <QApplication>

#include <gtest/gtest.h>

#include <filesystem>

#include <nlohmann/json.hpp>

#include "advice/documents.h"
#include "advice/workbook.h"
#include "run_process.h"
#include "screens/programs_model.h"
#include "support/files.h"

namespace norvesta {
namespace {

namespace fs = std::filesystem;
using testing::run_process;

inventory::InstalledPrograms tricky_programs() {
    using namespace std::chrono;
    inventory::InstalledPrograms p;
    p.status = inventory::PartStatus::ok_status();
    p.items = {
        {"Herramientas de Compañía", "1.10", "Compañía Española, S.L.", inventory::Date{2024y, March, 2d}, 5636},
        {"Contabilidad; edición \"Pro\"", "1.234", "Gestión y Cía.", inventory::Date{2023y, December, 31d}, 1},
        {"Agente 007", "007", "MI6, Ltd.", std::nullopt, 123456789},
        {"=HYPERLINK(\"http://ejemplo.invalid\",\"clic\")", "=1+1", "+34 600 000 000", std::nullopt, std::nullopt},
        {"-2+3", "@SUM(A1)", "-", inventory::Date{2000y, January, 1d}, 0},
        {"Programa con tabulador\tdentro", "2024.03.01-preview", "", std::nullopt, 42},
        {"Ünïcödé ✓ 漢字 😀", "10.0.19041.3636", "Łódź Sp. z o.o.", std::nullopt, std::nullopt},
        {"1e5", "1,5", "0x1F", std::nullopt, std::nullopt},
        {"Fecha 02/03/2024", "03/04", "TRUE", std::nullopt, std::nullopt},
    };
    return p;
}

// The sheet's rows as LibreOffice left them: each cell a JSON value, a date
// as {"date": "yyyy-mm-dd"}.
nlohmann::json rows_of(const fs::path& workbook) {
    const char* script = R"py(
import datetime, json, sys, openpyxl
sheet = openpyxl.load_workbook(sys.argv[1]).active
out = []
for row in sheet.iter_rows(values_only=True):
    out.append([{"date": v.date().isoformat()} if isinstance(v, datetime.datetime) else v for v in row])
print(json.dumps(out))
)py";
    const auto r = run_process({"/usr/bin/python3", "-c", script, workbook.string()});
    EXPECT_EQ(r.exit_status, 0) << "python3-openpyxl (scripts/install-deps.sh): " << r.err;
    return r.exit_status == 0 ? nlohmann::json::parse(r.out) : nlohmann::json::array();
}

// `input` opened by LibreOffice and saved as a workbook in `out`.
fs::path through_libreoffice(const fs::path& input, const fs::path& out, const testing::TempDir& dir,
                             const std::string& filter = {}) {
    std::vector<std::string> args = {"soffice", "--headless", "--norestore", "--nologo",
                                     "-env:UserInstallation=file://" + (dir.path() / "perfil").string()};
    if (!filter.empty())
        args.push_back("--infilter=" + filter);
    for (const char* a : {"--convert-to", "xlsx", "--outdir"})
        args.emplace_back(a);
    args.push_back(out.string());
    args.push_back(input.string());
    const auto r = run_process(args, {{"HOME", dir.path().string()}});
    EXPECT_EQ(r.exit_status, 0) << "soffice (libreoffice-calc-nogui, scripts/install-deps.sh): " << r.out << r.err;
    return out / (input.stem().string() + ".xlsx");
}

std::string shown(const ProgramsModel& model, int row, ProgramsModel::Column column) {
    return model.data(model.index(row, column), Qt::DisplayRole).toString().toStdString();
}

TEST(Spreadsheet, LibreOfficeReadsEveryNameVersionAndPublisherAsShown) {
    const testing::TempDir dir("norvesta-planilla");
    const auto programs = tricky_programs();
    const ProgramsModel model(programs.items, nullptr);
    ASSERT_EQ(model.rowCount(), static_cast<int>(programs.items.size()));

    std::string error;
    const auto book = advice::programs_xlsx(programs, nullptr, error);
    ASSERT_TRUE(book) << error;
    const fs::path xlsx = dir.write("programas.xlsx", *book);
    const fs::path csv = dir.write("programas.csv", advice::programs_csv(programs));
    // Its header row frozen and filtered; the texts' cells formatted as text.
    const auto layout = run_process(
        {"/usr/bin/python3", "-c",
         "import sys, openpyxl\n"
         "s = openpyxl.load_workbook(sys.argv[1]).active\n"
         "print(s.title, s.freeze_panes, s.auto_filter.ref, s['B2'].number_format, s['B2'].data_type, "
         "s['D2'].number_format, s['E2'].data_type)",
         xlsx.string()});
    EXPECT_EQ(layout.out, "Programas A2 A1:E10 @ s dd/mm/yyyy n\n") << layout.err;
    fs::create_directories(dir.path() / "desde-xlsx");
    fs::create_directories(dir.path() / "desde-csv");

    // The CSV as LibreOffice's text import takes it with ';' and '"', UTF-8,
    // Spanish (Spain) and "quoted field as text" ticked.
    struct Opened {
        const char* what;
        fs::path workbook;
        bool guarded;  // a formula-looking text keeps the CSV's leading apostrophe
    };
    const Opened opened[] = {
        {"xlsx", through_libreoffice(xlsx, dir.path() / "desde-xlsx", dir), false},
        {"csv", through_libreoffice(csv, dir.path() / "desde-csv", dir, "CSV:59,34,76,1,,3082,true"), true},
    };
    for (const auto& o : opened) {
        SCOPED_TRACE(o.what);
        const auto rows = rows_of(o.workbook);
        ASSERT_EQ(rows.size(), programs.items.size() + 1) << rows.dump();
        EXPECT_EQ(rows[0], nlohmann::json({"Nombre", "Versión", "Editor", "Instalado el", "Tamaño (KB)"}));
        for (std::size_t i = 0; i < programs.items.size(); ++i) {
            const auto& p = programs.items[i];
            const auto& row = rows[i + 1];
            const int r = static_cast<int>(i);
            const std::pair<ProgramsModel::Column, std::size_t> texts[] = {
                {ProgramsModel::Name, 0}, {ProgramsModel::Version, 1}, {ProgramsModel::Publisher, 2}};
            for (const auto& [column, at] : texts) {
                std::string expected = shown(model, r, column);
                if (o.guarded && !expected.empty() && std::string("=+-@\t").find(expected[0]) != std::string::npos)
                    expected.insert(0, 1, '\'');
                if (expected.empty()) {
                    EXPECT_TRUE(row[at].is_null()) << row.dump();
                } else {
                    // The workbook holds no control character: a tab is a space there.
                    if (!o.guarded)
                        std::replace(expected.begin(), expected.end(), '\t', ' ');
                    EXPECT_EQ(row[at], expected) << row.dump();
                }
            }
            if (p.installed)
                EXPECT_EQ(row[3], nlohmann::json({{"date", inventory::iso_date(*p.installed)}})) << row.dump();
            else
                EXPECT_TRUE(row[3].is_null()) << row.dump();
            if (p.size_kb)
                EXPECT_EQ(row[4], *p.size_kb) << row.dump();
            else
                EXPECT_TRUE(row[4].is_null()) << row.dump();
        }
    }
}

}  // namespace
}  // namespace norvesta

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
