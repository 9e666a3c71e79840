// Which settings file a start uses: beside the program when its folder can
// be written, else the user's own, made from the defaults or from a file
// shipped beside the program; and one line naming it.
#include <gtest/gtest.h>

#include <QRect>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "settings/keys.h"
#include "support/scratch.h"
#include "profile/profile.h"
#include "runtime/instance_lock.h"
#include "startup/start_up_place.h"
#include "support/fakes.h"

namespace hinatama {
namespace {

// Start-up's two steps, as main runs them (with the instance lock taken
// between them): the folder chosen, then its file made ready.
std::string choose_and_ready(const ProgramDirectory& dir, const std::function<std::string()>& font_name,
                             const QRect& available_px, std::ostream& warn) {
    const SettingsChoice choice = pick_settings_folder(dir, warn);
    ready_settings_file(dir, choice, font_name, available_px, warn);
    return choice.folder;
}

using testing::ScratchDir;

// The program's folder in the scratch folder, read-only unless it is to be
// writable, and the user's configuration folder beside it, not yet made.
void program_folders(const ScratchDir& scratch, testing::FakeProgramDirectory& dir, bool program_writable = false) {
    dir.program = scratch / "bin";
    ASSERT_EQ(mkdir(dir.program.c_str(), 0755), 0);
    if (!program_writable) dir.read_only.insert(dir.program);
    dir.config = scratch / "config";
}

enum class Home { usable, unset, a_file, read_only };
enum class Shipped { none, with_dir, without_dir };

struct PlaceCase {
    const char* what;
    bool program_writable;
    Shipped shipped;
    bool user_file_there;  // the user's file from an earlier start
    Home home;
    bool uses_user_folder;
    const char* says;  // in the one line; nullptr: no line
    bool installed = false;  // a system folder (or another user's) even where it can be written
};

const std::string shipped_with_dir = "[calendar]\r\nleft=300\r\ninterval=5\r\n[data]\r\ndir=/srv/pictures/\r\n";
const std::string shipped_without_dir = "[calendar]\r\nleft=300\r\ninterval=5\r\n";
const std::string earlier = "[calendar]\r\nleft=77\r\n";

TEST(SettingsPlace, BesideTheProgramOrInTheUsersFolder) {
    const PlaceCase cases[] = {
        {"writable program folder", true, Shipped::none, false, Home::usable, false, nullptr},
        {"writable program folder with a file", true, Shipped::without_dir, false, Home::usable, false, nullptr},
        {"read-only folder, first start: the defaults", false, Shipped::none, false, Home::usable, true,
         "settings in "},
        {"read-only folder with a shipped file naming a picture folder", false, Shipped::with_dir, false,
         Home::usable, true, "settings in "},
        {"read-only folder with a shipped file naming none", false, Shipped::without_dir, false, Home::usable, true,
         "settings in "},
        {"the user's file from an earlier start wins", false, Shipped::with_dir, true, Home::usable, true,
         "settings in "},
        {"no configuration folder known", false, Shipped::none, false, Home::unset, false, "built-in fallbacks"},
        {"the configuration folder is a file", false, Shipped::with_dir, false, Home::a_file, false,
         "changes will not be saved"},
        {"the configuration folder cannot be written", false, Shipped::none, false, Home::read_only, false,
         "built-in fallbacks"},
        // Root's start of an installed program can write its folder, and
        // still keeps its settings in its own configuration folder.
        {"installed program, its folder writable: the defaults", true, Shipped::none, false, Home::usable, true,
         "is a system folder or another user's", true},
        {"installed program, its folder writable, a shipped file", true, Shipped::with_dir, false, Home::usable, true,
         "is a system folder or another user's", true},
        {"installed program, its folder writable, the user's file", true, Shipped::without_dir, true, Home::usable,
         true, "is a system folder or another user's", true},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        ASSERT_FALSE(scratch.path().empty());
        testing::FakeProgramDirectory dir;
        dir.program = scratch / "usr/bin";
        ASSERT_EQ(mkdir((scratch / "usr").c_str(), 0755), 0);
        ASSERT_EQ(mkdir(dir.program.c_str(), 0755), 0);
        if (!c.program_writable) dir.read_only.insert(dir.program);
        if (c.installed) dir.installed.insert(dir.program);
        const std::string beside = settings_path(dir.program);
        if (c.shipped == Shipped::with_dir) testing::write_bytes(beside, shipped_with_dir);
        if (c.shipped == Shipped::without_dir) testing::write_bytes(beside, shipped_without_dir);

        const std::string config = scratch / "home/.config";
        const std::string mine = config + "/hinatama";
        switch (c.home) {
            case Home::usable: dir.config = config; break;
            case Home::unset: break;
            case Home::a_file:
                dir.config = scratch / "config-file";
                testing::write_bytes(dir.config, "");
                break;
            case Home::read_only:
                dir.config = config;
                dir.read_only.insert(mine);
                break;
        }
        if (c.user_file_there) {
            ASSERT_EQ(system(("mkdir -p '" + mine + "'").c_str()), 0);
            testing::write_bytes(settings_path(mine), earlier);
        }

        int faces_asked = 0;
        std::ostringstream warn;
        const std::string chosen = choose_and_ready(
            dir,
            [&] {
                ++faces_asked;
                return std::string("IPAGothic");
            },
            QRect(0, 0, 1024, 768), warn);
        const std::string text = warn.str();

        EXPECT_EQ(chosen, c.uses_user_folder ? mine : dir.program);
        if (!c.says) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
            EXPECT_EQ(text.rfind("hinatama: ", 0), 0u) << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_NE(text.find(dir.program), std::string::npos) << text;
        }
        // The file beside the program is never changed when it was there.
        if (c.shipped == Shipped::with_dir) {
            EXPECT_EQ(testing::read_bytes(beside).value_or(""), shipped_with_dir);
        }
        if (c.shipped == Shipped::without_dir && (!c.program_writable || c.installed)) {
            EXPECT_EQ(testing::read_bytes(beside).value_or(""), shipped_without_dir);
        }

        if (!c.uses_user_folder) {
            if (c.home == Home::usable || c.home == Home::read_only) {
                EXPECT_FALSE(testing::read_bytes(settings_path(mine)).has_value());
            }
            if (c.program_writable) {
                EXPECT_TRUE(testing::read_bytes(beside).has_value()) << "no file beside the program";
            }
            continue;
        }
        const std::string ini = settings_path(mine);
        EXPECT_NE(text.find(ini), std::string::npos) << text;
        if (!c.user_file_there) {
            struct stat st {};
            ASSERT_EQ(stat(mine.c_str(), &st), 0);
            EXPECT_EQ(st.st_mode & 0777, 0700u);
        }
        EXPECT_FALSE(testing::read_bytes(beside).has_value() && c.shipped == Shipped::none)
            << "a file appeared beside the program";
        if (c.user_file_there) {
            EXPECT_EQ(testing::read_bytes(ini).value_or(""), earlier);
            EXPECT_EQ(faces_asked, 0);
        } else if (c.shipped == Shipped::none) {
            EXPECT_EQ(faces_asked, 1);
            EXPECT_EQ(ini_get("calendar", "fontname", ini), "IPAGothic");
            EXPECT_EQ(ini_get("calendar", "interval", ini), "30");
            EXPECT_EQ(ini_get("data", "dir", ini), mine + "/");
        } else {
            EXPECT_EQ(faces_asked, 0);
            EXPECT_EQ(ini_get("calendar", "left", ini), "300");
            EXPECT_EQ(ini_get("calendar", "interval", ini), "5");
            EXPECT_EQ(ini_get("data", "dir", ini), c.shipped == Shipped::with_dir ? "/srv/pictures/" : mine + "/");
        }
        // No temporary copy left behind.
        for (const std::string& name : testing::entries(mine))
            EXPECT_NE(name.rfind(std::string(settings_file_name) + ".", 0), 0u) << name;
    }
}

// A start after a first one in the user's folder uses the same file and
// says so again: the choice is the same every run.
TEST(SettingsPlace, SecondStartKeepsTheUsersFile) {
    ScratchDir scratch;
    testing::FakeProgramDirectory dir;
    ASSERT_NO_FATAL_FAILURE(program_folders(scratch, dir));
    auto font = [] { return std::string("IPAGothic"); };
    std::ostringstream first, second;
    const std::string mine = choose_and_ready(dir, font, QRect(0, 0, 1024, 768), first);
    ASSERT_EQ(mine, dir.config + "/hinatama");
    ASSERT_TRUE(ini_put("calendar", "interval", "120", settings_path(mine)).ok);
    EXPECT_EQ(choose_and_ready(dir, font, QRect(0, 0, 1024, 768), second), mine);
    EXPECT_EQ(first.str(), second.str());
    EXPECT_EQ(ini_get("calendar", "interval", settings_path(mine)), "120");
}

// The choice is made before the single-instance lock, so it must touch no
// settings file; the lock taken on the chosen path before the file is made
// is the one a later start takes on the file itself.
TEST(SettingsPlace, TheChoiceComesBeforeAnyFileAndKeysTheLock) {
    struct Case {
        const char* what;
        bool program_writable;
        bool config_known;
        SettingsPlace place;
    };
    const Case cases[] = {
        {"beside the program", true, true, SettingsPlace::beside_program},
        {"the user's folder", false, true, SettingsPlace::user_folder},
        {"nowhere writable", false, false, SettingsPlace::nowhere_writable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        testing::FakeProgramDirectory dir;
        dir.program = scratch / "bin";
        ASSERT_EQ(mkdir(dir.program.c_str(), 0755), 0);
        if (!c.program_writable) dir.read_only.insert(dir.program);
        if (c.config_known) dir.config = scratch / "config";

        std::ostringstream warn;
        const SettingsChoice choice = pick_settings_folder(dir, warn);
        EXPECT_EQ(choice.place, c.place);
        EXPECT_EQ(choice.folder, c.place == SettingsPlace::user_folder ? dir.config + "/hinatama" : dir.program);
        const std::string said = warn.str();
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), c.place == SettingsPlace::nowhere_writable ? 1 : 0)
            << said;
        // Nothing but the empty user folder has been made.
        EXPECT_TRUE(testing::entries(dir.program).empty());
        if (c.place == SettingsPlace::user_folder) {
            EXPECT_TRUE(testing::entries(choice.folder).empty());
        }

        const std::string ini = settings_path(choice.folder);
        InstanceLock before(ini);
        ASSERT_EQ(before.acquire(), InstanceLock::Result::taken);
        ready_settings_file(dir, choice, [] { return std::string("IPAGothic"); }, QRect(0, 0, 1024, 768), warn);
        EXPECT_EQ(testing::read_bytes(ini).has_value(), c.place != SettingsPlace::nowhere_writable);
        // A second start, the file now there, is refused by the same lock.
        InstanceLock after(ini);
        EXPECT_EQ(after.lock_path(), before.lock_path());
        EXPECT_EQ(after.acquire(), InstanceLock::Result::held);
    }
}

