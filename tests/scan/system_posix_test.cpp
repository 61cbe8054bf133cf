// The POSIX operating-system queries: forms of their answers.
#include <sys/utsname.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

#include "scan/platform.h"

namespace norvesta {
namespace {

TEST(SystemPosix, HostNameHasNoDomainSuffix) {
    const std::string name = platform::host_name();
    EXPECT_FALSE(name.empty());
    EXPECT_EQ(name.find('.'), std::string::npos);
}

TEST(SystemPosix, UserNameIsTheOneIdGives) {
    // The effective user, as id(1) names it.
    std::string name;
    if (FILE* id = ::popen("id -un", "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, id))
            name += buffer;
        ASSERT_EQ(::pclose(id), 0);
    }
    if (!name.empty() && name.back() == '\n')
        name.pop_back();
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(platform::user_name(), name);
}

TEST(SystemPosix, CountsMemoryAndFreeSpace) {
    const auto counts = platform::processor_counts();
    EXPECT_GE(counts.logical_processors, 1);
    EXPECT_LE(counts.physical_cores, counts.logical_processors);
    EXPECT_GT(platform::total_physical_memory(), 0u);
    EXPECT_TRUE(platform::system_volume_free_bytes().has_value());
}

TEST(SystemPosix, OsDescriptionIsSysnameReleaseMachine) {
    utsname u{};
    ASSERT_EQ(uname(&u), 0);
    EXPECT_EQ(platform::os_description(), std::string(u.sysname) + "-" + u.release + "-" + u.machine);
}

TEST(SystemPosix, LocalTimeFormat) {
    EXPECT_TRUE(
        std::regex_match(platform::local_time_text(), std::regex(R"([0-3]\d/[01]\d/\d{4} [0-2]\d:[0-5]\d:[0-6]\d)")));
}

}  // namespace
}  // namespace norvesta
