// A fixture for the whole-run report tests: a scan machine's answers joined
// with an extended machine's (both scripts of the second look).
#pragma once

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "support/files.h"

namespace norvesta::testing {

inline nlohmann::ordered_json read_json(const std::filesystem::path& p) {
    std::ifstream in(p);
    return nlohmann::ordered_json::parse(in);
}

// `machines`/`scan_machine` joined with `machines`/extended/`extended_machine`,
// written into `dir`.
inline std::filesystem::path joined_fixture(const std::filesystem::path& machines, const TempDir& dir,
                                            const char* scan_machine, const char* extended_machine) {
    nlohmann::ordered_json fixture = read_json(machines / scan_machine / "fixture.json");
    const nlohmann::ordered_json extended = read_json(machines / "extended" / extended_machine / "fixture.json");
    for (const auto& [tool, answers] : extended.items())
        if (tool != "_note")
            for (const auto& [key, answer] : answers.items())
                fixture[tool][key] = answer;
    const std::filesystem::path path = dir.path() / "fixture.json";
    std::ofstream(path) << fixture.dump();
    return path;
}

}  // namespace norvesta::testing
