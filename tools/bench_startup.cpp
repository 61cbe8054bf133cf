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
#include <QEvent>
#include <QTimer>

#include <ctime>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>

#include <unistd.h>

#include "app/dashboard_window.h"
#include "inventory/inventory.h"
#include "scan/scan.h"
#include "scan/standins_path.h"

namespace {

// Seconds since boot on the clock that /proc/<pid>/stat's start time uses.
double boot_seconds_now() {
    timespec ts{};
    clock_gettime(CLOCK_BOOTTIME, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

double process_start_seconds() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Field 2 (the command name) may hold spaces: count fields after ')'.
    std::istringstream rest(stat.substr(stat.rfind(')') + 2));
    std::string field;
    for (int i = 3; i <= 22 && rest >> field; ++i) {
    }
    return std::stod(field) / static_cast<double>(sysconf(_SC_CLK_TCK));
}

std::string status_field(const std::string& name) {
    std::ifstream in("/proc/self/status");
    for (std::string line; std::getline(in, line);)
        if (line.rfind(name + ":", 0) == 0)
            return line.substr(name.size() + 1);
    return "?";
}

struct FirstPaint : QObject {
    QWidget* target = nullptr;
    double painted = -1;
    double flushed = -1;
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The root is covered by opaque panels, so the first paint goes to
        // one of its descendants.
        if (painted < 0 && event->type() == QEvent::Paint && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == target) {
            painted = boot_seconds_now();
            QTimer::singleShot(0, this, [this] { flushed = boot_seconds_now(); });
        }
        return false;
    }
};

}  // namespace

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
