#include "common/file.h"

#include <fstream>
#include <iterator>

#include "common/text.h"

namespace norvesta {

std::optional<std::string> read_file(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad())
        return std::nullopt;
    return text;
}

std::optional<std::string> read_first_line(const std::filesystem::path& path) {
    std::ifstream in(path);
    std::string line;
    if (!in || !std::getline(in, line))
        return std::nullopt;
    return line;
}

std::optional<std::int64_t> read_number(const std::filesystem::path& path, int base) {
    const auto text = read_file(path);
    if (!text)
        return std::nullopt;
    return whole_number(trim(*text), base);
}

std::map<std::string, std::string> first_key_value_block(const std::filesystem::path& path) {
    std::map<std::string, std::string> block;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (trim(line).empty()) {
            if (!block.empty())
                break;
            continue;
        }
        const auto colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        block.emplace(trim(std::string_view(line).substr(0, colon)), trim(std::string_view(line).substr(colon + 1)));
    }
    return block;
}

}  // namespace norvesta
