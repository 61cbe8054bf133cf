// Stand-in for Windows PowerShell: answers the scan's CIM and Security Center
// queries, and the two extended-inventory scripts.
#include "standins/commands.h"
#include "standins/health_live.h"
#include "standins/inventory_live.h"
#include "standins/live.h"
#include "standins/standin.h"

int main(int argc, char** argv) {
    using namespace norvesta::standins;
    const Tool tool{
        "powershell", powershell_query_key, [](const std::string& key, const std::vector<std::string>&) {
            if (key == EXTENDED_INVENTORY_KEY) {
                write_out(extended_inventory_output(extended_inventory_answer(InventoryRoot::of_this_machine())));
                return 0;
            }
            if (key == HEALTH_INVENTORY_KEY) {
                write_out(extended_inventory_output(health_inventory_answer(HealthSources::of_this_machine())));
                return 0;
            }
            write_out(convert_to_json(cim_answer(key, LiveRoot{})));
            return 0;
        }};
    return standin_main(tool, argc, argv);
}
