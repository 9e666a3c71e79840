// The single-instance lock: refused while a calendar on the same settings
// file holds it, however either was started, free again once that one ends
// however it ends; what keeps it from being checked is said.

#include <gtest/gtest.h>

#include <sched.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/stat.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "runtime/instance_lock.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using testing::Child;
using testing::helper_path;
using testing::ScratchDir;
using testing::write_bytes;

using Result = InstanceLock::Result;

// Settings files in two folders.
struct Folders {
    ScratchDir dir;
    std::string ini_a = dir / "a/ひなたま.ini";
    std::string ini_b = dir / "b/ひなたま.ini";
    Folders() {
        mkdir((dir / "a").c_str(), 0700);
        mkdir((dir / "b").c_str(), 0700);
    }
};

TEST(InstanceLock, ASecondCopyIsRefusedWhileTheFirstHoldsIt) {
    Folders s;
    auto first = std::make_unique<InstanceLock>(s.ini_a);
    ASSERT_EQ(first->acquire(), Result::taken);
    EXPECT_EQ(first->acquire(), Result::taken);  // asking again keeps it
    EXPECT_EQ(first->lock_path(), s.dir / "a/.ひなたま.ini.running");
    struct stat st {};
    ASSERT_EQ(stat(first->lock_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);  // nobody else may open it

    InstanceLock second(s.ini_a);
    EXPECT_EQ(second.acquire(), Result::held);
    EXPECT_EQ(second.lock_path(), first->lock_path());

    first.reset();  // the first copy ends
    EXPECT_EQ(second.acquire(), Result::taken);
}

TEST(InstanceLock, FilesInTwoFoldersDoNotBlockEachOther) {
    Folders s;
    InstanceLock a(s.ini_a);
    InstanceLock b(s.ini_b);
    EXPECT_NE(a.lock_path(), b.lock_path());
    EXPECT_EQ(a.acquire(), Result::taken);
    EXPECT_EQ(b.acquire(), Result::taken);
}

// A second name of the settings file is the same file: a symlinked file is
// the file it names; a file not made yet shares the lock it will have once
// it exists; a path through "." or a linked folder is the same path.
TEST(InstanceLock, OneCalendarPerSettingsFileWhateverItsName) {
    Folders s;
    ASSERT_EQ(mkdir((s.dir / "shared").c_str(), 0700), 0);
    InstanceLock first(s.ini_a);  // before the file exists
    ASSERT_EQ(first.acquire(), Result::taken);
    EXPECT_EQ(InstanceLock(s.dir / "a/./ひなたま.ini").acquire(), Result::held);
    ASSERT_EQ(symlink((s.dir / "a").c_str(), (s.dir / "a-link").c_str()), 0);
    EXPECT_EQ(InstanceLock(s.dir / "a-link/ひなたま.ini").acquire(), Result::held);
    write_bytes(s.ini_a, "[load]\r\napp=x\r\n");
    EXPECT_EQ(InstanceLock(s.ini_a).acquire(), Result::held);
    EXPECT_EQ(InstanceLock(s.ini_a).lock_path(), first.lock_path());

    const std::string target = s.dir / "shared/ひなたま.ini";
    write_bytes(target, "");
    ASSERT_EQ(symlink(target.c_str(), s.ini_b.c_str()), 0);
    InstanceLock through(s.ini_b);
    ASSERT_EQ(through.acquire(), Result::taken);
    EXPECT_EQ(InstanceLock(target).acquire(), Result::held);
}

TEST(InstanceLock, AnotherProcessHoldsItUntilItEnds) {
    Folders s;
    Child holder({helper_path("lock_holder"), s.ini_a});
    ASSERT_GT(holder.pid, 0);
    ASSERT_EQ(holder.read_line(), "held");
    {
        InstanceLock mine(s.ini_a);
        EXPECT_EQ(mine.acquire(), Result::held);
    }
    EXPECT_EQ(holder.wait(), 0);  // closing its input ends it
    InstanceLock mine(s.ini_a);
    EXPECT_EQ(mine.acquire(), Result::taken);
}

TEST(InstanceLock, AKilledHolderDoesNotBlockTheNextStart) {
    Folders s;
    Child holder({helper_path("lock_holder"), s.ini_a});
    ASSERT_GT(holder.pid, 0);
    ASSERT_EQ(holder.read_line(), "held");
    ASSERT_EQ(kill(holder.pid, SIGKILL), 0);
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);

    InstanceLock mine(s.ini_a);
    EXPECT_EQ(mine.acquire(), Result::taken);
    // And a further copy is refused by this one.
    Child late({helper_path("lock_holder"), s.ini_a});
    ASSERT_GT(late.pid, 0);
    EXPECT_EQ(late.read_line(), "refused");
    EXPECT_EQ(late.wait(), 3);
}

