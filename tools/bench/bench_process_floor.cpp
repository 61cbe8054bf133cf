// The floor of a live norvesta-scan: a program that starts as many trivial
// processes as a scan starts commands, the same way — one after another,
// through the scan's own runner, each found on PATH in a folder put first
// there as the stand-ins' folder is. Timed whole against norvesta-scan by
// tools/bench-scan.sh.
//
//   norvesta-bench-process-floor COUNT [PROGRAM]
//
// PROGRAM is norvesta-trivial-process (a static program that prints one line
// and exits) unless given: "powershell", say, starts the scan's own stand-in,
// which refuses to be asked nothing and exits at once.
#include <chrono>
#include <cstdlib>
#include <string>

#include "common/program_io.h"
#include "scan/platform.h"
#include "scan/standins_path.h"

int main(int argc, char** argv) {
    const auto args = norvesta::program_arguments(argc, argv);
    const int count = args.size() >= 2 && args.size() <= 3 ? std::atoi(args[1].c_str()) : 0;
    const auto folder = norvesta::program_folder();
    if (count <= 0 || !folder) {
        norvesta::write_standard(norvesta::StandardStream::error,
                                 "Uso: norvesta-bench-process-floor CANTIDAD [PROGRAMA]\n");
        return 2;
    }
    const std::string program = args.size() == 3 ? args[2] : "norvesta-trivial-process";
    norvesta::platform::stop_commands_on_termination();
    norvesta::put_standins_on_path();
    const std::string trivial = (*folder / "process-floor").string();
    const char* old = std::getenv("PATH");
    setenv("PATH", (trivial + ":" + (old ? old : "")).c_str(), 1);
    for (int i = 0; i < count; ++i)
        norvesta::platform::run_command_line(program, std::chrono::seconds(60));
    return 0;
}
