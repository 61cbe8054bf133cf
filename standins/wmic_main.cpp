// Stand-in for wmic: answers `wmic os get Caption` only.
#include "standins/commands.h"
#include "standins/live.h"
#include "standins/standin.h"

int main(int argc, char** argv) {
    using namespace norvesta::standins;
    const Tool tool{"wmic",
                    [](const std::vector<std::string>& args) -> std::optional<std::string> {
                        if (args == WMIC_ARGUMENTS)
                            return "wmic";
                        return std::nullopt;
                    },
                    [](const std::string&, const std::vector<std::string>&) {
                        const auto caption = os_pretty_name(LiveRoot{});
                        if (!caption)
                            return 1;
                        write_out(wmic_caption_output(caption));
                        return 0;
                    }};
    return standin_main(tool, argc, argv);
}
