// Starting a program on Windows: CreateProcessW with the words quoted for
// the C runtime's parser, three pipes (or NUL) and only those handles
// inherited, in a job that ends it if this program ends first.
#include "common/process.h"

#include <algorithm>
#include <cwctype>
#include <thread>

#include "common/program_io.h"
#include "common/windows_child.h"

namespace norvesta {

namespace {

using windows::Handle;

// One word as the C runtime's parser reads it back: quoted when it holds a
// blank or a quote (or is empty), backslashes doubled only before a quote.
std::wstring quoted(const std::wstring& word) {
    if (!word.empty() && word.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return word;
    std::wstring out = L"\"";
    for (std::size_t i = 0;; ++i) {
        std::size_t backslashes = 0;
        while (i < word.size() && word[i] == L'\\') {
            ++backslashes;
            ++i;
        }
        if (i == word.size()) {
            out.append(backslashes * 2, L'\\');
            break;
        }
        if (word[i] == L'"')
            out.append(backslashes * 2 + 1, L'\\');
        else
            out.append(backslashes, L'\\');
        out.push_back(word[i]);
    }
    out.push_back(L'"');
    return out;
}

// The program's file: a path as given, a bare name on PATH only (never in
// the current folder, where anything may lie).
std::wstring program_file(const std::wstring& name) {
    if (name.find_first_of(L"\\/:") != std::wstring::npos)
        return name;
    const DWORD path_size = GetEnvironmentVariableW(L"PATH", nullptr, 0);
    if (path_size == 0)
        return {};
    std::wstring path(path_size, L'\0');
    path.resize(GetEnvironmentVariableW(L"PATH", path.data(), path_size));
    std::wstring found(32768, L'\0');
    const DWORD length = SearchPathW(path.c_str(), name.c_str(), L".exe", static_cast<DWORD>(found.size()),
                                     found.data(), nullptr);
    if (length == 0 || length >= found.size())
        return {};
    found.resize(length);
    return found;
}

bool same_name(const std::wstring& a, const std::wstring& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](wchar_t x, wchar_t y) {
               return std::towupper(static_cast<wint_t>(x)) == std::towupper(static_cast<wint_t>(y));
           });
}

// This program's environment with `changes` made (names without regard to
// case, as Windows takes them), as a block for CreateProcessW.
std::wstring environment_with(const decltype(ProgramOptions::env)& changes) {
    std::vector<std::wstring> entries;
    if (wchar_t* block = GetEnvironmentStringsW()) {
        for (const wchar_t* p = block; *p; p += wcslen(p) + 1)
            entries.emplace_back(p);
        FreeEnvironmentStringsW(block);
    }
    for (const auto& [utf8_name, value] : changes) {
        const std::wstring name = wide_of_utf8(utf8_name);
        // "=C:=C:\..." entries (the drives' current folders) have no name.
        std::erase_if(entries, [&](const std::wstring& e) {
            const auto eq = e.find(L'=', 1);
            return eq != std::wstring::npos && same_name(e.substr(0, eq), name);
        });
        if (value)
            entries.push_back(name + L"=" + wide_of_utf8(*value));
    }
    std::wstring out;
    for (const auto& e : entries) {
        out += e;
        out.push_back(L'\0');
    }
    out.push_back(L'\0');
    return out;
}

// NUL, inherited: the child's input when it is given none, its error
// output when that is not collected.
bool child_nul(Handle& child_end, DWORD access) {
    child_end.reset(windows::open_nul(access));
    return static_cast<bool>(child_end);
}

// A pipe whose `child_end` (read or write) is inherited and whose other end
// is not.
bool child_pipe(Handle& ours, Handle& child_end, bool child_reads) {
    SECURITY_ATTRIBUTES sa{sizeof sa, nullptr, TRUE};
    HANDLE read_end = nullptr, write_end = nullptr;
    if (!CreatePipe(&read_end, &write_end, &sa, 0))
        return false;
    ours.reset(child_reads ? write_end : read_end);
    child_end.reset(child_reads ? read_end : write_end);
    return SetHandleInformation(ours.h, HANDLE_FLAG_INHERIT, 0) != 0;
}

void read_all(HANDLE pipe, std::string& sink) {
    char buf[65536];
    DWORD got = 0;
    while (ReadFile(pipe, buf, sizeof buf, &got, nullptr) && got > 0)
        sink.append(buf, got);
}

}  // namespace

ProgramRun run_program(const std::vector<std::string>& argv, const ProgramOptions& options) {
    ProgramRun run;
    if (argv.empty())
        return run;
    const std::wstring file = program_file(wide_of_utf8(argv.front()));
    std::wstring line;
    for (const auto& word : argv)
        line += (line.empty() ? L"" : L" ") + quoted(wide_of_utf8(word));

    Handle in_ours, in_child, out_ours, out_child, err_ours, err_child;
    if (!child_pipe(out_ours, out_child, false) ||
        !(options.collect_errors ? child_pipe(err_ours, err_child, false) : child_nul(err_child, GENERIC_WRITE)) ||
        !(options.input ? child_pipe(in_ours, in_child, true) : child_nul(in_child, GENERIC_READ)))
        return run;

    windows::ChildHandles child(in_child.h, out_child.h, err_child.h);
    Handle job(windows::kill_on_close_job());
    if (!child.ok() || !job)
        return run;

    std::wstring environment = options.env.empty() ? std::wstring() : environment_with(options.env);
    PROCESS_INFORMATION pi{};
    if (file.empty() ||
        !CreateProcessW(file.c_str(), line.data(), nullptr, nullptr, TRUE,
                        CREATE_SUSPENDED | CREATE_NO_WINDOW | CREATE_UNICODE_ENVIRONMENT | EXTENDED_STARTUPINFO_PRESENT,
                        environment.empty() ? nullptr : environment.data(), nullptr, child.startup(), &pi)) {
        run.exit_status = 127;
        return run;
    }
    Handle process(pi.hProcess), thread(pi.hThread);
    AssignProcessToJobObject(job.h, process.h);
    ResumeThread(thread.h);
    // The child's ends are its own now: each pipe ends when the child does.
    in_child.reset();
    out_child.reset();
    err_child.reset();

    std::thread err_reader;
    if (err_ours)
        err_reader = std::thread([&] { read_all(err_ours.h, run.err); });
    std::thread in_writer;
    if (in_ours)
        in_writer = std::thread([&] {
            const std::string& input = *options.input;
            std::size_t sent = 0;
            while (sent < input.size()) {
                DWORD written = 0;
                const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(input.size() - sent, 1u << 20));
                // A reader that is gone (ERROR_NO_DATA, ERROR_BROKEN_PIPE) ends it.
                if (!WriteFile(in_ours.h, input.data() + sent, chunk, &written, nullptr) || written == 0)
                    break;
                sent += written;
            }
            in_ours.reset();
        });
    read_all(out_ours.h, run.out);
    if (in_writer.joinable())
        in_writer.join();
    if (err_reader.joinable())
        err_reader.join();
    WaitForSingleObject(process.h, INFINITE);
    DWORD code = 0;
    if (GetExitCodeProcess(process.h, &code))
        run.exit_status = static_cast<int>(code);
    return run;
}

}  // namespace norvesta
