#include "screens/text.h"

namespace norvesta {

namespace {

// Byte length of the UTF-8 sequence at text[i]; 1 for a stray or truncated
// byte, so that malformed input still advances one byte at a time.
std::size_t sequence_length(std::string_view text, std::size_t i) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t len = 1;
    if (lead >= 0xC2 && lead <= 0xDF)
        len = 2;
    else if (lead >= 0xE0 && lead <= 0xEF)
        len = 3;
    else if (lead >= 0xF0 && lead <= 0xF4)
        len = 4;
    if (i + len > text.size())
        return 1;
    for (std::size_t k = 1; k < len; ++k)
        if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80)
            return 1;
    return len;
}

}  // namespace

std::size_t char_count(std::string_view text) {
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); i += sequence_length(text, i))
        ++n;
    return n;
}

std::string first_chars(std::string_view text, std::size_t n) {
    std::size_t i = 0;
    for (std::size_t taken = 0; taken < n && i < text.size(); ++taken)
        i += sequence_length(text, i);
    return std::string(text.substr(0, i));
}

std::string short_text(std::string_view text, std::size_t limit) {
    if (char_count(text) <= limit)
        return std::string(text);
    return first_chars(text, limit < 3 ? 0 : limit - 3) + "...";
}

}  // namespace norvesta
