// The user's configuration folder from the environment, and making a
// private folder.
#include <gtest/gtest.h>

#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "runtime/user_folders.h"

namespace hinatama {
namespace {

TEST(UserFolders, ConfigHomeFromTheEnvironment) {
    struct Case {
        const char* xdg;
        const char* home;
        const char* expected;
    };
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

class Scratch {
public:
    Scratch() {
        char tmpl[] = "/tmp/hinatama-folders-XXXXXX";
        if (char* made = mkdtemp(tmpl)) path = made;
    }
    ~Scratch() {
        if (!path.empty() && system(("rm -rf '" + path + "'").c_str()) != 0) {
        }
    }
    std::string path;
};

TEST(UserFolders, MakesPrivateFoldersWithTheirParents) {
    Scratch s;
    ASSERT_FALSE(s.path.empty());
    const std::string deep = s.path + "/home/.config/hinatama";
    ASSERT_TRUE(make_private_folder(deep));
    for (const std::string& made : {s.path + "/home", s.path + "/home/.config", deep}) {
        struct stat st {};
        ASSERT_EQ(stat(made.c_str(), &st), 0) << made;
        EXPECT_TRUE(S_ISDIR(st.st_mode)) << made;
        EXPECT_EQ(st.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(make_private_folder(deep)) << "an existing folder is fine";
    EXPECT_TRUE(folder_writable(deep));

    std::ofstream(s.path + "/a-file") << "x";
    EXPECT_FALSE(make_private_folder(s.path + "/a-file"));
    EXPECT_FALSE(make_private_folder(s.path + "/a-file/below"));
    EXPECT_FALSE(make_private_folder("relative/folder"));
    EXPECT_FALSE(make_private_folder(""));
    EXPECT_FALSE(folder_writable(s.path + "/a-file"));
    EXPECT_FALSE(folder_writable(s.path + "/missing"));
    EXPECT_FALSE(folder_writable(""));
}

}  // namespace
}  // namespace hinatama
