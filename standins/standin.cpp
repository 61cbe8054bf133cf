#include "standins/standin.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <fstream>
#include <iostream>
#include <thread>

#include "standins/commands.h"
#include "standins/fixture.h"
#include "standins/system.h"

namespace norvesta::standins {

namespace {

std::string env(const char* name) {
    const char* v = std::getenv(name);
    return v ? v : "";
}

void append_log(const std::string& key) {
    const std::string path = env("NORVESTA_STANDIN_LOG");
    if (path.empty())
        return;
    std::ofstream log(path, std::ios::app | std::ios::binary);
    log << key << '\n';
}

int answer_from_fixture(const Tool& tool, const std::string& key, const std::string& path) {
    try {
        const auto fixture = load_fixture(path);
        const auto answer = find_answer(fixture, tool.name, key);
        if (!answer) {
            std::cerr << tool.name << ": no answer for " << key << " in " << path << '\n';
            return 1;
        }
        if (answer->delay_ms > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(answer->delay_ms));
        write_out(answer->bytes);
        while (answer->endless && !std::ferror(stdout))
            write_out(answer->bytes);
        return answer->exit_status;
    } catch (const FixtureError& e) {
        std::cerr << tool.name << ": unreadable fixture: " << e.what() << '\n';
        return 3;
    } catch (const std::exception& e) {
        // Whatever else reading the file ran into (no memory, say) is no
        // answer either.
        std::cerr << tool.name << ": unreadable fixture: " << path << ": " << e.what() << '\n';
        return 3;
    }
}

}  // namespace

void write_out(const std::string& bytes) {
    std::fwrite(bytes.data(), 1, bytes.size(), stdout);
    std::fflush(stdout);
}

int standin_main(const Tool& tool, int argc, char** argv) {
    set_binary_stdout();
    const std::vector<std::string> args(argv + 1, argv + argc);
    const auto key = tool.key_of(args);
    if (!key) {
        std::cerr << unexpected_command_text(tool.name, args) << '\n';
        return 2;
    }
    append_log(*key);
    const std::string fixture = env("NORVESTA_FIXTURE");
    if (!fixture.empty())
        return answer_from_fixture(tool, *key, fixture);
    return tool.live(*key, args);
}

}  // namespace norvesta::standins
