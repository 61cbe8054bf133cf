// The Windows system queries: the form of what they give on this machine
// (Wine in CI) and the version description.
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#include <cctype>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "scan/platform.h"
#include "scan/windows_text.h"

namespace platform = norvesta::platform;

namespace {

std::string upper(std::string s) {
    for (char& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

TEST(WindowsSystem, HostNameIsTheDnsNameNotTheNetbiosName) {
    const std::string host = platform::host_name();
    ASSERT_FALSE(host.empty());
    EXPECT_EQ(host.find('.'), std::string::npos) << host;
    // The NetBIOS name is the same name in capitals, cut to 15 characters.
    char netbios[MAX_COMPUTERNAME_LENGTH + 1];
    DWORD size = sizeof netbios;
    ASSERT_TRUE(GetComputerNameA(netbios, &size));
    EXPECT_EQ(upper(host).substr(0, size), std::string(netbios, size));
}

TEST(WindowsSystem, UserNameIsTheAccountsName) {
    const std::string user = platform::user_name();
    ASSERT_FALSE(user.empty());
    EXPECT_EQ(user.find('\0'), std::string::npos);
    char env[256];
    const DWORD n = GetEnvironmentVariableA("USERNAME", env, sizeof env);
    if (n > 0 && n < sizeof env) {
        EXPECT_EQ(upper(user), upper(std::string(env, n)));
    }
}

TEST(WindowsSystem, ProcessorCountsAreConsistent) {
    const auto counts = platform::processor_counts();
    EXPECT_GE(counts.physical_cores, 1);
    EXPECT_GE(counts.logical_processors, counts.physical_cores);
    EXPECT_EQ(counts.logical_processors, static_cast<std::int64_t>(GetActiveProcessorCount(ALL_PROCESSOR_GROUPS)));
}

TEST(WindowsSystem, TotalMemoryIsPlausible) { EXPECT_GT(platform::total_physical_memory(), 256ull << 20); }

TEST(WindowsSystem, FreeSpaceIsTheVolumesNotTheQuotas) {
    const auto free = platform::system_volume_free_bytes();
    ASSERT_TRUE(free.has_value());
    ULARGE_INTEGER available{}, total{};
    ASSERT_TRUE(GetDiskFreeSpaceExA("C:\\", &available, &total, nullptr));
    EXPECT_GE(*free, available.QuadPart);
    EXPECT_LE(*free, total.QuadPart);
}

TEST(WindowsSystem, LocalTimeHasTheRecordsForm) {
    EXPECT_TRUE(
        std::regex_match(platform::local_time_text(),
                         std::regex(R"((0[1-9]|[12]\d|3[01])/(0[1-9]|1[0-2])/\d{4} ([01]\d|2[0-3]):[0-5]\d:[0-5]\d)")))
        << platform::local_time_text();
}

TEST(WindowsSystem, OsDescriptionHasThePlatformForm) {
    const std::string d = platform::os_description();
    std::smatch m;
    ASSERT_TRUE(std::regex_match(d, m, std::regex(R"(Windows-([0-9.]+|Vista|XP)-(\d+)\.(\d+)\.(\d+)-SP(\d+))"))) << d;
    // Not the version that the compatibility shim tells an unmanifested
    // program (6.2 on Windows 10).
    OSVERSIONINFOW shimmed{};
    shimmed.dwOSVersionInfoSize = sizeof shimmed;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    GetVersionExW(&shimmed);
#pragma GCC diagnostic pop
    EXPECT_GE(std::stoul(m[2]) * 100 + std::stoul(m[3]), shimmed.dwMajorVersion * 100 + shimmed.dwMinorVersion) << d;
}

struct VersionCase {
    unsigned major, minor, build, sp;
    const char* expected;
};

class DescribeWindowsVersion : public ::testing::TestWithParam<VersionCase> {};

TEST_P(DescribeWindowsVersion, NamesTheRelease) {
    const auto& c = GetParam();
    EXPECT_EQ(platform::describe_windows_version(c.major, c.minor, c.build, c.sp), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Versions, DescribeWindowsVersion,
                         ::testing::Values(VersionCase{10, 0, 19045, 0, "Windows-10-10.0.19045-SP0"},
                                           VersionCase{10, 0, 22631, 0, "Windows-11-10.0.22631-SP0"},
                                           VersionCase{10, 0, 22000, 0, "Windows-11-10.0.22000-SP0"},
                                           VersionCase{10, 0, 21996, 0, "Windows-10-10.0.21996-SP0"},
                                           VersionCase{6, 3, 9600, 0, "Windows-8.1-6.3.9600-SP0"},
                                           VersionCase{6, 2, 9200, 0, "Windows-8-6.2.9200-SP0"},
                                           VersionCase{6, 1, 7601, 1, "Windows-7-6.1.7601-SP1"},
                                           VersionCase{6, 0, 6002, 2, "Windows-Vista-6.0.6002-SP2"},
                                           VersionCase{5, 1, 2600, 3, "Windows-XP-5.1.2600-SP3"}));

}  // namespace
