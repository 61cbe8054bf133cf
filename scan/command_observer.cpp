#include "scan/command_observer.h"

#include <atomic>

namespace norvesta {

namespace {

std::atomic<CommandObserver> g_observer{nullptr};

}  // namespace

void set_command_observer(CommandObserver observer) noexcept { g_observer.store(observer); }

void notify_command(const CommandOutcome& outcome) noexcept {
    if (const CommandObserver observer = g_observer.load())
        observer(outcome);
}

std::string describe_command_end(const CommandOutcome& outcome) {
    switch (outcome.end) {
    case CommandEnd::exited: return "estado de salida " + std::to_string(outcome.exit_status);
    case CommandEnd::not_found: return "no encontrado";
    case CommandEnd::could_not_start: return "no se pudo iniciar";
    case CommandEnd::time_limit: return "límite de tiempo";
    case CommandEnd::killed:
        if (outcome.exit_status > 0)
            return "detenido (señal " + std::to_string(outcome.exit_status) + ")";
        return "detenido";
    case CommandEnd::output_too_long: return "salida demasiado larga";
    case CommandEnd::not_started: return "no iniciado: se agotó el tiempo del escaneo";
    case CommandEnd::failed: break;
    }
    return "falló";
}

std::string command_outcome_line(const CommandOutcome& outcome) {
    std::string command(outcome.command);
    // A line per command, whatever the command holds.
    for (char& c : command)
        if (c == '\n' || c == '\r' || c == '\t')
            c = ' ';
    return command + '\t' + describe_command_end(outcome) + '\t' + std::to_string(outcome.elapsed.count()) + " ms";
}

}  // namespace norvesta
