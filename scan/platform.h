// What the scan asks of the operating system itself. One header, twin
// implementations chosen by CMake: *_posix.cpp and *_windows.cpp.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>

namespace norvesta {

// A failure of one of the operating system's own queries, which have no
// fallback: it ends the scan, and its message (Spanish) reaches the user.
struct ScanError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

namespace platform {

// Real answers are far below this; a command that prints more is no answer.
inline constexpr std::size_t COMMAND_OUTPUT_LIMIT = 16u << 20;

// Runs a command line the way the system shell would (on Windows through
// cmd.exe /d /c "...", so that no AutoRun command runs first; elsewhere split
// by the same quoting rules and run directly, never through /bin/sh) and
// returns its standard output as UTF-8 (UTF-16 output recognised, NUL
// characters dropped), or empty text when it could not start, exited with a
// status other than 0, printed more than COMMAND_OUTPUT_LIMIT bytes, was still
// running after `limit`, or anything else failed. Whatever it started is
// ended when it returns. Once the command itself has ended, a process it left
// holding the output is not waited for beyond a moment.
std::string run_command_line(const std::string& command_line, std::chrono::milliseconds limit);

// Ends every command that run_command_line is waiting for, with what it
// started. Safe to call from any thread, also while the program exits.
void kill_running_commands() noexcept;

// For a program that is ending while a scan still runs: ends every command
// being waited for, as kill_running_commands() does, and makes every later
// run_command_line give empty text at once, so that no command the scan
// would start next outlives the program.
void stop_commands_for_exit() noexcept;

// For a program without a window (norvesta-scan): when it is asked to end
// (SIGTERM, SIGINT, SIGHUP on POSIX systems, as `timeout` does), it ends the
// commands being waited for, as stop_commands_for_exit() does, and exits
// with 128 + the signal's number. Called before any other thread starts. On
// Windows every command's job ends with the program already.
void stop_commands_on_termination();

// The commands of one piece of work that may be dropped before it ends (the
// second look of a scan that a newer scan replaces), to be ended together.
class CommandBatch {
public:
    CommandBatch() = default;
    CommandBatch(const CommandBatch&) = delete;
    CommandBatch& operator=(const CommandBatch&) = delete;

    // Ends the batch's commands that are running, with what they started,
    // and makes every later command of the batch give empty text at once.
    // Safe to call from any thread, more than once.
    void end() noexcept;
    bool ended() const noexcept { return ended_.load(); }

private:
    std::atomic<bool> ended_{false};
};

// While it lives, the commands that run_command_line runs on this thread
// belong to `batch`.
class CommandBatchScope {
public:
    explicit CommandBatchScope(CommandBatch& batch) noexcept : previous_(current_) { current_ = &batch; }
    ~CommandBatchScope() { current_ = previous_; }
    CommandBatchScope(const CommandBatchScope&) = delete;
    CommandBatchScope& operator=(const CommandBatchScope&) = delete;

    // The batch of this thread's commands, or nullptr.
    static CommandBatch* current() noexcept { return current_; }

private:
    CommandBatch* previous_;
    static inline thread_local CommandBatch* current_ = nullptr;
};

// The machine's DNS host name, without domain suffix. Throws ScanError.
std::string host_name();
// The user name of the account the program runs under. Throws ScanError.
std::string user_name();

struct ProcessorCounts {
    std::int64_t physical_cores = 0;  // 0 when the system does not say
    std::int64_t logical_processors = 0;
};
// Throws ScanError when the query itself fails.
ProcessorCounts processor_counts();

// Total physical memory in bytes. Throws ScanError.
std::uint64_t total_physical_memory();

// One-line description: system-release-version style, e.g.
// Windows-10-10.0.19045-SP0 or Linux-6.1.0-18-amd64-x86_64. Throws ScanError.
std::string os_description();

// All free bytes of the system volume (C:\ on Windows, / elsewhere), not only
// those available under a quota; nothing when the query fails.
std::optional<std::uint64_t> system_volume_free_bytes();

// Local date and time as "%d/%m/%Y %H:%M:%S".
std::string local_time_text();

}  // namespace platform
}  // namespace norvesta
