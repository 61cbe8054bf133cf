// Stand-in for nvidia-smi. Live, it never shadows the real tool: the next
// nvidia-smi along PATH answers, or the call fails as a missing tool would.
#include <filesystem>
#include <iostream>
#include <sstream>

#include "standins/commands.h"
#include "standins/standin.h"
#include "standins/system.h"

namespace {

namespace fs = std::filesystem;
using namespace norvesta::standins;

bool same_file(const fs::path& a, const fs::path& b) {
    std::error_code ec;
    return fs::equivalent(a, b, ec);
}

// The first nvidia-smi on PATH after this program's own folder (or anywhere
// on PATH when that folder is not on it) that is not this program. Searching
// only onward keeps two copies of the stand-in from calling each other.
std::optional<fs::path> real_nvidia_smi() {
    const char* path_env = std::getenv("PATH");
    if (!path_env)
        return std::nullopt;
    const fs::path self = own_program_path();
    std::vector<fs::path> dirs;
    std::stringstream ss(path_env);
    std::string dir;
    while (std::getline(ss, dir, path_list_separator()))
        if (!dir.empty())
            dirs.emplace_back(dir);
    std::size_t start = 0;
    for (std::size_t i = dirs.size(); i-- > 0;)
        if (!self.empty() && same_file(dirs[i], self.parent_path())) {
            start = i + 1;
            break;
        }
    for (std::size_t i = start; i < dirs.size(); ++i) {
        const fs::path candidate = dirs[i] / ("nvidia-smi" + program_suffix());
        std::error_code ec;
        if (fs::is_regular_file(candidate, ec) && !same_file(candidate, self))
            return candidate;
    }
    return std::nullopt;
}

}  // namespace

int main(int argc, char** argv) {
    const Tool tool{"nvidia-smi",
                    [](const std::vector<std::string>& args) -> std::optional<std::string> {
                        if (args == NVIDIA_SMI_ARGUMENTS)
                            return "nvidia-smi";
                        return std::nullopt;
                    },
                    [](const std::string&, const std::vector<std::string>& args) {
                        const auto real = real_nvidia_smi();
                        if (!real) {
                            std::cerr << "nvidia-smi: not installed\n";
                            return 1;
                        }
                        return run_in_place(real->string(), args);
                    }};
    return standin_main(tool, argc, argv);
}
