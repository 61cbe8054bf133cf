// Field values, as texts and as any JSON value, through normalize_unknown,
// safe_float and the whole-number and byte-size conversions.
#include <cmath>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "scan/helpers.h"

using namespace norvesta;

namespace {

void check_value(const Json& value) {
    const std::string text = normalize_unknown(value);
    FUZZ_CHECK(!text.empty());
    FUZZ_CHECK(trim(text) == text);
    const std::string lowered = ascii_lower(text);
    FUZZ_CHECK(text == NOT_DETECTED || (lowered != "none" && lowered != "null" && lowered != "0"));

    const double number = safe_float(value, -7.25);
    FUZZ_CHECK(std::isfinite(number));

    const auto whole = to_whole_number(value);
    if (whole && value.is_string()) {
        // A whole-number text is a number for safe_float too, of the same value.
        const double as_float = safe_float(value, std::nan(""));
        FUZZ_CHECK(std::isfinite(as_float));
        FUZZ_CHECK(as_float == static_cast<double>(*whole));
    }

    Json object = Json::object();
    object["Size"] = value;
    const auto size = gib_from_byte_field(object, "Size");
    if (size)
        FUZZ_CHECK(size->obtained() && size->tenths() >= 0);
    FUZZ_CHECK(size.has_value() == (whole.has_value() && *whole >= 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    check_value(Json(text));
    if (const auto parsed = parse_json_answer(text))
        check_value(*parsed);
    return 0;
}
