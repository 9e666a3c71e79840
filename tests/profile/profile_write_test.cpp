// Writing single keys: permissions, links, full disks, read-only places and
// writes that never lose data. Where each line goes, what is kept byte for
// byte and what is refused: the golden cases (golden_test.cpp).

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <chrono>
#include <string>
#include <thread>

#include "profile/profile.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using namespace std::string_literals;
using testing::Child;
using testing::entries;
using testing::helper_path;
using testing::read_bytes;
using testing::run_in_child;
using testing::run_unprivileged;
using testing::ScratchDir;
using testing::write_bytes;

// The kind of file the companion program leaves: CP932 comments and keys
// this program does not use, CRLF endings, and a line that is not CP932.
std::string companion_fixture() {
    // Tests below search this text for `left=100`, the `app=` line and `; end of calendar`, so
    // these strings must change together with them. The first character of 予定 ends in 0x5C, the
    // byte of a backslash, and must not be taken for one. The junk line would not survive decoding
    // and encoding again, so it exposes a writer that converts the whole file.
    return "; \x82\xd0\x82\xc8\x82\xbd\x82\xdc\x90\xdd\x92\xe8\r\n"  // ; ひなたま設定
           "[app]\r\n"
           "dir=C:\\ZETTAMO\\\r\n"
           "\r\n"
           "[calendar]\r\n"
           "filename=C:\\ZETTAMO\\\x97\x5c\x92\xe8.dat\r\n"  // 予定.dat
           "fontname=\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e\r\n"  // ＭＳ Ｐゴシック
           "left=100\r\n"
           "junk=\x81\x20\xff\xfe\x80\r\n"
           "; end of calendar\r\n"
           "\r\n"
           "[load]\r\n"
           "app=\xcb\xc5\xc0\xcf\r\n";  // ﾋﾅﾀﾏ
}

