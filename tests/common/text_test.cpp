#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "common/date.h"
#include "common/file.h"
#include "common/text.h"
#include "scan/record.h"
#include "support/files.h"
#include "support/spanish_numbers.h"

namespace norvesta {
namespace {

TEST(Trim, AsciiAndUnicodeBlanksAtBothEndsOnly) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {"", ""},
        {" \t\r\n\v\f", ""},
        {"  a b  ", "a b"},
        {"\xC2\xA0Intel\xE2\x80\xAF", "Intel"},  // NBSP, narrow NBSP
        {"\xE3\x80\x80x\xE2\x80\xA8", "x"},      // ideographic space, line separator
        {"\xC2\xA9", "\xC2\xA9"},                // ©: a two-byte character that is no blank
        {"a\xE2\x80", "a\xE2\x80"},              // a cut sequence stays
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim(c.text), c.trimmed) << c.text;
}

// Figures and names keep every byte but the C locale's blanks: "90 \x1c" is no
// figure of 90 MiB.
TEST(Trim, AsciiBlanksOnlyForFigures) {
    const struct {
        const char* text;
        const char* trimmed;
    } cases[] = {
        {" \t\r\n\v\f", ""},
        {"  3600.0\r\n", "3600.0"},
        {"90  \x1c", "90  \x1c"},
        {"\xC2\xA0Intel", "\xC2\xA0Intel"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(trim_ascii(c.text), c.trimmed) << c.text;
    EXPECT_FALSE(GibFigure::from_mib_text("90  \x1c"));
    EXPECT_EQ(GibFigure::from_mib_text(" 8192 \n")->tenths(), 80);
}

// The same texts in the C locale and in a Spanish one, where printf writes
// a comma.
TEST(DecimalText, PointAndRoundingInEveryLocale) {
    struct Case {
        double value;
        int decimals;
        const char* text;
    };
    const Case cases[] = {
        {2.0, 1, "2.0"},
        {1.25 * 1024, 1, "1280.0"},
        {37.84, 1, "37.8"},
        {37.86, 1, "37.9"},
        {0.04, 1, "0.0"},
        {-1.26, 1, "-1.3"},
        // Ties of the exact binary value go to the even digit; 0.35 lies
        // just below its tie.
        {0.25, 1, "0.2"},
        {0.75, 1, "0.8"},
        {0.35, 1, "0.3"},
        {2.5, 0, "2"},
        {1023.5, 0, "1024"},
        {114.2, 0, "114"},
        {1e20, 1, "100000000000000000000.0"},
        {3.14159, 3, "3.142"},
        // Out-of-range counts of decimals are brought inside 0..17.
        {2.5, -1, "2"},
        {0.5, 40, "0.50000000000000000"},
    };
    const auto check_all = [&](const char* where) {
        for (const auto& c : cases)
            EXPECT_EQ(decimal_text(c.value, c.decimals), c.text) << c.value << " to " << c.decimals << ", " << where;
    };
    check_all("C locale");
    const test::SpanishNumbers spanish;
    ASSERT_FALSE(spanish.name().empty()) << "no Spanish locale here (scripts/install-deps.sh makes es_ES.UTF-8)";
    ASSERT_EQ(test::SpanishNumbers::printf_two(), "2,0")
        << spanish.name() << " writes no comma: the case shows nothing";
    check_all(spanish.name().c_str());
}

TEST(CountText, OneAndOthers) {
    EXPECT_EQ(count_text(1, "programa", "programas"), "1 programa");
    EXPECT_EQ(count_text(0, "programa", "programas"), "0 programas");
    EXPECT_EQ(count_text(12, "día", "días"), "12 días");
    EXPECT_EQ(count_text(-1, "día", "días"), "-1 días");
}

// What Windows shows for a disk: GB below 1000, then binary terabytes. A
// "2 TB" disk holds 1863.0 GiB and reads 1.8 TB, not 18.6.
TEST(SizeText, GigabytesThenBinaryTerabytes) {
    const struct {
        std::int64_t gib_tenths;
        const char* text;
    } cases[] = {
        {0, "0.0 GB"},
        {4769, "476.9 GB"},
        {9315, "931.5 GB"},   // a "1 TB" disk
        {9999, "999.9 GB"},   // the last one in GB
        {10000, "1.0 TB"},    // 0.98 TiB, to the nearest tenth
        {10240, "1.0 TB"},    // 1 TiB exactly
        {10700, "1.0 TB"},    // 1.0449 TiB
        {10752, "1.1 TB"},    // 1.05 TiB: a half rounds up
        {18630, "1.8 TB"},    // a "2 TB" disk
        {37260, "3.6 TB"},    // a "4 TB" disk
        {74520, "7.3 TB"},    // an "8 TB" disk
        {102400, "10.0 TB"},  // 10 TiB
        {167650, "16.4 TB"},  // an "18 TB" disk
        {-5, "-0.5 GB"},      // no size, but no wrong sign either
        {INT64_MAX, "900719925474099.2 TB"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(size_text_of_tenths(c.gib_tenths), c.text) << c.gib_tenths;
}

// One closing line for every cut list, its count grouped as every count is.
TEST(AndMore, CountGroupedByThousands) {
    EXPECT_EQ(and_more_text(1), "… y 1 más");
    EXPECT_EQ(and_more_text(999), "… y 999 más");
    EXPECT_EQ(and_more_text(1050), "… y 1\u202F050 más");
    EXPECT_EQ(and_more_text(99800), "… y 99\u202F800 más");
}

TEST(AndList, NamesAsASentenceSaysThem) {
    using Names = std::vector<std::string>;
    EXPECT_EQ(and_list(Names{}), "");
    EXPECT_EQ(and_list(Names{"A"}), "A");
    EXPECT_EQ(and_list(Names{"A", "B"}), "A y B");
    EXPECT_EQ(and_list(Names{"salud de los discos", "batería", "dispositivos"}),
              "salud de los discos, batería y dispositivos");
}

TEST(NextWord, TakesWordsOffTheFront) {
    std::string_view text = "  cpu\t 10 20\r\n  ";
    EXPECT_EQ(next_word(text), "cpu");
    EXPECT_EQ(next_word(text), "10");
    EXPECT_EQ(next_word(text), "20");
    EXPECT_EQ(next_word(text), "");
    EXPECT_TRUE(text.empty());
    // Only ASCII blanks part words: a no-break space is part of one.
    std::string_view other =
        "a\xC2\xA0"
        "b c";
    EXPECT_EQ(next_word(other),
              "a\xC2\xA0"
              "b");
    EXPECT_EQ(other, " c");
}

TEST(WholeNumber, WholeTextOnly) {
    EXPECT_EQ(whole_number("42"), 42);
    EXPECT_EQ(whole_number("-7"), -7);
    EXPECT_EQ(whole_number("0x060400", 0), 0x060400);
    EXPECT_EQ(whole_number("0x10de", 16), 0x10de);
    EXPECT_EQ(whole_number("10de", 16), 0x10de);
    EXPECT_EQ(whole_number("010", 0), 10);
    EXPECT_EQ(whole_number("0x10", 10), std::nullopt);
    for (const char* bad : {"", "4 2", "42 ", "1e3", "x", "99999999999999999999"})
        EXPECT_EQ(whole_number(bad), std::nullopt) << bad;
    EXPECT_EQ(unsigned_number("18446744073709551615"), 18446744073709551615ull);
    EXPECT_EQ(unsigned_number("-1"), std::nullopt);
}

TEST(Files, WholeFileFirstLineNumberAndBlock) {
    testing::TempDir dir;
    const auto bytes = dir.write("bytes", std::string("a\0b\r\n", 5));
    EXPECT_EQ(read_file(bytes), std::string("a\0b\r\n", 5));
    EXPECT_EQ(read_file(dir.path() / "missing"), std::nullopt);
    EXPECT_EQ(read_first_line(dir.write("lines", "first\nsecond\n")), "first");
    EXPECT_EQ(read_first_line(dir.write("empty", "")), std::nullopt);
    EXPECT_EQ(read_number(dir.write("n", " 5000000\n")), 5000000);
    EXPECT_EQ(read_number(dir.write("class", "0x060400\n"), 0), 0x060400);
    EXPECT_EQ(read_number(dir.write("word", "unknown\n")), std::nullopt);
    EXPECT_EQ(read_number(dir.path() / "missing"), std::nullopt);
    const auto cpuinfo = dir.write("cpuinfo",
                                   "\nprocessor\t: 0\nmodel name\t: Intel(R) Core(TM) i5  \nflags\t\t:\n"
                                   "no colon here\n\nprocessor\t: 1\nmodel name\t: other\n");
    EXPECT_EQ(first_key_value_block(cpuinfo),
              (std::map<std::string, std::string>{
                  {"processor", "0"}, {"model name", "Intel(R) Core(TM) i5"}, {"flags", ""}}));
    EXPECT_TRUE(first_key_value_block(dir.path() / "missing").empty());
}

TEST(ParseScanDate, DayMonthYearThenAnything) {
    EXPECT_EQ(parse_scan_date("15/12/2026 10:30:00"), make_date(2026, 12, 15));
    EXPECT_EQ(parse_scan_date("01/01/2025"), make_date(2025, 1, 1));
    // A day past its month's end is kept for the caller to judge.
    const auto feb31 = parse_scan_date("31/02/2026 00:00:00");
    ASSERT_TRUE(feb31);
    EXPECT_FALSE(feb31->ok());
    for (const char* bad :
         {"", "1/12/2026", "15-12-2026", "15/00/2026", "00/12/2026", "32/12/2026", "15/12/26", "aa/12/2026"})
        EXPECT_EQ(parse_scan_date(bad), std::nullopt) << bad;
}

}  // namespace
}  // namespace norvesta
