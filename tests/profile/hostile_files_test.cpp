// Settings files that are broken or hostile: each says once what is wrong,
// reads as the built-in fallbacks where nothing can be read, and is left
// byte for byte as it was unless a write can be made safely.

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ctime>
#include <functional>
#include <set>
#include <string>

#include "support/scratch.h"
#include "profile/profile.h"

namespace hinatama {
namespace {

using namespace std::string_literals;
using testing::entries;
using testing::read_bytes;
using testing::run_in_child;
using testing::run_unprivileged;
using testing::ScratchDir;
using testing::write_bytes;

std::string utf16(const std::string& ascii, bool big_endian, bool mark) {
    std::string out;
    if (mark) out += big_endian ? "\xFE\xFF"s : "\xFF\xFE"s;
    for (char c : ascii) {
        if (big_endian) out += '\0';
        out += c;
        if (!big_endian) out += '\0';
    }
    return out;
}

const std::string plain = "[calendar]\r\nleft=100\r\n[load]\r\napp=zettamo\r\n";

struct Hostile {
    const char* what;
    std::string bytes;
    mode_t mode = 0644;
    bool unprivileged = false;   // run as "nobody" where the tests run as root
    const char* unreadable;      // the cause start-up names; nullptr: readable
    const char* unwritable;      // why it cannot be replaced; nullptr: it can
    const char* write_refused;   // ini_write's cause; nullptr: the write goes through
};

void PrintTo(const Hostile& c, std::ostream* os) { *os << c.what; }

class HostileFiles : public ::testing::TestWithParam<Hostile> {};

TEST_P(HostileFiles, NamedOnceAndLeftAsTheyAre) {
    const Hostile& c = GetParam();
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0777), 0);
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, c.bytes);
    ASSERT_EQ(chmod(path.c_str(), c.mode), 0);

    auto as_user = [&](const std::function<int()>& body) {
        return c.unprivileged ? run_unprivileged(body) : run_in_child(body);
    };
    // What start-up is told of the file.
    EXPECT_EQ(as_user([&] {
                  const FileState s = inspect_settings_file(path);
                  if (!s.exists) return 1;
                  if (s.unreadable != (c.unreadable ? c.unreadable : "")) return 2;
                  if (s.unwritable != (c.unwritable ? c.unwritable : "")) return 3;
                  return 0;
              }),
              0);
    // A write: refused with its cause and the bytes kept, or made.
    EXPECT_EQ(as_user([&] {
                  const WriteResult r = ini_write("calendar", "left", "7", path);
                  if (c.write_refused) return !r.ok && r.cause == c.write_refused ? 0 : 1;
                  return r.ok && ini_get("calendar", "left", path) == "7" ? 0 : 2;
              }),
              0);
    if (c.write_refused) {
        chmod(path.c_str(), 0644);
        EXPECT_EQ(read_bytes(path), c.bytes);
    }
    for (const std::string& name : entries(dir.path()))
        EXPECT_TRUE(name == "ひなたま.ini" || name == ".ひなたま.ini.lock") << "left behind: " << name;
}

INSTANTIATE_TEST_SUITE_P(
    Profile, HostileFiles,
    ::testing::Values(
        Hostile{"an ordinary file", plain, 0644, false, nullptr, nullptr, nullptr},
        Hostile{"mode 000", plain, 0000, true, "permission denied", "permission denied", "permission denied"},
        Hostile{"mode 0444, as root too", plain, 0444, false, nullptr, "the file is read-only",
                "the file is read-only"},
        Hostile{"mode 0444, as another user", plain, 0444, true, nullptr, "the file is read-only",
                "the file is read-only"},
        Hostile{"another user's file", plain, 0644, true, nullptr, "permission denied", "permission denied"},
        Hostile{"UTF-16LE with its mark", utf16(plain, false, true), 0644, false,
                "the file is UTF-16 text, which is never written", "the file is UTF-16 text, which is never written",
                "the file is UTF-16 text, which is never written"},
        Hostile{"UTF-16BE with its mark", utf16(plain, true, true), 0644, false,
                "the file is UTF-16 text, which is never written", "the file is UTF-16 text, which is never written",
                "the file is UTF-16 text, which is never written"},
        Hostile{"UTF-16LE without a mark", utf16(plain, false, false), 0644, false,
                "the file is UTF-16 text, which is never written", "the file is UTF-16 text, which is never written",
                "the file is UTF-16 text, which is never written"},
        Hostile{"UTF-16BE without a mark", utf16(plain, true, false), 0644, false,
                "the file is UTF-16 text, which is never written", "the file is UTF-16 text, which is never written",
                "the file is UTF-16 text, which is never written"}));

TEST(HostileFiles, AFolderOrAFifoIsNamedAndNeverWaitedOn) {
    ScratchDir dir;
    const std::string folder = dir / "folder.ini";
    const std::string fifo = dir / "fifo.ini";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {folder, fifo}) {
        SCOPED_TRACE(path);
        const FileState s = inspect_settings_file(path);
        EXPECT_TRUE(s.exists);
        EXPECT_EQ(s.unreadable, "it is not a regular file");
        EXPECT_EQ(ini_get("calendar", "left", path), "");
        const WriteResult r = ini_write("calendar", "left", "7", path);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.cause, "it is not a regular file");
    }
    struct stat st {};
    ASSERT_EQ(lstat(fifo.c_str(), &st), 0);
    EXPECT_TRUE(S_ISFIFO(st.st_mode));
}

