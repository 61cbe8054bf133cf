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

// A command's standard output as UTF-8. Bytes that begin with the UTF-16LE
// byte-order mark (FF FE), as some wmic builds write even into a pipe, are
// read as UTF-16; anything else is read in `code_page` (the ANSI code page
// when the runner calls it). Bytes that the code page cannot decode are dropped.
std::string decode_command_output(std::string_view bytes, unsigned code_page);

// The one-line description os_description() gives for a Windows version:
// Windows-<release>-<major>.<minor>.<build>-SP<service pack>, the release being
// the major version or the usual name of an older one ("7", "8.1", "XP").
std::string describe_windows_version(unsigned major, unsigned minor, unsigned build, unsigned service_pack);

}  // namespace norvesta::platform
