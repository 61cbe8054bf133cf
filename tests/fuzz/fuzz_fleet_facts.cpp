// A host's file of Ansible's fact cache as anything on the disk might hold
// it: the PC read from it, then the fleet's page and CSV with that PC, whose
// texts never break out of their cells or lines.
#include <cstdint>
#include <string>
#include <string_view>

#include "fleet/fleet.h"
#include "fuzz_check.h"

using namespace norvesta;

namespace {

std::size_t count(std::string_view text, std::string_view what) {
    std::size_t n = 0;
    for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1))
        ++n;
    return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto now = fleet::Clock::from_time_t(1797700000);
    fleet::Fleet f;
    f.pcs.push_back(fleet::pc_from_facts("pc", input, now, make_date(2026, 12, 15)));
    const fleet::Pc& pc = f.pcs.back();
    // A PC has its record or says why not, never both nor neither.
    FUZZ_CHECK(pc.has_record == pc.errors.empty());
    FUZZ_CHECK(pc.notable.size() <= pc.notable_count);
    fleet::ReportOptions options;
    options.now = now;
    const std::string html = fleet::fleet_html(f, options);
    FUZZ_CHECK(count(html, "<script") == 1 && count(html, "</script") == 1);
    FUZZ_CHECK(count(html, "<tr") == 2 && count(html, "</tr>") == 2);
    const std::string csv = fleet::fleet_csv(f, options);
    FUZZ_CHECK(count(csv, "\r\n") == 2 && count(csv, "\n") == 2 && count(csv, "\r") == 2);
    return 0;
}
