#include "machine_compare.h"

#include <cmath>
#include <regex>

namespace norvesta::testing {

namespace {

using ojson = nlohmann::ordered_json;

void check_form(const std::string& marker, const ojson& a, const std::string& where, std::vector<std::string>& out) {
    auto fail = [&](const std::string& why) { out.push_back(where + ": " + why + ", got " + a.dump()); };
    if (marker == "@os:fecha") {
        static const std::regex form(R"(\d{2}/\d{2}/\d{4} \d{2}:\d{2}:\d{2})");
        if (!a.is_string() || !std::regex_match(a.get<std::string>(), form))
            fail("expected dd/mm/yyyy hh:mm:ss");
    } else if (marker == "@os:text") {
        if (!a.is_string() || a.get<std::string>().empty())
            fail("expected a non-empty text");
    } else if (marker == "@os:gib") {
        const bool zero = a.is_number_integer() && a.get<long long>() == 0;
        const bool figure = a.is_number_float() && a.get<double>() >= 0 &&
                            std::fabs(a.get<double>() * 10 - std::round(a.get<double>() * 10)) < 1e-6;
        if (!zero && !figure)
            fail("expected a GiB figure");
    } else if (marker == "@os:count") {
        const bool count = a.is_number_integer() && a.get<long long>() > 0;
        if (!count && a != "?")
            fail("expected a count above 0 or \"?\"");
    } else if (marker == "@os:description") {
        if (!a.is_string() || a.get<std::string>().empty() || a.get<std::string>().find('-') == std::string::npos)
            fail("expected the platform's description");
    } else {
        out.push_back(where + ": unknown marker " + marker + " in the expected record");
    }
}

void compare(const ojson& e, const ojson& a, const std::string& where, const CompareOptions& options,
             std::vector<std::string>& out) {
    // Before the markers: the system's caption also replaces "@os:description".
    if (where == "/os/name" && options.os_name_form_only) {
        if (!a.is_string() || a.get<std::string>().empty())
            out.push_back(where + ": expected a non-empty text, got " + a.dump());
        return;
    }
    if (e.is_string() && e.get<std::string>().rfind("@os:", 0) == 0) {
        check_form(e.get<std::string>(), a, where, out);
        return;
    }
    auto differ = [&] { out.push_back(where + ": expected " + e.dump() + ", got " + a.dump()); };
    if (e.is_object()) {
        if (!a.is_object())
            return differ();
        auto ei = e.begin();
        auto ai = a.begin();
        for (; ei != e.end() && ai != a.end(); ++ei, ++ai) {
            if (ei.key() != ai.key())
                return out.push_back(where + ": expected key \"" + ei.key() + "\" in this place, got \"" + ai.key() +
                                     "\" (keys " + a.dump() + ")");
            compare(ei.value(), ai.value(), where + "/" + ei.key(), options, out);
        }
        if (ei != e.end() || ai != a.end())
            differ();
        return;
    }
    if (e.is_array()) {
        if (!a.is_array() || a.size() != e.size())
            return differ();
        for (std::size_t i = 0; i < e.size(); ++i)
            compare(e[i], a[i], where + "/" + std::to_string(i), options, out);
        return;
    }
    // 0 and 0.0 mean different things, so the kind of number counts.
    if (e.is_number_float() != a.is_number_float())
        return differ();
    if (e.is_number_float()) {
        if (std::fabs(e.get<double>() - a.get<double>()) > 1e-9)
            differ();
        return;
    }
    if (e.is_number() && a.is_number()) {
        if (e.get<long long>() != a.get<long long>())
            differ();
        return;
    }
    if (e != a)
        differ();
}

}  // namespace

std::vector<std::string> compare_record(const ojson& expected, const ojson& actual, const CompareOptions& options) {
    std::vector<std::string> out;
    compare(expected, actual, "", options, out);
    return out;
}

}  // namespace norvesta::testing
