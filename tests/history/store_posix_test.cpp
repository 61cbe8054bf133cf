// The store on POSIX systems: a hostile folder (a FIFO, links, a device, a
// huge file under the store's own names) is named and never blocks or
// fills the memory; the folder and its files are the owner's alone; the
// reasons the system gives; the data folder Qt's rules give on Linux.
#include <gtest/gtest.h>

#include <cstdlib>

#include <sys/stat.h>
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

unsigned mode_of(const fs::path& p) {
    struct stat st {};
    EXPECT_EQ(::lstat(p.c_str(), &st), 0) << p;
    return st.st_mode & 07777;
}

TEST(Store, HostileFilesAreNamedNeverWaitedForOrReadWhole) {
    TempDir dir("norvesta-history");
    TempDir elsewhere("norvesta-history-elsewhere");
    Store store(dir.path() / "Norvesta");
    std::string error;
    const auto good = store.save(scan_on("01/12/2026 10:00:00"), error);
    ASSERT_TRUE(good) << error;
    const fs::path folder = store.folder();
    // Every one of them newer than the good scan, under the store's names.
    const std::string fifo = "scan-20991231T000000000Z.json", zero = "scan-20991231T000000001Z.json",
                      outside = "scan-20991231T000000002Z.json", huge = "scan-20991231T000000003Z.json",
                      sub = "scan-20991231T000000004Z.json";
    ASSERT_EQ(::mkfifo((folder / fifo).c_str(), 0600), 0);
    fs::create_symlink("/dev/zero", folder / zero);
    fs::create_symlink(elsewhere.write("kept.json", kept_scan_text(scan_on("02/12/2026 10:00:00"))), folder / outside);
    // 100 MB, past the bound: a start that would read, a size that says no.
    const std::string text = kept_scan_text(scan_on("03/12/2026 10:00:00"));
    dir.write("Norvesta/" + huge, text);
    fs::resize_file(folder / huge, 100u << 20);
    fs::create_directory(folder / sub);

    const Listing listing = store.list();
    ASSERT_EQ(listing.entries.size(), 1u);
    EXPECT_EQ(listing.entries[0].id, *good);
    EXPECT_EQ(listing.damaged, (std::vector<std::string>{sub, huge, outside, zero, fifo}));

    const struct {
        const std::string& name;
        const char* why;
    } refused[] = {{fifo, "no es un archivo común"},
                   {zero, "es un enlace y no se sigue"},
                   {outside, "es un enlace y no se sigue"},
                   {huge, "pesa más de 32 MB"},
                   {sub, "es una carpeta"}};
    for (const auto& r : refused) {
        std::string why;
        EXPECT_FALSE(store.load(r.name, &why)) << r.name;
        EXPECT_EQ(why, r.why) << r.name;
    }
    const auto newest = store.newest(1);
    ASSERT_EQ(newest.size(), 1u);
    EXPECT_EQ(newest[0].record.fecha, "01/12/2026 10:00:00");
    EXPECT_TRUE(fs::exists(elsewhere.path() / "kept.json"));  // the link's target untouched
}

TEST(Store, FolderAndFilesAreTheOwnersAlone) {
    TempDir dir("norvesta-history");
    const mode_t old_mask = ::umask(022);
    Store store(dir.path() / "Orrinvale" / "Norvesta");
    std::string error;
    const auto id = store.save(scan_on("01/12/2026 10:00:00"), error);
    ASSERT_TRUE(id) << error;
    EXPECT_EQ(mode_of(store.folder()), 0700u);
    EXPECT_EQ(mode_of(store.folder() / *id), 0600u);
    // Made open to others by an earlier version: closed at the next save.
    fs::permissions(store.folder(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                        fs::perms::others_read | fs::perms::others_exec);
    ASSERT_TRUE(store.save(scan_on("02/12/2026 10:00:00"), error)) << error;
    EXPECT_EQ(mode_of(store.folder()), 0700u);
    ::umask(old_mask);
}

TEST(Store, FolderUnderAFileSaysItCannotBeMade) {
    TempDir dir("norvesta-history");
    Store store(dir.write("a-file", "x") / "Norvesta");
    std::string error;
    EXPECT_FALSE(store.save(scan_on("01/12/2026 10:00:00"), error));
    EXPECT_EQ(error, "No se pudo guardar el historial en " + (dir.path() / "a-file" / "Norvesta").string() +
                         ": no se pudo crear la carpeta: una parte de la ruta es un archivo y no una carpeta");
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
    EXPECT_EQ(error,
              "No se pudo guardar el historial en " + read_only.string() + ": no tenés permiso para escribir ahí");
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
