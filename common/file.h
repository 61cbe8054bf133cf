// Reading small files whole: the stand-ins' live readers (/proc, sysfs,
// os-release) and the tests' fixtures.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace norvesta {

// The bytes of a file; nothing when it cannot be opened or read.
std::optional<std::string> read_file(const std::filesystem::path& path);

// The first line of a file, without its line break; nothing when it cannot
// be opened or is empty.
std::optional<std::string> read_first_line(const std::filesystem::path& path);

// A file holding one whole number (a sysfs value), blanks around it allowed;
// base as whole_number (0 also takes "0x060400").
std::optional<std::int64_t> read_number(const std::filesystem::path& path, int base = 10);

// The "key : value" lines of a file's first block, up to the first blank
// line after one (the first processor of /proc/cpuinfo), keys and values
// trimmed; the first of a key wins.
std::map<std::string, std::string> first_key_value_block(const std::filesystem::path& path);

}  // namespace norvesta