TEST(HostileFiles, UTF16IsNeverReadAsKeys) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    for (bool big : {false, true})
        for (bool mark : {false, true}) {
            write_bytes(path, utf16(plain, big, mark));
            EXPECT_EQ(ini_get("calendar", "left", path), "") << big << mark;
            EXPECT_EQ(ini_get("load", "app", path), "") << big << mark;
        }
}

// The companion's reader takes a file with the mark for UTF-8: CP932 bytes
// written after it would read as nonsense there, and its next rewrite
// would ruin them. So a value that is not ASCII is refused, in one line,
// and the file keeps every byte; an ASCII value still goes in.
TEST(HostileFiles, AUtf8MarkedFileTakesNoValueOutsideAscii) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    const std::string before = "\xEF\xBB\xBF[calendar]\r\nfontname=ＭＳ ゴシック\r\n[load]\r\napp=zettamo\r\n";
    write_bytes(path, before);
    EXPECT_EQ(ini_get("calendar", "fontname", path), cp932_to_utf8("ＭＳ ゴシック"));  // its bytes read as CP932
    ::testing::internal::CaptureStderr();
    EXPECT_FALSE(ini_put("load", "app", "ﾋﾅﾀﾏ", path).ok);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(said, "hinatama: cannot save [load] app: the file is UTF-8 text (it starts with a byte-order mark), not CP932\n");
    EXPECT_EQ(read_bytes(path), before);  // the writes that follow: golden/bom-ascii-only
}

TEST(HostileFiles, Utf8TextIsReadButSaidOnce) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, "[calendar]\r\nfontname=ＭＳ Ｐゴシック\r\n");  // this source is UTF-8
    const FileState s = inspect_settings_file(path);
    EXPECT_EQ(s.unreadable, "");
    EXPECT_EQ(s.note, "it holds UTF-8 text, which is read as CP932");
    write_bytes(path, "[calendar]\r\nfontname=\x82\x6c\x82\x72\r\n");  // ＭＳ in CP932
    EXPECT_EQ(inspect_settings_file(path).note, "");
    write_bytes(path, "\xEF\xBB\xBF[calendar]\r\nleft=100\r\n");  // CP932 after a mark: nothing to say
    EXPECT_EQ(inspect_settings_file(path).note, "");
}

// A write that cannot finish says why; the disk filling up is named so.
TEST(HostileFiles, AFullDiskIsNamed) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    const std::string before = plain + "; " + std::string(64 * 1024, 'p') + "\r\n";
    write_bytes(path, before);
    int status = run_in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        rlimit limit{16 * 1024, 16 * 1024};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 98;
        const WriteResult r = ini_write("calendar", "left", "7", path);
        return !r.ok && r.cause == "the disk is full" ? 0 : 1;
    });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(read_bytes(path), before);
}

// The folder losing its search bit while the calendar runs: the write
// says so and the file is as it was once the bit is back.
TEST(HostileFiles, AFolderThatLostItsSearchBitIsNamed) {
    ScratchDir dir;
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string folder = dir / "program";
    ASSERT_EQ(mkdir(folder.c_str(), 0777), 0);
    const std::string path = folder + "/ひなたま.ini";
    write_bytes(path, plain);
    ASSERT_EQ(chmod(path.c_str(), 0666), 0);
    ASSERT_EQ(chmod(folder.c_str(), 0666), 0);  // no x: nothing inside can be reached
    EXPECT_EQ(run_unprivileged([&] {
                  const WriteResult r = ini_write("calendar", "left", "7", path);
                  return !r.ok && r.cause == "permission denied" ? 0 : 1;
              }),
              0);
    ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
    EXPECT_EQ(read_bytes(path), plain);
    EXPECT_EQ(entries(folder), std::set<std::string>{"ひなたま.ini"});
}

TEST(HostileFiles, AFailedPutSaysWhichKeyAndWhy) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, plain);
    ASSERT_EQ(chmod(path.c_str(), 0444), 0);
    ::testing::internal::CaptureStderr();
    const WriteResult r = ini_put("calendar", "interval", "5", path);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.cause, "the file is read-only");  // the caller gets the cause it printed
    EXPECT_EQ(::testing::internal::GetCapturedStderr(),
              "hinatama: cannot save [calendar] interval: the file is read-only\n");
    EXPECT_EQ(read_bytes(path), plain);
}

// Temporary files of writers killed half-way go at the next start, recent
// ones too while no write is under way; one of a writer still running, or
// someone else's, stays.
TEST(HostileFiles, LeftoverTemporaryFilesOfDeadWritersAreRemoved) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, plain);
    // A process number that has just ended.
    pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const std::string stale = dir / (".ひなたま.ini." + std::to_string(gone) + ".3.1234.tmp");
    const std::string live = dir / (".ひなたま.ini." + std::to_string(getpid()) + ".1.1234.tmp");
    const std::string fresh = dir / (".ひなたま.ini." + std::to_string(gone) + ".4.1234.tmp");
    const std::string other = dir / ".other.ini.99999.1.1.tmp";
    for (const std::string& f : {stale, live, fresh, other}) write_bytes(f, "half a file");
    const timeval old_times[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    for (const std::string& f : {stale, live, other}) ASSERT_EQ(utimes(f.c_str(), old_times), 0);

    EXPECT_EQ(remove_leftover_temps(path), 2);
    const std::set<std::string> left = entries(dir.path());
    for (const std::string& f : {stale, fresh}) EXPECT_EQ(left.count(f.substr(dir.path().size() + 1)), 0u) << f;
    for (const std::string& f : {live, other}) EXPECT_EQ(left.count(f.substr(dir.path().size() + 1)), 1u) << f;
    EXPECT_EQ(read_bytes(path), plain);
}

}  // namespace
}  // namespace hinatama
