// Runs a command line through the Windows command processor:
//   "<system directory>\cmd.exe" /d /v:off /c "<command line>"
// (/d: no AutoRun command of the registry runs first and adds its output;
// /v:off: a "!" stays a "!" where the registry turns delayed expansion on) with
// no window, standard input and error on NUL, standard output through a pipe,
// and the whole process tree in a job object that dies at the time limit, when
// the command ends, on kill_running_commands() and with this program.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <algorithm>
#include <array>
#include <memory>
#include <string>

#include "common/windows_child.h"
#include "scan/command_observer.h"
#include "scan/command_output.h"
#include "scan/platform.h"
#include "scan/runner.h"
#include "scan/running_list.h"
#include "scan/windows_text.h"

namespace norvesta::platform {

// ---------------------------------------------------------------- text

std::string utf16_to_utf8(std::wstring_view text) {
    // wchar_t holds UTF-16 in little-endian order on Windows.
    return utf16le_to_utf8(std::string_view(reinterpret_cast<const char*>(text.data()), text.size() * sizeof(wchar_t)));
}

namespace {

// Decodes `bytes` in `code_page`; false when some byte sequence is invalid.
bool decode_strict(std::string_view bytes, unsigned code_page, std::wstring& out) {
    out.clear();
    if (bytes.empty())
        return true;
    const int in_len = static_cast<int>(bytes.size());
    const int n = MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), in_len, nullptr, 0);
    if (n <= 0)
        return false;
    out.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(code_page, MB_ERR_INVALID_CHARS, bytes.data(), in_len, out.data(), n) == n;
}

}  // namespace

std::wstring utf8_to_utf16(std::string_view text) {
    std::wstring out;
    if (decode_strict(text, CP_UTF8, out))
        return out;
    // Keep what decodes, one character at a time.
    out.clear();
    std::wstring piece;
    for (std::size_t i = 0; i < text.size();) {
        std::size_t len = 1;
        for (; len <= 4 && i + len <= text.size(); ++len)
            if (decode_strict(text.substr(i, len), CP_UTF8, piece))
                break;
        if (len <= 4 && i + len <= text.size()) {
            out += piece;
            i += len;
        } else {
            ++i;  // undecodable byte
        }
    }
    return out;
}

namespace {

std::string decode_in_code_page(std::string_view bytes, unsigned code_page) {
    if (code_page == CP_UTF8)
        return utf16_to_utf8(utf8_to_utf16(bytes));

    std::wstring wide;
    if (decode_strict(bytes, code_page, wide))
        return utf16_to_utf8(wide);

    // Some sequence is invalid: take the shortest sequence that decodes at
    // each position, drop the byte where none does.
    CPINFO info{};
    const std::size_t max_len = GetCPInfo(code_page, &info) && info.MaxCharSize > 0
                                    ? static_cast<std::size_t>(info.MaxCharSize)
                                    : 2;
    wide.clear();
    std::wstring piece;
    for (std::size_t i = 0; i < bytes.size();) {
        bool taken = false;
        for (std::size_t len = 1; len <= max_len && i + len <= bytes.size(); ++len) {
            if (decode_strict(bytes.substr(i, len), code_page, piece)) {
                wide += piece;
                i += len;
                taken = true;
                break;
            }
        }
        if (!taken)
            ++i;
    }
    return utf16_to_utf8(wide);
}

}  // namespace

std::string decode_command_output(std::string_view bytes, unsigned code_page) {
    if (is_utf16le_output(bytes))
        return drop_nul(utf16le_to_utf8(bytes));
    return drop_nul(decode_in_code_page(bytes, code_page));
}

// ---------------------------------------------------------------- runner

std::wstring shell_command_line(std::wstring_view cmd_exe, std::string_view command_line) {
    return L"\"" + std::wstring(cmd_exe) + L"\" /d /v:off /c \"" + utf8_to_utf16(command_line) + L"\"";
}

