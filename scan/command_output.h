// A command's raw standard output as UTF-8 text, shared by both runners.
#pragma once

#include <string>
#include <string_view>

namespace norvesta::platform {

// True when the bytes are UTF-16LE: they begin with the byte-order mark FF FE,
// or, without it, their first characters are NUL-interleaved (a NUL high byte
// after nearly every low byte), as a tool writing UTF-16 into a pipe gives.
bool is_utf16le_output(std::string_view bytes);

// UTF-16LE bytes (a leading byte-order mark skipped) as UTF-8; an odd last
// byte and unpaired surrogates are dropped.
std::string utf16le_to_utf8(std::string_view bytes);

// The text without NUL characters, which no answer holds on purpose.
std::string drop_nul(std::string text);

}  // namespace norvesta::platform
