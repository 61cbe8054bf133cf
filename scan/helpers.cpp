#include "scan/helpers.h"

#include <atomic>
#include <charconv>
#include <cmath>
#include <limits>

#include "scan/platform.h"
#include "scan/queries.h"

namespace norvesta {

namespace {

std::atomic<std::int64_t> g_limit_ms{COMMAND_TIME_LIMIT.count()};

unsigned char byte_at(std::string_view s, std::size_t i) { return static_cast<unsigned char>(s[i]); }

// Length of the line break starting at `i`, or 0.
std::size_t line_break_length_at(std::string_view s, std::size_t i) {
    const unsigned char c = byte_at(s, i);
    if (c == '\r')
        return (i + 1 < s.size() && s[i + 1] == '\n') ? 2 : 1;
    if (c == '\n' || c == 0x0B || c == 0x0C || c == 0x1C || c == 0x1D || c == 0x1E)
        return 1;
    const std::size_t left = s.size() - i;
    if (c == 0xC2 && left >= 2 && byte_at(s, i + 1) == 0x85)
        return 2;
    if (c == 0xE2 && left >= 3 && byte_at(s, i + 1) == 0x80 && (byte_at(s, i + 2) == 0xA8 || byte_at(s, i + 2) == 0xA9))
        return 3;
    return 0;
}

bool is_numeric_zero(const Json& v) {
    if (v.is_number_integer())
        return v.get<std::int64_t>() == 0;
    if (v.is_number_unsigned())
        return v.get<std::uint64_t>() == 0;
    if (v.is_number_float())
        return v.get<double>() == 0.0;
    return false;
}

// A float in plain decimal form (1000000000000000.0, not 1e+15) from a
// ten-thousandth up to 1e16; exponent form only beyond that, as is usual.
std::string float_text(const Json& v) {
    const std::string shortest = v.dump();
    const std::size_t e = shortest.find_first_of("eE");
    if (e == std::string::npos)
        return shortest;
    int exponent = 0;
    const char* exp_begin = shortest.data() + e + 1;
    if (*exp_begin == '+')
        ++exp_begin;
    const auto [end, ec] = std::from_chars(exp_begin, shortest.data() + shortest.size(), exponent);
    if (ec != std::errc() || exponent < -4 || exponent >= 16)
        return shortest;
    const std::string_view mantissa(shortest.data(), e);
    const bool negative = !mantissa.empty() && mantissa.front() == '-';
    std::string digits;
    for (char c : mantissa)
        if (c >= '0' && c <= '9')
            digits += c;
    // The mantissa has one digit before its point.
    const int point = 1 + exponent;
    std::string out = negative ? "-" : "";
    if (point <= 0) {
        out += "0." + std::string(static_cast<std::size_t>(-point), '0') + digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
        out += digits + std::string(static_cast<std::size_t>(point) - digits.size(), '0') + ".0";
    } else {
        out += digits.substr(0, static_cast<std::size_t>(point)) + "." + digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

std::string value_text(const std::optional<Json>& value) {
    if (!value)
        return {};
    const Json& v = *value;
    if (v.is_null() || is_numeric_zero(v) || (v.is_boolean() && !v.get<bool>()))
        return {};
    if ((v.is_array() || v.is_object()) && v.empty())
        return {};
    if (v.is_string())
        return v.get<std::string>();
    if (v.is_number_float())
        return float_text(v);
    return v.dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::optional<double> parse_double(std::string_view text) {
    text = trim(text);
    bool signed_plus = false;
    if (!text.empty() && text.front() == '+') {
        text.remove_prefix(1);
        signed_plus = true;
    }
    // One sign at most: "+-3" is no number.
    if (text.empty() || text.front() == '+' || (signed_plus && text.front() == '-'))
        return std::nullopt;
    double out = 0.0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    if (ec != std::errc() || end != text.data() + text.size() || !std::isfinite(out))
        return std::nullopt;
    return out;
}

}  // namespace

void set_command_time_limit(std::chrono::milliseconds limit) { g_limit_ms.store(limit.count()); }

std::chrono::milliseconds command_time_limit() { return std::chrono::milliseconds(g_limit_ms.load()); }

std::string run_cmd(const std::string& cmd) {
    try {
        return platform::run_command_line(cmd, command_time_limit());
    } catch (...) {
        return {};
    }
}

std::string ps_json_command_line(std::string_view command) {
    std::string escaped;
    escaped.reserve(command.size());
    for (char c : command) {
        if (c == '"')
            escaped += '`';
        escaped += c;
    }
    return std::string("powershell -NoProfile -ExecutionPolicy Bypass -Command \"") + PS_JSON_PREFIX + escaped +
           PS_JSON_SUFFIX + "\"";
}

bool json_depth_within(std::string_view text, int limit) {
    int depth = 0;
    bool in_string = false, escaped = false;
    for (const char c : text) {
        if (in_string) {
            if (escaped)
                escaped = false;
            else if (c == '\\')
                escaped = true;
            else if (c == '"')
                in_string = false;
        } else if (c == '"') {
            in_string = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit)
                return false;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return true;
}

std::optional<Json> ps_json(std::string_view command, const CommandRunner& run) {
    try {
        return parse_json_answer(run(ps_json_command_line(command)));
    } catch (...) {
        return std::nullopt;
    }
}

std::vector<Json> as_list(const std::optional<Json>& value) {
    if (!value)
        return {};
    if (value->is_array())
        return std::vector<Json>(value->begin(), value->end());
    return {*value};
}

std::vector<std::string> split_lines(std::string_view text) {
    std::vector<std::string> lines;
    std::size_t start = 0, i = 0;
    while (i < text.size()) {
        const std::size_t n = line_break_length_at(text, i);
        if (n == 0) {
            ++i;
            continue;
        }
        lines.emplace_back(text.substr(start, i - start));
        i += n;
        start = i;
    }
    if (start < text.size())
        lines.emplace_back(text.substr(start));
    return lines;
}

std::vector<std::string> clean_lines(std::string_view output, const std::vector<std::string>& skip_words) {
    std::vector<std::string> lowered_words;
    for (const auto& w : skip_words)
        lowered_words.push_back(ascii_lower(w));
    std::vector<std::string> out;
    for (const auto& raw : split_lines(output)) {
        const std::string_view line = trim(raw);
        if (line.empty())
            continue;
        const std::string lowered = ascii_lower(line);
        bool skip = false;
        for (const auto& w : lowered_words)
            if (lowered.find(w) != std::string::npos) {
                skip = true;
                break;
            }
        if (!skip)
            out.emplace_back(line);
    }
    return out;
}

std::string normalize_unknown(const std::optional<Json>& value) {
    const std::string text(trim(value_text(value)));
    const std::string lowered = ascii_lower(text);
    if (text.empty() || lowered == "none" || lowered == "null" || lowered == "0")
        return NOT_DETECTED;
    return text;
}

double safe_float(const std::optional<Json>& value, double fallback) {
    if (!value)
        return fallback;
    if (value->is_number()) {
        const double d = value->get<double>();
        return std::isfinite(d) ? d : fallback;
    }
    if (value->is_string())
        return parse_double(value->get_ref<const std::string&>()).value_or(fallback);
    return fallback;
}

std::optional<std::int64_t> to_whole_number(const Json& value) {
    if (value.is_number_integer() && !value.is_number_unsigned())
        return value.get<std::int64_t>();
    if (value.is_number_unsigned()) {
        const auto u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()))
            return std::nullopt;
        return static_cast<std::int64_t>(u);
    }
    if (value.is_number_float()) {
        const double d = std::trunc(value.get<double>());
        if (!std::isfinite(d) || d >= 9.2e18 || d <= -9.2e18)
            return std::nullopt;
        return static_cast<std::int64_t>(d);
    }
    if (!value.is_string())
        return std::nullopt;
    std::string_view text = trim(value.get_ref<const std::string&>());
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    for (char c : text)
        if (c < '0' || c > '9')
            return std::nullopt;
    std::int64_t n = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return negative ? -n : n;
}

std::optional<GibFigure> gib_from_whole_bytes(std::int64_t bytes) {
    if (bytes < 0)
        return std::nullopt;
    return GibFigure::from_bytes(static_cast<std::uint64_t>(bytes));
}

std::optional<GibFigure> gib_from_byte_field(const Json& object, const char* key) {
    const auto it = object.find(key);
    const auto whole = to_whole_number(it == object.end() ? Json("0") : *it);
    if (!whole)
        return std::nullopt;
    return gib_from_whole_bytes(*whole);
}

GibFigure gib_from_mib_text(std::string_view text) {
    if (auto exact = GibFigure::from_mib_text(text))
        return *exact;
    const double mib = safe_float(Json(std::string(text)), std::numeric_limits<double>::quiet_NaN());
    // Also false for NaN.
    if (!(mib >= 0.0 && mib < static_cast<double>(GibFigure::MAX_MIB)))
        return GibFigure::not_obtained();
    return GibFigure::from_tenths(static_cast<std::int64_t>(std::nearbyint(mib * 10.0 / 1024.0)));
}

std::string format_fecha(const std::tm& local_time) {
    char buffer[64];
    const std::size_t n = std::strftime(buffer, sizeof buffer, "%d/%m/%Y %H:%M:%S", &local_time);
    return std::string(buffer, n);
}

std::string utf8_drop_invalid(std::string_view s) {
    std::string out;
    out.reserve(s.size());
    std::size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = byte_at(s, i);
        if (c < 0x80) {
            out += static_cast<char>(c);
            ++i;
            continue;
        }
        std::size_t len = 0;
        unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
        if (c >= 0xC2 && c <= 0xDF) {
            len = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            len = 3;
            if (c == 0xE0)
                lo = 0xA0;  // no overlong forms
            if (c == 0xED)
                hi = 0x9F;  // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            len = 4;
            if (c == 0xF0)
                lo = 0x90;
            if (c == 0xF4)
                hi = 0x8F;  // nothing above U+10FFFF
        }
        bool valid = len != 0 && i + len <= s.size();
        for (std::size_t k = 1; valid && k < len; ++k) {
            const unsigned char ck = byte_at(s, i + k);
            valid = k == 1 ? (ck >= lo && ck <= hi) : (ck >= 0x80 && ck <= 0xBF);
        }
        if (valid) {
            out.append(s.substr(i, len));
            i += len;
        } else {
            ++i;  // drop the offending byte and resynchronise
        }
    }
    return out;
}

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    return out;
}

}  // namespace norvesta
