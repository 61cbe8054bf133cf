// Start-up and memory benchmark of the dashboard (not a test).
//
// Builds the real window with the real scan, and prints
//   - the time from process start (/proc/self/stat) to the first paint of the
//     window, and to the moment that frame has been handed to the display;
//   - the resident memory (VmRSS, VmHWM) after one complete scan.
// Run it under a display (xvfb-run) or with QT_QPA_PLATFORM=offscreen.
// With --extended the window also takes the second look after the scan, and
// the figures are taken once it has arrived and the summary is rebuilt.
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <iostream>
#include <string>

#include <unistd.h>

#include "app/dashboard_window.h"
#include "bench/startup_probe.h"
#include "inventory/inventory.h"
#include "scan/scan.h"
#include "scan/standins_path.h"

using norvesta::bench::FirstPaint;
using norvesta::bench::process_start_seconds;
using norvesta::bench::status_field;

int main(int argc, char** argv) {
    const bool extended = argc > 1 && std::string(argv[1]) == "--extended";
    const double start = process_start_seconds();
    norvesta::put_standins_on_path();
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);

    norvesta::DashboardWindow window(
        norvesta::scan_pc, extended ? norvesta::ExtendedFunction([] { return norvesta::inventory::collect_extended(); })
                                    : norvesta::ExtendedFunction());
    FirstPaint probe;
    probe.target = window.root;
    app.installEventFilter(&probe);
    window.dialog_hook = [&](QMessageBox::Icon, const QString& title, const QString&) {
        std::cout << "dialog: " << title.toStdString() << "\n";
        if (!extended)
            QApplication::quit();
    };
    window.root->show();

    QElapsedTimer scan_time;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (probe.flushed >= 0 && !window.scanning() && !scan_time.isValid()) {
            std::cout << "first paint:  " << static_cast<int>((probe.painted - start) * 1000)
                      << " ms after process start\n"
                      << "first frame:  " << static_cast<int>((probe.flushed - start) * 1000)
                      << " ms after process start (clock tick " << 1000 / sysconf(_SC_CLK_TCK) << " ms)\n"
                      << "RSS idle:     " << status_field("VmRSS") << "\n";
            scan_time.start();
            window._start_scan();
        } else if (extended && scan_time.isValid() && window.data && !window.scanning() && !window.collecting()) {
            window._nav("software");  // the section with the programs
            QApplication::quit();
        }
    });
    poll.start(5);
    QApplication::exec();
    std::cout << "scan:         " << scan_time.elapsed() << " ms\n"
              << "RSS after scan:" << status_field("VmRSS") << "\n"
              << "peak RSS:     " << status_field("VmHWM") << "\n";
    return 0;
}
