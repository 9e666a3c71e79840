// Writing single keys: where the line goes, what is kept byte for byte,
// what is refused, permissions, links, and writes that never lose data.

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

// before and after are raw file bytes in CP932, while section, key and value are the UTF-8 text a
// caller passes. With nullopt the path has no file; an empty string creates a file of zero bytes.
// Both end up with CRLF lines.
struct PutCase {
    const char* what;
    std::optional<std::string> before;  // nullopt: no file
    std::string section, key, value;
    std::string after;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// PutCase. It prints the description in place of a dump of the members.
void PrintTo(const PutCase& c, std::ostream* os) { *os << c.what; }

class PutTable : public ::testing::TestWithParam<PutCase> {};

// Checks the result flag, the file's exact bytes and then the value as ini_get returns it. The
// read-back uses the names as they were passed for writing, so ` a ` and ` k ` must find the
// trimmed names in the file.
TEST_P(PutTable, ChangesOnlyWhatItMust) {
    const PutCase& c = GetParam();
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    if (c.before) write_bytes(path, *c.before);
    EXPECT_TRUE(ini_put(c.section, c.key, c.value, path).ok) << c.what;
    EXPECT_EQ(read_bytes(path).value_or("<none>"), c.after) << c.what;
    EXPECT_EQ(ini_get(c.section, c.key, path), c.value) << c.what;
}

// Replacing `k =  old  ` keeps the blanks on both sides of the value, but surrounding quotes go
// with the old value. A new key follows the last entry, so it lands before `;note`. The lambda
// names the cases case0, case1 and so on, because GoogleTest does not accept the blanks and commas
// of the descriptions in a parameter name.
INSTANTIATE_TEST_SUITE_P(
    Profile, PutTable,
    ::testing::Values(
        PutCase{"replace keeps the key as spelt and the line ending", "[Calendar]\r\nLeft = 10\r\nx=1\r\n"s,
                "calendar", "left", "20", "[Calendar]\r\nLeft = 20\r\nx=1\r\n"},
        PutCase{"replace keeps blanks around the value", "[a]\r\nk =  old  \r\n"s, "a", "k", "new",
                "[a]\r\nk =  new  \r\n"},
        PutCase{"replace a quoted value", "[a]\r\nk=\"old\"\r\n"s, "a", "k", "new", "[a]\r\nk=new\r\n"},
        PutCase{"replace with empty", "[a]\r\nk=old\r\n"s, "a", "k", "", "[a]\r\nk=\r\n"},
        PutCase{"only the first of duplicate keys", "[a]\nk=1\nk=2\n"s, "a", "k", "9", "[a]\nk=9\nk=2\n"},
        PutCase{"missing key goes after the section's last entry", "[a]\r\nx=1\r\n;note\r\n\r\n[b]\r\ny=2\r\n"s,
                "a", "k", "v", "[a]\r\nx=1\r\nk=v\r\n;note\r\n\r\n[b]\r\ny=2\r\n"},
        PutCase{"missing key in a section without entries", "[a]\r\n[b]\r\n"s, "a", "k", "v",
                "[a]\r\nk=v\r\n[b]\r\n"},
        PutCase{"missing key goes to the first of duplicate sections", "[a]\nx=1\n[b]\n[a]\n"s, "a", "k", "v",
                "[a]\nx=1\nk=v\n[b]\n[a]\n"},
        PutCase{"missing key, last line without a line break", "[a]\r\nx=1"s, "a", "k", "v",
                "[a]\r\nx=1\r\nk=v\r\n"},
        PutCase{"missing section goes at the end", "[a]\r\nx=1\r\n"s, "b", "k", "v",
                "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        PutCase{"missing section, last line without a line break", "[a]\r\nx=1"s, "b", "k", "v",
                "[a]\r\nx=1\r\n[b]\r\nk=v\r\n"},
        PutCase{"new lines take the file's LF endings", "[a]\nx=1\n"s, "a", "k", "v", "[a]\nx=1\nk=v\n"},
        PutCase{"new lines take LF for a new section too", "[a]\nx=1"s, "b", "k", "v", "[a]\nx=1\n[b]\nk=v\n"},
        PutCase{"missing file is created with CRLF", std::nullopt, "load", "app", "ﾋﾅﾀﾏ",
                "[load]\r\napp=\xcb\xc5\xc0\xcf\r\n"},
        PutCase{"empty file", ""s, "a", "k", "v", "[a]\r\nk=v\r\n"},
        PutCase{"names are written without surrounding blanks", ""s, " a ", " k ", "v", "[a]\r\nk=v\r\n"},
        PutCase{"value stored in CP932", "[calendar]\r\nfontname=x\r\n"s, "calendar", "fontname",
                "ＭＳ Ｐゴシック", "[calendar]\r\nfontname=\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e\r\n"},
        PutCase{"lines of other sections untouched, invalid bytes included",
                "[x]\r\nbad=\x81\xff\x80\r\n[a]\r\nk=1\r\n"s, "a", "k", "2", "[x]\r\nbad=\x81\xff\x80\r\n[a]\r\nk=2\r\n"},
        PutCase{"the same value again changes nothing", "[a]\r\n k = 1 \r\n"s, "a", "k", "1",
                "[a]\r\n k = 1 \r\n"}),
    [](const ::testing::TestParamInfo<PutCase>& info) { return "case" + std::to_string(info.index); });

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

TEST(WriteProfile, ReplacingOneKeyKeepsEveryOtherByte) {
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    const std::string before = companion_fixture();
    write_bytes(path, before);

    ASSERT_TRUE(ini_put("calendar", "left", "250", path).ok);
    // expected is edited from the original bytes and carried into the second write, which must
    // therefore preserve the first change as well. Both replaced strings are 8 bytes long:
    // `left=100`, and `app=` plus four one-byte half-width kana.
    std::string expected = before;
    expected.replace(expected.find("left=100"), 8, "left=250");
    EXPECT_EQ(read_bytes(path), expected);

    ASSERT_TRUE(ini_put("load", "app", "zettamo", path).ok);
    expected.replace(expected.find("app=\xcb\xc5\xc0\xcf"), 8, "app=zettamo");
    EXPECT_EQ(read_bytes(path), expected);

    EXPECT_EQ(ini_get("calendar", "fontname", path), "ＭＳ Ｐゴシック");
    EXPECT_EQ(ini_get("calendar", "filename", path), "C:\\ZETTAMO\\予定.dat");
    EXPECT_EQ(ini_get("app", "dir", path), "C:\\ZETTAMO\\");
}

TEST(WriteProfile, AddingAKeyInsertsOneLineAndKeepsTheRest) {
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    const std::string before = companion_fixture();
    write_bytes(path, before);

    ASSERT_TRUE(ini_put("calendar", "interval", "30", path).ok);
    std::string expected = before;
    // The comment line starts directly after the CRLF of the junk entry, the last one in
    // [calendar], so inserting here puts the new key behind that entry.
    size_t after_last_entry = expected.find("; end of calendar");
    expected.insert(after_last_entry, "interval=30\r\n");
    EXPECT_EQ(read_bytes(path), expected);
}

TEST(WriteProfile, RefusedValuesLeaveTheFileAsItWas) {
    struct Refusal {
        const char* what;
        std::string section, key, value;
    };
    // A line break would let a value add lines of its own: `1\n[x]` would open a section. The NUL
    // case is three bytes, since an octal escape ends after three digits and the s suffix keeps
    // the NUL. The WAVE DASH literal is split because b would otherwise be read as a further hex
    // digit of the escape.
    const Refusal cases[] = {
        {"line feed in the value", "calendar", "left", "1\n[x]"},
        {"carriage return in the value", "calendar", "left", "1\r2"},
        {"NUL in the value", "calendar", "left", "1\0002"s},
        {"not in CP932", "calendar", "fontname", "Café"},
        {"emoji", "calendar", "fontname", "\xF0\x9F\x98\x80"},
        {"maps onto a look-alike (WAVE DASH)", "calendar", "fontname", "a\xE3\x80\x9C" "b"},
        {"not UTF-8", "calendar", "fontname", "\xff\xfe"},
        {"line break in the key", "calendar", "a\nb", "1"},
        {"line break in the section", "cal\nendar", "left", "1"},
        {"= in the key", "calendar", "a=b", "1"},
        {"key that would be a comment", "calendar", ";left", "1"},
        {"key that would open a section", "calendar", "[x]", "1"},
        {"empty key", "calendar", "", "1"},
        {"blank key", "calendar", "  ", "1"},
        {"empty section", "", "left", "1"},
    };
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    const std::string before = companion_fixture();
    write_bytes(path, before);
    for (const Refusal& r : cases) {
        EXPECT_FALSE(ini_put(r.section, r.key, r.value, path).ok) << r.what;
        EXPECT_EQ(read_bytes(path), before) << r.what;
    }
    EXPECT_FALSE(ini_put("a", "k", "v", "").ok);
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

// A missing plain file is created, as PutTable shows, but a link whose target is missing is
// refused and the target must not come into being. A folder given as the path, and a path below
// folders that do not exist, fail too.
TEST(WriteProfile, ALinkToNothingOrAFolderIsNotWritten) {
    ScratchDir dir;
    std::string link = dir / "ひなたま.ini";
    ASSERT_EQ(symlink((dir / "gone.ini").c_str(), link.c_str()), 0);
    EXPECT_FALSE(ini_put("a", "k", "v", link).ok);
    EXPECT_FALSE(read_bytes(dir / "gone.ini"));

    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    EXPECT_FALSE(ini_put("a", "k", "v", dir / "folder").ok);
    EXPECT_FALSE(ini_put("a", "k", "v", dir / "no/such/folder/x.ini").ok);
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
