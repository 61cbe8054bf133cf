// The operating system's own queries on Windows.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <bit>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "scan/platform.h"
#include "scan/windows_text.h"

namespace norvesta::platform {

namespace {

[[noreturn]] void fail(const char* what) {
    const DWORD error = GetLastError();
    throw ScanError(std::string("No se pudo obtener ") + what + " (error de Windows " + std::to_string(error) + ").");
}

}  // namespace

std::string describe_windows_version(unsigned major, unsigned minor, unsigned build, unsigned service_pack) {
    // Windows 11 still reports 10.0; only its build numbers, from 22000 on,
    // tell it apart.
    std::string release;
    if (major == 10 && minor == 0 && build >= 22000)
        release = "11";
    else if (major == 6 && minor == 3)
        release = "8.1";
    else if (major == 6 && minor == 2)
        release = "8";
    else if (major == 6 && minor == 1)
        release = "7";
    else if (major == 6 && minor == 0)
        release = "Vista";
    else if (major == 5 && (minor == 1 || minor == 2))
        release = "XP";
    else if (minor == 0)
        release = std::to_string(major);
    else
        release = std::to_string(major) + "." + std::to_string(minor);
    return "Windows-" + release + "-" + std::to_string(major) + "." + std::to_string(minor) + "." +
           std::to_string(build) + "-SP" + std::to_string(service_pack);
}

std::string host_name() {
    // The DNS host name keeps the case it was configured with; the NetBIOS
    // name would be upper case and cut to 15 characters.
    DWORD size = 0;
    GetComputerNameExW(ComputerNameDnsHostname, nullptr, &size);
    if (size == 0)
        fail("el nombre del equipo");
    std::wstring name(size, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsHostname, name.data(), &size))
        fail("el nombre del equipo");
    name.resize(size);
    if (name.empty())
        throw ScanError("No se pudo obtener el nombre del equipo: Windows lo devolvió vacío.");
    return utf16_to_utf8(name);
}

std::string user_name() {
    DWORD size = 257;  // UNLEN + 1
    std::wstring name(size, L'\0');
    if (!GetUserNameW(name.data(), &size)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER)
            fail("el nombre de usuario");
        name.assign(size, L'\0');
        if (!GetUserNameW(name.data(), &size))
            fail("el nombre de usuario");
    }
    // size counts the terminating null.
    name.resize(size > 0 ? size - 1 : 0);
    return utf16_to_utf8(name);
}

ProcessorCounts processor_counts() {
    DWORD size = 0;
    GetLogicalProcessorInformationEx(RelationProcessorCore, nullptr, &size);
    if (GetLastError() != ERROR_INSUFFICIENT_BUFFER || size == 0)
        fail("el número de procesadores");
    std::vector<unsigned char> buf(size);
    auto* first = reinterpret_cast<SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buf.data());
    if (!GetLogicalProcessorInformationEx(RelationProcessorCore, first, &size))
        fail("el número de procesadores");

    ProcessorCounts counts;
    for (DWORD offset = 0; offset < size;) {
        const auto* info = reinterpret_cast<const SYSTEM_LOGICAL_PROCESSOR_INFORMATION_EX*>(buf.data() + offset);
        if (info->Size == 0)
            break;
        if (info->Relationship == RelationProcessorCore) {
            ++counts.physical_cores;
            for (WORD g = 0; g < info->Processor.GroupCount; ++g)
                counts.logical_processors += std::popcount(
                    static_cast<unsigned long long>(info->Processor.GroupMask[g].Mask));
        }
        offset += info->Size;
    }
    if (counts.logical_processors == 0)
        counts.logical_processors = GetActiveProcessorCount(ALL_PROCESSOR_GROUPS);
    return counts;
}

std::uint64_t total_physical_memory() {
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof status;
    if (!GlobalMemoryStatusEx(&status))
        fail("la memoria física total");
    return status.ullTotalPhys;
}

std::string os_description() {
    // RtlGetVersion tells the real version; GetVersionEx is shimmed to what
    // the program's manifest declares.
    using RtlGetVersionFn = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto get_version = ntdll ? reinterpret_cast<RtlGetVersionFn>(
                                   reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                             : nullptr;
    if (!get_version)
        fail("la versión de Windows");
    OSVERSIONINFOEXW v{};
    v.dwOSVersionInfoSize = sizeof v;
    if (get_version(&v) != 0)
        throw ScanError("No se pudo obtener la versión de Windows.");

    return describe_windows_version(v.dwMajorVersion, v.dwMinorVersion, v.dwBuildNumber, v.wServicePackMajor);
}

std::optional<std::uint64_t> system_volume_free_bytes() {
    // No "insert a disk" box if C: is a removable drive without a medium.
    DWORD old_mode = 0;
    SetThreadErrorMode(SEM_FAILCRITICALERRORS, &old_mode);
    ULARGE_INTEGER available{}, total{}, total_free{};
    const BOOL ok = GetDiskFreeSpaceExW(L"C:\\", &available, &total, &total_free);
    SetThreadErrorMode(old_mode, nullptr);
    if (!ok)
        return std::nullopt;
    return total_free.QuadPart;  // all free bytes, not only those under the user's quota
}

std::string local_time_text() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02u/%02u/%04u %02u:%02u:%02u", t.wDay, t.wMonth, t.wYear, t.wHour, t.wMinute,
                  t.wSecond);
    return buf;
}

}  // namespace norvesta::platform
