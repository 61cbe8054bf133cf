#include "scan/command_line.h"

#include <gtest/gtest.h>

#include "scan/helpers.h"
#include "scan/probes.h"

namespace norvesta {
namespace {

using Args = std::vector<std::string>;

TEST(SplitCommandLine, MicrosoftRuntimeRules) {
    const struct {
        const char* line;
        Args expected;
    } cases[] = {
        {"", {}},
        {"   \t ", {}},
        {"wmic os get Caption", {"wmic", "os", "get", "Caption"}},
        {"  a\t\tb  ", {"a", "b"}},
        {R"(a "b c" d)", {"a", "b c", "d"}},
        {R"(a b"c d"e)", {"a", "bc de"}},
        {R"(a "")", {"a", ""}},
        {R"(a \\"b c")", {"a", R"(\b c)"}},  // 2n backslashes + quote: n, quote groups
        {R"(a \"b)", {"a", R"("b)"}},        // 2n+1: n and a literal quote
        {R"(a \\\"b)", {"a", R"(\"b)"}},
        {R"(a b\c\\d\)", {"a", R"(b\c\\d\)"}},  // backslashes not before a quote stay
        {R"(a "x""y")", {"a", R"(x"y)"}},       // "" inside quotes is a literal quote
        {R"(a "unterminated b)", {"a", "unterminated b"}},
        {R"("C:\Program Files\x.exe" -v)", {R"(C:\Program Files\x.exe)", "-v"}},
        {R"(C:\dir\\"x y" z)", {R"(C:\dir\\x y)", "z"}},  // program name: backslashes plain
        {"a | b & c > d", {"a", "|", "b", "&", "c", ">", "d"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(split_command_line(c.line), c.expected) << c.line;
}

TEST(SplitCommandLine, PowerShellPipelineStaysOneArgument) {
    const Args args = split_command_line(ps_json_command_line(QUERY_MEMORY));
    ASSERT_EQ(args.size(), 6u);
    EXPECT_EQ(args[0], "powershell");
    EXPECT_EQ(args[4], "-Command");
    EXPECT_EQ(args[5],
              "$ErrorActionPreference='SilentlyContinue'; Get-CimInstance Win32_PhysicalMemory | "
              "Where-Object {$_.Capacity -gt 0} | Select-Object DeviceLocator,Capacity,Speed,Manufacturer | "
              "ConvertTo-Json -Depth 6 -Compress");
}

TEST(SplitCommandLine, AntivirusAndNvidiaCommands) {
    EXPECT_EQ(split_command_line(COMMAND_ANTIVIRUS),
              (Args{"powershell", "-NoProfile", "-Command",
                    "Get-CimInstance -Namespace root/SecurityCenter2 -ClassName AntivirusProduct | "
                    "Select-Object -ExpandProperty displayName"}));
    EXPECT_EQ(split_command_line(COMMAND_NVIDIA_SMI),
              (Args{"nvidia-smi", "--query-gpu=name,memory.total", "--format=csv,noheader,nounits"}));
}

}  // namespace
}  // namespace norvesta
