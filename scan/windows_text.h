// Text helpers of the Windows side of the scan (runner_windows.cpp,
// system_windows.cpp), declared apart so that tests can reach them.
#pragma once

#include <string>
#include <string_view>

namespace norvesta::platform {

// UTF-16 to UTF-8; unpaired surrogates are dropped.
std::string utf16_to_utf8(std::wstring_view text);

// UTF-8 to UTF-16 for the wide Windows calls; invalid bytes are dropped.
std::wstring utf8_to_utf16(std::string_view text);

// A command's standard output as UTF-8. UTF-16LE bytes (the byte-order mark
// FF FE, as some wmic builds write even into a pipe, or NUL-interleaved text)
// are read as UTF-16; anything else is read in `code_page` (the runner passes
// the OEM code page, which PowerShell 5.1 and wmic write into a pipe). Bytes
// that the code page cannot decode are dropped, and so are NUL characters.
std::string decode_command_output(std::string_view bytes, unsigned code_page);

// The command processor's command line for one command:
//   "<cmd_exe>" /d /c "<command line>"
// /d keeps the registry's AutoRun commands from running first.
std::wstring shell_command_line(std::wstring_view cmd_exe, std::string_view command_line);

// The one-line description os_description() gives for a Windows version:
// Windows-<release>-<major>.<minor>.<build>-SP<service pack>, the release being
// the major version, "11" for 10.0 from build 22000 on, or the usual name of an
// older one ("7", "8.1", "XP").
std::string describe_windows_version(unsigned major, unsigned minor, unsigned build, unsigned service_pack);

}  // namespace norvesta::platform
