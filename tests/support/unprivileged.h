// Tests of what an ordinary user is refused (a read-only folder, a file
// without read permission) cannot show it as root, which reads and writes
// any file. Such a test starts with
//
//     if (norvesta::testing::ran_again_as_nobody())
//         return;
//
// As root, the call runs that very test again in a child process as the
// user `nobody`, from a copy of the test program in a temporary folder of
// its own (TMPDIR and HOME pointing there; the test may need no other file
// of the build), and reports the child's outcome as the test's own: its
// failures with its output, its skip with its reason; when the child cannot
// be started as nobody the test is skipped, saying why. For any other user
// it gives false and the test goes on as it is.
#pragma once

namespace norvesta::testing {

bool ran_again_as_nobody();

}  // namespace norvesta::testing
