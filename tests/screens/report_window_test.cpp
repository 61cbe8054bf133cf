// The window while a large PDF is written in the background: a scan with a
// second look of 20 000 programs, "Guardar informe…" as PDF, then the window
// driven meanwhile (other sections, the programs' filter, back to Informes,
// where the progress goes on), and the PDF whole at the end. How late the
// window's thread answered is printed, not judged (the benchmark
// norvesta-bench-documents measures it).
#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <filesystem>

#include "app/dashboard_window.h"
#include "modal_answers.h"
#include "run_process.h"
#include "screens/report_saving.h"
#include "support/files.h"
#include "support/records.h"

namespace norvesta {
namespace {

namespace fs = std::filesystem;

inventory::ExtendedInventory many_programs(std::size_t n) {
    inventory::ExtendedInventory ext;
    ext.programs.status = inventory::PartStatus::ok_status();
    for (std::size_t i = 0; i < n; ++i)
        ext.programs.items.push_back({"Programa de prueba " + std::to_string(i), "1.2." + std::to_string(i),
                                      "Compañía Española, S.L.", std::nullopt, 1000 + i});
    return ext;
}

// The longest the window's thread kept a 5 ms timer waiting, while it runs.
class Lateness {
public:
    Lateness() {
        QObject::connect(&timer_, &QTimer::timeout, [this] { worst_ = std::max(worst_, clock_.restart() - 5); });
        timer_.setTimerType(Qt::PreciseTimer);
        clock_.start();
        timer_.start(5);
    }
    qint64 worst() const { return worst_; }

private:
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 worst_ = 0;
};

}  // namespace

class ReportWindowTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QApplication::setAttribute(Qt::AA_DontUseNativeDialogs); }

    void the_window_stays_usable_while_a_large_pdf_is_written() {
        const testing::TempDir dir("norvesta-ventana");
        DashboardWindow w([] { return fixtures::record("typical"); }, [] { return many_programs(20000); });
        w.dialog_hook = [](QMessageBox::Icon, const QString&, const QString&) {};
        w.root->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.root));
        w._start_scan();
        QTRY_VERIFY_WITH_TIMEOUT(!w.scanning() && w.data && !w.collecting(), 30000);

        w._nav("informes");
        const fs::path pdf = dir.path() / "informe.pdf";
        testing::when_modal([&](QWidget* modal) {
            if (!testing::answer_save_dialog(modal, QStringLiteral("Documento PDF (*.pdf)"),
                                             QString::fromStdString(pdf.string())))
                modal->close();
        });
        QTest::mouseClick(w.cf->findChild<QPushButton*>(QStringLiteral("save_report")), Qt::LeftButton);
        const ReportSaving& saving = ReportSaving::of(w.root);
        QVERIFY(saving.running());

        const Lateness lateness;
        QElapsedTimer clock;
        clock.start();
        // Other sections and the programs' filter, while the PDF is made.
        QTest::mouseClick(w.nav_btns.at("software"), Qt::LeftButton);
        QCOMPARE(w.current_section(), std::string("software"));
        QVERIFY2(saving.running(), "the PDF was done before the window was used");
        auto* filter = w.cf->findChild<QLineEdit*>();
        QVERIFY(filter);
        QTest::keyClicks(filter, QStringLiteral("prueba 1999"));
        QCOMPARE(filter->text(), QStringLiteral("prueba 1999"));
        QTest::mouseClick(w.nav_btns.at("recomendaciones"), Qt::LeftButton);
        QCOMPARE(w.current_section(), std::string("recomendaciones"));
        QTest::mouseClick(w.nav_btns.at("informes"), Qt::LeftButton);
        QVERIFY2(saving.running(), "the PDF was done before the window was used");
        const qint64 driven = clock.elapsed();

        // Back in Informes the row shows the work going on, and it rises.
        auto* bar = w.cf->findChild<QProgressBar*>(QStringLiteral("saving_progress"));
        auto* row = w.cf->findChild<QWidget*>(QStringLiteral("saving"));
        QVERIFY(bar && row && !row->isHidden());
        QVERIFY(!w.cf->findChild<QPushButton*>(QStringLiteral("save_report"))->isEnabled());
        const int seen = bar->value();
        QTRY_VERIFY_WITH_TIMEOUT(!saving.running() || bar->value() > seen, 30000);

        // Nothing but the timer while the rest is made.
        const Lateness quiet;
        QTRY_VERIFY_WITH_TIMEOUT(!saving.running(), 60000);
        qInfo(
            "PDF of 20 000 programs: window driven for %lld ms while it was made; the window's thread answered "
            "at most %lld ms late then, %lld ms late while only the PDF was made",
            static_cast<long long>(driven), static_cast<long long>(lateness.worst()),
            static_cast<long long>(quiet.worst()));
        auto* done = w.cf->findChild<QLabel*>(QStringLiteral("copy_confirmation"));
        QVERIFY(done->text().startsWith(QStringLiteral("✓ Guardado en ")));
        QVERIFY(row->isHidden());
        const auto text = testing::run_process({"pdftotext", pdf.string(), "-"});
        QCOMPARE(text.exit_status, 0);
        QVERIFY(text.out.find("Programa de prueba 0\n") != std::string::npos);
        QVERIFY(text.out.find("Programa de prueba 19999") != std::string::npos);
    }
};

}  // namespace norvesta

QTEST_MAIN(norvesta::ReportWindowTest)
#include "report_window_test.moc"
