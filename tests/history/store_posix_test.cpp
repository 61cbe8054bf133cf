// The store on POSIX systems: the reasons the system gives, and the data
// folder Qt's rules give on Linux.
#include <gtest/gtest.h>

#include <cstdlib>

#include <unistd.h>

#include "advice/extended_records.h"
#include "history/history.h"
#include "support/files.h"
#include "support/unprivileged.h"

namespace norvesta::history {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

KeptScan scan_on(const char* fecha) {
    KeptScan s;
    s.record = fixtures::scanned_desktop("Microsoft Windows 11 Pro", fecha);
    return s;
}

TEST(Store, FolderUnderAFileSaysItCannotBeMade) {
    TempDir dir("norvesta-history");
    Store store(dir.write("a-file", "x") / "Norvesta");
    std::string error;
    EXPECT_FALSE(store.save(scan_on("01/12/2026 10:00:00"), error));
    EXPECT_EQ(error, "No se pudo guardar el historial en " + (dir.path() / "a-file" / "Norvesta").string() +
                         ": la carpeta no existe y no se pudo crear");
}

TEST(Store, ReadOnlyFolderSaysWhy) {
    // Root writes into a read-only folder.
    if (testing::ran_again_as_nobody())
        return;
    TempDir dir("norvesta-history");
    std::string error;
    const fs::path read_only = dir.path() / "read-only";
    fs::create_directory(read_only);
    fs::permissions(read_only, fs::perms::owner_read | fs::perms::owner_exec);
    if (::access(read_only.c_str(), W_OK) == 0)
        GTEST_SKIP() << "this user writes into a read-only folder";
    Store store(read_only);
    EXPECT_FALSE(store.save(scan_on("01/12/2026 10:00:00"), error));
    EXPECT_NE(error.find("solo lectura"), std::string::npos) << error;
    fs::permissions(read_only, fs::perms::owner_all);
}

TEST(Folder, FollowsXdgDataHomeAsQtDoes) {
    const char* old = std::getenv("XDG_DATA_HOME");
    const std::string saved = old ? old : "";
    ::setenv("XDG_DATA_HOME", "/tmp/datos", 1);
    EXPECT_EQ(default_folder(), fs::path("/tmp/datos/Orrinvale/Norvesta"));
    ::unsetenv("XDG_DATA_HOME");
    const char* home = std::getenv("HOME");
    if (home && *home) {
        EXPECT_EQ(default_folder(), fs::path(home) / ".local/share/Orrinvale/Norvesta");
    }
    if (old)
        ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
}

}  // namespace
}  // namespace norvesta::history
