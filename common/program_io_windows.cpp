// A console program's side of the system, on Windows: every text crosses
// to and from the system as UTF-16.
#include <algorithm>

#include <windows.h>
#include <shellapi.h>

#include "common/program_io.h"

namespace norvesta {

std::string utf8_of_wide(std::wstring_view text) {
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text.data(), length, out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring wide_of_utf8(std::string_view text) {
    if (text.empty())
        return {};
    const int length = static_cast<int>(text.size());
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), length, nullptr, 0);
    std::wstring out(static_cast<std::size_t>(std::max(size, 0)), L'\0');
    if (size > 0)
        MultiByteToWideChar(CP_UTF8, 0, text.data(), length, out.data(), size);
    return out;
}

std::vector<std::string> arguments_of_command_line(const wchar_t* command_line) {
    std::vector<std::string> out;
    int count = 0;
    wchar_t** words = CommandLineToArgvW(command_line, &count);
    if (!words)
        return out;
    for (int i = 0; i < count; ++i)
        out.push_back(utf8_of_wide(words[i]));
    LocalFree(words);
    return out;
}

std::vector<std::string> program_arguments(int argc, char** argv) {
    auto out = arguments_of_command_line(GetCommandLineW());
    if (!out.empty())
        return out;
    for (int i = 0; i < argc; ++i)
        out.emplace_back(argv[i]);
    return out;
}

bool write_text_to(void* handle, std::string_view utf8) {
    if (!handle || handle == INVALID_HANDLE_VALUE)
        return false;
    DWORD mode = 0;
    if (GetConsoleMode(handle, &mode)) {
        const std::wstring wide = wide_of_utf8(utf8);
        const wchar_t* p = wide.data();
        std::size_t left = wide.size();
        while (left > 0) {
            // Small pieces (old consoles refuse large ones), never between
            // the two halves of a surrogate pair.
            DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 8192));
            if (chunk < left && IS_HIGH_SURROGATE(p[chunk - 1]))
                --chunk;
            DWORD written = 0;
            if (!WriteConsoleW(handle, p, chunk, &written, nullptr) || written == 0)
                return false;
            p += written;
            left -= written;
        }
        return true;
    }
    const char* p = utf8.data();
    std::size_t left = utf8.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 20));
        DWORD written = 0;
        if (!WriteFile(handle, p, chunk, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

bool write_standard(StandardStream stream, std::string_view utf8) {
    return write_text_to(GetStdHandle(stream == StandardStream::output ? STD_OUTPUT_HANDLE : STD_ERROR_HANDLE), utf8);
}

std::optional<std::string> read_standard_input() {
    const HANDLE input = GetStdHandle(STD_INPUT_HANDLE);
    if (!input || input == INVALID_HANDLE_VALUE)
        return std::nullopt;
    std::string in;
    char buf[65536];
    for (;;) {
        DWORD got = 0;
        // A pipe whose writer is gone ends with ERROR_BROKEN_PIPE: its end.
        if (!ReadFile(input, buf, sizeof buf, &got, nullptr))
            return GetLastError() == ERROR_BROKEN_PIPE ? std::optional<std::string>(std::move(in)) : std::nullopt;
        if (got == 0)
            return in;
        in.append(buf, got);
    }
}

std::filesystem::path long_path_form(const std::wstring& path) {
    // Already in a form the system takes as is (\\?\, \\.\).
    if (path.rfind(L"\\\\?\\", 0) == 0 || path.rfind(L"\\\\.\\", 0) == 0)
        return path;
    const DWORD needed = GetFullPathNameW(path.c_str(), 0, nullptr, nullptr);
    if (needed == 0)
        return path;
    std::wstring full(needed, L'\0');
    const DWORD length = GetFullPathNameW(path.c_str(), needed, full.data(), nullptr);
    if (length == 0 || length >= needed)
        return path;
    full.resize(length);
    // The temporary file beside the target ("." + name + ".<process>-<n>.tmp")
    // is up to 27 characters longer than the target itself.
    constexpr std::size_t ROOM = 40;
    if (full.size() + ROOM < MAX_PATH)
        return path;
    if (full.rfind(L"\\\\", 0) == 0)
        return L"\\\\?\\UNC\\" + full.substr(2);
    return L"\\\\?\\" + full;
}

std::filesystem::path path_from_utf8(std::string_view utf8) { return long_path_form(wide_of_utf8(utf8)); }

std::optional<std::filesystem::path> program_folder() {
    std::wstring name(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length = GetModuleFileNameW(nullptr, name.data(), static_cast<DWORD>(name.size()));
        if (length == 0)
            return std::nullopt;
        if (length < name.size()) {
            name.resize(length);
            return std::filesystem::path(name).parent_path();
        }
        if (name.size() >= 32768)
            return std::nullopt;
        name.resize(name.size() * 2);
    }
}

}  // namespace norvesta
