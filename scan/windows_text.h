// Text conversions of the Windows side of the scan (runner_windows.cpp).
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

}  // namespace norvesta::platform
