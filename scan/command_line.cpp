#include "scan/command_line.h"

namespace norvesta {

namespace {
bool is_blank(char c) { return c == ' ' || c == '\t'; }
}  // namespace

std::vector<std::string> split_command_line(std::string_view line) {
    std::vector<std::string> args;
    std::size_t i = 0;
    const std::size_t n = line.size();
    while (i < n && is_blank(line[i]))
        ++i;
    if (i == n)
        return args;

    // Program name: quotes toggle grouping, nothing is escaped.
    std::string program;
    bool in_quotes = false;
    for (; i < n; ++i) {
        const char c = line[i];
        if (c == '"') {
            in_quotes = !in_quotes;
            continue;
        }
        if (!in_quotes && is_blank(c))
            break;
        program += c;
    }
    args.push_back(std::move(program));

    for (;;) {
        while (i < n && is_blank(line[i]))
            ++i;
        if (i == n)
            break;
        std::string arg;
        in_quotes = false;
        for (;;) {
            std::size_t backslashes = 0;
            while (i < n && line[i] == '\\') {
                ++backslashes;
                ++i;
            }
            bool copy = true;
            if (i < n && line[i] == '"') {
                if (backslashes % 2 == 0) {
                    if (in_quotes && i + 1 < n && line[i + 1] == '"') {
                        ++i;  // "" inside quotes: one literal quote
                    } else {
                        copy = false;
                        in_quotes = !in_quotes;
                    }
                }
                backslashes /= 2;
            }
            arg.append(backslashes, '\\');
            if (i == n || (!in_quotes && is_blank(line[i])))
                break;
            if (copy)
                arg += line[i];
            ++i;
        }
        args.push_back(std::move(arg));
    }
    return args;
}

}  // namespace norvesta
