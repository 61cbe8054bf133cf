// What a text taken from an answer may be once decoded: one line of readable
// characters, of a bounded length. A program name of megabytes would freeze
// the window that lays it out, and a line break or an escape sequence inside
// one would add lines of its own to the report or drive the terminal.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvesta::inventory {

// Characters (not bytes) kept of a name, and of a command line or a path.
inline constexpr std::size_t NAME_LIMIT = 256;
inline constexpr std::size_t COMMAND_LIMIT = 1024;

// `raw` trimmed, every control character (C0, DEL, C1), line or paragraph
// separator and bidirectional override, embedding, isolate or mark replaced
// by a space, bytes that are not UTF-8 by U+FFFD; cut to `limit` characters
// ending in "…" when longer. Only the first `limit` characters are looked at
// beyond the blanks at both ends.
std::string field_text(std::string_view raw, std::size_t limit = NAME_LIMIT);

// The code point of the UTF-8 sequence at byte `i` and its length in bytes;
// U+FFFD and one byte for anything that is not well formed.
char32_t code_point_at(std::string_view text, std::size_t i, std::size_t& length);

}  // namespace norvesta::inventory
