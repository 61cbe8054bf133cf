#include "history/history.h"

namespace norvesta::history {

std::filesystem::path default_folder() {
    const std::filesystem::path base = user_data_folder();
    if (base.empty())
        return {};
    return base / ORGANIZATION / APPLICATION;
}

}  // namespace norvesta::history
