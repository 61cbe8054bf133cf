// Compares a scan record with a fixture machine's expected record.
//
// The expected record is written by hand. Values that come from the operating
// system's own queries cannot be known in advance; there the expected record
// holds a form marker instead of a value:
//   "@os:fecha"        dd/mm/yyyy hh:mm:ss
//   "@os:text"         a non-empty text (host and user names)
//   "@os:gib"          a GiB figure: the whole number 0, or a number with a fraction >= 0
//   "@os:count"        a whole number above 0, or "?"
//   "@os:description"  the platform's one-line description (non-empty, hyphenated)
// Everything else must match exactly, key order and 0 against 0.0 included.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace norvesta::testing {

struct CompareOptions {
    // The system's own wmic answers for the OS caption (a Wine run): os.name
    // is checked for form only.
    bool os_name_form_only = false;
};

// One line per difference, each naming the place ("/cpu/cores: ..."); empty when equal.
std::vector<std::string> compare_record(const nlohmann::ordered_json& expected, const nlohmann::ordered_json& actual,
                                        const CompareOptions& options = {});

}  // namespace norvesta::testing
