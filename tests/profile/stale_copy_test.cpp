// A Windows writer (Wine's profile writer) reads the file and closes it,
// then opens it again to truncate it and write back its whole copy. A
// write of ours renamed in between would be undone by that copy, read
// before it, with both sides told that their write worked. And a Windows
// writer that is refused tries again with a short back-off.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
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
using testing::ScratchDir;
using testing::write_bytes;

const std::string start_text = "[calendar]\r\nholiday_view=-1\r\nleft=10\r\n[load]\r\napp=zettamo\r\n";

// The Windows writer's two opens around our rename: it reads the file
// before our last look, and opens it again for its write just after our
// rename.
struct StaleCopy : WriteSeam {
    std::string copy;           // what it will write: the file it read, with its own key
    bool refused = false;       // its second open was refused
    bool wrote_stale = false;   // it wrote its copy over ours
    bool refuse_leases = false; // as the kernel does on a network file system
    bool take_lease(int fd) override {
        if (refuse_leases) {
            errno = EACCES;
            return false;
        }
        return WriteSeam::take_lease(fd);
    }
    void before_last_look(const std::string& path) override {
        if (!copy.empty()) return;
        const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0) return;
        std::string file;
        char buffer[4096];
        ssize_t n;
        while ((n = read(fd, buffer, sizeof buffer)) > 0) file.append(buffer, static_cast<size_t>(n));
        close(fd);
        copy = testing::windows_writer_detail::with_seq(file, 7);
    }
    void after_rename(const std::string& path) override {
        if (copy.empty() || refused || wrote_stale) return;
        const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0644);
        if (fd < 0) {
            refused = errno == EWOULDBLOCK;
            return;
        }
        wrote_stale = ftruncate(fd, 0) == 0 &&
                      pwrite(fd, copy.data(), copy.size(), 0) == static_cast<ssize_t>(copy.size());
        close(fd);
    }
};

TEST(StaleCopy, AWindowsWriterThatReadBeforeOurRenameCannotWriteItsCopyOverOurs) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    StaleCopy seam;
    ASSERT_TRUE(ini_write("calendar", "left", "99", path, seam).ok);
    ASSERT_FALSE(seam.copy.empty()) << "the writer never read the file";
    EXPECT_FALSE(seam.wrote_stale) << "its copy, read before our rename, replaced our write";
    EXPECT_TRUE(seam.refused);
    EXPECT_EQ(ini_get("calendar", "left", path), "99");
    // Refused, Wine's writer tries again, and reads the file afresh.
    testing::WriterCounts counts;
    testing::windows_write_retrying(path, 7, 1000, counts);
    EXPECT_EQ(counts.ok, 1);
    EXPECT_EQ(ini_get("companion", "seq", path), "7");
    EXPECT_EQ(ini_get("calendar", "left", path), "99");
    EXPECT_EQ(ini_get("calendar", "holiday_view", path), "-1");
}

// Where no lease can be had, the stale copy lands; a moment later the
// calendar finds its key back at the value from before its write, and puts
// its own back, keeping what the copy brought (the companion's own key).
TEST(StaleCopy, WithoutLeasesAnUndoneValueIsPutBack) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    StaleCopy seam;
    seam.refuse_leases = true;
    ASSERT_TRUE(ini_write("calendar", "left", "99", path, seam).ok);
    ASSERT_TRUE(seam.wrote_stale) << "the copy was refused without a lease";
    std::string left;
    for (int i = 0; i < 500 && (left = ini_get("calendar", "left", path)) != "99"; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(left, "99") << "the undone value was never put back";
    EXPECT_EQ(ini_get("companion", "seq", path), "7");
    EXPECT_EQ(ini_get("calendar", "holiday_view", path), "-1");
}

// A later write of ours to the same key wins over the value put back, even
// one that gives the key its old value again (a toggle undone by the user).
TEST(StaleCopy, ALaterWriteOfTheSameKeyIsNeverUndoneByAPutBack) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    StaleCopy seam;
    seam.refuse_leases = true;
    ASSERT_TRUE(ini_write("calendar", "left", "99", path, seam).ok);
    ASSERT_TRUE(seam.wrote_stale);
    ASSERT_TRUE(ini_write("calendar", "left", "10", path).ok);  // the file holds it already: nothing to rename
    ASSERT_TRUE(ini_write("calendar", "top", "5", path).ok);
    std::this_thread::sleep_for(std::chrono::milliseconds(400));  // past the look of both writes
    EXPECT_EQ(ini_get("calendar", "left", path), "10");
    EXPECT_EQ(ini_get("calendar", "top", path), "5");
}

