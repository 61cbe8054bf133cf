#include "history/kept_files.h"

#include <algorithm>

namespace norvesta::history::files {

std::string too_large_text(std::uintmax_t size_limit) {
    return "pesa más de " + std::to_string(size_limit >> 20) + " MB";
}

std::optional<std::string> read_bounded(std::uintmax_t size, std::size_t read_limit, std::uintmax_t size_limit,
                                        const std::function<long long(char*, std::size_t)>& read_some,
                                        std::string& why) {
    if (size > size_limit) {
        why = too_large_text(size_limit);
        return std::nullopt;
    }
    // One byte past the size bound tells a file that grew beyond it.
    const bool whole = read_limit >= size_limit;
    const std::size_t want = whole ? static_cast<std::size_t>(size_limit) + 1 : read_limit;
    std::string bytes(static_cast<std::size_t>(std::min<std::uintmax_t>(size, want)), '\0');
    std::size_t got = 0;
    for (;;) {
        if (got == bytes.size()) {
            if (bytes.size() >= want)
                break;
            bytes.resize(std::min(want, bytes.size() + 4096));
        }
        const long long n = read_some(bytes.data() + got, bytes.size() - got);
        if (n < 0)
            return std::nullopt;
        if (n == 0)
            break;
        got += static_cast<std::size_t>(n);
    }
    bytes.resize(got);
    if (whole && got > size_limit) {
        why = too_large_text(size_limit);
        return std::nullopt;
    }
    return bytes;
}

}  // namespace norvesta::history::files
