// Files written whole, on Windows.
#include <algorithm>
#include <atomic>
#include <string>

#include <windows.h>

#include "common/atomic_file.h"

namespace norvesta {

namespace {

std::error_code last_error() { return {static_cast<int>(GetLastError()), std::system_category()}; }

std::filesystem::path temporary_beside(const std::filesystem::path& target) {
    static std::atomic<unsigned long> counter{0};
    const std::wstring name = L"." + target.filename().wstring() + L"." + std::to_wstring(GetCurrentProcessId()) +
                              L"-" + std::to_wstring(counter.fetch_add(1)) + L".tmp";
    return target.parent_path() / name;
}

bool write_all(HANDLE file, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(left, 1u << 30));
        DWORD written = 0;
        if (!WriteFile(file, p, chunk, &written, nullptr) || written == 0)
            return false;
        p += written;
        left -= written;
    }
    return true;
}

// Refused while another program has the target open without delete sharing
// (an antivirus, an indexer, a reader of the file): worth a short wait.
bool sharing_refusal(DWORD code) {
    return code == ERROR_SHARING_VIOLATION || code == ERROR_LOCK_VIOLATION || code == ERROR_ACCESS_DENIED;
}

bool rename_over(const std::filesystem::path& from, const std::filesystem::path& to) {
    for (int attempt = 0;; ++attempt) {
        if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            return true;
        const DWORD code = GetLastError();
        if (!sharing_refusal(code) || attempt >= 50)
            return false;
        Sleep(20);
        SetLastError(code);
    }
}

std::string utf8_of(const wchar_t* text, int length) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(std::max(size, 0)), '\0');
    if (size > 0)
        WideCharToMultiByte(CP_UTF8, 0, text, length, out.data(), size, nullptr, nullptr);
    return out;
}

}  // namespace

bool write_file_atomically(const std::filesystem::path& target, std::string_view bytes, std::error_code& error,
                           FileAccess) {
    // The user's own folders are the user's alone already; a file created in
    // them inherits that.
    const std::filesystem::path temporary = temporary_beside(target);
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        error = last_error();
        return false;
    }
    bool ok = write_all(file, bytes) && FlushFileBuffers(file);
    if (!ok)
        error = last_error();
    CloseHandle(file);
    if (ok && !rename_over(temporary, target)) {
        error = last_error();
        ok = false;
    }
    if (!ok)
        DeleteFileW(temporary.c_str());
    return ok;
}

std::string error_text(const std::error_code& error) {
    // The C library's numbers, which std::filesystem and std::make_error_code
    // give: the words the POSIX twin gives them.
    if (error.category() == std::generic_category()) {
        switch (static_cast<std::errc>(error.value())) {
        case std::errc::no_space_on_device: return "no queda espacio en el disco";
        case std::errc::read_only_file_system: return "el disco o la carpeta es de solo lectura";
        case std::errc::permission_denied:
        case std::errc::operation_not_permitted: return "no tenés permiso para escribir ahí";
        case std::errc::no_such_file_or_directory:
        case std::errc::not_a_directory: return "la carpeta no existe";
        case std::errc::is_a_directory: return "ya hay una carpeta con ese nombre";
        case std::errc::filename_too_long: return "el nombre o la ruta es demasiado largo";
        case std::errc::file_too_large: return "el archivo supera el tamaño que el sistema permite";
        case std::errc::io_error: return "error de lectura o escritura del disco";
        case std::errc::file_exists: return "ya existe un archivo con ese nombre";
        case std::errc::too_many_files_open:
        case std::errc::too_many_files_open_in_system: return "hay demasiados archivos abiertos";
        default: return error.message();
        }
    }
    if (error.category() != std::system_category())
        return error.message();
    switch (static_cast<DWORD>(error.value())) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL: return "no queda espacio en el disco";
    case ERROR_WRITE_PROTECT: return "el disco está protegido contra escritura";
    case ERROR_ACCESS_DENIED: return "no tenés permiso para escribir ahí";
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION: return "otro programa tiene abierto el archivo";
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_DRIVE: return "la carpeta no existe";
    case ERROR_FILENAME_EXCED_RANGE: return "el nombre o la ruta es demasiado largo";
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS: return "ya existe un archivo con ese nombre";
    default: break;
    }
    // Windows' own words, in its display language, as UTF-8 (never the ANSI
    // code page inside UTF-8 text).
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(
        FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
        static_cast<DWORD>(error.value()), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    std::string out;
    if (length > 0 && text)
        out = utf8_of(text, static_cast<int>(length));
    LocalFree(text);
    while (!out.empty() && (out.back() == '\n' || out.back() == '\r' || out.back() == ' ' || out.back() == '.'))
        out.pop_back();
    return out.empty() ? "error del sistema " + std::to_string(error.value()) : out;
}

}  // namespace norvesta
