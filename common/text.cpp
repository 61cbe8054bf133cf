#include "common/text.h"

#include <algorithm>
#include <charconv>

namespace norvesta {

namespace {

unsigned char byte_at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// The base to read `text` in, with a "0x" prefix taken off where it applies.
int number_base(std::string_view& text, int base) {
    const bool hex_prefix = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
    if ((base == 0 || base == 16) && hex_prefix) {
        text.remove_prefix(2);
        return 16;
    }
    return base == 0 ? 10 : base;
}

template <class Number>
std::optional<Number> read_number(std::string_view text, int base) {
    base = number_base(text, base);
    Number value{};
    const char* end = text.data() + text.size();
    const auto [stop, ec] = std::from_chars(text.data(), end, value, base);
    if (text.empty() || ec != std::errc() || stop != end)
        return std::nullopt;
    return value;
}

}  // namespace

std::size_t space_length_at(std::string_view s, std::size_t i) {
    const unsigned char c = byte_at(s, i);
    if (c == ' ' || (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x1F))
        return 1;
    const std::size_t left = s.size() - i;
    if (c == 0xC2 && left >= 2) {
        const unsigned char c1 = byte_at(s, i + 1);
        return (c1 == 0x85 || c1 == 0xA0) ? 2 : 0;
    }
    if (left < 3)
        return 0;
    const unsigned char c1 = byte_at(s, i + 1), c2 = byte_at(s, i + 2);
    if (c == 0xE1 && c1 == 0x9A && c2 == 0x80)  // U+1680
        return 3;
    if (c == 0xE2 && c1 == 0x80 && ((c2 >= 0x80 && c2 <= 0x8A) || c2 == 0xA8 || c2 == 0xA9 || c2 == 0xAF))
        return 3;
    if (c == 0xE2 && c1 == 0x81 && c2 == 0x9F)  // U+205F
        return 3;
    if (c == 0xE3 && c1 == 0x80 && c2 == 0x80)  // U+3000
        return 3;
    return 0;
}

void append_utf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string thousands(std::uint64_t n) {
    const std::string digits = std::to_string(n);
    const std::size_t first = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    std::string out = digits.substr(0, first);
    for (std::size_t i = first; i < digits.size(); i += 3)
        out += "\u202F" + digits.substr(i, 3);
    return out;
}

std::string and_more_text(std::uint64_t left_out) { return "… y " + thousands(left_out) + " más"; }

std::string and_list(const std::vector<std::string>& names) {
    std::string out;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0)
            out += i + 1 == names.size() ? " y " : ", ";
        out += names[i];
    }
    return out;
}

namespace {

// "-0.5", "931.5": tenths with one decimal, the sign apart.
std::string tenths_text(std::int64_t tenths) {
    const std::uint64_t magnitude = tenths < 0 ? 0 - static_cast<std::uint64_t>(tenths)
                                               : static_cast<std::uint64_t>(tenths);
    return std::string(tenths < 0 ? "-" : "") + std::to_string(magnitude / 10) + "." + std::to_string(magnitude % 10);
}

}  // namespace

std::string size_text_of_tenths(std::int64_t gib_tenths) {
    if (gib_tenths < 10000)
        return tenths_text(gib_tenths) + " GB";
    // Tenths of a GiB to tenths of a TiB, without overflowing near the top.
    const std::int64_t tib_tenths = gib_tenths / 1024 + (gib_tenths % 1024 >= 512 ? 1 : 0);
    return tenths_text(tib_tenths) + " TB";
}

std::string_view next_word(std::string_view& text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    std::size_t n = 0;
    while (n < text.size() && !blank(text[n]))
        ++n;
    const std::string_view word = text.substr(0, n);
    text.remove_prefix(n);
    return word;
}

std::string_view trim_ascii(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
    while (!text.empty() && blank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && blank(text.back()))
        text.remove_suffix(1);
    return text;
}

std::string_view trim(std::string_view text) {
    std::size_t begin = 0;
    while (begin < text.size()) {
        const std::size_t n = space_length_at(text, begin);
        if (n == 0)
            break;
        begin += n;
    }
    std::size_t end = text.size();
    while (end > begin) {
        // A white-space character ending at `end` is 1, 2 or 3 bytes long.
        std::size_t n = 0;
        for (std::size_t len = 1; len <= 3 && len <= end - begin; ++len) {
            if (space_length_at(text.substr(0, end), end - len) == len) {
                n = len;
                break;
            }
        }
        if (n == 0)
            break;
        end -= n;
    }
    return text.substr(begin, end - begin);
}

std::string decimal_text(double value, int decimals) {
    decimals = std::clamp(decimals, 0, 17);
    // The longest fixed text: a sign, 309 digits of DBL_MAX, the point and
    // the decimals.
    char buf[1 + 309 + 1 + 17];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string count_text(std::int64_t n, std::string_view one, std::string_view many) {
    return std::to_string(n) + " " + std::string(n == 1 ? one : many);
}

std::optional<std::int64_t> whole_number(std::string_view text, int base) {
    return read_number<std::int64_t>(text, base);
}

std::optional<std::uint64_t> unsigned_number(std::string_view text, int base) {
    return read_number<std::uint64_t>(text, base);
}

}  // namespace norvesta
