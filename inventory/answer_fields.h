// Reading the fields of the inventory scripts' JSON answers, shared by the
// software and the health decoders. Internal to inventory/.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "scan/helpers.h"

namespace norvesta::inventory::fields {

// A part's value, or nothing when the answer lacks the key.
inline std::optional<Json> member(const Json& answer, const char* key) {
    const auto it = answer.find(key);
    if (it == answer.end())
        return std::nullopt;
    return *it;
}

// A field as text: texts trimmed, whole numbers in decimal, anything else
// (null, absent, lists) empty.
inline std::string text_of(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        return {};
    if (it->is_string())
        return std::string(trim(it->get_ref<const std::string&>()));
    if (it->is_number_integer() || it->is_number_unsigned())
        return it->dump();
    return {};
}

// The elements of a list part. ConvertTo-Json gives an array; Windows
// PowerShell with extended array types gives {"value": [...], "Count": n};
// one object alone is a list of one. Nothing for anything else.
inline std::optional<std::vector<Json>> items_of(const Json& value) {
    if (value.is_array())
        return std::vector<Json>(value.begin(), value.end());
    if (value.is_object()) {
        const auto v = value.find("value");
        if (v != value.end() && v->is_array() && value.size() <= 2)
            return std::vector<Json>(v->begin(), v->end());
        return std::vector<Json>{value};
    }
    return std::nullopt;
}

// A whole number field, or nothing.
inline std::optional<std::int64_t> whole_of(const Json& object, const char* key) {
    const auto it = object.find(key);
    if (it == object.end())
        return std::nullopt;
    return to_whole_number(*it);
}

// A whole number field that is not negative, or nothing.
inline std::optional<std::uint64_t> count_of(const Json& object, const char* key) {
    const auto n = whole_of(object, key);
    if (!n || *n < 0)
        return std::nullopt;
    return static_cast<std::uint64_t>(*n);
}

}  // namespace norvesta::inventory::fields
