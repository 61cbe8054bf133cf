#include "common/date.h"

namespace norvesta {

std::optional<Date> parse_scan_date(std::string_view fecha) {
    if (fecha.size() < 10 || fecha[2] != '/' || fecha[5] != '/')
        return std::nullopt;
    const auto number = [&](std::size_t at, std::size_t n) -> std::optional<int> {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) {
            if (fecha[i] < '0' || fecha[i] > '9')
                return std::nullopt;
            v = v * 10 + (fecha[i] - '0');
        }
        return v;
    };
    const auto d = number(0, 2), m = number(3, 2), y = number(6, 4);
    if (!d || !m || !y || *m < 1 || *m > 12 || *d < 1 || *d > 31)
        return std::nullopt;
    return make_date(*y, static_cast<unsigned>(*m), static_cast<unsigned>(*d));
}

}  // namespace norvesta
