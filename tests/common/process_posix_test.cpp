#include <gtest/gtest.h>

#include "common/process.h"

namespace norvesta {
namespace {

TEST(RunProgram, OutputErrorsStatusAndEnvironment) {
    const auto r = run_program({"sh", "-c", "printf out; printf err >&2; exit 3"});
    EXPECT_EQ(r.exit_status, 3);
    EXPECT_EQ(r.out, "out");
    EXPECT_EQ(r.err, "err");

    const auto quiet = run_program({"sh", "-c", "printf out; printf err >&2"}, {.env = {}, .collect_errors = false});
    EXPECT_EQ(quiet.exit_status, 0);
    EXPECT_EQ(quiet.out, "out");
    EXPECT_EQ(quiet.err, "");

    setenv("NORVESTA_PROCESS_TEST_GONE", "x", 1);
    const auto env = run_program(
        {"sh", "-c", "printf %s \"$NORVESTA_PROCESS_TEST_SET${NORVESTA_PROCESS_TEST_GONE-unset}\""},
        {.env = {{"NORVESTA_PROCESS_TEST_SET", "set-"}, {"NORVESTA_PROCESS_TEST_GONE", std::nullopt}}});
    unsetenv("NORVESTA_PROCESS_TEST_GONE");
    EXPECT_EQ(env.out, "set-unset");
}

TEST(RunProgram, MuchOutputOnBothStreamsDoesNotBlock) {
    // More than a pipe holds on each stream at once.
    const auto r = run_program({"sh", "-c", "head -c 300000 /dev/zero; head -c 300000 /dev/zero >&2"});
    EXPECT_EQ(r.exit_status, 0);
    EXPECT_EQ(r.out.size(), 300000u);
    EXPECT_EQ(r.err.size(), 300000u);
}

TEST(RunProgram, NotStartedOrKilled) {
    EXPECT_EQ(run_program({"/nonexistent/program"}).exit_status, 127);
    EXPECT_EQ(run_program({}).exit_status, -1);
    EXPECT_EQ(run_program({"sh", "-c", "kill -9 $$"}).exit_status, -1);
}

}  // namespace
}  // namespace norvesta
