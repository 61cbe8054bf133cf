// Starting a child process on Windows, shared by the scan's runner and
// run_program: owned handles, NUL, a job that takes the child with it, and
// start-up information that lets the child inherit its three standard
// handles and nothing else. Windows only (windows_child.cpp).
#pragma once

#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <array>
#include <memory>

namespace norvesta::windows {

// A handle closed when it goes out of scope.
struct Handle {
    HANDLE h = nullptr;
    Handle() = default;
    explicit Handle(HANDLE v) : h(v == INVALID_HANDLE_VALUE ? nullptr : v) {}
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    ~Handle() { reset(); }
    void reset(HANDLE v = nullptr) {
        if (h)
            CloseHandle(h);
        h = v == INVALID_HANDLE_VALUE ? nullptr : v;
    }
    explicit operator bool() const { return h != nullptr; }
};

// NUL, inheritable: a child's input or output that goes nowhere.
HANDLE open_nul(DWORD access);

// A job whose last handle, when it closes (also when this program ends),
// ends all that is in it; nullptr when it cannot be made.
HANDLE kill_on_close_job();

// Start-up information for CreateProcessW (with EXTENDED_STARTUPINFO_PRESENT
// and bInheritHandles TRUE): the child gets these standard handles and
// inherits no other, so that a program started by another thread at the
// same time cannot hold this one's pipes open.
class ChildHandles {
public:
    ChildHandles(HANDLE in, HANDLE out, HANDLE err);
    ~ChildHandles();
    ChildHandles(const ChildHandles&) = delete;
    ChildHandles& operator=(const ChildHandles&) = delete;

    bool ok() const { return ok_; }
    STARTUPINFOW* startup() { return &info_.StartupInfo; }

private:
    std::array<HANDLE, 3> inherit_;
    std::unique_ptr<char[]> attributes_;
    STARTUPINFOEXW info_{};
    bool ok_ = false;
};

}  // namespace norvesta::windows