// What is done before the application exists: the choice, the lock, and a
// file already there made ready and read; a first start's file, and everything once
// another copy holds the lock, wait for the application.
TEST(SettingsPlace, EarlySettingsLockFirstAndReadyOnlyAFileThere) {
    struct Case {
        const char* what;
        bool file_there;
        bool other_copy;
        bool planted_link;  // where the lock file goes
        InstanceLock::Result locked;
        bool ready;
    };
    using R = InstanceLock::Result;
    const Case cases[] = {
        {"a file there", true, false, false, R::taken, true},
        {"a first start", false, false, false, R::taken, false},
        {"another copy runs on the file", true, true, false, R::held, false},
        {"a lock that cannot be checked", true, false, true, R::unchecked, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        testing::FakeProgramDirectory dir;
        ASSERT_NO_FATAL_FAILURE(program_folders(scratch, dir));
        const std::string mine = dir.config + "/hinatama";
        const std::string ini = settings_path(mine);
        if (c.file_there) {
            ASSERT_EQ(mkdir(dir.config.c_str(), 0700), 0);
            ASSERT_EQ(mkdir(mine.c_str(), 0700), 0);
            testing::write_bytes(ini, earlier);
        }
        InstanceLock other(ini);
        if (c.other_copy) {
            ASSERT_EQ(other.acquire(), R::taken);
        }
        if (c.planted_link) {
            ASSERT_EQ(symlink((scratch / "elsewhere").c_str(), other.lock_path().c_str()), 0);
        }

        std::ostringstream warn;
        const EarlySettings early = early_settings(dir, warn);
        EXPECT_EQ(early.choice.place, SettingsPlace::user_folder);
        EXPECT_EQ(early.choice.folder, mine);
        ASSERT_NE(early.lock, nullptr);
        EXPECT_EQ(early.locked, c.locked);
        EXPECT_EQ(early.ready, c.ready);
        // A file made ready is read as start-up reads it.
        ASSERT_EQ(early.read.has_value(), c.ready);
        if (early.read) {
            EXPECT_EQ(early.read->settings.ini_path, ini);
            EXPECT_EQ(early.read->settings.left, 77);
            EXPECT_TRUE(early.read->file.exists);
        }
        // Ready, the user's file is named as a later start names it; else
        // nothing is said or made yet.
        EXPECT_EQ(warn.str().find("settings in ") != std::string::npos, c.ready) << warn.str();
        EXPECT_EQ(testing::read_bytes(ini).has_value(), c.file_there);
        if (c.file_there) {
            EXPECT_EQ(*testing::read_bytes(ini), earlier);
        }
        // The lock taken is the one the next start is refused by.
        if (c.locked == R::taken) {
            InstanceLock next(ini);
            EXPECT_EQ(next.acquire(), R::held);
        }
    }
}

// The answers of a program directory, taken once: a later change of the
// directory's own answers (the environment) does not reach them.
TEST(SettingsPlace, FixedProgramDirectoryKeepsItsFirstAnswers) {
    ScratchDir scratch;
    testing::FakeProgramDirectory dir;
    dir.program = scratch / "bin";
    dir.config = scratch / "config";
    ASSERT_EQ(mkdir(dir.program.c_str(), 0755), 0);
    const FixedProgramDirectory fixed(dir);
    dir.program = scratch / "elsewhere";
    dir.config = "";
    dir.read_only.insert(scratch / "bin");
    EXPECT_EQ(fixed.path(), scratch / "bin");
    EXPECT_EQ(fixed.config_home(), scratch / "config");
    // Whether a folder can be written is asked each time.
    EXPECT_FALSE(fixed.writable(scratch / "bin"));
}

// The user's own file is held to the checks a file beside the program
// gets: one that cannot be used is named with its cause and left as it is.
TEST(SettingsPlace, TheUsersFileIsCheckedLikeOneBesideTheProgram) {
    struct Case {
        const char* what;
        std::string bytes;
        unsigned mode;
        const char* says;  // nullptr: only the line naming the file
    };
    const Case cases[] = {
        {"a usable file", earlier, 0600, nullptr},
        {"UTF-16 text", std::string("\xFF\xFE[\0c\0]\0\r\0\n\0", 12), 0600, "cannot read "},
        {"read-only", earlier, 0400, "cannot replace "},
        {"UTF-8 text", "[calendar]\r\nfontname=ＭＳ ゴシック\r\n", 0600, "UTF-8"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        testing::FakeProgramDirectory dir;
        ASSERT_NO_FATAL_FAILURE(program_folders(scratch, dir));
        const std::string mine = dir.config + "/hinatama";
        ASSERT_EQ(system(("mkdir -p '" + mine + "'").c_str()), 0);
        const std::string ini = settings_path(mine);
        testing::write_bytes(ini, c.bytes);
        ASSERT_EQ(chmod(ini.c_str(), c.mode), 0);

        std::ostringstream warn;
        EXPECT_EQ(choose_and_ready(dir, [] { return std::string("IPAGothic"); }, QRect(0, 0, 1024, 768), warn), mine);
        const std::string text = warn.str();
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), c.says ? 2 : 1) << text;
        if (c.says) {
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
        }
        EXPECT_NE(text.find("settings in " + ini), std::string::npos) << text;
        EXPECT_EQ(testing::read_bytes(ini).value_or(""), c.bytes);
    }
}

}  // namespace
// A file made from the defaults puts the window at the top right of the
// primary monitor's available area, in the program's folder and in the
// user's own alike.
TEST(SettingsPlace, TheFirstStartPlaceReachesEitherFolder) {
    const QRect primary(1920, 456, 1280, 720);  // right of a taller monitor
    for (const bool program_writable : {true, false}) {
        SCOPED_TRACE(program_writable ? "beside the program" : "in the user's folder");
        ScratchDir scratch;
        testing::FakeProgramDirectory dir;
        ASSERT_NO_FATAL_FAILURE(program_folders(scratch, dir, program_writable));
        std::ostringstream warn;
        const std::string chosen =
            choose_and_ready(dir, [] { return std::string("IPAGothic"); }, primary, warn);
        ASSERT_EQ(chosen, program_writable ? dir.program : dir.config + "/hinatama");
        const std::string ini = settings_path(chosen);
        // 40 pixels in from the area's top and right edges, the window at
        // 15 twips a pixel.
        const int window_px = (100 + 7 * std::stoi(ini_get("calendar", "now_width", ini)) + 14) / 15;
        EXPECT_EQ(std::stoi(ini_get("calendar", "left", ini)) + window_px + 40, primary.x() + primary.width());
        EXPECT_EQ(ini_get("calendar", "top", ini), "496");
    }
}

}  // namespace hinatama
