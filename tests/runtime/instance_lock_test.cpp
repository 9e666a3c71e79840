// The single-instance lock: refused while a copy of the same program file
// holds it, free again once that copy ends however it ends; its directory.

#include <gtest/gtest.h>

#include <signal.h>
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

// Two program files in two folders, and a private folder for the locks.
struct Folders {
    ScratchDir dir;
    std::string locks = dir / "locks";
    std::string program_a = dir / "a/hinatama";
    std::string program_b = dir / "b/hinatama";
    Folders() {
        mkdir(locks.c_str(), 0700);
        mkdir((dir / "a").c_str(), 0700);
        mkdir((dir / "b").c_str(), 0700);
        write_bytes(program_a, "program");
        write_bytes(program_b, "program");
    }
};

TEST(InstanceLock, ASecondCopyIsRefusedWhileTheFirstHoldsIt) {
    Folders s;
    auto first = std::make_unique<InstanceLock>(s.program_a, s.locks);
    ASSERT_TRUE(first->acquire());
    EXPECT_TRUE(first->acquire());  // asking again keeps it

    InstanceLock second(s.program_a, s.locks);
    EXPECT_FALSE(second.acquire());
    EXPECT_EQ(second.lock_path(), first->lock_path());

    first.reset();  // the first copy ends
    EXPECT_TRUE(second.acquire());
}

TEST(InstanceLock, CopiesInTwoFoldersDoNotBlockEachOther) {
    Folders s;
    InstanceLock a(s.program_a, s.locks);
    InstanceLock b(s.program_b, s.locks);
    EXPECT_NE(a.lock_path(), b.lock_path());
    EXPECT_TRUE(a.acquire());
    EXPECT_TRUE(b.acquire());
}

TEST(InstanceLock, ALinkToTheProgramFileIsTheSameProgram) {
    Folders s;
    const std::string link = s.dir / "link";
    ASSERT_EQ(symlink(s.program_a.c_str(), link.c_str()), 0);
    InstanceLock direct(s.program_a, s.locks);
    ASSERT_TRUE(direct.acquire());
    InstanceLock through_link(link, s.locks);
    EXPECT_FALSE(through_link.acquire());
}

// The program keys its lock on its settings file: a hard link to the
// program or a copy of it in the same folder runs on that same file and is
// refused; a symlinked settings file is the file it names; a file not made
// yet shares the lock it will have once it exists.
TEST(InstanceLock, OneCalendarPerSettingsFileWhateverItsName) {
    Folders s;
    ASSERT_EQ(mkdir((s.dir / "shared").c_str(), 0700), 0);
    const std::string ini = s.dir / "a/ひなたま.ini";
    const std::string dotted = s.dir / "a/./ひなたま.ini";
    InstanceLock first(ini, s.locks);  // before the file exists
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(InstanceLock(dotted, s.locks).acquire());
    write_bytes(ini, "[load]\r\napp=x\r\n");
    EXPECT_FALSE(InstanceLock(ini, s.locks).acquire());
    EXPECT_EQ(InstanceLock(ini, s.locks).lock_path(), first.lock_path());

    const std::string target = s.dir / "shared/ひなたま.ini";
    write_bytes(target, "");
    const std::string linked = s.dir / "b/ひなたま.ini";
    ASSERT_EQ(symlink(target.c_str(), linked.c_str()), 0);
    InstanceLock through(linked, s.locks);
    ASSERT_TRUE(through.acquire());
    EXPECT_FALSE(InstanceLock(target, s.locks).acquire());
    EXPECT_TRUE(InstanceLock(s.dir / "shared/other.ini", s.locks).acquire());
}

TEST(InstanceLock, AnotherProcessHoldsItUntilItEnds) {
    Folders s;
    Child holder({helper_path("lock_holder"), s.program_a, s.locks});
    ASSERT_GT(holder.pid, 0);
    ASSERT_EQ(holder.read_line(), "held");
    {
        InstanceLock mine(s.program_a, s.locks);
        EXPECT_FALSE(mine.acquire());
    }
    EXPECT_EQ(holder.wait(), 0);  // closing its input ends it
    InstanceLock mine(s.program_a, s.locks);
    EXPECT_TRUE(mine.acquire());
}

