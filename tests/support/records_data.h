// The record fixtures' JSON texts by name (the file name without ".json"),
// compiled in from tests/fixtures/records.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace norvesta::fixtures {

const std::map<std::string, std::string_view>& record_texts();

}  // namespace norvesta::fixtures
