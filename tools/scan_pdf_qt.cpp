#include <QGuiApplication>

#include <cstdlib>
#include <memory>

#include "pdf/pdf_writer.h"
#include "tools/scan_pdf.h"

namespace norvesta::scan_tool {

bool pdf_available() { return true; }

std::string pdf_unavailable_text() { return {}; }

std::string write_pdf(const std::string& html, const std::string& path, const std::string& title) {
    // The layout needs fonts, and so an application object; without a
    // platform chosen, the one that needs no display (SSH, Ansible).
    // NORVESTA_HEADLESS_PLATFORM is empty where the native one needs none.
    const char* headless = NORVESTA_HEADLESS_PLATFORM;
    if (*headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", headless);
    static int argc = 1;
    static char name[] = "norvesta-scan";
    static char* argv[] = {name, nullptr};
    // Standard error keeps the program's own lines: Qt's notes about the
    // session (no runtime folder, no fonts folder) are of no use there.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    std::unique_ptr<QGuiApplication> app;
    if (!QGuiApplication::instance())
        app = std::make_unique<QGuiApplication>(argc, argv);
    const QString error = pdf::write_pdf(QString::fromStdString(html), QString::fromStdString(path),
                                         QString::fromStdString(title));
    return error.toStdString();
}

}  // namespace norvesta::scan_tool
