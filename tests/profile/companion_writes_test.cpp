// The companion writes the file in place, as Wine's profile writer does,
// while the calendar writes its keys: no write of either side that
// reported success is lost. And the last look before the rename, with a
// lease and without one, seen at work on a change put in just before it,
// and a companion that found the file just before the rename.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "helpers/windows_writer.h"
#include "profile/profile.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using testing::Child;
using testing::helper_path;
using testing::read_bytes;
using testing::run_unprivileged;
using testing::ScratchDir;
using testing::write_bytes;

const std::string start_text = "[calendar]\r\nholiday_view=-1\r\nleft=10\r\n[load]\r\napp=zettamo\r\n";

TEST(CompanionWrites, NeitherSideLosesAWriteThatReportedSuccess) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    // A companion far busier than the real one (a write every 2 ms).
    Child companion({helper_path("windows_writer"), path, "2000"});
    ASSERT_GT(companion.pid, 0);
    std::string last_ours;
    for (int i = 0; i < 150; ++i) {
        const std::string value = std::to_string(i);
        const WriteResult r = ini_write("calendar", "left", value, path);
        if (r.ok)
            last_ours = value;
        else
            EXPECT_EQ(r.cause, "the file kept changing under us");
        std::this_thread::sleep_for(std::chrono::milliseconds(1 + i % 4));
    }
    ASSERT_EQ(write(companion.to_child, "x", 1), 1);
    std::istringstream report(companion.read_line());
    ASSERT_EQ(companion.wait(), 0);
    long ok = -1, failed = -1, other = -1, lost = -1, last_ok = -1;
    report >> ok >> failed >> other >> lost >> last_ok;
    ASSERT_GT(ok, 0) << "the companion never wrote";
    ASSERT_FALSE(last_ours.empty()) << "no write of ours went through";
    std::cout << "companion writes: " << ok << " done, " << failed << " refused\n";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(lost, 0) << "a rename undid a write the companion was told had worked";
    EXPECT_EQ(ini_get("companion", "seq", path), std::to_string(last_ok));
    EXPECT_EQ(ini_get("calendar", "left", path), last_ours);
    EXPECT_EQ(ini_get("calendar", "holiday_view", path), "-1");
    EXPECT_EQ(ini_get("load", "app", path), "zettamo");
}

// The companion's in-place write, put in once between our read and our
// rename.
struct InPlaceChange : WriteSeam {
    bool refuse_leases = false;
    int looks = 0;
    bool take_lease(int fd) override {
        if (refuse_leases) {
            errno = EACCES;  // as for a file of another user's
            return false;
        }
        return WriteSeam::take_lease(fd);
    }
    void before_last_look(const std::string& path) override {
        if (looks++ > 0) return;
        testing::WriterCounts counts;
        testing::windows_write(path, 7, counts);
        changed = counts.ok == 1;
    }
    bool changed = false;
};

TEST(LastLook, AChangeBetweenTheReadAndTheRenameIsKept) {
    for (bool refuse : {false, true}) {
        ScratchDir dir;
        const std::string path = dir / "ひなたま.ini";
        write_bytes(path, start_text);
        InPlaceChange seam;
        seam.refuse_leases = refuse;
        ASSERT_TRUE(ini_write("calendar", "left", "99", path, seam).ok) << refuse;
        ASSERT_TRUE(seam.changed);
        EXPECT_EQ(seam.looks, 2) << "the changed file was not written afresh";
        EXPECT_EQ(ini_get("companion", "seq", path), "7") << "lost the companion's write, leases refused: " << refuse;
        EXPECT_EQ(ini_get("calendar", "left", path), "99");
    }
}

// A companion that looked the file up by its name just before our rename
// and opens it just after: it must not be handed the old file, now without
// a name, where its write would report success and be gone.
struct LookedUpBeforeRename : WriteSeam {
    int found = -1;  // the file as the companion found it (no open for writing yet)
    void before_rename(const std::string& path) override { found = open(path.c_str(), O_PATH | O_CLOEXEC); }
    ~LookedUpBeforeRename() override {
        if (found >= 0) close(found);
    }
};

