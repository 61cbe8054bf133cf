#include "scan/command_observer.h"

#include <atomic>

namespace norvesta {

namespace {

std::atomic<CommandExitObserver> g_observer{nullptr};

}  // namespace

void set_command_exit_observer(CommandExitObserver observer) noexcept {
    g_observer.store(observer);
}

void notify_command_exit(int exit_status) noexcept {
    if (const CommandExitObserver observer = g_observer.load())
        observer(exit_status);
}

}  // namespace norvesta
