// A console program's own side of the system, in UTF-8 throughout: its
// arguments, its standard output and error, the file names it is given and
// its own folder. On Windows nothing goes through the ANSI code page, which
// cannot hold "José Muñoz" everywhere nor "Łódź" anywhere in Western Europe.
// Twin files: program_io_posix.cpp, program_io_windows.cpp.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace norvesta {

// The program's arguments as UTF-8, its own name first. On Windows they are
// read from the UTF-16 command line (argc and argv are ignored there: the C
// runtime gives them in the ANSI code page, with "?" for what it lacks).
std::vector<std::string> program_arguments(int argc, char** argv);

enum class StandardStream { output, error };

// Writes UTF-8 text whole to standard output or standard error, unbuffered.
// On a Windows console through WriteConsoleW, so that the console shows it
// in whatever code page it has; into a pipe or a file, and everywhere else,
// as the UTF-8 bytes themselves. False when it could not be written whole.
bool write_standard(StandardStream stream, std::string_view utf8);

// All of standard input, as bytes; nothing when it could not be read.
std::optional<std::string> read_standard_input();

// A file name given as UTF-8 (an argument) as the path that names that file:
// on Windows as UTF-16 for the wide calls and, where the whole path is near
// the 260-character limit or over it, made absolute with the \\?\ prefix,
// which lifts that limit whatever the system's long-path setting says (room
// is left for the name of the temporary file written beside it).
std::filesystem::path path_from_utf8(std::string_view utf8);

// The folder holding the running program's own file; nothing when the
// system does not say.
std::optional<std::filesystem::path> program_folder();

#ifdef _WIN32
// UTF-16 and UTF-8 for the wide calls; what does not convert becomes U+FFFD.
std::string utf8_of_wide(std::wstring_view text);
std::wstring wide_of_utf8(std::string_view text);

// The words of a UTF-16 command line as UTF-8, split as the C runtime and
// CommandLineToArgvW split them.
std::vector<std::string> arguments_of_command_line(const wchar_t* command_line);

// write_standard's work on one handle (a HANDLE): a console gets UTF-16
// through WriteConsoleW, anything else the UTF-8 bytes.
bool write_text_to(void* handle, std::string_view utf8);

// path_from_utf8's long form: `path` as is when it is short enough, else
// absolute with \\?\ (\\?\UNC\ for a network path).
std::filesystem::path long_path_form(const std::wstring& path);
#endif

}  // namespace norvesta