// Starts from a login, su, cron or a service differ in their runtime
// folder (or have none) and temporary folder: each finds the same lock.
TEST(InstanceLock, TheEnvironmentOfAStartDoesNotMatter) {
    Folders s;
    ASSERT_EQ(mkdir((s.dir / "run1").c_str(), 0700), 0);
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", (s.dir / "run1").c_str(), 1), 0);
    Child holder({helper_path("lock_holder"), s.ini_a});
    ASSERT_GT(holder.pid, 0);
    ASSERT_EQ(holder.read_line(), "held");
    struct Env {
        const char* what;
        const char* runtime;  // nullptr: unset
        const char* tmp;
    };
    const std::string other_run = s.dir / "run2";
    for (const Env& e : {Env{"another runtime folder", other_run.c_str(), "/tmp"}, Env{"none", nullptr, nullptr},
                         Env{"none, another TMPDIR", nullptr, "/var/tmp"}}) {
        if (e.runtime) setenv("XDG_RUNTIME_DIR", e.runtime, 1); else unsetenv("XDG_RUNTIME_DIR");
        if (e.tmp) setenv("TMPDIR", e.tmp, 1); else unsetenv("TMPDIR");
        Child second({helper_path("lock_holder"), s.ini_a});
        ASSERT_GT(second.pid, 0);
        EXPECT_EQ(second.read_line(), "refused") << e.what;
        EXPECT_EQ(second.wait(), 3) << e.what;
    }
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
    EXPECT_EQ(holder.wait(), 0);
}

// What another user (or anything else) may have left where the lock goes
// never lets a start run unchecked: it says why instead. A folder the user
// cannot write is locked itself.
TEST(InstanceLock, WhatCannotBeCheckedIsSaid) {
    Folders s;
    const std::string lock = s.dir / "a/.ひなたま.ini.running";
    ASSERT_EQ(symlink((s.dir / "b/elsewhere").c_str(), lock.c_str()), 0);  // a planted link
    InstanceLock linked(s.ini_a);
    EXPECT_EQ(linked.acquire(), Result::unchecked);
    EXPECT_FALSE(linked.problem().empty());
    EXPECT_FALSE(testing::read_bytes(s.dir / "b/elsewhere").has_value()) << "followed the link";
    ASSERT_EQ(unlink(lock.c_str()), 0);

    ASSERT_EQ(mkdir(lock.c_str(), 0700), 0);  // a folder by that name
    EXPECT_EQ(InstanceLock(s.ini_a).acquire(), Result::unchecked);
    ASSERT_EQ(rmdir(lock.c_str()), 0);

    if (geteuid() == 0) {  // only root can give a file to another user
        write_bytes(lock, "");
        ASSERT_EQ(chmod(lock.c_str(), 0666), 0);
        ASSERT_EQ(chown(lock.c_str(), 65534, 65534), 0);
        InstanceLock theirs(s.ini_a);
        EXPECT_EQ(theirs.acquire(), Result::unchecked);
        EXPECT_EQ(theirs.problem(), "the lock file belongs to another user");
        ASSERT_EQ(unlink(lock.c_str()), 0);
    }

    // As an unprivileged user, in a folder of theirs they cannot write: the
    // folder is what is locked, by this start and the next alike.
    if (geteuid() != 0) return;
    ASSERT_EQ(chmod(s.dir.path().c_str(), 0755), 0);
    ASSERT_EQ(chown((s.dir / "b").c_str(), 65534, 65534), 0);
    ASSERT_EQ(chmod((s.dir / "b").c_str(), 0555), 0);
    const int status = testing::run_unprivileged([&] {
        InstanceLock first(s.ini_b);
        if (first.acquire() != Result::taken) return 10;
        if (first.lock_path() != s.dir / "b") return 11;
        return InstanceLock(s.ini_b).acquire() == Result::held ? 0 : 12;
    });
    EXPECT_EQ(status, 0);
}

// A settings folder on a file system mounted read-only: the lock file left
// there from before is locked as it is, and where there is none, the
// folder.
TEST(InstanceLock, AReadOnlyFileSystemStillHasOneCalendar) {
    Folders s;
    write_bytes(s.dir / "a/.ひなたま.ini.running", "");
    const int status = testing::run_in_child([&] {
        // A mount namespace of its own, where the scratch folder is made
        // read-only for this process alone.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            mount(s.dir.path().c_str(), s.dir.path().c_str(), nullptr, MS_BIND, nullptr) != 0 ||
            mount(nullptr, s.dir.path().c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) != 0)
            return 77;
        if (mkdir((s.dir / "probe").c_str(), 0700) == 0 || errno != EROFS) return 10;
        InstanceLock left(s.ini_a);
        if (left.acquire() != Result::taken || left.lock_path() != s.dir / "a/.ひなたま.ini.running") return 11;
        if (InstanceLock(s.ini_a).acquire() != Result::held) return 12;
        InstanceLock none(s.ini_b);
        if (none.acquire() != Result::taken || none.lock_path() != s.dir / "b") return 13;
        return InstanceLock(s.ini_b).acquire() == Result::held ? 0 : 14;
    });
    if (status == 77) GTEST_SKIP() << "no mount namespace to be had here";
    EXPECT_EQ(status, 0);
}

TEST(ProgramFile, IsThisProgramWithLinksResolved) {
    const std::string path = program_file_path();
    ASSERT_FALSE(path.empty());
    struct stat mine {}, reported {};
    ASSERT_EQ(stat("/proc/self/exe", &mine), 0);
    ASSERT_EQ(lstat(path.c_str(), &reported), 0);
    EXPECT_TRUE(S_ISREG(reported.st_mode));
    EXPECT_EQ(mine.st_ino, reported.st_ino);
    EXPECT_EQ(mine.st_dev, reported.st_dev);

    const std::string dir = program_directory();
    EXPECT_EQ(path, dir + "/" + path.substr(path.rfind('/') + 1));
    EXPECT_NE(dir.back(), '/');
}

}  // namespace
}  // namespace hinatama
