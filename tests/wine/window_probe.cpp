// What Windows itself says about the dashboard under Wine, for the Spanish
// user's GUI test (tests/wine/spanish-user.sh). Built there with MinGW-w64.
//
//   window_probe system           the account, code pages, DPI and build
//   window_probe window TITLE     the window's frame, client area, sizing
//                                 border and the work area of its screen
//                                 (physical pixels)
//   window_probe icon EXE...      the group icon Qt looks for in each program
//
// Prints key=value lines in UTF-8; exits 1 when what was asked for is missing.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <string>

namespace {

std::string utf8(const std::wstring& w) {
    if (w.empty())
        return {};
    const int n = WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, w.data(), static_cast<int>(w.size()), out.data(), n, nullptr, nullptr);
    return out;
}

void put(const std::string& key, const std::string& value) {
    const std::string line = key + "=" + value + "\n";
    DWORD written = 0;
    WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), line.data(), static_cast<DWORD>(line.size()), &written, nullptr);
}

std::string rect_text(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom);
}

int system_facts() {
    wchar_t name[256];
    DWORD size = 256;
    put("user", GetUserNameW(name, &size) ? utf8(name) : "?");
    wchar_t profile[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"USERPROFILE", profile, MAX_PATH);
    put("profile", n > 0 && n < MAX_PATH ? utf8(profile) : "?");
    put("acp", std::to_string(GetACP()));
    put("oemcp", std::to_string(GetOEMCP()));
    wchar_t locale[LOCALE_NAME_MAX_LENGTH];
    put("locale", GetUserDefaultLocaleName(locale, LOCALE_NAME_MAX_LENGTH) ? utf8(locale) : "?");
    HDC screen = GetDC(nullptr);
    put("dpi", std::to_string(GetDeviceCaps(screen, LOGPIXELSX)));
    ReleaseDC(nullptr, screen);
    put("screen", std::to_string(GetSystemMetrics(SM_CXSCREEN)) + "x" + std::to_string(GetSystemMetrics(SM_CYSCREEN)));
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    put("work", rect_text(work));
    using RtlGetVersionFunction = LONG(WINAPI*)(OSVERSIONINFOW*);
    OSVERSIONINFOW version{};
    version.dwOSVersionInfoSize = sizeof version;
    const auto rtl_get_version = reinterpret_cast<RtlGetVersionFunction>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "RtlGetVersion")));
    put("build", rtl_get_version && rtl_get_version(&version) == 0 ? std::to_string(version.dwBuildNumber) : "?");
    return 0;
}

int window_facts(const wchar_t* title) {
    HWND window = nullptr;
    for (int i = 0; i < 300 && !(window = FindWindowW(nullptr, title)); ++i)
        Sleep(100);
    if (!window) {
        put("window", "none");
        return 1;
    }
    RECT frame{}, client{};
    GetWindowRect(window, &frame);
    GetClientRect(window, &client);
    POINT origin{0, 0};
    ClientToScreen(window, &origin);
    put("frame", rect_text(frame));
    put("client", rect_text({origin.x, origin.y, origin.x + client.right, origin.y + client.bottom}));
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &monitor);
    put("monitor", rect_text(monitor.rcMonitor));
    put("work", rect_text(monitor.rcWork));
    const UINT dpi = GetDpiForWindow(window);
    put("window_dpi", std::to_string(dpi));
    // Windows 10 and 11 draw this much of the frame invisible (left, right,
    // bottom): the sizing border.
    put("border",
        std::to_string(GetSystemMetricsForDpi(SM_CXSIZEFRAME, dpi) + GetSystemMetricsForDpi(SM_CXPADDEDBORDER, dpi)));
    put("maximised", IsZoomed(window) ? "yes" : "no");
    return 0;
}

int icon_facts(int argc, wchar_t** argv) {
    int status = 0;
    for (int i = 2; i < argc; ++i) {
        HMODULE program = LoadLibraryExW(argv[i], nullptr, LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
        const bool named = program && FindResourceW(program, L"IDI_ICON1", MAKEINTRESOURCEW(14));  // RT_GROUP_ICON
        put(utf8(argv[i]), named ? "IDI_ICON1" : "none");
        status |= named ? 0 : 1;
        if (program)
            FreeLibrary(program);
    }
    return status;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // Physical pixels, as the per-monitor-aware dashboard has them.
    SetProcessDpiAwarenessContext(DPI_AWARENESS_CONTEXT_PER_MONITOR_AWARE_V2);
    const std::wstring what = argc > 1 ? argv[1] : L"";
    if (what == L"system")
        return system_facts();
    if (what == L"window" && argc > 2)
        return window_facts(argv[2]);
    if (what == L"icon")
        return icon_facts(argc, argv);
    put("usage", "window_probe system | window TITLE | icon EXE...");
    return 2;
}
