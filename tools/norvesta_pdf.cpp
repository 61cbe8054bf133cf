// norvesta-pdf: the report's page as a PDF, for norvesta-scan --pdf, which
// starts it from its own folder so that a scan never loads Qt. Reads the
// document's title on the first line of standard input and the page's HTML
// after it, and writes the PDF to standard output; on failure it says why on
// standard error (one line, Spanish) and exits with 1.
#include <QGuiApplication>

#include <string>
#include <string_view>

#include "common/program_io.h"
#include "pdf/pdf_writer.h"

namespace {

constexpr const char* USAGE =
    "Uso: norvesta-pdf < ENTRADA > informe.pdf\n"
    "\n"
    "Escribe una página HTML como PDF en A4. Lee de la entrada estándar el\n"
    "título del documento en la primera línea y la página después; escribe el\n"
    "PDF por la salida estándar. norvesta-scan --pdf lo usa.\n";

int fail(const std::string& why) {
    norvesta::write_standard(norvesta::StandardStream::error, why + "\n");
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = norvesta::program_arguments(argc, argv);
    if (args.size() > 1) {
        const bool help = args.size() == 2 && args[1] == "--help";
        norvesta::write_standard(help ? norvesta::StandardStream::output : norvesta::StandardStream::error, USAGE);
        return help ? 0 : 2;
    }
    const auto input = norvesta::read_standard_input();
    if (!input)
        return fail("No se pudo leer la página de la entrada estándar.");
    const auto line_end = input->find('\n');
    if (line_end == std::string::npos)
        return fail("La entrada no tiene el título en la primera línea y la página después.");
    std::string title = input->substr(0, line_end);
    if (!title.empty() && title.back() == '\r')
        title.pop_back();

    // The layout needs fonts, and so an application object; without a
    // platform chosen, the one that needs no display (SSH, Ansible).
    // NORVESTA_HEADLESS_PLATFORM is empty where the native one needs none.
    const char* headless = NORVESTA_HEADLESS_PLATFORM;
    if (*headless && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", headless);
    // Standard error carries the one line norvesta-scan shows: Qt's notes
    // about the session (no runtime folder, no fonts folder) stay out of it.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    int qt_argc = 1;
    char name[] = "norvesta-pdf";
    char* qt_argv[] = {name, nullptr};
    QGuiApplication app(qt_argc, qt_argv);

    // Rendered into memory and sent on: the target is norvesta-scan's to write.
    const auto pdf = norvesta::pdf::render_pdf(std::string_view(*input).substr(line_end + 1),
                                               QString::fromStdString(title));
    if (!pdf)
        return fail("No se pudo componer el PDF.");
    if (!norvesta::write_standard(norvesta::StandardStream::output,
                                  std::string_view(pdf->constData(), static_cast<std::size_t>(pdf->size()))))
        return fail("No se pudo enviar el PDF por la salida estándar.");
    return 0;
}
