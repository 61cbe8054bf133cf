// How a Windows command line falls apart into program and arguments, so that
// other systems can run the same command texts without a shell.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace norvesta {

// Splits `line` by the Microsoft C runtime's rules: blanks (space, tab) part
// the arguments outside double quotes; in the program name quotes only group
// and backslashes are plain; in the arguments 2n backslashes before a quote
// give n backslashes and the quote groups, 2n+1 give n backslashes and a
// literal quote, "" inside quotes is a literal quote, and other backslashes
// are plain. Shell characters such as | $ & are ordinary characters.
std::vector<std::string> split_command_line(std::string_view line);

}  // namespace norvesta
