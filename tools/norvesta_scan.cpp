// norvesta-scan: runs one machine scan and prints the record as one JSON
// object on one line (or the report), and writes the report as HTML or PDF.
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "advice/advice.h"
#include "history/history.h"
#include "advice/anonymize.h"
#include "advice/documents.h"
#include "advice/history_mentions.h"
#include "inventory/inventory.h"
#include "scan/command_observer.h"
#include "scan/platform.h"
#include "scan/record.h"
#include "scan/scan.h"
#include "scan/standins_path.h"
#include "tools/scan_pdf.h"

namespace {

constexpr const char* USAGE =
    "Uso: norvesta-scan [--help | [--extended] [--report] [--verbose] [--save] [--anonymize]\n"
    "                    [--html ARCHIVO] [--pdf ARCHIVO] | --changes [--json] [--anonymize]]\n"
    "\n"
    "Escanea este equipo una vez e imprime el resultado como un objeto JSON\n"
    "en una sola línea por la salida estándar.\n"
    "Con --extended agrega el inventario ampliado (programas instalados, de\n"
    "inicio, versión y soporte del sistema) como clave \"extended\".\n"
    "Con --report imprime en cambio el informe en texto (equipo, puntajes y\n"
    "recomendaciones), el mismo que copia \"Copiar informe\" en Informes, para\n"
    "pegarlo en un ticket; con las dos, el informe con el inventario ampliado.\n"
    "Con --verbose escribe además por la salida de errores una línea por\n"
    "comando ejecutado: el comando, cómo terminó (estado de salida o motivo\n"
    "del fallo) y su duración en ms, separados por tabuladores.\n"
    "Con --save guarda además el escaneo en el historial de este usuario (el\n"
    "mismo del tablero); sin --save no escribe nada en el disco.\n"
    "Con --changes no escanea: imprime los cambios entre los dos últimos\n"
    "escaneos guardados, en texto o, con --json, como un objeto JSON.\n"

