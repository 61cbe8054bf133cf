#include "scan/runner.h"

namespace norvesta::platform {

std::string run_command_line(const std::string& command_line, std::chrono::milliseconds limit) {
    const auto start = std::chrono::steady_clock::now();
    CommandOutcome outcome{command_line};
    std::string text;
    // Whatever fails (memory too), everything is released on the way out
    // (on Windows the job's processes end with it) and the command counts as
    // failed.
    try {
        text = run_one_command(command_line, limit, CommandBatchScope::current(), outcome.end, outcome.exit_status);
    } catch (...) {
        outcome.end = CommandEnd::failed;
    }
    outcome.elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
    notify_command(outcome);
    return text;
}

}  // namespace norvesta::platform
