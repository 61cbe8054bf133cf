// norvesta-scan: runs one machine scan and prints the record as one JSON
// object on one line.
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <optional>

#include "advice/advice.h"
#include "inventory/inventory.h"
#include "scan/command_observer.h"
#include "scan/platform.h"
#include "scan/record.h"
#include "scan/scan.h"
#include "scan/standins_path.h"

namespace {

constexpr const char* USAGE =
    "Uso: norvesta-scan [--help | [--extended] [--report] [--verbose]]\n"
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
    "del fallo) y su duración en ms, separados por tabuladores.\n";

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

}  // namespace

int main(int argc, char** argv) {
    // Ended from outside (a time limit), it leaves none of its commands behind.
    norvesta::platform::stop_commands_on_termination();
    norvesta::put_standins_on_path();
    if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
        std::cout << USAGE;
        return 0;
    }
    bool extended = false;
    bool report = false;
    bool verbose = false;
    for (int i = 1; i < argc; ++i) {
        bool* flag = std::strcmp(argv[i], "--extended") == 0  ? &extended
                     : std::strcmp(argv[i], "--report") == 0  ? &report
                     : std::strcmp(argv[i], "--verbose") == 0 ? &verbose
                                                               : nullptr;
        if (!flag || *flag) {
            std::cerr << USAGE;
            return 2;
        }
        *flag = true;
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
        if (report) {
            // The text of "Copiar informe": the record, its scores, the advice.
            const auto scores = norvesta::scoring::score_record(record, more);
            std::cout << (more ? norvesta::advice::report_text(record, scores, *more)
                               : norvesta::advice::report_text(record, scores))
                      << '\n'
                      << std::flush;
        } else {
            // The text of "Copiar JSON": the record, then "extended".
            std::cout << norvesta::advice::scan_json_text(record, more) << '\n' << std::flush;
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
