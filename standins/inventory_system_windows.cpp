#include <ctime>

#include "standins/health_live.h"
#include "standins/inventory_live.h"

namespace norvesta::standins {

namespace {

std::string format_local(std::time_t t, const char* format) {
    std::tm tm{};
    if (localtime_s(&tm, &t) != 0)
        return {};
    char buf[32];
    return std::string(buf, std::strftime(buf, sizeof buf, format, &tm));
}

}  // namespace

std::string local_iso_time(std::time_t t) { return format_local(t, "%Y-%m-%dT%H:%M:%S"); }
std::string local_compact_date(std::time_t t) { return format_local(t, "%Y%m%d"); }

// Windows has its own PowerShell; the stand-in's live mode runs on Linux.
std::optional<std::string> program_output(const std::vector<std::string>&) { return std::nullopt; }
std::optional<ProgramResult> program_result(const std::vector<std::string>&) { return std::nullopt; }

}  // namespace norvesta::standins
