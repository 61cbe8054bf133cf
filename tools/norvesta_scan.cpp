// norvesta-scan: runs one machine scan and prints the record as one JSON
// object on one line.
#include <cstring>
#include <exception>
#include <iostream>

#include "scan/platform.h"
#include "scan/record.h"
#include "scan/scan.h"
#include "scan/standins_path.h"

namespace {

constexpr const char* USAGE =
    "Uso: norvesta-scan [--help]\n"
    "\n"
    "Escanea este equipo una vez e imprime el resultado como un objeto JSON\n"
    "en una sola línea por la salida estándar.\n";

}  // namespace

int main(int argc, char** argv) {
    norvesta::put_standins_on_path();
    if (argc > 1) {
        if (argc == 2 && std::strcmp(argv[1], "--help") == 0) {
            std::cout << USAGE;
            return 0;
        }
        std::cerr << USAGE;
        return 2;
    }
    try {
        const norvesta::ScanRecord record = norvesta::scan_pc();
        std::cout << norvesta::record_to_json_text(record) << '\n' << std::flush;
        return std::cout ? 0 : 1;
    } catch (const std::exception& e) {
        std::cerr << "Error en el escaneo: " << e.what() << '\n';
    } catch (...) {
        std::cerr << "Error en el escaneo: error desconocido\n";
    }
    return 1;
}
