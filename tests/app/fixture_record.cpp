#include "fixture_record.h"

#include "support/records.h"

namespace norvesta::test {

ScanRecord fixture_record(const std::string& computer_name) {
    ScanRecord r = fixtures::record("typical");
    r.system.computer_name = computer_name;
    return r;
}

}  // namespace norvesta::test
