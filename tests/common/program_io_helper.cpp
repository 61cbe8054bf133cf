// A child for the program_io and run_program tests, on both platforms:
//   args WORD...   prints each argument as it arrived, one a line
//   print TEXT     prints TEXT and a line break to standard output and error
//   cat            prints its standard input back
//   exit           ends at once, reading nothing
#include <string>

#include "common/program_io.h"

using norvesta::StandardStream;
using norvesta::write_standard;

int main(int argc, char** argv) {
    const auto args = norvesta::program_arguments(argc, argv);
    const std::string mode = args.size() > 1 ? args[1] : "";
    if (mode == "args") {
        std::string out;
        for (std::size_t i = 2; i < args.size(); ++i)
            out += args[i] + "\n";
        return write_standard(StandardStream::output, out) ? 0 : 1;
    }
    if (mode == "print" && args.size() == 3)
        return write_standard(StandardStream::output, args[2] + "\n") &&
                       write_standard(StandardStream::error, args[2] + "\n")
                   ? 0
                   : 1;
    if (mode == "cat") {
        const auto in = norvesta::read_standard_input();
        return in && write_standard(StandardStream::output, *in) ? 0 : 1;
    }
    if (mode == "exit")
        return 0;
    return 2;
}
