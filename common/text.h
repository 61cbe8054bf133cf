// Small text helpers shared by the scan, the stand-ins and everything above.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvesta {

// Length in bytes of the white-space character starting at `i` (UTF-8), or 0.
// White space is what Python's str.isspace() counts: ASCII blanks and
// controls 09-0D and 1C-1F, NEL, NBSP and the Unicode space separators.
std::size_t space_length_at(std::string_view text, std::size_t i);

// White space trimmed from both ends, Unicode blanks included (UTF-8).
std::string_view trim(std::string_view text);
// Only the C locale's blanks (space, \t \n \v \f \r) trimmed: for figures and
// names compared as Windows writes them, where any other byte is part of the
// text.
std::string_view trim_ascii(std::string_view text);

// Appends the code point as UTF-8 (callers pass valid scalar values).
void append_utf8(std::string& out, char32_t cp);

// A whole number with a narrow no-break space every three digits: "12 340".
std::string thousands(std::uint64_t n);

// The line that closes a list cut short: "… y 12 más", "… y 49 998 más".
std::string and_more_text(std::uint64_t left_out);

// "A", "A y B", "A, B y C"; empty for no names.
std::string and_list(const std::vector<std::string>& names);

// A size given in tenths of a GiB as Windows shows it: "931.5 GB" below
// 1000 GB, then in binary terabytes (1024 GiB) with one decimal, rounded half
// up: 1863.0 GiB (a "2 TB" disk) is "1.8 TB", 3726.0 GiB "3.6 TB".
std::string size_text_of_tenths(std::int64_t gib_tenths);

// The next word of `text`, taken off its front: blanks (space, tab, CR, LF)
// before it are skipped; empty when only blanks are left. For the kernel's
// and the tools' plain text lines.
std::string_view next_word(std::string_view& text);

// `value` rounded to `decimals` digits (0 to 17) after a point, whatever the
// C locale: printf's "%.1f" writes "2,0" once Qt has set a Spanish one.
// "2.0" for (2.0, 1), "1023" for (1023.4, 0); ties go to the even digit of
// the exact binary value, as printf rounds on Linux.
std::string decimal_text(double value, int decimals);

// "1 programa", "0 programas", "12 programas".
std::string count_text(std::int64_t n, std::string_view one, std::string_view many);

// The whole text as a number in `base` (16 also takes a "0x" prefix; 0 reads
// "0x…" as hexadecimal and anything else as decimal); nothing for an empty
// text, a sign where none fits, trailing characters or a value out of range.
std::optional<std::int64_t> whole_number(std::string_view text, int base = 10);
std::optional<std::uint64_t> unsigned_number(std::string_view text, int base = 10);

}  // namespace norvesta
