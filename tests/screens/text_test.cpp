#include "screens/text.h"

#include <gtest/gtest.h>

#include "scan/record.h"

namespace norvesta {
namespace {

// n copies of a character given as UTF-8.
std::string repeat(const char* ch, std::size_t n) {
    std::string s;
    for (std::size_t i = 0; i < n; ++i)
        s += ch;
    return s;
}

TEST(ShortText, LimitsCountCharactersNotBytes) {
    // Characters of 1, 2, 3 and 4 bytes.
    for (const char* ch : {"a", "\xC3\xB1" /* ñ */, "\xE2\x80\x94" /* — */, "\xF0\x9F\x92\xBB" /* 💻 */}) {
        for (const std::size_t limit : {SUMMARY_LIMIT, HARDWARE_LIMIT}) {
            const std::string at = repeat(ch, limit);
            EXPECT_EQ(short_text(repeat(ch, limit - 1), limit), repeat(ch, limit - 1)) << ch << limit;
            EXPECT_EQ(short_text(at, limit), at) << ch << limit;
            EXPECT_EQ(short_text(at + ch, limit), repeat(ch, limit - 3) + "...") << ch << limit;
            EXPECT_EQ(char_count(short_text(repeat(ch, limit + 40), limit)), limit) << ch << limit;
        }
    }
}

TEST(ShortText, MixedTextCutsBetweenCharacters) {
    // 66 ASCII letters, then ñ as the 67th character and — as the 68th.
    const std::string text = repeat("x", 66) + "\xC3\xB1" + "\xE2\x80\x94" + "abc";
    EXPECT_EQ(short_text(text, 70), repeat("x", 66) + "\xC3\xB1" + "...");
    EXPECT_EQ(short_text("", 70), "");
}

TEST(ShortText, MalformedBytesCountOneEach) {
    // A stray continuation byte and a truncated sequence at the end.
    const std::string text = repeat("y", 70) + "\x80" + "\xE2\x80";
    EXPECT_EQ(char_count(text), 73u);
    EXPECT_EQ(short_text(text, 70), repeat("y", 67) + "...");
    EXPECT_EQ(char_count("\xC3"), 1u);
}

TEST(FirstChars, NeverSplitsASequence) {
    const std::string name = "Intel\xC2\xAE Core\xE2\x84\xA2";  // Intel® Core™
    EXPECT_EQ(first_chars(name, 6), "Intel\xC2\xAE");
    EXPECT_EQ(first_chars(name, 12), name);
    EXPECT_EQ(first_chars(name, 40), name);
    EXPECT_EQ(first_chars(name, 0), "");
}

TEST(GibFigureText, DisplayForm) {
    const struct {
        GibFigure figure;
        const char* text;
    } cases[] = {
        {GibFigure::not_obtained(), "0"},
        {GibFigure::from_tenths(0), "0.0"},
        {GibFigure::from_tenths(159), "15.9"},
        {GibFigure::from_tenths(160), "16.0"},
        {GibFigure::from_tenths(12055), "1205.5"},
        {GibFigure::from_bytes(1ull << 28), "0.2"},          // 0.25: exact half to even
        {GibFigure::from_bytes(3ull << 28), "0.8"},          // 0.75: exact half to even
        {GibFigure::from_bytes(17'079'205'888ull), "15.9"},  // 15.906... GiB
        {GibFigure::from_bytes(53'687'091ull), "0.0"},       // just below 0.05 GiB
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.figure.text(), c.text);
}

}  // namespace
}  // namespace norvesta