namespace {

using windows::Handle;

// Jobs of the commands being waited for. The lock is a static SRW lock, which
// needs no constructor or destructor, so kill_running_commands() also works
// while static objects are being destroyed at exit.
struct JobSlot {
    HANDLE job = nullptr;
    bool killed = false;
    const CommandBatch* batch = nullptr;
    bool registered = false;
    JobSlot* prev = nullptr;
    JobSlot* next = nullptr;
};
SRWLOCK g_jobs_lock = SRWLOCK_INIT;
RunningList<JobSlot> g_jobs;
// Set once the program is ending: every job registered later counts as killed.
bool g_stopping = false;

void unregister_job(JobSlot& slot) {
    AcquireSRWLockExclusive(&g_jobs_lock);
    if (slot.registered)
        g_jobs.remove(&slot);
    slot.registered = false;
    ReleaseSRWLockExclusive(&g_jobs_lock);
}

bool job_killed(const JobSlot& slot) {
    AcquireSRWLockShared(&g_jobs_lock);
    const bool killed = slot.killed;
    ReleaseSRWLockShared(&g_jobs_lock);
    return killed;
}

constexpr UINT KILLED_EXIT_CODE = 1;

// Once cmd.exe has ended, a process left in the job may hold the pipe open:
// what has come by then (and shortly after) is the answer.
constexpr DWORD AFTER_EXIT_GRACE_MS = 200;

// The reader thread's state, shared by the thread and the runner: the runner
// may give up on a reader that never returns, which then frees it alone. The
// runner looks at `bytes` and `failed` only once the thread has ended.
struct PipeReader {
    HANDLE pipe = nullptr;  // owned
    std::string bytes;
    bool failed = false;    // more than COMMAND_OUTPUT_LIMIT, or out of memory
    bool too_long = false;  // failed for the first reason
    ~PipeReader() {
        if (pipe)
            CloseHandle(pipe);
    }
};

DWORD WINAPI read_pipe(void* arg) {
    std::unique_ptr<std::shared_ptr<PipeReader>> holder(static_cast<std::shared_ptr<PipeReader>*>(arg));
    PipeReader& r = **holder;
    char buf[16384];
    DWORD got = 0;
    try {
        while (ReadFile(r.pipe, buf, sizeof buf, &got, nullptr) && got > 0) {
            if (r.bytes.size() + got > COMMAND_OUTPUT_LIMIT) {
                r.failed = true;  // no answer: the runner ends the command
                r.too_long = true;
                break;
            }
            r.bytes.append(buf, got);
        }
    } catch (...) {
        r.failed = true;
    }
    return 0;
}

std::wstring system_directory() {
    std::wstring dir(MAX_PATH, L'\0');
    UINT n = GetSystemDirectoryW(dir.data(), static_cast<UINT>(dir.size()));
    if (n >= dir.size()) {
        dir.resize(n);
        n = GetSystemDirectoryW(dir.data(), static_cast<UINT>(dir.size()));
    }
    if (n == 0 || n >= dir.size())
        return {};
    dir.resize(n);
    return dir;
}

Handle open_nul(DWORD access) { return Handle(windows::open_nul(access)); }

DWORD wait_ms(std::chrono::steady_clock::time_point deadline) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
    if (left <= 0)
        return 0;
    return left >= static_cast<long long>(INFINITE) ? INFINITE - 1 : static_cast<DWORD>(left);
}

// Ends the job and waits a moment for the reader, which ends once every
// writer is gone; false when it does not (a writer outside the job).
bool end_job(HANDLE job, HANDLE process, HANDLE reader_thread) {
    TerminateJobObject(job, KILLED_EXIT_CODE);
    WaitForSingleObject(process, 5000);
    if (!reader_thread || WaitForSingleObject(reader_thread, 5000) == WAIT_OBJECT_0)
        return true;
    CancelSynchronousIo(reader_thread);  // last resort
    return WaitForSingleObject(reader_thread, 1000) == WAIT_OBJECT_0;
}

// cmd.exe's exit status for a command it cannot find.
constexpr DWORD CMD_NOT_FOUND_EXIT = 9009;