    "Con --html ARCHIVO o --pdf ARCHIVO escribe además el informe completo\n"
    "(con --extended, también el inventario ampliado) como página HTML o como\n"
    "PDF, los dos sin necesitar pantalla; la salida estándar no cambia.\n"
    "Con --anonymize reemplaza el nombre del equipo, los de las cuentas de\n"
    "usuario y sus carpetas, los dominios, los SID y las direcciones de correo\n"
    "por palabras neutras en todo lo que escribe (también con --changes), y lo\n"
    "dice.\n";

// A stand-in that cannot read its fixture exits with 3 and the probes fall
// back as for a failed command; without a word here, a mistyped
// NORVESTA_FIXTURE would pass for a scan of the fixture machine.
constexpr int STANDIN_UNREADABLE_FIXTURE = 3;
std::atomic<bool> g_fixture_unreadable{false};
std::atomic<bool> g_verbose{false};

void note_command(const norvesta::CommandOutcome& outcome) noexcept {
    if (outcome.end == norvesta::CommandEnd::exited && outcome.exit_status == STANDIN_UNREADABLE_FIXTURE)
        g_fixture_unreadable.store(true);
    if (!g_verbose.load())
        return;
    try {
        std::cerr << norvesta::command_outcome_line(outcome) << '\n' << std::flush;
    } catch (...) {
        // A line that cannot be written changes nothing in the scan.
    }
}

void warn_if_fixture_unreadable() {
    const char* fixture = std::getenv("NORVESTA_FIXTURE");
    if (g_fixture_unreadable.load() && fixture && *fixture)
        std::cerr << "Aviso: las herramientas sustitutas no pudieron leer NORVESTA_FIXTURE=" << fixture
                  << " (estado de salida 3); el resultado no es el de ese equipo.\n";
}

// The changes between the newest two kept scans, as text or JSON; with
// `anonymize`, without the names that either scan carries.
int print_changes(bool json, bool anonymize) {
    const norvesta::history::Store store(norvesta::history::default_folder());
    auto damaged = store.list().damaged;
    const auto kept = store.newest(2, &damaged);
    for (const auto& name : damaged)
        std::cerr << "Aviso: se saltó el archivo dañado del historial " << name << '\n';
    const auto changes = norvesta::history::latest_changes(kept);
    if (json) {
        auto out = norvesta::history::changes_to_json(changes);
        if (anonymize)
            norvesta::advice::anonymize_changes_json(out, kept);
        std::cout << out.dump(-1, ' ', false, norvesta::Json::error_handler_t::replace) << '\n';
    } else {
        std::cout << (anonymize ? norvesta::advice::anonymized_changes_text(changes, kept)
                                : norvesta::history::changes_text(changes));
    }
    std::cout << std::flush;
    return std::cout ? 0 : 1;
}

// Keeps the scan in the history; the scan itself stands whatever happens.
void save_scan(const norvesta::ScanRecord& record, const norvesta::inventory::ExtendedInventory* more) {
    norvesta::history::Store store(norvesta::history::default_folder());
    norvesta::history::KeptScan kept{record, std::nullopt};
    if (more)
        kept.extended = *more;
    std::string error;
    if (!store.save(kept, error))
        std::cerr << "Aviso: " << error << '\n';
}

// The changes since the newest kept scan, for the saved report; nothing
// without a history (reading it writes nothing).
std::optional<norvesta::advice::ReportChanges> changes_for_documents(
    const norvesta::ScanRecord& record, const norvesta::inventory::ExtendedInventory* more) {
    const norvesta::history::Store store(norvesta::history::default_folder());
    const auto previous = store.newest(1);
    if (previous.empty())
        return std::nullopt;
    norvesta::history::KeptScan current{record, std::nullopt};
    if (more)
        current.extended = *more;
    return norvesta::advice::report_changes(norvesta::history::changes_since(&previous.front(), current));
}

// The report as the HTML page and the PDF asked for; false, with the reason
// on standard error, when one could not be written.
bool write_documents(const norvesta::ScanRecord& record, const norvesta::scoring::Scores& scores,
                     const norvesta::inventory::ExtendedInventory* more, bool anonymize,
                     const std::optional<std::string>& html_path, const std::optional<std::string>& pdf_path,
                     const norvesta::advice::ReportChanges* changes) {
    const auto anonymizer = norvesta::advice::Anonymizer::of(record, more);
    norvesta::advice::DocumentOptions options;
    options.changes = changes;
    if (anonymize)
        options.anonymizer = &anonymizer;
    const std::string html = norvesta::advice::report_html(record, scores, more, options);
    if (html_path) {
        std::ofstream out(*html_path, std::ios::binary | std::ios::trunc);
        if (out)
            out << html;
        if (out)
            out.close();
        if (!out) {
            std::cerr << "No se pudo escribir el informe en " << *html_path << ": " << std::strerror(errno) << '\n';
            return false;
        }
    }
    if (pdf_path) {
        const std::string title = "Informe de Norvesta Dashboard — " +
                                  (anonymize ? anonymizer.apply(record.system.computer_name)
                                             : record.system.computer_name);
        const std::string error = norvesta::scan_tool::write_pdf(html, *pdf_path, title);
        if (!error.empty()) {
            std::cerr << "No se pudo escribir el informe en PDF: " << error << '\n';
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    // Ended from outside (a time limit), it leaves none of its commands behind.
    norvesta::platform::stop_commands_on_termination();
#ifdef SIGXFSZ
    // Past a file size limit (ulimit -f) a write fails with EFBIG, said as
    // an "Aviso" for the history, instead of the signal ending the scan.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    norvesta::put_standins_on_path();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << USAGE;
        return 0;
    }
    bool extended = false;
    bool report = false;
    bool verbose = false;
    bool anonymize = false;
    bool save = false;
    bool changes = false;
    bool json = false;
    std::optional<std::string> html_path;
    std::optional<std::string> pdf_path;
    for (int i = 1; i < argc; ++i) {
        std::optional<std::string>* file = std::strcmp(argv[i], "--html") == 0  ? &html_path
                                           : std::strcmp(argv[i], "--pdf") == 0 ? &pdf_path
                                                                                : nullptr;
        if (file) {
            if (*file || i + 1 >= argc || argv[i + 1][0] == '\0') {
                std::cerr << USAGE;
                return 2;
            }
            *file = argv[++i];
            continue;
        }
        bool* flag = std::strcmp(argv[i], "--extended") == 0    ? &extended
                     : std::strcmp(argv[i], "--report") == 0    ? &report
                     : std::strcmp(argv[i], "--verbose") == 0   ? &verbose
                     : std::strcmp(argv[i], "--anonymize") == 0 ? &anonymize
                     : std::strcmp(argv[i], "--save") == 0      ? &save
                     : std::strcmp(argv[i], "--changes") == 0   ? &changes
                     : std::strcmp(argv[i], "--json") == 0      ? &json
                                                                : nullptr;
        if (!flag || *flag) {
            std::cerr << USAGE;
            return 2;
        }
        *flag = true;
    }
    // --changes reads the history and scans nothing; --json is its form.
    if ((changes && (extended || report || verbose || save || html_path || pdf_path)) || (json && !changes)) {
        std::cerr << USAGE;
        return 2;
    }
    if (changes)
        return print_changes(json, anonymize);
    // Said before a scan that would be of no use.
    if (pdf_path && !norvesta::scan_tool::pdf_available()) {
        std::cerr << norvesta::scan_tool::pdf_unavailable_text() << '\n';
        return 1;
    }
    g_verbose.store(verbose);
    norvesta::set_command_observer(note_command);
    try {
        const norvesta::ScanRecord record = norvesta::scan_pc();
        // The second look comes after the scan, as in the dashboard.
        std::optional<norvesta::inventory::ExtendedInventory> inventory;
        if (extended)
            inventory = norvesta::inventory::collect_extended();
        const norvesta::inventory::ExtendedInventory* more = inventory ? &*inventory : nullptr;
        warn_if_fixture_unreadable();
        // The changes against the history as it was before this scan is kept.
        std::optional<norvesta::advice::ReportChanges> document_changes;
        if (html_path || pdf_path)
            document_changes = changes_for_documents(record, more);
        if (save)
            save_scan(record, more);
        const auto scores = norvesta::scoring::score_record(record, more);
        if ((html_path || pdf_path) && !write_documents(record, scores, more, anonymize, html_path, pdf_path,
                                                        document_changes ? &*document_changes : nullptr))
            return 1;
        if (report) {
            // The text of "Copiar informe": the record, its scores, the advice.
            std::cout << (anonymize ? norvesta::advice::anonymized_report_text(record, scores, more)
                          : more    ? norvesta::advice::report_text(record, scores, *more)
                                    : norvesta::advice::report_text(record, scores))
                      << '\n'
                      << std::flush;
        } else {
            // The text of "Copiar JSON": the record, then "extended".
            std::cout << (anonymize ? norvesta::advice::anonymized_scan_json_text(record, more)
                                    : norvesta::advice::scan_json_text(record, more))
                      << '\n'
                      << std::flush;
        }
        return std::cout ? 0 : 1;
    } catch (const std::exception& e) {
        warn_if_fixture_unreadable();
        std::cerr << "Error en el escaneo: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Error en el escaneo: error desconocido\n";
    }
    return 1;
}
