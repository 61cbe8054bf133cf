// Informes' "Sin datos personales" and "Guardar informe…": the copies with
// and without personal data; the four kinds of file written through the save
// dialog in the background, each whole or not at all (a full disk leaves the
// previous file, a link at the target is replaced, not followed); the
// question before replacing the file a name without extension completes to;
// "Cancelar"; a file that cannot be written shown in a message box.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>

#include <sys/resource.h>

#include <nlohmann/json.hpp>

#include "advice/advice.h"
#include "advice/workbook.h"
#include "inventory/inventory.h"
#include "modal_answers.h"
#include "screens/report_saving.h"
#include "sections_harness.h"
#include "support/files.h"
#include "support/records.h"

namespace norvesta {
namespace {

namespace fs = std::filesystem;

inventory::ExtendedInventory machine_inventory() {
    std::ifstream in(std::string(NORVESTA_MACHINES_DIR) + "/extended/desktop_firewall_off_av_outdated/fixture.json");
    const auto fixture = nlohmann::json::parse(in);
    const auto& ps = fixture.at("powershell");
    using namespace std::chrono;
    return inventory::decode_extended(ps.at("ExtendedInventory").at("stdout").get<std::string>(),
                                      ps.at("HealthInventory").at("stdout").get<std::string>(),
                                      inventory::Date{2026y, December, 15d});
}

// The machine's inventory with `n` more programs, for a PDF that takes a while.
inventory::ExtendedInventory with_programs(std::size_t n) {
    auto ext = machine_inventory();
    for (std::size_t i = 0; i < n; ++i)
        ext.programs.items.push_back({"Programa de prueba " + std::to_string(i), "1.2." + std::to_string(i),
                                      "Compañía Española, S.L.", std::nullopt, 1000 + i});
    return ext;
}

ReportSource source_of(const ScanRecord& r, const inventory::ExtendedInventory& ext) {
    return {std::make_shared<const ScanRecord>(r),
            std::make_shared<const scoring::Scores>(scoring::score_record(r, &ext)),
            std::make_shared<const inventory::ExtendedInventory>(ext), nullptr};
}

using testing::answer_save_dialog;
using testing::when_modal;

// Presses the button of a question box whose text is `button`; false when
// the modal window is not such a box.
bool answer_question(QWidget* modal, const QString& button, QString* text = nullptr) {
    auto* box = qobject_cast<QMessageBox*>(modal);
    if (!box)
        return false;
    if (text)
        *text = box->text();
    for (QAbstractButton* b : box->buttons())
        if (b->text() == button) {
            b->click();
            return true;
        }
    return false;
}

QString q(const fs::path& p) { return QString::fromStdString(p.string()); }

// The folder's entries other than `kept`: a temporary file left behind shows.
std::vector<std::string> others(const fs::path& dir, const std::vector<std::string>& kept) {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir)) {
        const auto name = e.path().filename().string();
        if (std::find(kept.begin(), kept.end(), name) == kept.end())
            out.push_back(name);
    }
    return out;
}

// Files written from here on are cut at `bytes` (a disk that fills up): a
// write past it fails with EFBIG instead of ending the process.
class FileSizeLimit {
public:
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before_);
        previous_ = std::signal(SIGXFSZ, SIG_IGN);
        rlimit cut = before_;
        cut.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &cut);
    }
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &before_);
        std::signal(SIGXFSZ, previous_);
    }
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

private:
    rlimit before_{};
    void (*previous_)(int) = nullptr;
};

const ReportFormat ALL_FORMATS[] = {ReportFormat::Html, ReportFormat::Pdf, ReportFormat::ProgramsCsv,
                                    ReportFormat::ProgramsXlsx};

}  // namespace

class ReportSavingTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        // The widget dialog, which a test can answer, not the desktop's.
        QApplication::setAttribute(Qt::AA_DontUseNativeDialogs);
    }

    void copies_without_personal_data_only_when_asked() {
        ScanRecord r = fixtures::record("typical");
        r.system.computer_name = "PC-MGARCIA";
        r.system.user = "mgarcia";
        const auto ext = machine_inventory();
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* check = cf->findChild<QCheckBox*>(QStringLiteral("anonymize"));
        QVERIFY(check);
        QCOMPARE(check->text(), QStringLiteral("Sin datos personales"));
        QVERIFY(!check->isChecked());

        auto* copy_report = cf->findChild<QPushButton*>(QStringLiteral("copy_report"));
        auto* copy_json = cf->findChild<QPushButton*>(QStringLiteral("copy_json"));
        QTest::mouseClick(copy_report, Qt::LeftButton);
        QVERIFY(QGuiApplication::clipboard()->text().contains(QStringLiteral("Equipo: PC-MGARCIA")));
        QVERIFY(!QGuiApplication::clipboard()->text().contains(QStringLiteral("Sin datos personales")));

        check->setChecked(true);
        QTest::mouseClick(copy_report, Qt::LeftButton);
        QString copied = QGuiApplication::clipboard()->text();
        QVERIFY(copied.contains(QStringLiteral("Equipo: EQUIPO")));
        QVERIFY(copied.contains(QStringLiteral("Sin datos personales")));
        QVERIFY(!copied.contains(QStringLiteral("mgarcia"), Qt::CaseInsensitive));
        QTest::mouseClick(copy_json, Qt::LeftButton);
        copied = QGuiApplication::clipboard()->text();
        QVERIFY(!copied.contains(QStringLiteral("mgarcia"), Qt::CaseInsensitive));
        QCOMPARE(nlohmann::json::parse(copied.toStdString()).at("sin_datos_personales"), true);
    }

    void saves_each_kind_of_file_through_the_dialog_in_the_background() {
        const ScanRecord r = fixtures::record("typical");
        const auto ext = machine_inventory();
        const testing::TempDir dir("norvesta-saving");
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* save = cf->findChild<QPushButton*>(QStringLiteral("save_report"));
        auto* done = cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        QVERIFY(save && done);
        QCOMPARE(save->text(), QStringLiteral("Guardar informe…"));
        QVERIFY(advice::workbook_available());

        struct Case {
            const char* filter;
            const char* typed;    // the name typed in the dialog
            const char* written;  // the file that should be there
            const char* starts;
        };
        const Case cases[] = {
            {"Página HTML (*.html)", "informe", "informe.html", "<!DOCTYPE html>"},
            {"Documento PDF (*.pdf)", "documento", "documento.pdf", "%PDF-"},
            {"Programas instalados, CSV (*.csv)", "programas.csv", "programas.csv", "\xEF\xBB\xBF\"Nombre\";"},
            {"Programas instalados, libro de Excel (*.xlsx)", "libro", "libro.xlsx", "PK\x03\x04"},
            // The extension typed wins over the filter left selected.
            {"Página HTML (*.html)", "copia.pdf", "copia.pdf", "%PDF-"},
            // An extension of no kind is completed, not taken for one.
            {"Página HTML (*.html)", "informe.2026", "informe.2026.html", "<!DOCTYPE html>"},
        };
        for (const auto& c : cases) {
            const QString typed = q(dir.path() / c.typed);
            QString title;
            bool answered = false;
            when_modal([&](QWidget* modal) {
                title = modal->windowTitle();
                answered = answer_save_dialog(modal, QString::fromUtf8(c.filter), typed);
                if (!answered)
                    modal->close();
            });
            QTest::mouseClick(save, Qt::LeftButton);
            QVERIFY(answered);
            QCOMPARE(title, QStringLiteral("Guardar informe"));
            QTRY_VERIFY_WITH_TIMEOUT(done->text().startsWith(QStringLiteral("✓ Guardado en ")), 20000);
            QVERIFY(done->text().endsWith(QString::fromUtf8(c.written)));
            const std::string bytes = testing::read_file(dir.path() / c.written);
            QVERIFY2(bytes.rfind(c.starts, 0) == 0, c.written);
            QVERIFY(save->isEnabled());
        }
        // Nothing but the documents: no temporary file is left.
        QCOMPARE(others(dir.path(), {"informe.html", "documento.pdf", "programas.csv", "libro.xlsx", "copia.pdf",
                                     "informe.2026.html"}),
                 std::vector<std::string>{});
    }

    // "informe" typed with the page's filter is informe.html: when that is
    // there, the question is about it, and "Cancelar" goes back to the dialog.
    void asks_before_replacing_the_file_the_name_completes_to() {
        const ScanRecord r = fixtures::record("typical");
        const auto ext = machine_inventory();
        const testing::TempDir dir("norvesta-saving");
        const fs::path existing = dir.write("informe.html", "el informe de ayer");
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* save = cf->findChild<QPushButton*>(QStringLiteral("save_report"));
        auto* done = cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        const QString typed = q(dir.path() / "informe");

        for (const char* answer : {"Cancelar", "Reemplazar"}) {
            QString asked;
            bool dialog_again = false;
            when_modal([&](QWidget* dialog) {
                when_modal([&](QWidget* box) {
                    if (!answer_question(box, QString::fromUtf8(answer), &asked))
                        box->close();
                    if (QString::fromUtf8(answer) == QLatin1String("Cancelar"))
                        // Back in the dialog: this time it is left without saving.
                        when_modal([&](QWidget* again) {
                            dialog_again = qobject_cast<QFileDialog*>(again) != nullptr;
                            again->close();
                        });
                });
                if (!answer_save_dialog(dialog, QStringLiteral("Página HTML (*.html)"), typed))
                    dialog->close();
            });
            QTest::mouseClick(save, Qt::LeftButton);
            QCOMPARE(asked, QStringLiteral("Ya existe «informe.html» en esa carpeta. ¿Querés reemplazarlo?"));
            if (QString::fromUtf8(answer) == QLatin1String("Cancelar")) {
                QVERIFY(dialog_again);
                QCOMPARE(testing::read_file(existing), std::string("el informe de ayer"));
                QCOMPARE(done->text(), QString());
            } else {
                QTRY_VERIFY_WITH_TIMEOUT(done->text().startsWith(QStringLiteral("✓ Guardado en ")), 20000);
                QVERIFY(testing::read_file(existing).rfind("<!DOCTYPE html>", 0) == 0);
            }
        }
        QVERIFY(!fs::exists(dir.path() / "informe"));
    }

    // A disk that fills up halfway leaves the report saved before it whole;
    // a link planted at the target is replaced, and what it pointed to is
    // left alone. Every kind of file.
    void each_file_is_written_whole_or_not_at_all() {
        const ScanRecord r = fixtures::record("typical");
        const auto source = source_of(r, with_programs(300));
        const testing::TempDir dir("norvesta-saving");
        for (const auto format : ALL_FORMATS) {
            const fs::path target = dir.path() / ("informe-" + std::to_string(static_cast<int>(format)));
            const std::string before = std::string("el informe de antes ") + std::string(3000, 'x');
            std::ofstream(target, std::ios::binary) << before;
            QString error;
            {
                const FileSizeLimit full(1024);
                error = write_report_file(source, false, format, q(target));
            }
            // The workbook is first made in a temporary folder, which the cut reaches too.
            const QString why = format == ReportFormat::ProgramsXlsx
                                    ? QStringLiteral(
                                          "No se pudo hacer el libro de Excel: no se pudo escribir en la "
                                          "carpeta temporal.")
                                    : QStringLiteral(
                                          "No se pudo guardar %1: el archivo supera el tamaño que el "
                                          "sistema permite.")
                                          .arg(q(target));
            QCOMPARE(error, why);
            QCOMPARE(testing::read_file(target), before);

            const fs::path elsewhere = dir.write("ajeno-" + std::to_string(static_cast<int>(format)), "de otro");
            const fs::path link = dir.path() / ("enlace-" + std::to_string(static_cast<int>(format)));
            fs::create_symlink(elsewhere, link);
            QCOMPARE(write_report_file(source, false, format, q(link)), QString());
            QVERIFY(!fs::is_symlink(link));
            QCOMPARE(testing::read_file(elsewhere), std::string("de otro"));
            QVERIFY(fs::file_size(link) > 1000);
        }
        std::vector<std::string> kept;
        for (int f = 0; f < 4; ++f)
            for (const char* name : {"informe-", "ajeno-", "enlace-"})
                kept.push_back(name + std::to_string(f));
        QCOMPARE(others(dir.path(), kept), std::vector<std::string>{});
    }

    void cancelar_ends_the_work_and_writes_nothing() {
        const ScanRecord r = fixtures::record("typical");
        const auto ext = with_programs(20000);
        const testing::TempDir dir("norvesta-saving");
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* save = cf->findChild<QPushButton*>(QStringLiteral("save_report"));
        auto* done = cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        auto* row = cf->findChild<QWidget*>(QStringLiteral("saving"));
        auto* bar = cf->findChild<QProgressBar*>(QStringLiteral("saving_progress"));
        auto* text = cf->findChild<QLabel*>(QStringLiteral("saving_text"));
        auto* stop = cf->findChild<QPushButton*>(QStringLiteral("cancel_saving"));
        QVERIFY(row && bar && text && stop);
        QVERIFY(row->isHidden());

        when_modal([&](QWidget* modal) {
            if (!answer_save_dialog(modal, QStringLiteral("Documento PDF (*.pdf)"), q(dir.path() / "grande.pdf")))
                modal->close();
        });
        QTest::mouseClick(save, Qt::LeftButton);
        const ReportSaving& saving = ReportSaving::of(cf->window());
        QVERIFY(saving.running());
        QVERIFY(!row->isHidden());
        QVERIFY(!save->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(bar->value() > 0, 20000);
        QCOMPARE(text->text(), QStringLiteral("Guardando «grande.pdf»…"));
        QVERIFY(bar->accessibleName().startsWith(QStringLiteral("Guardando «grande.pdf»… ")));
        QVERIFY(bar->accessibleName().endsWith(QStringLiteral(" %")));
        QTest::mouseClick(stop, Qt::LeftButton);
        QVERIFY(!saving.running());
        QVERIFY(row->isHidden());
        QVERIFY(save->isEnabled());
        QTest::qWait(100);  // the worker's last post
        QCOMPARE(done->text(), QString());
        QCOMPARE(others(dir.path(), {}), std::vector<std::string>{});
    }

    // Closing the window while a document is written ends the work before
    // the window goes: no file, no temporary one.
    void closing_the_window_writes_nothing() {
        const ScanRecord r = fixtures::record("typical");
        const testing::TempDir dir("norvesta-saving");
        QWidget window;
        window.show();
        ReportSaving& saving = ReportSaving::of(&window);
        QVERIFY(saving.start(source_of(r, with_programs(20000)), false, ReportFormat::Pdf, q(dir.path() / "a.pdf")));
        QTest::qWait(50);
        QVERIFY(saving.running());
        window.close();
        QVERIFY(!saving.running());
        QTest::qWait(100);
        QCOMPARE(others(dir.path(), {}), std::vector<std::string>{});
        QCOMPARE(saving.outcome(), QString());
    }

    void a_file_that_cannot_be_written_is_said_in_a_message_box() {
        const ScanRecord r = fixtures::record("typical");
        const auto ext = machine_inventory();
        const testing::TempDir dir("norvesta-saving");
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* done = cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        const QString missing = q(dir.path() / "no-such-folder" / "informe.html");
        QString said;
        when_modal([&](QWidget* dialog) {
            // Set up before accepting: the box comes up once the work ends.
            when_modal([&](QWidget* box) {
                if (auto* message = qobject_cast<QMessageBox*>(box))
                    said = message->windowTitle() + QLatin1Char('\n') + message->text();
                box->close();
            });
            if (!answer_save_dialog(dialog, QStringLiteral("Página HTML (*.html)"), missing))
                dialog->close();
        });
        QTest::mouseClick(cf->findChild<QPushButton*>(QStringLiteral("save_report")), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(!said.isEmpty(), 20000);
        QCOMPARE(said, QStringLiteral("No se pudo guardar el informe\nNo se pudo guardar %1: la carpeta no existe.")
                           .arg(QDir::toNativeSeparators(missing)));
        QCOMPARE(done->text(), QString());

        // The programs' files need the second look; before it, the same box says why.
        const ReportSource before{std::make_shared<const ScanRecord>(r),
                                  std::make_shared<const scoring::Scores>(scoring::score_record(r)), nullptr, nullptr};
        for (const auto format : {ReportFormat::ProgramsCsv, ReportFormat::ProgramsXlsx})
            QVERIFY(write_report_file(before, false, format, q(dir.path() / "p"))
                        .startsWith(QStringLiteral("La lista de programas instalados todavía no está")));
        QVERIFY(!fs::exists(dir.path() / "p"));
        // Anonymised files hold neither name.
        ScanRecord named = r;
        named.system.computer_name = "PC-MGARCIA";
        named.system.user = "mgarcia";
        const ReportSource source = source_of(named, ext);
        const auto html = dir.path() / "anonimo.html";
        QCOMPARE(write_report_file(source, true, ReportFormat::Html, q(html)), QString());
        const QString page = QString::fromStdString(testing::read_file(html));
        QVERIFY(page.contains(QStringLiteral("Sin datos personales")));
        QVERIFY(!page.contains(QStringLiteral("mgarcia"), Qt::CaseInsensitive));

        // With a history, the saved page opens with the changes since the last kept scan.
        advice::ReportChanges changes{"Cambios desde el escaneo del 02/12/2026",
                                      {{"Atención", "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 2)."}}};
        const ReportSource with_history{source.record, source.scores, source.extended,
                                        std::make_shared<const advice::ReportChanges>(changes)};
        const auto dated = dir.path() / "cambios.html";
        QCOMPARE(write_report_file(with_history, false, ReportFormat::Html, q(dated)), QString());
        const QString dated_page = QString::fromStdString(testing::read_file(dated));
        QVERIFY(dated_page.contains(QStringLiteral("Cambios desde el escaneo del 02/12/2026")));
        QVERIFY(dated_page.contains(QStringLiteral("Se quitó un módulo de memoria de 8.0 GB")));
        QVERIFY(!page.contains(QStringLiteral("Cambios desde el escaneo")));
    }
};

}  // namespace norvesta

QTEST_MAIN(norvesta::ReportSavingTest)
#include "report_saving_test.moc"
