// Entry point: one window, no arguments read.
#include <QApplication>

#include "app/dashboard_window.h"
#include "app/qt_texts.h"
#include "history/history.h"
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
    // Qt's data folder for these names is the history's folder.
    QCoreApplication::setOrganizationName(QString::fromUtf8(norvesta::history::ORGANIZATION));
    QCoreApplication::setApplicationName(QString::fromUtf8(norvesta::history::APPLICATION));
    norvesta::DashboardWindow window(norvesta::scan_pc, [] { return norvesta::inventory::collect_extended(); });
    window.keep_history(norvesta::history::default_folder());
    return window.run();
}
