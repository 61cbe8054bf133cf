// Command output as text, on both platforms: UTF-16 recognised with or
// without a byte-order mark, NUL characters dropped.
#include <gtest/gtest.h>

#include <string>

#include "scan/command_output.h"

namespace norvesta::platform {
namespace {

using namespace std::string_literals;

struct OutputCase {
    const char* name;
    std::string bytes;
    bool utf16;
    std::string utf8;  // utf16le_to_utf8 when utf16, else unused
};

void PrintTo(const OutputCase& c, std::ostream* os) { *os << c.name; }

class CommandOutput : public ::testing::TestWithParam<OutputCase> {};

TEST_P(CommandOutput, IsRecognisedAndDecoded) {
    const auto& c = GetParam();
    EXPECT_EQ(is_utf16le_output(c.bytes), c.utf16);
    if (c.utf16)
        EXPECT_EQ(utf16le_to_utf8(c.bytes), c.utf8);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandOutput,
    ::testing::Values(
        OutputCase{"empty", "", false, ""},
        OutputCase{"utf8_json", R"({"Name":"Peña"})", false, ""},
        OutputCase{"bom", "\xFF\xFE" "C\0a\0p\0\r\0\n\0"s, true, "Cap\r\n"},
        OutputCase{"bom_only", "\xFF\xFE", true, ""},
        OutputCase{"no_bom_interleaved", "P\0e\0\xF1\0a\0\r\0\n\0"s, true, "Pe\xC3\xB1" "a\r\n"},
        OutputCase{"surrogate_pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, true, "\xF0\x9F\x98\x80"},
        OutputCase{"lone_surrogate_dropped", "\xFF\xFE\x00\xD8" "A\0"s, true, "A"},
        OutputCase{"odd_last_byte_dropped", "\xFF\xFE" "A\0B"s, true, "A"},
        // A few stray NULs in UTF-8 text do not make it UTF-16.
        OutputCase{"stray_nuls", "Windows Defender\r\n\0\0\0\r\n"s, false, ""},
        OutputCase{"nul_padded_tail", "ESET\0\0\0\0"s, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(CommandOutput, DropNulRemovesEveryNul) {
    EXPECT_EQ(drop_nul("\0Def\0ender\0\r\n\0"s), "Defender\r\n");
    EXPECT_EQ(drop_nul("\0\0"s), "");
}

}  // namespace
}  // namespace norvesta::platform
