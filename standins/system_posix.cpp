#include "standins/system.h"

#include <climits>
#include <cstdlib>
#include <unistd.h>

namespace norvesta::standins {

void set_binary_stdout() {}

std::string own_program_path() {
    char buf[PATH_MAX];
    if (!realpath("/proc/self/exe", buf))
        return {};
    return buf;
}

int run_in_place(const std::string& path, const std::vector<std::string>& args) {
    std::vector<char*> argv;
    std::string name = path;
    argv.push_back(name.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(path.c_str(), argv.data());
    return 1;
}

char path_list_separator() { return ':'; }
std::string program_suffix() { return {}; }

bool local_time(std::time_t t, std::tm& tm) { return localtime_r(&t, &tm) != nullptr; }

}  // namespace norvesta::standins
