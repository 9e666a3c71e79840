// The user's configuration folder from the environment, and making a
// private folder.
#include <gtest/gtest.h>

#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "runtime/user_folders.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

TEST(UserFolders, ConfigHomeFromTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
    // An absolute xdg wins even without a home. Otherwise .config is put below an absolute home,
    // and with neither the result is empty.
    const Case cases[] = {
        {"/home/a/conf", "/home/a", "/home/a/conf"},
        {"/home/a/conf/", "/home/a", "/home/a/conf"},
        {nullptr, "/home/a", "/home/a/.config"},
        {"", "/home/a", "/home/a/.config"},
        {"relative/conf", "/home/a", "/home/a/.config"},  // ignored, as the base-directory rules say
        {nullptr, "/home/a/", "/home/a/.config"},
        {nullptr, "/", "/.config"},
        {nullptr, nullptr, ""},
        {nullptr, "", ""},
        {nullptr, "home/a", ""},
        {"/", nullptr, "/"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(config_home_from(c.xdg, c.home), c.expected)
            << (c.xdg ? c.xdg : "(null)") << " / " << (c.home ? c.home : "(null)");
    }
}

// Without HOME (a service's start, root's among them) the folder comes from
// the password database, so that an installed program still has a folder
// of the user's own for its settings.
TEST(UserFolders, UserConfigHomeWithoutHomeComesFromThePasswordDatabase) {
    const int status = testing::run_in_child([] {
        setenv("HOME", "/home/someone", 1);
        unsetenv("XDG_CONFIG_HOME");
        if (user_config_home() != "/home/someone/.config") return 1;
        setenv("XDG_CONFIG_HOME", "/srv/conf", 1);
        if (user_config_home() != "/srv/conf") return 2;
        unsetenv("XDG_CONFIG_HOME");
        unsetenv("HOME");
        const struct passwd* entry = getpwuid(geteuid());
        if (entry == nullptr || entry->pw_dir == nullptr || entry->pw_dir[0] != '/') return 0;  // no entry: nothing to give
        const std::string home = entry->pw_dir;
        return user_config_home() == (home == "/" ? "" : home) + "/.config" ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
}

// A temporary folder that lives as long as the object. A constructor cannot end a test with
// ASSERT, so a failed mkdtemp leaves path empty and the tests check for that before they use it.
class Scratch {
public:
    Scratch() {
        // mkdtemp writes the final name over the X characters, so this has to be a writable array
        // and not a pointer to a literal.
        char tmpl[] = "/tmp/hinatama-folders-XXXXXX";
        if (char* made = mkdtemp(tmpl)) path = made;
    }
    ~Scratch() {
        // The empty path is tested first, so rm runs only for a folder that was made. The if
        // merely uses up system's result: a failed removal does not fail the test.
        if (!path.empty() && system(("rm -rf '" + path + "'").c_str()) != 0) {
        }
    }
    std::string path;
};

// The folders package managers install programs into, told by their
// resolved path alone.
TEST(UserFolders, SystemFoldersByTheirPath) {
    const std::pair<const char*, bool> cases[] = {
        {"/usr/bin", true},          {"/usr", true},           {"/usr/local/bin", true},
        {"/usr/lib/hinatama", true}, {"/bin", true},           {"/sbin", true},
        {"/lib64", true},            {"/opt/hinatama", true},  {"/snap/hinatama/12/bin", true},
        {"/app/bin", true},          {"/nix/store/abc-hinatama/bin", true},
        {"/usrx/bin", false},        {"/home/a/usr/bin", false}, {"/home/a/.local/opt/hinatama", false},
        {"/optional", false},        {"/tmp/hinatama", false}, {"/", false},
        {"/srv/hinatama", false},    {"/root/hinatama", false},
    };
    for (const auto& [path, system] : cases) EXPECT_EQ(system_folder_path(path), system) << path;
}

// A portable copy's folder is the user's own and outside the system's
// folders, whoever runs the program: root too, who may write anywhere.
TEST(UserFolders, PortableFolderIsTheUsersOwnOutsideTheSystem) {
    Scratch s;
    ASSERT_FALSE(s.path.empty());
    const std::string own = s.path + "/own";
    const std::string linked = s.path + "/linked";
    const std::string others = s.path + "/others";
    ASSERT_EQ(mkdir(own.c_str(), 0755), 0);
    ASSERT_EQ(mkdir(others.c_str(), 0777), 0);
    ASSERT_EQ(symlink("/usr/share", linked.c_str()), 0);
    const bool root = geteuid() == 0;
    if (root) {
        ASSERT_EQ(chown(others.c_str(), 65534, 65534), 0);
    }
    struct Case {
        std::string folder;
        bool portable;
    };
    const Case cases[] = {
        {own, true},
        {own + "/", true},
        {s.path + "/own/../own", true},
        {"/usr/bin", false},        // an installed program's, root's start included
        {"/usr/local/bin", false},
        {"/bin", false},            // a link into /usr on a merged /usr
        {linked, false},            // a link to a system folder counts as that folder
        {s.path + "/missing", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(portable_folder(c.folder), c.portable) << c.folder;
    // Another user's folder, even one this user can write.
    if (root) {
        EXPECT_FALSE(portable_folder(others));
    }
    // As an ordinary user: the same rules, and root's own folder is not theirs.
    // As an ordinary user: the same rules; root's folder is not theirs, and
    // the folder that user owns is.
    ASSERT_EQ(chmod(s.path.c_str(), 0755), 0);
    const int status = testing::run_unprivileged([&] {
        if (portable_folder("/usr/bin") || portable_folder(own)) return 1;
        return !root || portable_folder(others) ? 0 : 2;
    });
    EXPECT_EQ(status, 0);
}

TEST(UserFolders, MakesPrivateFoldersWithTheirParents) {
    Scratch s;
    ASSERT_FALSE(s.path.empty());
    const std::string deep = s.path + "/home/.config/hinatama";
    ASSERT_TRUE(make_private_folder(deep));
    for (const std::string& made : {s.path + "/home", s.path + "/home/.config", deep}) {
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
        // The mask drops the file type bits. The parents made on the way have to be as private as
        // the last folder.
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(make_private_folder(deep)) << "an existing folder is fine";
    EXPECT_TRUE(folder_writable(deep));

    // The unnamed stream is destroyed at the end of the statement, so the file is written and
    // closed before the next call looks at it.
    std::ofstream(s.path + "/a-file") << "x";
    EXPECT_FALSE(make_private_folder(s.path + "/a-file"));
    EXPECT_FALSE(make_private_folder(s.path + "/a-file/below"));
    EXPECT_FALSE(make_private_folder("relative/folder"));
    EXPECT_FALSE(make_private_folder(""));
    EXPECT_FALSE(folder_writable(s.path + "/a-file"));
    EXPECT_FALSE(folder_writable(s.path + "/missing"));
    EXPECT_FALSE(folder_writable(""));
}

// A file that cannot be opened reads as an empty string, just like an empty file; the stat in the
// test below tells the two apart.
std::string bytes_of(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), {});
}

size_t entries_in(const std::string& dir) {
    size_t n = 0;
    for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++n;
    return n;
}

TEST(UserFolders, WholeFilesWrittenOrLeftAlone) {
    Scratch s;
    ASSERT_FALSE(s.path.empty());
    const std::string file = s.path + "/entry";
    struct Step {
        const char* bytes;
        unsigned mode;
        bool replace;
        bool ok;
        const char* after;
    };
    // The steps share one file and run in order: each starts from what the one before left, so the
    // refused second step must still find "first".
    const Step steps[] = {
        {"first", 0600, false, true, "first"},    // made
        {"second", 0600, false, false, "first"},  // there already: left alone
        {"third", 0644, true, true, "third"},     // replaced
        {"", 0644, true, true, ""},               // an empty file is a file
    };
    for (const Step& step : steps) {
        EXPECT_EQ(write_whole_file(file, step.bytes, step.mode, step.replace), step.ok) << step.bytes;
        EXPECT_EQ(bytes_of(file), step.after) << step.bytes;
        struct stat st {};
        ASSERT_EQ(stat(file.c_str(), &st), 0);
        // A refused write need not leave the requested mode, so the mode is compared only after a
        // success.
        if (step.ok) {
            EXPECT_EQ(st.st_mode & 0777, step.mode) << step.bytes;
        }
        EXPECT_EQ(entries_in(s.path), 1u) << "a temporary file was left behind";
    }
    // The missing parent folder is not created, and the failure leaves the earlier file as the
    // only entry.
    EXPECT_FALSE(write_whole_file(s.path + "/missing/entry", "x", 0644, true));
    EXPECT_EQ(entries_in(s.path), 1u);
}

}  // namespace
}  // namespace hinatama
