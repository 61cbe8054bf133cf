// Display helpers of the screens: pure text functions, no widgets.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace norvesta {

// Display limits of the summary and hardware rows.
inline constexpr std::size_t SUMMARY_LIMIT = 70;
inline constexpr std::size_t HARDWARE_LIMIT = 75;

// Length in Unicode characters of UTF-8 text; a byte that starts no valid
// sequence counts as one character.
std::size_t char_count(std::string_view text);

// The first n characters of text, never splitting a UTF-8 sequence.
std::string first_chars(std::string_view text, std::size_t n);

// The display helper `short` (a C++ keyword, hence the name): text of at most
// limit characters unchanged, a longer one cut to limit - 3 characters and
// "..." appended, so that the result is exactly limit characters long.
std::string short_text(std::string_view text, std::size_t limit);

}  // namespace norvesta