TEST(InstanceLock, AKilledHolderDoesNotBlockTheNextStart) {
    Folders s;
    Child holder({helper_path("lock_holder"), s.program_a, s.locks});
    ASSERT_GT(holder.pid, 0);
    ASSERT_EQ(holder.read_line(), "held");
    ASSERT_EQ(kill(holder.pid, SIGKILL), 0);
    EXPECT_EQ(holder.wait(), 128 + SIGKILL);

    InstanceLock mine(s.program_a, s.locks);
    EXPECT_TRUE(mine.acquire());
    // And a further copy is refused by this one.
    Child late({helper_path("lock_holder"), s.program_a, s.locks});
    ASSERT_GT(late.pid, 0);
    EXPECT_EQ(late.read_line(), "refused");
    EXPECT_EQ(late.wait(), 3);
}

TEST(InstanceLock, UsesTheRuntimeDirectoryByDefault) {
    Folders s;
    ASSERT_EQ(setenv("XDG_RUNTIME_DIR", s.locks.c_str(), 1), 0);
    InstanceLock lock(s.program_a);
    unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(lock.lock_path().rfind(s.locks + "/", 0), 0u) << lock.lock_path();
    EXPECT_TRUE(lock.acquire());
    struct stat st {};
    ASSERT_EQ(stat(lock.lock_path().c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 077, 0u);  // nobody else may open it
}

TEST(LockDirectory, TheRuntimeDirectoryWhenItIsPrivate) {
    ScratchDir dir;  // made 0700 and ours
    EXPECT_EQ(lock_directory(dir.path().c_str(), dir / "tmp"), dir.path());
}

TEST(LockDirectory, OtherwiseAPrivateFolderUnderTmp) {
    ScratchDir dir;
    const std::string tmp = dir / "tmp";
    ASSERT_EQ(mkdir(tmp.c_str(), 01777), 0);
    const std::string own = tmp + "/hinatama-" + std::to_string(geteuid());

    const std::string open_runtime = dir / "open";
    ASSERT_EQ(mkdir(open_runtime.c_str(), 0700), 0);
    ASSERT_EQ(chmod(open_runtime.c_str(), 0777), 0);
    for (const char* runtime : {static_cast<const char*>(nullptr), "", "relative/dir", open_runtime.c_str()}) {
        rmdir(own.c_str());
        EXPECT_EQ(lock_directory(runtime, tmp), own) << (runtime ? runtime : "(unset)");
        struct stat st {};
        ASSERT_EQ(lstat(own.c_str(), &st), 0);
        EXPECT_TRUE(S_ISDIR(st.st_mode));
        EXPECT_EQ(st.st_mode & 0777, 0700u);
    }
}

TEST(LockDirectory, RefusesAFolderUnderTmpThatIsNotPrivatelyOurs) {
    ScratchDir dir;
    const std::string tmp = dir.path();
    const std::string own = tmp + "/hinatama-" + std::to_string(geteuid());
    const std::string elsewhere = dir / "elsewhere";
    ASSERT_EQ(mkdir(elsewhere.c_str(), 0700), 0);

    ASSERT_EQ(symlink(elsewhere.c_str(), own.c_str()), 0);  // planted link
    EXPECT_EQ(lock_directory(nullptr, tmp), "");
    ASSERT_EQ(unlink(own.c_str()), 0);

    ASSERT_EQ(mkdir(own.c_str(), 0700), 0);  // others may write in it
    ASSERT_EQ(chmod(own.c_str(), 0777), 0);
    EXPECT_EQ(lock_directory(nullptr, tmp), "");

    if (geteuid() == 0) {  // only root can give a folder to another user
        ASSERT_EQ(chmod(own.c_str(), 0700), 0);
        ASSERT_EQ(chown(own.c_str(), 65534, 65534), 0);
        EXPECT_EQ(lock_directory(nullptr, tmp), "");
    }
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
