// Fixture mode: every stand-in answers from one JSON file named by
// NORVESTA_FIXTURE and reads nothing of the machine.
#pragma once

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>

#include <nlohmann/json.hpp>

namespace norvesta::standins {

struct FixtureError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

struct Answer {
    std::string bytes;  // written to stdout unchanged
    int exit_status = 0;
    int delay_ms = 0;
    bool endless = false;  // the bytes again and again until the reader stops
};

// Parses and checks a whole fixture text; throws FixtureError saying why.
nlohmann::json parse_fixture(const std::string& text);
// A fixture is a few kilobytes; the bound keeps a wrong file from being read
// without end.
inline constexpr std::size_t MAX_FIXTURE_BYTES = std::size_t{64} << 20;

// Reads and parses the file, a regular file of at most MAX_FIXTURE_BYTES;
// throws FixtureError.
nlohmann::json load_fixture(const std::string& path);

// The answer for `tool` ("powershell", "wmic", "nvidia-smi") and, for
// powershell, the query key; nothing when the fixture lacks it.
std::optional<Answer> find_answer(const nlohmann::json& fixture, const std::string& tool, const std::string& key);

// Strict base64 (padding optional); throws FixtureError on a bad character.
std::string decode_base64(const std::string& text);

}  // namespace norvesta::standins
