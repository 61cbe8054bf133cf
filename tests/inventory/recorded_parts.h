// What the decoder tests share: a part of an answer from its recorded JSON
// text, and a date.
#pragma once

#include <chrono>
#include <optional>

#include "inventory/checks.h"
#include "inventory/inventory.h"
#include "inventory/script.h"

namespace norvesta::inventory::recorded {

inline std::optional<Json> part(const char* text) { return Json::parse(text); }

inline Date d(int y, unsigned m, unsigned day) {
    return std::chrono::year{y} / std::chrono::month{m} / std::chrono::day{day};
}

}  // namespace norvesta::inventory::recorded
