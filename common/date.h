// The one calendar-day type of the program and the reading of the scan's
// `fecha` ("15/12/2026 10:30:00").
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace norvesta {

using Date = std::chrono::year_month_day;

constexpr Date make_date(int y, unsigned m, unsigned d) {
    return std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{d};
}

// The day of a `fecha`: "dd/mm/yyyy", then anything. Nothing when those ten
// characters are not digits in that shape, the month is not 1-12 or the day
// not 1-31; a day past its month's end (31/02) is kept, and Date::ok() tells.
std::optional<Date> parse_scan_date(std::string_view fecha);

}  // namespace norvesta
