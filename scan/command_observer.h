// How each command that the runner waited for ended, for a program that wants
// to know more than the answer text tells. The scan itself never looks: what
// the probes get stays the same with or without an observer.
#pragma once

namespace norvesta {

// Called on the scan's thread with the exit status of every command that ended
// by itself (not at the time limit or stopped).
using CommandExitObserver = void (*)(int exit_status) noexcept;

// One observer for the whole program; nullptr removes it. Set it before the
// scan starts.
void set_command_exit_observer(CommandExitObserver observer) noexcept;

// For the runners.
void notify_command_exit(int exit_status) noexcept;

}  // namespace norvesta
