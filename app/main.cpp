// Entry point: one window, no arguments read.
#include <QApplication>

#include "app/dashboard_window.h"
#include "app/qt_texts.h"
#include "scan/scan.h"
#include "scan/standins_path.h"

int main(int, char** argv) {
    // Before any thread exists: the scan's commands inherit this PATH.
    norvesta::put_standins_on_path();
    // Qt is given the program name only, so no command-line option is read.
    int qt_argc = 1;
    char* qt_argv[] = {argv[0], nullptr};
    QApplication app(qt_argc, qt_argv);
    norvesta::install_spanish_qt_texts(app);
    norvesta::DashboardWindow window(norvesta::scan_pc, [] { return norvesta::inventory::collect_extended(); });
    return window.run();
}
