#include "usage/performance.h"

#define WIN32_LEAN_AND_MEAN
#include <windows.h>
// windows.h first: these two need its types.
#include <psapi.h>
#include <tlhelp32.h>

namespace norvesta::usage {

namespace {

std::uint64_t ticks(const FILETIME& t) {
    return (static_cast<std::uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime;
}

std::string utf8(const wchar_t* text) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 1)
        return {};
    std::string out(static_cast<std::size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out.data(), size, nullptr, nullptr);
    out.pop_back();  // the terminating NUL
    return out;
}

class Handle {
public:
    explicit Handle(HANDLE h) : h_(h) {}
    ~Handle() {
        if (h_ && h_ != INVALID_HANDLE_VALUE)
            CloseHandle(h_);
    }
    Handle(const Handle&) = delete;
    Handle& operator=(const Handle&) = delete;
    HANDLE get() const { return h_; }
    bool valid() const { return h_ && h_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE h_;
};

// Processor time, start time and working set of one process. Processes of
// other users or protected ones refuse to open: they keep their name only.
void add_figures(ProcessReading& p) {
    if (p.pid == 0)  // the idle "process" is the machine doing nothing
        return;
    const Handle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, p.pid));
    if (!process.valid())
        return;
    FILETIME created, exited, kernel, user;
    if (GetProcessTimes(process.get(), &created, &exited, &kernel, &user)) {
        p.started = ticks(created);
        p.cpu_ns = (ticks(kernel) + ticks(user)) * 100;  // 100 ns units
    }
    PROCESS_MEMORY_COUNTERS counters{};
    counters.cb = sizeof counters;
    if (GetProcessMemoryInfo(process.get(), &counters, sizeof counters))
        p.resident_bytes = counters.WorkingSetSize;
}

}  // namespace

std::optional<std::chrono::seconds> read_uptime() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::milliseconds(GetTickCount64()));
}

unsigned logical_processors() {
    const DWORD count = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return count > 0 ? static_cast<unsigned>(count) : 1u;
}

std::vector<ProcessReading> read_processes() {
    std::vector<ProcessReading> out;
    const Handle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot.valid())
        return out;
    PROCESSENTRY32W entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Process32FirstW(snapshot.get(), &entry); more; more = Process32NextW(snapshot.get(), &entry)) {
        ProcessReading p;
        p.pid = entry.th32ProcessID;
        p.name = utf8(entry.szExeFile);
        add_figures(p);
        out.push_back(std::move(p));
    }
    return out;
}

}  // namespace norvesta::usage
