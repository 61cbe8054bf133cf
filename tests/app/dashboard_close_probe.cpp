// The real window with a scan that does not end by itself, for the close
// test. Usage: dashboard_close_probe idle|block|command
//   idle     no scan is started
//   block    the scan blocks for ever
//   command  the scan waits for the command "sleep 987.25"
//   extended the scan ends at once; the extended inventory after it waits
//            for the command "sleep 987.25"
//   rescans  as extended, and each line "rescan" on standard input starts a
//            new scan, as the scan button would
// Prints "ready" once the window is up (and the scan started); the line
// "close" on standard input closes the window as the user would.
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unistd.h>

#include "app/dashboard_window.h"
#include "fixture_record.h"
#include "scan/platform.h"

int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "block";
    QApplication app(argc, argv);
    norvesta::ScanFunction scan;
    norvesta::ExtendedFunction extended;
    if (mode == "extended" || mode == "rescans") {
        scan = [] { return norvesta::test::fixture_record(); };
        extended = [] {
            norvesta::platform::run_command_line("sleep 987.25", std::chrono::minutes(10));
            return norvesta::inventory::ExtendedInventory{};
        };
    } else if (mode == "command") {
        scan = [] {
            norvesta::platform::run_command_line("sleep 987.25", std::chrono::minutes(10));
            return norvesta::test::fixture_record();
        };
    } else {
        scan = []() -> norvesta::ScanRecord {
            for (;;)
                std::this_thread::sleep_for(std::chrono::hours(1));
        };
    }
    norvesta::DashboardWindow window(scan, extended);
    window.dialog_hook = [](QMessageBox::Icon, const QString&, const QString&) {};

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buf[64];
        const ssize_t n = read(STDIN_FILENO, buf, sizeof buf);
        const std::string said = n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
        if (n <= 0 || said.find("close") != std::string::npos)
            window.root->close();
        else if (said.find("rescan") != std::string::npos)
            window._start_scan();
    });
    QTimer::singleShot(0, [&] {
        if (mode != "idle")
            window._start_scan();
        std::printf("ready\n");
        std::fflush(stdout);
    });
    return window.run();
}
