// norvesta-fleet: the records of many PCs, as Ansible's jsonfile fact cache
// keeps them, as one HTML page and one CSV.
#include <charconv>
#include <optional>
#include <string>
#include <vector>

#include "common/atomic_file.h"
#include "common/program_io.h"
#include "fleet/fleet.h"
#include "history/kept_files.h"

namespace {

constexpr const char* USAGE =
    "Uso: norvesta-fleet --facts CARPETA [--prefix PREFIJO] [--playbook-csv ARCHIVO]\n"
    "                    [--days N] [--html ARCHIVO] [--csv ARCHIVO]\n"
    "\n"
    "Lee la caché de hechos de Ansible (el plugin jsonfile: un archivo por\n"
    "equipo en CARPETA, la de fact_caching_connection) con el registro de\n"
    "Norvesta de cada equipo y escribe una página HTML y un CSV con todos: un\n"
    "resumen (cuántos equipos, cuántos con algún problema, sin soporte, que no\n"
    "pueden pasar a Windows 11, con cambios) y una fila por equipo.\n"
    "Con --prefix PREFIJO lee solo los archivos que empiezan así (el\n"
    "fact_caching_prefix de la caché) y se lo quita al nombre del equipo.\n"
    "Con --playbook-csv ARCHIVO suma el CSV de contrib/ansible/inventario.yml:\n"
    "los equipos a los que no se pudo conectar aparecen con su error.\n"
    "Con --days N marca como no vistos recientemente los equipos cuyos hechos\n"
    "tienen más de N días (30 si no se indica).\n"
    "Hace falta al menos uno de --html y --csv; imprime el resumen en una línea.\n";

bool print(std::string_view text) { return norvesta::write_standard(norvesta::StandardStream::output, text); }
void print_error(std::string_view text) { norvesta::write_standard(norvesta::StandardStream::error, text); }

bool write(const std::string& path, const std::string& bytes) {
    std::error_code error;
    if (norvesta::write_file_atomically(norvesta::path_from_utf8(path), bytes, error))
        return true;
    print_error("No se pudo escribir " + path + ": " + norvesta::error_text(error) + "\n");
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = norvesta::program_arguments(argc, argv);
    if (args.size() == 2 && args[1] == "--help")
        return print(USAGE) ? 0 : 1;
    std::optional<std::string> facts, prefix, playbook_csv, days, html, csv;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        std::optional<std::string>* value = arg == "--facts"          ? &facts
                                            : arg == "--prefix"       ? &prefix
                                            : arg == "--playbook-csv" ? &playbook_csv
                                            : arg == "--days"         ? &days
                                            : arg == "--html"         ? &html
                                            : arg == "--csv"          ? &csv
                                                                      : nullptr;
        if (!value || *value || i + 1 >= args.size() || (value != &prefix && args[i + 1].empty())) {
            print_error(USAGE);
            return 2;
        }
        *value = args[++i];
    }
    int stale_days = 30;
    if (days) {
        const auto [end, ec] = std::from_chars(days->data(), days->data() + days->size(), stale_days);
        if (ec != std::errc{} || end != days->data() + days->size() || stale_days < 1 || stale_days > 36500) {
            print_error("--days: «" + *days + "» no es una cantidad de días entre 1 y 36500.\n");
            return 2;
        }
    }
    if (!facts || (!html && !csv)) {
        print_error(USAGE);
        return 2;
    }

    norvesta::fleet::ReportOptions options;
    options.now = norvesta::fleet::Clock::now();
    options.stale_after = std::chrono::days{stale_days};
    std::string error;
    auto fleet = norvesta::fleet::read_cache(norvesta::path_from_utf8(*facts), prefix.value_or(""),
                                             norvesta::fleet::local_day(options.now), error);
    if (!fleet) {
        print_error("No se pudo leer la carpeta de hechos " + *facts + ": " + error + "\n");
        return 1;
    }
    if (playbook_csv) {
        std::string why;
        const auto text = norvesta::history::files::read_regular(norvesta::path_from_utf8(*playbook_csv),
                                                                 norvesta::fleet::MAX_PLAYBOOK_CSV_BYTES + 1,
                                                                 norvesta::fleet::MAX_PLAYBOOK_CSV_BYTES, why);
        if (!text) {
            print_error("No se pudo leer el CSV del playbook " + *playbook_csv + ": " + why + "\n");
            return 1;
        }
        try {
            norvesta::fleet::add_playbook_errors(*fleet, norvesta::fleet::playbook_errors(*text));
        } catch (const std::exception& e) {
            print_error("El CSV del playbook " + *playbook_csv + " no es el de inventario.yml: " + e.what() + "\n");
            return 1;
        }
    }
    if (fleet->pcs.empty()) {
        print_error("No hay hechos de ningún equipo en " + *facts +
                    ": ¿está activada la caché de hechos jsonfile y es esa su carpeta?\n");
        return 1;
    }
    if (html && !write(*html, norvesta::fleet::fleet_html(*fleet, options)))
        return 1;
    if (csv && !write(*csv, norvesta::fleet::fleet_csv(*fleet, options)))
        return 1;
    return print(norvesta::fleet::summary_text(norvesta::fleet::summarize(*fleet, options), options) + "\n") ? 0 : 1;
}
