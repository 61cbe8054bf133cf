// How a list of the record is shown on screen, and in the texts made for the
// screen: its first SHOWN_ENTRIES entries, then "… y N más". Real machines
// have a handful of modules, disks, adapters or antivirus products; a broken
// answer with thousands must not freeze the window. The report and the JSON
// keep every entry.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "common/text.h"

namespace norvesta {

inline constexpr std::size_t SHOWN_ENTRIES = 200;

// How many entries of a list of `total` are shown.
inline std::size_t shown_count(std::size_t total) { return std::min(total, SHOWN_ENTRIES); }

// "… y N más" for the entries of a list of `total` that are not shown; empty
// when all of them are.
inline std::string more_text(std::size_t total) {
    if (total <= SHOWN_ENTRIES)
        return {};
    return and_more_text(total - SHOWN_ENTRIES);
}

// The shown entries joined with sep (none before the first non-empty text),
// then a space and more_text() when some are left out.
inline std::string join_shown(const std::vector<std::string>& items, std::string_view sep) {
    std::string out;
    for (std::size_t i = 0; i < shown_count(items.size()); ++i) {
        if (!out.empty())
            out += sep;
        out += items[i];
    }
    if (items.size() > SHOWN_ENTRIES) {
        if (!out.empty())
            out += ' ';
        out += more_text(items.size());
    }
    return out;
}

}  // namespace norvesta