// A Windows reader keeps what it last read and reads again only when the
// file's time has changed: a file of ours with the time of the one it
// replaced would be taken for the text it already holds.
TEST(StaleCopy, TheNewFileIsAlwaysStampedLaterThanTheOneItReplaces) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    // The old file stamped ahead of the clock, as a write in the same
    // clock tick (or a clock set back) leaves it.
    struct stat before {};
    ASSERT_EQ(stat(path.c_str(), &before), 0);
    const timespec ahead[2] = {{0, UTIME_OMIT}, {before.st_mtim.tv_sec + 5, 123456700}};
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), ahead, 0), 0);
    ASSERT_TRUE(ini_write("calendar", "left", "99", path).ok);
    struct stat after {};
    ASSERT_EQ(stat(path.c_str(), &after), 0);
    auto windows_units = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 10'000'000LL + t.tv_nsec / 100; };
    EXPECT_GT(windows_units(after.st_mtim), windows_units(ahead[1]));
    EXPECT_EQ(ini_get("calendar", "left", path), "99");
}

// A companion that retries a refused write with a short back-off, beside
// our writes: every write of its goes through, none is lost.
TEST(StaleCopy, ACompanionRetryingWithABackOffGetsEveryWriteThrough) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    Child companion({helper_path("windows_writer"), path, "1000", "2000"});
    ASSERT_GT(companion.pid, 0);
    std::string last_ours;
    for (int i = 0; i < 100; ++i) {
        const std::string value = std::to_string(i);
        if (ini_write("calendar", "left", value, path).ok) last_ours = value;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_EQ(write(companion.to_child, "x", 1), 1);
    std::istringstream report(companion.read_line());
    ASSERT_EQ(companion.wait(), 0);
    long ok = -1, failed = -1, other = -1, lost = -1, last_ok = -1, retried = -1, given_up = -1;
    report >> ok >> failed >> other >> lost >> last_ok >> retried >> given_up;
    ASSERT_GT(ok, 0) << "the companion never wrote";
    std::cout << "companion writes: " << ok << " done, " << failed << " refused at first, " << retried
              << " through on a retry\n";
    EXPECT_EQ(other, 0);
    EXPECT_EQ(given_up, 0) << "a write refused for as long as the companion retries";
    EXPECT_EQ(retried, failed);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(ini_get("companion", "seq", path), std::to_string(last_ok));
    EXPECT_EQ(ini_get("calendar", "left", path), last_ours);
}

// A companion that rewrites the file every millisecond, more often than
// the calendar can write it between two of its changes: the calendar's
// writes still go through (it holds the lease over its whole write once its
// first tries are lost), and the companion's refused writes through its
// retries.
TEST(StaleCopy, OurWritesGoThroughBesideACompanionThatNeverPauses) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, start_text);
    Child companion({helper_path("windows_writer"), path, "1000", "2000"});
    ASSERT_GT(companion.pid, 0);
    int failed = 0;
    for (int i = 0; i < 40; ++i) {
        const WriteResult r = ini_write("calendar", "left", std::to_string(i), path);
        if (!r.ok) ++failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_EQ(write(companion.to_child, "x", 1), 1);
    std::istringstream report(companion.read_line());
    ASSERT_EQ(companion.wait(), 0);
    long ok = -1, refused = -1, other = -1, lost = -1, last_ok = -1, retried = -1, given_up = -1;
    report >> ok >> refused >> other >> lost >> last_ok >> retried >> given_up;
    EXPECT_EQ(failed, 0) << "writes of ours given up beside a busy companion";
    EXPECT_EQ(ini_get("calendar", "left", path), "39");
    EXPECT_GT(ok, 40);
    EXPECT_EQ(given_up, 0);
    EXPECT_EQ(lost, 0);
    EXPECT_EQ(ini_get("companion", "seq", path), std::to_string(last_ok));
}

}  // namespace
}  // namespace hinatama
