// How each command of a scan ended, for a program that wants to know more
// than the answer text tells: a failed command gives the probes empty text
// whatever the cause, so the cause is only seen here. The scan itself never
// looks: what the probes get stays the same with or without an observer.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace norvesta {

enum class CommandEnd {
    exited,           // ended by itself; exit_status is its status
    not_found,        // no such program
    could_not_start,  // the system did not start it (or the command line was empty)
    time_limit,       // still running at its time limit, and ended there
    killed,           // ended from outside: a signal (exit_status holds it when known),
                      // kill_running_commands(), or the program ending
    output_too_long,  // printed more than the runner takes, and ended there
    not_started,      // the scan's time budget was spent before its turn
    failed,           // anything else went wrong while running it
};

struct CommandOutcome {
    std::string_view command;  // the command line as the scan gave it
    CommandEnd end = CommandEnd::failed;
    int exit_status = 0;  // CommandEnd::exited: the status; CommandEnd::killed: the signal, or 0
    std::chrono::milliseconds elapsed{0};
};

// Called on the thread that ran the command, once per command, after it has
// ended and before the runner returns its text.
using CommandObserver = void (*)(const CommandOutcome& outcome) noexcept;

// One observer for the whole program; nullptr removes it. Set it before the
// scan starts.
void set_command_observer(CommandObserver observer) noexcept;

// For the runners and the scan.
void notify_command(const CommandOutcome& outcome) noexcept;

// How it ended, in the user's words: "estado de salida 3", "no encontrado",
// "límite de tiempo", ...
std::string describe_command_end(const CommandOutcome& outcome);

// One line without a line break: the command, how it ended, its time in ms,
// separated by tabs (the command lines hold spaces, quotes and |).
std::string command_outcome_line(const CommandOutcome& outcome);

}  // namespace norvesta