TEST(LastLook, AWriterThatFoundTheFileBeforeTheRenameIsNotHandedTheOldOne) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    LookedUpBeforeRename seam;
    ASSERT_TRUE(ini_write("calendar", "left", "99", path, seam).ok);
    ASSERT_GE(seam.found, 0);
    // The companion's open goes on from what it found; refused (a sharing
    // violation to Wine), it tries again by the name, with a short back-off
    // (the new file is leased for a moment too).
    testing::WriterCounts counts;
    const std::string found = "/proc/self/fd/" + std::to_string(seam.found);
    testing::windows_write(found, 7, counts);
    if (counts.ok == 0) testing::windows_write_retrying(path, 7, 1000, counts);
    ASSERT_EQ(counts.ok, 1);
    EXPECT_EQ(ini_get("companion", "seq", path), "7") << "the companion's write went into the replaced file";
    EXPECT_EQ(ini_get("calendar", "left", path), "99");
}

// Where the kernel itself refuses the lease: a file of another user's that
// we may write (an unprivileged process has no right to lease it).
TEST(LastLook, AnotherUsersFileIsWrittenWithoutALeaseAndKeepsTheChange) {
    if (geteuid() != 0) GTEST_SKIP() << "needs root to give the file to another user";
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);  // root's, writable by all
    const int status = run_unprivileged([&] {
        const int fd = open(path.c_str(), O_RDONLY);
        if (fd < 0) return 10;
        const bool refused = fcntl(fd, F_SETLEASE, F_RDLCK) != 0 && errno == EACCES;
        close(fd);
        if (!refused) return 11;  // the kernel gave a lease after all
        InPlaceChange seam;
        if (!ini_write("calendar", "left", "99", path, seam).ok) return 12;
        if (!seam.changed || seam.looks != 2) return 13;
        if (ini_get("companion", "seq", path) != "7") return 14;
        return ini_get("calendar", "left", path) == "99" ? 0 : 15;
    });
    EXPECT_EQ(status, 0);
}

// True once /proc/locks shows a lease being broken.
// Whether a lease on this file is being broken. Only this file's: leases
// of writes run just before, held a while after their renames, may be
// breaking too.
bool lease_breaking(const std::string& path) {
    struct stat st {};
    if (stat(path.c_str(), &st) != 0) return false;
    char inode[64];  // as /proc/locks names a file: major:minor:inode
    std::snprintf(inode, sizeof inode, " %02x:%02x:%lu ", major(st.st_dev), minor(st.st_dev),
                  static_cast<unsigned long>(st.st_ino));
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line))
        if (line.find("LEASE") != std::string::npos && line.find("BREAK") != std::string::npos &&
            line.find(inode) != std::string::npos)
            return true;
    return false;
}

// A writer that waits for our lease (a Linux program's plain open) opens
// the file after our last look and before the rename. Renaming anyway
// would leave it writing the file the rename unlinks; the broken lease
// stops the rename, and its text is in the file afterwards with ours.
struct WaitingOpener : WriteSeam {
    std::thread writer;
    std::atomic<bool> wrote = false;
    int renames = 0;
    void before_rename(const std::string& path) override {
        if (renames++ > 0) return;
        writer = std::thread([this, path] {
            const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);  // waits while we hold the lease
            if (fd < 0) return;
            std::string file;
            char buffer[4096];
            ssize_t n;
            while ((n = read(fd, buffer, sizeof buffer)) > 0) file.append(buffer, static_cast<size_t>(n));
            file += "[waiting]\r\nwrote=yes\r\n";
            wrote = ftruncate(fd, 0) == 0 && pwrite(fd, file.data(), file.size(), 0) == static_cast<ssize_t>(file.size());
            close(fd);
        });
        for (int i = 0; i < 2000 && !lease_breaking(path); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        broke = lease_breaking(path);
    }
    bool broke = false;
};

TEST(LastLook, AWriterWaitingForTheLeaseStopsTheRename) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    WaitingOpener seam;
    const WriteResult r = ini_write("calendar", "left", "99", path, seam);
    if (seam.writer.joinable()) seam.writer.join();
    ASSERT_TRUE(seam.broke) << "the waiting open never broke the lease";
    ASSERT_TRUE(r.ok) << r.cause;
    ASSERT_TRUE(seam.wrote);
    EXPECT_GE(seam.renames, 2) << "renamed over a file someone was about to write";
    EXPECT_EQ(ini_get("waiting", "wrote", path), "yes");
    EXPECT_EQ(ini_get("calendar", "left", path), "99");
}

}  // namespace
}  // namespace hinatama
