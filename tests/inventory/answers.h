// Shorthands of the decoder tests: a part as the script answers it, and a day.
#pragma once

#include <optional>

#include "common/date.h"
#include "inventory/inventory.h"

namespace norvesta::inventory::answers {

inline std::optional<Json> part(const char* text) { return Json::parse(text); }

inline Date d(int y, unsigned m, unsigned day) { return make_date(y, m, day); }

}  // namespace norvesta::inventory::answers