TEST(WriteProfile, KeepsTheFilesPermissionsAndLeavesNoTemporaryFile) {
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    // chmod sets the mode regardless of the umask. 0664 is the telling one: a replacement file
    // created under a umask of 022 would lose the group's write bit. The mode in decimal also
    // serves as the value, 0600 giving 384, so each round really changes the file.
    for (mode_t mode : {0600, 0640, 0664}) {
        write_bytes(path, "[a]\r\nk=1\r\n");
        ASSERT_EQ(chmod(path.c_str(), mode), 0);
        ASSERT_TRUE(ini_put("a", "k", std::to_string(mode), path).ok);
        struct stat st {};
        ASSERT_EQ(stat(path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 07777, mode);
        EXPECT_EQ(ini_get("a", "k", path), std::to_string(mode));
    }
    for (const std::string& name : entries(dir.path()))
        EXPECT_TRUE(name == "ひなたま.ini" || name == ".ひなたま.ini.lock") << "left behind: " << name;
}

// A link keeps being a link: the file it names is replaced in its own
// folder, as a write through it would.
TEST(WriteProfile, WritesThroughALinkAndKeepsIt) {
    ScratchDir dir;
    ASSERT_EQ(mkdir((dir / "real").c_str(), 0700), 0);
    ASSERT_EQ(mkdir((dir / "prog").c_str(), 0700), 0);
    std::string target = dir / "real/shared.ini";
    std::string link = dir / "prog/ひなたま.ini";
    write_bytes(target, "[a]\r\nk=1\r\n");
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);

    ASSERT_TRUE(ini_put("a", "k", "2", link).ok);
    struct stat st {};
    // lstat looks at the link itself; stat would follow it and report the regular file behind it.
    ASSERT_EQ(lstat(link.c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    EXPECT_EQ(read_bytes(target), "[a]\r\nk=2\r\n");
    // Neither a lock nor a temporary file may turn up beside the link.
    EXPECT_EQ(entries(dir / "prog"), std::set<std::string>{"ひなたま.ini"});
}

TEST(WriteProfile, ALinkToNothingOrAFolderIsNotWritten) {
    ScratchDir dir;
    std::string link = dir / "ひなたま.ini";
    ASSERT_EQ(symlink((dir / "gone.ini").c_str(), link.c_str()), 0);
    EXPECT_FALSE(ini_put("a", "k", "v", link).ok);
    EXPECT_FALSE(read_bytes(dir / "gone.ini"));

    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    EXPECT_FALSE(ini_put("a", "k", "v", dir / "folder").ok);
    EXPECT_FALSE(ini_put("a", "k", "v", dir / "no/such/folder/x.ini").ok);
    EXPECT_FALSE(ini_put("a", "k", "v", "").ok);
}

// The write runs as an ordinary user (as "nobody" when the tests run as
// root), for whom the folder is not writable.
TEST(WriteProfile, AReadOnlyFolderGivesZeroAndLeavesTheFile) {
    ScratchDir dir;
    std::string folder = dir / "ro";
    // The unprivileged user has to pass through the scratch folder to reach ro; otherwise the
    // refusal would come from there and prove nothing about ro.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    ASSERT_EQ(mkdir(folder.c_str(), 0755), 0);
    std::string path = folder + "/ひなたま.ini";
    const std::string before = companion_fixture();
    write_bytes(path, before);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);  // the file itself may be written
    ASSERT_EQ(chmod(folder.c_str(), 0555), 0);

    // The lambda turns the expected refusal into 0 and a write that went through into 1.
    EXPECT_EQ(run_unprivileged([&] { return !ini_put("calendar", "left", "5", path).ok ? 0 : 1; }), 0);
    EXPECT_EQ(run_unprivileged([&] { return !ini_put("new", "k", "5", folder + "/other.ini").ok ? 0 : 1; }), 0);
    EXPECT_EQ(read_bytes(path), before);
    EXPECT_EQ(entries(folder), std::set<std::string>{"ひなたま.ini"});
    // Reading still works there.
    EXPECT_EQ(run_unprivileged([&] { return ini_get("calendar", "left", path) == "100" ? 0 : 1; }), 0);
}

// A disk that fills up mid-write (here a file-size limit) leaves the old
// file whole and no temporary file behind.
TEST(WriteProfile, AWriteThatRunsOutOfSpaceLeavesTheOldFile) {
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    // The text exceeds 64 KiB against a limit of 16 KiB below, so a new copy cannot be written in
    // full.
    const std::string before = companion_fixture() + "; " + std::string(64 * 1024, 'p') + "\r\n";
    write_bytes(path, before);
    // The limit and the ignored signal apply to a whole process, so they are set in a child and
    // leave the other tests alone. 98 marks a failed setup, apart from 1 for a write that reported
    // success.
    int status = run_in_child([&] {
        signal(SIGXFSZ, SIG_IGN);  // get EFBIG from write() instead of being killed
        rlimit limit{16 * 1024, 16 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
        return !ini_put("calendar", "left", "7", path).ok ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_bytes(path), before);
    for (const std::string& name : entries(dir.path()))
        EXPECT_TRUE(name == "ひなたま.ini" || name == ".ひなたま.ini.lock") << "left behind: " << name;
}

TEST(WriteProfile, AReadOnlyFileIsNotReplaced) {
    ScratchDir dir;
    // The folder is open to everyone so that the file's own mode 0444 is the obstacle. Renaming
    // over a file asks for permission on the folder, not on the file, so a writer that relied on
    // rename failing would replace it.
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    std::string path = dir / "ひなたま.ini";
    write_bytes(path, "[a]\r\nk=1\r\n");
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    EXPECT_EQ(run_unprivileged([&] { return !ini_put("a", "k", "2", path).ok ? 0 : 1; }), 0);
    EXPECT_EQ(read_bytes(path), "[a]\r\nk=1\r\n");
}

// Two processes write different keys of one file, many times each, at the
// same time: every key of both is there at the end, and the file parses.
TEST(WriteProfile, TwoWritersLoseNoUpdate) {
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    write_bytes(path, companion_fixture());
    const int count = 150;
    // Both start before either is waited for, so their writes can overlap. The prefixes keep the
    // keys apart, one_0 to one_149 and two_0 to two_149. If one writer saved a copy read before
    // the other's latest write, that key would be missing at the end.
    Child one({helper_path("ini_writer"), path, "calendar", "one_", std::to_string(count)});
    Child two({helper_path("ini_writer"), path, "calendar", "two_", std::to_string(count)});
    ASSERT_GT(one.pid, 0);
    ASSERT_GT(two.pid, 0);
    EXPECT_EQ(one.wait(), 0);
    EXPECT_EQ(two.wait(), 0);
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(ini_get("calendar", "one_" + std::to_string(i), path), "value " + std::to_string(i));
        EXPECT_EQ(ini_get("calendar", "two_" + std::to_string(i), path), "value " + std::to_string(i));
    }
    EXPECT_EQ(ini_get("calendar", "fontname", path), "ＭＳ Ｐゴシック");
    EXPECT_EQ(ini_get("load", "app", path), "ﾋﾅﾀﾏ");
}

// A writer killed at any moment leaves the old file or the new one, whole.
TEST(WriteProfile, AKilledWriterNeverLeavesATruncatedFile) {
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    // A large file makes each write long enough to be interrupted inside.
    const std::string padding = "; " + std::string(4 << 20, 'p') + "\r\n";
    const std::string tail = "[tail]\r\nlast=line\r\n";
    // [calendar] stands between the padding and [tail], so new keys land in the middle. Finding
    // both ends intact afterwards shows that the file was not cut short.
    write_bytes(path, padding + "[calendar]\r\n" + tail);
    for (int round = 0; round < 6; ++round) {
        Child writer({helper_path("ini_writer"), path, "calendar", "k" + std::to_string(round) + "_", "1000"});
        ASSERT_GT(writer.pid, 0);
        // Delays of 20, 35, 50, 65, 80 and 95 ms aim the kill at different moments of the writer's
        // work.
        std::this_thread::sleep_for(std::chrono::milliseconds(20 + 15 * round));
        kill(writer.pid, SIGKILL);
        writer.wait();
        std::optional<std::string> now = read_bytes(path);
        ASSERT_TRUE(now);
        EXPECT_EQ(now->compare(0, padding.size(), padding), 0) << "round " << round;
        // The sizes are unsigned, so with a file shorter than the tail the subtraction below would
        // wrap; ASSERT stops before that.
        ASSERT_GE(now->size(), tail.size());
        EXPECT_EQ(now->substr(now->size() - tail.size()), tail) << "round " << round;
        EXPECT_EQ(ini_get("tail", "last", path), "line");
    }
}

}  // namespace
}  // namespace hinatama
