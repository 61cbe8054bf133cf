// Informes' "Sin datos personales" and "Guardar informe…": the copies with
// and without personal data, the three kinds of file written through the
// save dialog, and a file that cannot be written shown in a message box.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <fstream>
#include <functional>

#include <nlohmann/json.hpp>

#include "advice/advice.h"
#include "inventory/inventory.h"
#include "screens/report_saving.h"
#include "sections_harness.h"
#include "support/files.h"
#include "support/records.h"

namespace norvesta {
namespace {

inventory::ExtendedInventory machine_inventory() {
    std::ifstream in(std::string(NORVESTA_MACHINES_DIR) + "/extended/desktop_firewall_off_av_outdated/fixture.json");
    const auto fixture = nlohmann::json::parse(in);
    const auto& ps = fixture.at("powershell");
    using namespace std::chrono;
    return inventory::decode_extended(ps.at("ExtendedInventory").at("stdout").get<std::string>(),
                                      ps.at("HealthInventory").at("stdout").get<std::string>(),
                                      inventory::Date{2026y, December, 15d});
}

// Runs `answer` on the next modal window once it is up (the save dialog or
// the message box), while the click that opens it waits.
void when_modal(std::function<void(QWidget*)> answer) {
    auto* timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            answer(modal);
        }
    });
    timer->start();
}

// Answers the save dialog as a person typing a whole path: the name box gets
// the path itself (selectFile would first move to its folder, which the
// dialog refuses for a folder that does not exist).
bool answer_save_dialog(QWidget* modal, const QString& filter, const QString& path) {
    auto* dialog = qobject_cast<QFileDialog*>(modal);
    auto* name = dialog ? dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit")) : nullptr;
    if (!name)
        return false;
    dialog->selectNameFilter(filter);
    name->setText(path);
    QMetaObject::invokeMethod(dialog, "accept");
    return true;
}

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

    void saves_html_pdf_and_csv_through_the_dialog() {
        const ScanRecord r = fixtures::record("typical");
        const auto ext = machine_inventory();
        const testing::TempDir dir("norvesta-saving");
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* save = cf->findChild<QPushButton*>(QStringLiteral("save_report"));
        auto* done = cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        QVERIFY(save && done);
        QCOMPARE(save->text(), QStringLiteral("Guardar informe…"));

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
            // The extension typed wins over the filter left selected.
            {"Página HTML (*.html)", "copia.pdf", "copia.pdf", "%PDF-"},
        };
        for (const auto& c : cases) {
            const QString typed = QString::fromStdString((dir.path() / c.typed).string());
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
            const std::string bytes = testing::read_file(dir.path() / c.written);
            QVERIFY2(bytes.rfind(c.starts, 0) == 0, c.written);
            QVERIFY(done->text().startsWith(QStringLiteral("✓ Guardado en ")));
            QVERIFY(done->text().endsWith(QString::fromUtf8(c.written)));
        }
    }

    void a_file_that_cannot_be_written_is_said_in_a_message_box() {
        const ScanRecord r = fixtures::record("typical");
        const auto ext = machine_inventory();
        const testing::TempDir dir("norvesta-saving");
        auto cf = sections::build("informes", &r, sections::NARROW, &ext);
        auto* done = cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        const QString missing = QString::fromStdString((dir.path() / "no-such-folder" / "informe.html").string());
        QString said;
        when_modal([&](QWidget* dialog) {
            // Set up before accepting: the box comes up as soon as the dialog returns.
            when_modal([&](QWidget* box) {
                if (auto* message = qobject_cast<QMessageBox*>(box))
                    said = message->windowTitle() + QLatin1Char('\n') + message->text();
                box->close();
            });
            if (!answer_save_dialog(dialog, QStringLiteral("Página HTML (*.html)"), missing))
                dialog->close();
        });
        QTest::mouseClick(cf->findChild<QPushButton*>(QStringLiteral("save_report")), Qt::LeftButton);
        QVERIFY2(said.startsWith(QStringLiteral("No se pudo guardar el informe\nNo se pudo guardar ")),
                 qPrintable(said));
        QCOMPARE(done->text(), QString());

        // The CSV needs the second look; before it, the same box says why.
        const ReportSource before{std::make_shared<const ScanRecord>(r),
                                  std::make_shared<const scoring::Scores>(scoring::score_record(r)), nullptr, nullptr};
        QVERIFY(write_report_file(before, false, ReportFormat::ProgramsCsv,
                                  QString::fromStdString((dir.path() / "p.csv").string()))
                    .startsWith(QStringLiteral("La lista de programas instalados todavía no está")));
        // Anonymised files hold neither name.
        ScanRecord named = r;
        named.system.computer_name = "PC-MGARCIA";
        named.system.user = "mgarcia";
        const ReportSource source{std::make_shared<const ScanRecord>(named),
                                  std::make_shared<const scoring::Scores>(scoring::score_record(named, &ext)),
                                  std::make_shared<const inventory::ExtendedInventory>(ext), nullptr};
        const auto html = dir.path() / "anonimo.html";
        QCOMPARE(write_report_file(source, true, ReportFormat::Html, QString::fromStdString(html.string())), QString());
        const QString page = QString::fromStdString(testing::read_file(html));
        QVERIFY(page.contains(QStringLiteral("Sin datos personales")));
        QVERIFY(!page.contains(QStringLiteral("mgarcia"), Qt::CaseInsensitive));

        // With a history, the saved page opens with the changes since the last kept scan.
        advice::ReportChanges changes{"Cambios desde el escaneo del 02/12/2026",
                                      {{"Atención", "Se quitó un módulo de memoria de 8.0 GB (ranura DIMM 2)."}}};
        const ReportSource with_history{source.record, source.scores, source.extended,
                                        std::make_shared<const advice::ReportChanges>(changes)};
        const auto dated = dir.path() / "cambios.html";
        QCOMPARE(write_report_file(with_history, false, ReportFormat::Html, QString::fromStdString(dated.string())),
                 QString());
        const QString dated_page = QString::fromStdString(testing::read_file(dated));
        QVERIFY(dated_page.contains(QStringLiteral("Cambios desde el escaneo del 02/12/2026")));
        QVERIFY(dated_page.contains(QStringLiteral("Se quitó un módulo de memoria de 8.0 GB")));
        QVERIFY(!page.contains(QStringLiteral("Cambios desde el escaneo")));
    }
};

}  // namespace norvesta

QTEST_MAIN(norvesta::ReportSavingTest)
#include "report_saving_test.moc"
