// Collects what the runners and the scan report about each command, while it
// lives (one at a time: the observer is one for the whole program).
#pragma once

#include <chrono>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "scan/command_observer.h"

namespace norvesta {

struct SeenCommand {
    std::string command;
    CommandEnd end = CommandEnd::failed;
    int exit_status = 0;
    std::chrono::milliseconds elapsed{0};
};

class CommandRecorder {
public:
    CommandRecorder() {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.clear();
        set_command_observer(&record);
    }
    ~CommandRecorder() { set_command_observer(nullptr); }
    CommandRecorder(const CommandRecorder&) = delete;
    CommandRecorder& operator=(const CommandRecorder&) = delete;

    std::vector<SeenCommand> take() {
        std::lock_guard<std::mutex> guard(lock_);
        return std::exchange(seen_, {});
    }

private:
    static void record(const CommandOutcome& outcome) noexcept {
        std::lock_guard<std::mutex> guard(lock_);
        seen_.push_back({std::string(outcome.command), outcome.end, outcome.exit_status, outcome.elapsed});
    }
    static inline std::mutex lock_;
    static inline std::vector<SeenCommand> seen_;
};

inline const char* end_name(CommandEnd end) {
    switch (end) {
    case CommandEnd::exited: return "exited";
    case CommandEnd::not_found: return "not_found";
    case CommandEnd::could_not_start: return "could_not_start";
    case CommandEnd::time_limit: return "time_limit";
    case CommandEnd::killed: return "killed";
    case CommandEnd::output_too_long: return "output_too_long";
    case CommandEnd::not_started: return "not_started";
    case CommandEnd::failed: break;
    }
    return "failed";
}

}  // namespace norvesta
