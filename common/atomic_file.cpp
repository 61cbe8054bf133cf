#include "common/atomic_file.h"

namespace norvesta {

bool is_temporary_of(std::string_view file_name, std::string_view target_name) {
    // "." target "." digits "-" digits ".tmp"
    if (file_name.size() < target_name.size() + 8 || file_name.front() != '.')
        return false;
    std::string_view rest = file_name.substr(1);
    if (rest.substr(0, target_name.size()) != target_name)
        return false;
    rest.remove_prefix(target_name.size());
    if (rest.empty() || rest.front() != '.' || !rest.ends_with(".tmp"))
        return false;
    rest = rest.substr(1, rest.size() - 5);
    const auto dash = rest.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == rest.size())
        return false;
    for (std::size_t i = 0; i < rest.size(); ++i)
        if (i != dash && (rest[i] < '0' || rest[i] > '9'))
            return false;
    return true;
}

}  // namespace norvesta
