// A kept scan's file as anything on the disk might hold it: the summary
// reader, the whole reader and what is built from a kept scan (its summary,
// the changes against itself and against the bare record, the file written
// again and read back).
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "history/history.h"

using namespace norvesta;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    try {
        const history::Summary s = history::summary_from_text(input.substr(0, history::SUMMARY_BYTES));
        FUZZ_CHECK(!s.overall || (*s.overall >= 0 && *s.overall <= 100));
        FUZZ_CHECK(!s.c_free.obtained() || s.c_free.tenths() >= 0);
    } catch (const std::exception&) {
        // Damaged: named, skipped.
    }
    history::KeptScan scan;
    try {
        scan = history::kept_scan_from_text(input);
    } catch (const std::exception&) {
        return 0;
    }
    // A scan against itself changes nothing; against the bare record
    // every sentence is one clean line.
    FUZZ_CHECK(history::changes_between(scan, scan).empty());
    history::KeptScan bare{scan.record, std::nullopt};
    const auto since = history::changes_since(&bare, scan);
    for (const auto& c : since.changes)
        FUZZ_CHECK(c.text.find('\n') == std::string::npos);
    (void)history::changes_text(since);
    (void)history::summarize(scan);
    // What is read is what the writer writes back, and reads again alike.
    const std::string once = history::kept_scan_text(scan);
    const std::string twice = history::kept_scan_text(history::kept_scan_from_text(once));
    FUZZ_CHECK(once == twice);
    return 0;
}
