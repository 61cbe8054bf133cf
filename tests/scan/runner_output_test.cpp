// What the runners give back, on both platforms: the command output as text
// (UTF-16 recognised with or without a byte-order mark, NUL characters
// dropped), and the line norvesta-scan --verbose prints for each command.
#include <gtest/gtest.h>

#include <chrono>
#include <string>

#include "scan/command_observer.h"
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
    if (c.utf16) {
        EXPECT_EQ(utf16le_to_utf8(c.bytes), c.utf8);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, CommandOutput,
    ::testing::Values(OutputCase{"empty", "", false, ""}, OutputCase{"utf8_json", R"({"Name":"Peña"})", false, ""},
                      OutputCase{"bom",
                                 "\xFF\xFE"
                                 "C\0a\0p\0\r\0\n\0"s,
                                 true, "Cap\r\n"},
                      OutputCase{"bom_only", "\xFF\xFE", true, ""},
                      OutputCase{"no_bom_interleaved", "P\0e\0\xF1\0a\0\r\0\n\0"s, true,
                                 "Pe\xC3\xB1"
                                 "a\r\n"},
                      OutputCase{"surrogate_pair", "\xFF\xFE\x3D\xD8\x00\xDE"s, true, "\xF0\x9F\x98\x80"},
                      OutputCase{"lone_surrogate_dropped",
                                 "\xFF\xFE\x00\xD8"
                                 "A\0"s,
                                 true, "A"},
                      OutputCase{"odd_last_byte_dropped",
                                 "\xFF\xFE"
                                 "A\0B"s,
                                 true, "A"},
                      // A few stray NULs in UTF-8 text do not make it UTF-16.
                      OutputCase{"stray_nuls", "Windows Defender\r\n\0\0\0\r\n"s, false, ""},
                      OutputCase{"nul_padded_tail", "ESET\0\0\0\0"s, false, ""}),
    [](const auto& p) { return std::string(p.param.name); });

TEST(CommandOutput, DropNulRemovesEveryNul) {
    EXPECT_EQ(drop_nul("\0Def\0ender\0\r\n\0"s), "Defender\r\n");
    EXPECT_EQ(drop_nul("\0\0"s), "");
}

using std::chrono::milliseconds;

// One line, three tab-separated fields, whatever the command line holds.
TEST(CommandOutcomeLine, NamesHowTheCommandEnded) {
    const struct {
        CommandOutcome outcome;
        std::string line;
    } cases[] = {
        {{"wmic os get Caption", CommandEnd::exited, 0, milliseconds(4)},
         "wmic os get Caption\testado de salida 0\t4 ms"},
        {{"nvidia-smi", CommandEnd::exited, 3, milliseconds(12)}, "nvidia-smi\testado de salida 3\t12 ms"},
        {{"nvidia-smi", CommandEnd::exited, -1073741515, milliseconds(1)},
         "nvidia-smi\testado de salida -1073741515\t1 ms"},
        {{"nvidia-smi", CommandEnd::not_found, 0, milliseconds(0)}, "nvidia-smi\tno encontrado\t0 ms"},
        {{"x", CommandEnd::could_not_start, 0, milliseconds(0)}, "x\tno se pudo iniciar\t0 ms"},
        {{"x", CommandEnd::time_limit, 0, milliseconds(60000)}, "x\tlímite de tiempo\t60000 ms"},
        {{"x", CommandEnd::killed, 9, milliseconds(5)}, "x\tdetenido (señal 9)\t5 ms"},
        {{"x", CommandEnd::killed, 0, milliseconds(5)}, "x\tdetenido\t5 ms"},
        {{"yes", CommandEnd::output_too_long, 0, milliseconds(40)}, "yes\tsalida demasiado larga\t40 ms"},
        {{"x", CommandEnd::not_started, 0, milliseconds(0)}, "x\tno iniciado: se agotó el tiempo del escaneo\t0 ms"},
        {{"x", CommandEnd::failed, 0, milliseconds(2)}, "x\tfalló\t2 ms"},
        // A line break or tab inside the command would split or shift the line.
        {{"a\tb\r\nc", CommandEnd::exited, 0, milliseconds(1)}, "a b  c\testado de salida 0\t1 ms"},
        {{"", CommandEnd::could_not_start, 0, milliseconds(0)}, "\tno se pudo iniciar\t0 ms"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(command_outcome_line(c.outcome), c.line);
}

}  // namespace
}  // namespace norvesta::platform
