#include "standins/fixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>

#include "standins/commands.h"

namespace norvesta::standins {

namespace {

using json = nlohmann::json;

void check_answer(const json& a, const std::string& where) {
    if (!a.is_object())
        throw FixtureError(where + ": an answer must be an object");
    for (const auto& [name, value] : a.items()) {
        if (name == "stdout" || name == "stdout_b64") {
            if (!value.is_string())
                throw FixtureError(where + "." + name + ": must be a text");
        } else if (name == "exit") {
            if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 255)
                throw FixtureError(where + ".exit: must be a whole number from 0 to 255");
        } else if (name == "endless") {
            if (!value.is_boolean())
                throw FixtureError(where + ".endless: must be true or false");
            if (value.get<bool>() && a.value("stdout", std::string()).empty() &&
                a.value("stdout_b64", std::string()).empty())
                throw FixtureError(where + ".endless: needs a non-empty answer to repeat");
        } else if (name == "delay_ms") {
            if (!value.is_number_integer() || value.get<long long>() < 0 ||
                value.get<long long>() > std::numeric_limits<int>::max())
                throw FixtureError(where + ".delay_ms: must be a whole number of 0 or more");
        } else {
            throw FixtureError(where + ": unknown field \"" + name + "\"");
        }
    }
    if (a.contains("stdout") && a.contains("stdout_b64"))
        throw FixtureError(where + ": stdout and stdout_b64 both given");
    if (a.contains("stdout_b64"))
        decode_base64(a["stdout_b64"].get<std::string>());  // throws with the reason
}

}  // namespace

std::string decode_base64(const std::string& text) {
    auto value_of = [](char c) -> int {
        if (c >= 'A' && c <= 'Z')
            return c - 'A';
        if (c >= 'a' && c <= 'z')
            return c - 'a' + 26;
        if (c >= '0' && c <= '9')
            return c - '0' + 52;
        if (c == '+')
            return 62;
        if (c == '/')
            return 63;
        return -1;
    };
    std::string out;
    unsigned bits = 0;
    int count = 0;
    std::size_t end = text.size();
    while (end > 0 && text[end - 1] == '=')
        --end;
    if (text.size() - end > 2)
        throw FixtureError("stdout_b64: too much padding");
    for (std::size_t i = 0; i < end; ++i) {
        const int v = value_of(text[i]);
        if (v < 0)
            throw FixtureError("stdout_b64: not base64 at position " + std::to_string(i));
        bits = (bits << 6) | static_cast<unsigned>(v);
        count += 6;
        if (count >= 8) {
            count -= 8;
            out.push_back(static_cast<char>((bits >> count) & 0xFF));
        }
    }
    if (count >= 6)
        throw FixtureError("stdout_b64: truncated");
    return out;
}

json parse_fixture(const std::string& text) {
    json fixture;
    try {
        fixture = json::parse(text);
    } catch (const json::exception& e) {
        throw FixtureError(std::string("not JSON: ") + e.what());
    }
    if (!fixture.is_object())
        throw FixtureError("the fixture must be one JSON object");
    for (const auto& [name, value] : fixture.items()) {
        if (name == "powershell") {
            if (!value.is_object())
                throw FixtureError("powershell: must be an object of answers by query");
            const auto& keys = powershell_query_keys();
            for (const auto& [key, answer] : value.items()) {
                if (std::find(keys.begin(), keys.end(), key) == keys.end())
                    throw FixtureError("powershell: unknown query \"" + key + "\"");
                check_answer(answer, "powershell." + key);
            }
        } else if (name == "wmic" || name == "nvidia-smi") {
            check_answer(value, name);
        } else if (name.empty() || name.front() != '_') {  // "_note" and the like are for people
            throw FixtureError("unknown tool \"" + name + "\"");
        }
    }
    return fixture;
}

json load_fixture(const std::string& path) {
    // Only a regular file: a directory cannot be read, a FIFO would block and
    // a device such as /dev/zero would never end.
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    if (ec)
        throw FixtureError("cannot open " + path + ": " + ec.message());
    if (!std::filesystem::is_regular_file(status))
        throw FixtureError(path + ": not a regular file");
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw FixtureError("cannot open " + path);
    std::string text;
    char buffer[65536];
    while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
        text.append(buffer, static_cast<std::size_t>(in.gcount()));
        if (text.size() > MAX_FIXTURE_BYTES)
            throw FixtureError(path + ": larger than " + std::to_string(MAX_FIXTURE_BYTES >> 20) + " MiB");
    }
    if (in.bad())
        throw FixtureError("cannot read " + path);
    try {
        return parse_fixture(text);
    } catch (const FixtureError& e) {
        throw FixtureError(path + ": " + e.what());
    }
}

std::optional<Answer> find_answer(const json& fixture, const std::string& tool, const std::string& key) {
    auto it = fixture.find(tool);
    if (it == fixture.end())
        return std::nullopt;
    const json* a = &*it;
    if (tool == "powershell") {
        auto q = it->find(key);
        if (q == it->end())
            return std::nullopt;
        a = &*q;
    }
    Answer answer;
    if (a->contains("stdout"))
        answer.bytes = (*a)["stdout"].get<std::string>();
    else if (a->contains("stdout_b64"))
        answer.bytes = decode_base64((*a)["stdout_b64"].get<std::string>());
    answer.exit_status = a->value("exit", 0);
    answer.delay_ms = a->value("delay_ms", 0);
    answer.endless = a->value("endless", false);
    return answer;
}

}  // namespace norvesta::standins
