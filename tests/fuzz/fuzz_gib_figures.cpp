// GiB figures: from bytes, from MiB texts, and their texts, each checked
// against a plain reference in 128-bit arithmetic (clang has it; the scan
// itself must not rely on it).
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "scan/record.h"

using namespace norvesta;

namespace {

using u128 = unsigned __int128;

std::int64_t reference_round(u128 num, u128 den) {
    u128 q = num / den;
    const u128 r = num % den;
    if (2 * r > den || (2 * r == den && (q & 1)))
        ++q;
    return static_cast<std::int64_t>(q);
}

// The MiB text's tenths of a GiB, or nothing: plain decimals of at most 30
// digits below GibFigure::MAX_MIB only.
std::optional<std::int64_t> reference_mib(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || (text.front() >= '\t' && text.front() <= '\r')))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || (text.back() >= '\t' && text.back() <= '\r')))
        text.remove_suffix(1);
    u128 digits = 0, scale = 1, whole = 0;
    bool point = false, any = false;
    int count = 0;
    for (char c : text) {
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9' || ++count > 30)
            return std::nullopt;
        any = true;
        digits = digits * 10 + static_cast<unsigned>(c - '0');
        if (point)
            scale *= 10;
        else
            whole = digits;
    }
    if (!any || whole >= GibFigure::MAX_MIB)
        return std::nullopt;
    return reference_round(digits * 10, scale * 1024);
}

// The figure read back from its text: "0" not obtained, else -?D+.D in tenths.
void check_text(const GibFigure& g) {
    const std::string text = g.text();
    if (!g.obtained()) {
        FUZZ_CHECK(text == "0");
        return;
    }
    const bool negative = text.front() == '-';
    const std::string body = negative ? text.substr(1) : text;
    const std::size_t point = body.find('.');
    FUZZ_CHECK(point != std::string::npos && point > 0 && point + 2 == body.size());
    u128 magnitude = 0;
    for (std::size_t i = 0; i < body.size(); ++i) {
        if (i == point)
            continue;
        FUZZ_CHECK(body[i] >= '0' && body[i] <= '9');
        magnitude = magnitude * 10 + static_cast<unsigned>(body[i] - '0');
    }
    const __int128 tenths = g.tenths();
    FUZZ_CHECK(magnitude == static_cast<u128>(tenths < 0 ? -tenths : tenths));
    FUZZ_CHECK(negative == (tenths < 0));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    FuzzedDataProvider input(data, size);
    const auto bytes = input.ConsumeIntegral<std::uint64_t>();
    const GibFigure from_bytes = GibFigure::from_bytes(bytes);
    FUZZ_CHECK(from_bytes.obtained());
    FUZZ_CHECK(from_bytes.tenths() == reference_round(u128(bytes) * 10, u128(1) << 30));
    check_text(from_bytes);

    check_text(GibFigure::from_tenths(input.ConsumeIntegral<std::int64_t>()));

    const std::string mib = input.ConsumeRemainingBytesAsString();
    const auto exact = GibFigure::from_mib_text(mib);
    const auto reference = reference_mib(mib);
    // The reference stops at 30 digits; the scan takes longer fractions too.
    if (reference)
        FUZZ_CHECK(exact && exact->tenths() == *reference);
    else if (mib.size() <= 30)
        FUZZ_CHECK(!exact);
    if (exact) {
        FUZZ_CHECK(exact->tenths() >= 0);
        check_text(*exact);
    }
    return 0;
}
