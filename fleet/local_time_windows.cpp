#include "fleet/local_time.h"

namespace norvesta::fleet {

std::optional<std::tm> local_tm(std::time_t t) {
    std::tm out{};
    if (localtime_s(&out, &t) != 0)
        return std::nullopt;
    return out;
}

}  // namespace norvesta::fleet
