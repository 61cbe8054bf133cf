// Renders every further section offscreen to PNG files, at the content widths
// of a 1100 x 720 and an 800 x 600 window, from a typical desktop, a poor
// machine and a record of every fallback; also the whole window on each
// section. Usage: section_shots OUTDIR (run with QT_QPA_PLATFORM=offscreen).
#include <QApplication>
#include <QDir>
#include <QPixmap>

#include "support/records.h"
#include "app/dashboard_window.h"
#include "sections_harness.h"

using namespace norvesta;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("shots");
    QDir().mkpath(out);
    const std::pair<const char*, ScanRecord> records[] = {
        {"typical", fixtures::record("typical")},
        {"poor", fixtures::record("poor")},
        {"fallback", fixtures::record("all_failed")},
    };
    for (const auto& section : sections::all()) {
        for (const auto& [name, record] : records)
            for (const int w : {sections::WIDE, sections::NARROW}) {
                auto cf = sections::build(section, &record, w);
                cf->grab().save(QStringLiteral("%1/%2-%3-%4.png").arg(out, section.key, name).arg(w));
            }
        auto cf = sections::build(section, nullptr, sections::NARROW);
        cf->grab().save(QStringLiteral("%1/%2-noscan.png").arg(out, section.key));
    }
    // The whole window, as the user sees it.
    for (const auto& [name, record] : records) {
        for (const QSize size : {QSize(1100, 720), QSize(800, 600)}) {
            DashboardWindow window([] { return ScanRecord{}; });
            window.session().take_record(record);
            window.root->setAttribute(Qt::WA_DontShowOnScreen);
            window.root->resize(size);
            window.root->show();
            QApplication::processEvents();
            for (const auto& section : sections::all()) {
                window._nav(section.key);
                for (int i = 0; i < 3; ++i)
                    QApplication::processEvents();
                window.root->grab().save(
                    QStringLiteral("%1/window-%2-%3-%4.png").arg(out, section.key, name).arg(size.width()));
            }
        }
    }
    return 0;
}
