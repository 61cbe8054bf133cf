#include "scan/command_output.h"

#include <algorithm>

#include "common/text.h"

namespace norvesta::platform {

namespace {

unsigned char byte(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

bool has_bom(std::string_view bytes) { return bytes.size() >= 2 && byte(bytes, 0) == 0xFF && byte(bytes, 1) == 0xFE; }

}  // namespace

bool is_utf16le_output(std::string_view bytes) {
    if (has_bom(bytes))
        return true;
    // Without a mark: look at the first characters only. Text of Latin
    // scripts in UTF-16 has a NUL high byte almost everywhere; UTF-8 or a code
    // page text with a few stray NULs does not.
    const std::size_t pairs = std::min<std::size_t>(bytes.size() / 2, 2048);
    if (pairs == 0)
        return false;
    std::size_t interleaved = 0;
    for (std::size_t i = 0; i < pairs; ++i)
        if (byte(bytes, 2 * i) != 0 && byte(bytes, 2 * i + 1) == 0)
            ++interleaved;
    return interleaved * 4 >= pairs * 3;
}

std::string utf16le_to_utf8(std::string_view bytes) {
    const std::size_t start = has_bom(bytes) ? 2 : 0;
    const auto unit = [&](std::size_t i) -> char32_t {
        return static_cast<char32_t>(byte(bytes, i) | (byte(bytes, i + 1) << 8));
    };
    std::string out;
    out.reserve(bytes.size() / 2);
    for (std::size_t i = start; i + 1 < bytes.size(); i += 2) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF) {
            const char32_t low = i + 3 < bytes.size() ? unit(i + 2) : 0;
            if (low < 0xDC00 || low > 0xDFFF)
                continue;  // unpaired high surrogate
            c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            i += 2;
        } else if (c >= 0xDC00 && c <= 0xDFFF) {
            continue;  // unpaired low surrogate
        }
        append_utf8(out, c);
    }
    return out;
}

std::string drop_nul(std::string text) {
    std::erase(text, '\0');
    return text;
}

}  // namespace norvesta::platform