// Runs the command; `end` (and `detail`: the exit status) tell how it ended,
// also when the text is empty.
std::string run_command(const std::string& command_line, std::chrono::milliseconds limit, const CommandBatch* batch,
                        CommandEnd& end, int& detail) {
    end = CommandEnd::could_not_start;
    if (limit <= std::chrono::milliseconds(0)) {
        end = CommandEnd::time_limit;
        return {};
    }
    const auto deadline = std::chrono::steady_clock::now() + limit;

    const std::wstring sysdir = system_directory();
    if (sysdir.empty())
        return {};
    const std::wstring cmd_exe = sysdir + L"\\cmd.exe";
    std::wstring line = shell_command_line(cmd_exe, command_line);

    Handle nul_in = open_nul(GENERIC_READ);
    Handle nul_err = open_nul(GENERIC_WRITE);
    if (!nul_in || !nul_err)
        return {};

    HANDLE read_raw = nullptr, write_raw = nullptr;
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    if (!CreatePipe(&read_raw, &write_raw, &sa, 0))
        return {};
    auto reader = std::make_shared<PipeReader>();
    reader->pipe = read_raw;
    Handle out_write(write_raw);
    SetHandleInformation(read_raw, HANDLE_FLAG_INHERIT, 0);

    // Only these three handles reach the child, so that a command started
    // by another thread at the same time cannot hold our pipe open.
    windows::ChildHandles child(nul_in.h, out_write.h, nul_err.h);
    if (!child.ok())
        return {};

    // Closing the job (also when this program ends) ends all that is in it.
    Handle job(windows::kill_on_close_job());
    if (!job)
        return {};

    // Started suspended and put in the job before it runs, so that all it
    // starts is in the job too; under the lock, so that the program's exit
    // cannot fall between the start and the registration. The system
    // directory is the working directory: nothing in the folder the program
    // was started from can stand in for a command.
    struct SlotGuard {
        JobSlot slot;
        ~SlotGuard() { unregister_job(slot); }
    } slot_guard;
    PROCESS_INFORMATION pi{};
    {
        AcquireSRWLockExclusive(&g_jobs_lock);
        struct Unlock {
            ~Unlock() { ReleaseSRWLockExclusive(&g_jobs_lock); }
        } unlock;
        if (g_stopping || (batch && batch->ended())) {
            end = CommandEnd::killed;
            return {};
        }
        if (!CreateProcessW(cmd_exe.c_str(), line.data(), nullptr, nullptr, TRUE,
                            CREATE_NO_WINDOW | CREATE_SUSPENDED | EXTENDED_STARTUPINFO_PRESENT, nullptr, sysdir.c_str(),
                            child.startup(), &pi))
            return {};
        if (!AssignProcessToJobObject(job.h, pi.hProcess)) {
            TerminateProcess(pi.hProcess, KILLED_EXIT_CODE);
            CloseHandle(pi.hThread);
            CloseHandle(pi.hProcess);
            return {};
        }
        slot_guard.slot.job = job.h;
        slot_guard.slot.batch = batch;
        g_jobs.add(&slot_guard.slot);
        slot_guard.slot.registered = true;
    }
    Handle process(pi.hProcess);
    Handle thread(pi.hThread);
    out_write.reset();  // the child holds the only write end now

    auto* thread_arg = new std::shared_ptr<PipeReader>(reader);
    Handle reader_thread(CreateThread(nullptr, 0, read_pipe, thread_arg, 0, nullptr));
    if (!reader_thread) {
        delete thread_arg;
        TerminateJobObject(job.h, KILLED_EXIT_CODE);
        return {};
    }
    ResumeThread(thread.h);
    end = CommandEnd::failed;
    const auto ended_early = [&] {
        if (job_killed(slot_guard.slot))
            end = CommandEnd::killed;
        else if (reader->too_long)
            end = CommandEnd::output_too_long;
    };

    // The deadline ends the command whatever it still prints; so does output
    // beyond the bound (the reader stops and ends).
    HANDLE both[2] = {process.h, reader_thread.h};
    const DWORD first = WaitForMultipleObjects(2, both, FALSE, wait_ms(deadline));
    if (first == WAIT_OBJECT_0 + 1) {
        // The pipe is closed or the reader gave up; the command should end.
        if (reader->failed || WaitForSingleObject(process.h, wait_ms(deadline)) != WAIT_OBJECT_0) {
            if (!reader->failed)
                end = CommandEnd::time_limit;  // the output closed, the command ran on
            end_job(job.h, process.h, nullptr);
            ended_early();
            return {};
        }
    } else if (first == WAIT_OBJECT_0) {
        // cmd.exe has ended; what it left behind may hold the pipe a moment.
        const DWORD grace = std::min<DWORD>(AFTER_EXIT_GRACE_MS, wait_ms(deadline));
        if (WaitForSingleObject(reader_thread.h, grace) != WAIT_OBJECT_0 &&
            !end_job(job.h, process.h, reader_thread.h)) {
            ended_early();
            return {};
        }
        if (reader->failed) {
            ended_early();
            return {};
        }
    } else {
        end = first == WAIT_TIMEOUT ? CommandEnd::time_limit : CommandEnd::failed;
        end_job(job.h, process.h, reader_thread.h);
        ended_early();
        return {};
    }

    DWORD exit_code = 1;
    if (job_killed(slot_guard.slot)) {
        end = CommandEnd::killed;
        return {};
    }
    if (!GetExitCodeProcess(process.h, &exit_code))
        return {};
    if (exit_code == CMD_NOT_FOUND_EXIT) {
        end = CommandEnd::not_found;
        return {};
    }
    end = CommandEnd::exited;
    detail = static_cast<int>(exit_code);
    if (exit_code != 0)
        return {};
    // The job handle closes on return: whatever the command left running ends.
    return decode_command_output(reader->bytes, GetOEMCP());
}

}  // namespace

std::string run_one_command(const std::string& command_line, std::chrono::milliseconds limit, const CommandBatch* batch,
                            CommandEnd& end, int& detail) {
    return run_command(command_line, limit, batch, end, detail);
}

void kill_running_commands() noexcept {
    AcquireSRWLockExclusive(&g_jobs_lock);
    g_jobs.for_each([](JobSlot& s) {
        s.killed = true;
        TerminateJobObject(s.job, KILLED_EXIT_CODE);
    });
    ReleaseSRWLockExclusive(&g_jobs_lock);
}

// Every command's job is closed, and so ended, when the program ends.
void stop_commands_on_termination() {}

void CommandBatch::end() noexcept {
    AcquireSRWLockExclusive(&g_jobs_lock);
    ended_.store(true);
    g_jobs.for_each([this](JobSlot& s) {
        if (s.batch == this) {
            s.killed = true;
            TerminateJobObject(s.job, KILLED_EXIT_CODE);
        }
    });
    ReleaseSRWLockExclusive(&g_jobs_lock);
}

void stop_commands_for_exit() noexcept {
    AcquireSRWLockExclusive(&g_jobs_lock);
    g_stopping = true;
    ReleaseSRWLockExclusive(&g_jobs_lock);
    kill_running_commands();
}

}  // namespace norvesta::platform
