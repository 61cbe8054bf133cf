// The folder of kept scans: whole files only, the newest 100, damaged files
// skipped and named, a folder that cannot be written said once.
#include <gtest/gtest.h>

#include <algorithm>

#include "advice/extended_records.h"
#include "history/history.h"
#include "support/files.h"

namespace norvesta::history {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

KeptScan scan_on(const char* fecha, std::int64_t free_tenths = 1205) {
    KeptScan s;
    s.record = fixtures::scanned_desktop("Microsoft Windows 11 Pro", fecha);
    s.record.c_free = GibFigure::from_tenths(free_tenths);
    return s;
}

std::vector<std::string> files_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(Store, KeepsListsAndLoads) {
    TempDir dir("norvesta-history");
    Store store(dir.path() / "Orrinvale" / "Norvesta");  // made when first needed
    EXPECT_TRUE(store.list().entries.empty());
    std::string error;
    const auto first = store.save(scan_on("01/12/2026 10:00:00", 2000), error);
    const auto second = store.save(scan_on("08/12/2026 10:00:00", 1500), error);
    ASSERT_TRUE(first && second) << error;
    EXPECT_LT(*first, *second);  // two scans within one millisecond still keep their order

    const Listing listing = store.list();
    ASSERT_EQ(listing.entries.size(), 2u);
    EXPECT_TRUE(listing.damaged.empty());
    EXPECT_EQ(listing.entries[0].id, *second);  // newest first
    EXPECT_EQ(listing.entries[0].summary.fecha, "08/12/2026 10:00:00");
    EXPECT_EQ(listing.entries[0].summary.c_free, GibFigure::from_tenths(1500));
    EXPECT_TRUE(listing.entries[0].summary.overall.has_value());
    EXPECT_EQ(listing.entries[1].summary.c_free, GibFigure::from_tenths(2000));

    // The second look arriving updates the same file.
    KeptScan with_second_look = scan_on("08/12/2026 10:00:00", 1500);
    with_second_look.extended = fixtures::all_denied();
    EXPECT_EQ(store.save(with_second_look, *second, error), second);
    EXPECT_EQ(store.list().entries.size(), 2u);
    const auto loaded = store.load(*second);
    ASSERT_TRUE(loaded);
    EXPECT_TRUE(loaded->extended);
    EXPECT_EQ(loaded->record, with_second_look.record);

    const auto newest = store.newest(2);
    ASSERT_EQ(newest.size(), 2u);
    EXPECT_EQ(newest[1].record.fecha, "01/12/2026 10:00:00");

    ASSERT_TRUE(store.clear(error)) << error;
    EXPECT_TRUE(store.list().entries.empty());
}

TEST(Store, KeepsTheNewestHundred) {
    TempDir dir("norvesta-history");
    Store store(dir.path());
    std::string error;
    std::vector<std::string> ids;
    for (int i = 0; i < 105; ++i)
        ids.push_back(store.save(scan_on("01/12/2026 10:00:00", 1000 + i), error).value_or(""));
    EXPECT_EQ(files_in(dir.path()).size(), KEEP_NEWEST);
    const Listing listing = store.list();
    ASSERT_EQ(listing.entries.size(), KEEP_NEWEST);
    EXPECT_EQ(listing.entries.front().id, ids.back());
    EXPECT_EQ(listing.entries.back().id, ids[5]);  // the first five went
    EXPECT_EQ(listing.entries.back().summary.c_free, GibFigure::from_tenths(1005));
}

TEST(Store, DamagedFilesAreSkippedAndNamed) {
    TempDir dir("norvesta-history");
    Store store(dir.path());
    std::string error;
    const auto good = store.save(scan_on("01/12/2026 10:00:00"), error);
    ASSERT_TRUE(good);
    dir.write("scan-20991231T000000000Z.json", "{\"format\":1,\"summary\":{\"fecha\":");  // cut short
    dir.write("scan-20991231T000000001Z.json",
              "[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[]]");
    dir.write("notes.txt", "not a kept scan");
    const Listing listing = store.list();
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].id, *good);
    EXPECT_EQ(listing.damaged,
              (std::vector<std::string>{"scan-20991231T000000001Z.json", "scan-20991231T000000000Z.json"}));
    EXPECT_FALSE(store.load("scan-20991231T000000000Z.json"));
    EXPECT_FALSE(store.load("../notes.txt"));
    // The newest that can be read.
    const auto newest = store.newest(1);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].record.fecha, "01/12/2026 10:00:00");
}

TEST(Store, FolderThatCannotBeWrittenSaysWhy) {
    TempDir dir("norvesta-history");
    const fs::path file = dir.write("a-file", "x");
    Store under_a_file(file / "Norvesta");
    std::string error;
    EXPECT_FALSE(under_a_file.save(scan_on("01/12/2026 10:00:00"), error));
    EXPECT_NE(error.find("No se pudo guardar el historial en "), std::string::npos) << error;
    EXPECT_TRUE(under_a_file.list().entries.empty());
}

}  // namespace
}  // namespace norvesta::history
