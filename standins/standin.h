// What every stand-in does before it answers: check the command, log the call,
// then answer from the fixture or from the machine.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace norvesta::standins {

struct Tool {
    std::string name;  // "powershell", "wmic", "nvidia-smi": also the fixture key
    // The query key for these arguments, or nothing for an unexpected command.
    std::function<std::optional<std::string>(const std::vector<std::string>&)> key_of;
    // Live answer: writes to stdout itself and returns the exit status.
    std::function<int(const std::string& key, const std::vector<std::string>& args)> live;
};

int standin_main(const Tool& tool, int argc, char** argv);

// Writes bytes to stdout unchanged.
void write_out(const std::string& bytes);

}  // namespace norvesta::standins
