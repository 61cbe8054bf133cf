#include "inventory/field_text.h"

#include <algorithm>

#include "scan/helpers.h"

namespace norvesta::inventory {

namespace {

// The code point of the UTF-8 sequence at `i` and its length; U+FFFD and one
// byte for anything that is not well formed.
char32_t decode_at(std::string_view s, std::size_t i, std::size_t& length) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    length = 1;
    if (c < 0x80)
        return c;
    std::size_t n = 0;
    char32_t cp = 0;
    unsigned char lo = 0x80, hi = 0xBF;
    if (c >= 0xC2 && c <= 0xDF) {
        n = 2;
        cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
        n = 3;
        cp = c & 0x0F;
        lo = c == 0xE0 ? 0xA0 : 0x80;
        hi = c == 0xED ? 0x9F : 0xBF;
    } else if (c >= 0xF0 && c <= 0xF4) {
        n = 4;
        cp = c & 0x07;
        lo = c == 0xF0 ? 0x90 : 0x80;
        hi = c == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0xFFFD;
    }
    if (i + n > s.size())
        return 0xFFFD;
    for (std::size_t k = 1; k < n; ++k) {
        const unsigned char ck = byte(i + k);
        if (ck < (k == 1 ? lo : 0x80) || ck > (k == 1 ? hi : 0xBF))
            return 0xFFFD;
        cp = (cp << 6) | (ck & 0x3F);
    }
    length = n;
    return cp;
}

bool becomes_space(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) ||     // C0, DEL, C1
           cp == 0x2028 || cp == 0x2029 ||                // line and paragraph separators
           (cp >= 0x202A && cp <= 0x202E) ||              // embeddings and overrides
           (cp >= 0x2066 && cp <= 0x2069) ||              // isolates
           cp == 0x200E || cp == 0x200F || cp == 0x061C;  // marks
}

}  // namespace

char32_t code_point_at(std::string_view text, std::size_t i, std::size_t& length) { return decode_at(text, i, length); }

std::string field_text(std::string_view raw, std::size_t limit) {
    const std::string_view text = trim(raw);
    // One character more than the limit tells a text that is longer.
    std::string mapped;
    mapped.reserve(std::min(text.size(), limit * 4 + 4));
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size() && count <= limit; ++count) {
        std::size_t length = 1;
        const char32_t cp = decode_at(text, i, length);
        append_utf8(mapped, becomes_space(cp) ? U' ' : cp);
        i += length;
    }
    const bool longer = count > limit;
    // The blanks that the control characters left at either end go too.
    std::string_view kept = trim(mapped);
    if (!longer)
        return std::string(kept);
    std::size_t end = 0;
    for (std::size_t n = 0; n + 1 < limit && end < kept.size(); ++n) {
        std::size_t length = 1;
        decode_at(kept, end, length);
        end += length;
    }
    std::string out(trim(kept.substr(0, end)));
    out += "…";
    return out;
}

}  // namespace norvesta::inventory
