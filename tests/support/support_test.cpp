// The shared test helpers: every record fixture is a record the scan could
// have made, and the file helpers do what the tests lean on.
#include <gtest/gtest.h>

#include <algorithm>

#include "support/files.h"
#include "support/records.h"

namespace norvesta {
namespace {

namespace fs = std::filesystem;

TEST(RecordFixtures, EachLoadsAndSurvivesARoundTrip) {
    const auto names = fixtures::record_names();
    for (const char* expected : {"typical", "all_failed"})
        EXPECT_NE(std::find(names.begin(), names.end(), expected), names.end()) << expected;
    for (const auto& name : names) {
        ScanRecord r;
        ASSERT_NO_THROW(r = fixtures::record(name)) << name;
        EXPECT_EQ(record_from_json(record_to_json(r)), r) << name;
        // What the screens take without looking: at least one disk and one
        // antivirus entry, exactly one adapter.
        EXPECT_FALSE(r.disks.empty()) << name;
        EXPECT_EQ(r.gpu.size(), 1u) << name;
        EXPECT_FALSE(r.antivirus.empty()) << name;
    }
}

TEST(RecordFixtures, UnknownNameIsAnError) { EXPECT_THROW(fixtures::record("no-such-machine"), std::out_of_range); }

TEST(RecordFixtures, LongListsKeepTheTypicalMachineAndLoadBack) {
    const ScanRecord typical = fixtures::record("typical");
    const ScanRecord r = fixtures::long_lists(7);
    EXPECT_EQ(r.system, typical.system);
    EXPECT_EQ(r.cpu, typical.cpu);
    EXPECT_EQ(r.ram.modules.size(), 7u);
    EXPECT_EQ(r.disks.size(), 7u);
    EXPECT_EQ(r.gpu.size(), 7u);
    EXPECT_EQ(r.antivirus.size(), 7u);
    EXPECT_EQ(record_from_json(record_to_json(r)), r);
}

TEST(Gib, DecimalToTenths) {
    const struct {
        double value;
        std::int64_t tenths;
    } cases[] = {{15.9, 159}, {16.0, 160}, {0.0, 0}, {465.8, 4658}, {0.05, 1}, {3726.0, 37260}};
    for (const auto& c : cases) {
        EXPECT_TRUE(fixtures::gib(c.value).obtained()) << c.value;
        EXPECT_EQ(fixtures::gib(c.value).tenths(), c.tenths) << c.value;
    }
}

TEST(TempDir, FreshEmptyFolderRemovedWithItsContents) {
    fs::path kept;
    {
        testing::TempDir a("norvesta-support"), b("norvesta-support");
        EXPECT_NE(a.path(), b.path());
        EXPECT_TRUE(fs::is_directory(a.path()));
        EXPECT_TRUE(fs::is_empty(a.path()));
        const fs::path f = a.write("deep/er/file.txt", "uno\r\ndos");
        EXPECT_EQ(f, a.path() / "deep/er/file.txt");
        EXPECT_EQ(testing::read_file(f), "uno\r\ndos");
        kept = a.path();
    }
    EXPECT_FALSE(fs::exists(kept));
}

TEST(ReadFile, MissingFileIsEmpty) {
    testing::TempDir t;
    EXPECT_EQ(testing::read_file(t.path() / "nada"), "");
}

TEST(LinesOf, Ends) {
    const struct {
        std::string text;
        std::vector<std::string> lines;
    } cases[] = {
        {"", {}},
        {"a", {"a"}},
        {"a\nb\n", {"a", "b"}},
        {"a\r\nb", {"a", "b"}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\rb\n", {"a\rb"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(testing::lines_of(c.text), c.lines) << c.text;
}

}  // namespace
}  // namespace norvesta
