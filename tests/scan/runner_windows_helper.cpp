// A small Windows program that the runner tests start through cmd.exe:
//   args ARG...          prints each argument on its own line
//   cwd                  prints the working directory
//   stdin                reads standard input to its end, prints "read <bytes>"
//   bytes HEX            writes the bytes HEX to standard output, as they are
//   stderr TEXT          writes TEXT to standard error
//   exit N               prints "out" and exits with status N
//   sleep MS             sleeps
//   spawn PIDFILE MS     starts "sleep MS" as a child, writes its process id to
//                        PIDFILE, then sleeps MS itself
//   hold PIDFILE MS      starts "sleep MS" as a child that inherits standard
//                        output, writes its process id to PIDFILE, prints
//                        "answer" and exits with status 0 at once
//   endless [MS]         prints 4 KiB blocks until the output is closed,
//                        sleeping MS between them
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

void out(const std::string& s) {
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), s.data(), static_cast<DWORD>(s.size()), &written, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2)
        return 64;
    const std::string mode = argv[1];
    if (mode == "args") {
        for (int i = 2; i < argc; ++i)
            out(std::string(argv[i]) + "\n");
    } else if (mode == "cwd") {
        char dir[MAX_PATH * 2];
        out(std::string(dir, GetCurrentDirectoryA(sizeof dir, dir)) + "\n");
    } else if (mode == "stdin") {
        char buf[256];
        DWORD got = 0;
        unsigned long total = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), buf, sizeof buf, &got, nullptr) && got > 0)
            total += got;
        out("read " + std::to_string(total) + "\n");
    } else if (mode == "bytes" && argc > 2) {
        std::string bytes;
        for (const char* p = argv[2]; p[0] && p[1]; p += 2)
            bytes += static_cast<char>(std::strtoul(std::string(p, 2).c_str(), nullptr, 16));
        out(bytes);
    } else if (mode == "stderr" && argc > 2) {
        DWORD written = 0;
        WriteFile(GetStdHandle(STD_ERROR_HANDLE), argv[2], static_cast<DWORD>(std::strlen(argv[2])), &written, nullptr);
    } else if (mode == "exit" && argc > 2) {
        out("out\n");
        return std::atoi(argv[2]);
    } else if (mode == "sleep" && argc > 2) {
        Sleep(static_cast<DWORD>(std::atol(argv[2])));
    } else if ((mode == "spawn" || mode == "hold") && argc > 3) {
        const bool hold = mode == "hold";
        char self[MAX_PATH * 2];
        GetModuleFileNameA(nullptr, self, sizeof self);
        std::string line = "\"" + std::string(self) + "\" sleep " + argv[3];
        STARTUPINFOA si{};
        si.cb = sizeof si;
        if (hold) {
            si.dwFlags = STARTF_USESTDHANDLES;
            si.hStdInput = GetStdHandle(STD_INPUT_HANDLE);
            si.hStdOutput = GetStdHandle(STD_OUTPUT_HANDLE);
            si.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        }
        PROCESS_INFORMATION pi{};
        if (!CreateProcessA(self, line.data(), nullptr, nullptr, hold ? TRUE : FALSE, 0, nullptr, nullptr, &si, &pi))
            return 65;
        if (FILE* f = std::fopen(argv[2], "w")) {
            std::fprintf(f, "%lu\n", pi.dwProcessId);
            std::fclose(f);
        }
        if (hold)
            out("answer\n");
        else
            Sleep(static_cast<DWORD>(std::atol(argv[3])));
    } else if (mode == "endless") {
        const std::string block(4096, 'x');
        const DWORD pause = argc > 2 ? static_cast<DWORD>(std::atol(argv[2])) : 0;
        DWORD written = 0;
        while (WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), block.data(), static_cast<DWORD>(block.size()), &written,
                         nullptr))
            if (pause)
                Sleep(pause);
    } else {
        return 64;
    }
    return 0;
}
