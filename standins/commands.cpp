#include "standins/commands.h"

#include <utility>

#include "inventory/script.h"
#include "scan/queries.h"
#include "standins/health_live.h"
#include "standins/inventory_live.h"

namespace norvesta::standins {

namespace {

struct Query {
    std::string key;
    std::string pipeline;
    bool json;  // sent through the JSON wrapper
};

const std::vector<Query>& queries() {
    static const std::vector<Query> table = [] {
        std::vector<Query> t;
        for (const auto& q : SCAN_QUERIES)
            t.push_back({q.key, q.pipeline, q.json});
        // After the scan, the extended inventory: one script for every part.
        t.push_back({EXTENDED_INVENTORY_KEY, inventory::extended_inventory_script(), true});
        // Then its second script: security checks and component health.
        t.push_back({HEALTH_INVENTORY_KEY, inventory::health_inventory_script(), true});
        return t;
    }();
    return table;
}

std::vector<std::string> arguments_of(const Query& q) {
    if (q.json)
        return {"-NoProfile", "-ExecutionPolicy", "Bypass", "-Command", PS_JSON_PREFIX + q.pipeline + PS_JSON_SUFFIX};
    return {"-NoProfile", "-Command", q.pipeline};
}

}  // namespace

std::optional<std::string> powershell_query_key(const std::vector<std::string>& args) {
    for (const auto& q : queries())
        if (args == arguments_of(q))
            return q.key;
    return std::nullopt;
}

std::vector<std::string> powershell_arguments(const std::string& key) {
    for (const auto& q : queries())
        if (q.key == key)
            return arguments_of(q);
    return {};
}

const std::vector<std::string>& powershell_query_keys() {
    static const std::vector<std::string> keys = [] {
        std::vector<std::string> k;
        for (const auto& q : queries())
            k.push_back(q.key);
        return k;
    }();
    return keys;
}

std::string unexpected_command_text(const std::string& tool, const std::vector<std::string>& args) {
    std::string text = "unexpected command: " + tool;
    for (const auto& a : args)
        text += " " + a;
    return text;
}

}  // namespace norvesta::standins
