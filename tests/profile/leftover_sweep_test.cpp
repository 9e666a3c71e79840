// The temporary files of writers killed half-way: swept at once while no
// write of the file is under way, and never from under a writer at work.

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>

#include "profile/profile.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using testing::ScratchDir;
using testing::write_bytes;

const std::string plain = "[calendar]\r\nleft=10\r\n";

// A process number that has just ended.
pid_t ended_process() {
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    return gone;
}

bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

TEST(LeftoverSweep, AKilledWritersFileGoesAtOnceWhenNoWriteIsUnderWay) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, plain);
    // Left a moment ago by a writer killed before its rename.
    const std::string left = dir / (".ひなたま.ini." + std::to_string(ended_process()) + ".1.77.tmp");
    write_bytes(left, "[calendar]\r\nle");
    EXPECT_EQ(remove_leftover_temps(path), 1);
    EXPECT_FALSE(exists(left));
    EXPECT_TRUE(exists(path));
}

// Another writer holds the write lock (one in another process namespace,
// say, whose number means nothing here): its fresh file may be the one it
// is about to rename, so only a file left for a minute goes.
TEST(LeftoverSweep, WhileAWriterHoldsTheLockOnlyOldFilesGo) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, plain);
    const int lock = open((dir / ".ひなたま.ini.lock").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(flock(lock, LOCK_EX), 0);
    const pid_t gone = ended_process();
    const std::string fresh = dir / (".ひなたま.ini." + std::to_string(gone) + ".1.77.tmp");
    const std::string old = dir / (".ひなたま.ini." + std::to_string(gone) + ".2.77.tmp");
    write_bytes(fresh, "half");
    write_bytes(old, "half");
    const timeval hour_ago[2] = {{time(nullptr) - 3600, 0}, {time(nullptr) - 3600, 0}};
    ASSERT_EQ(utimes(old.c_str(), hour_ago), 0);
    EXPECT_EQ(remove_leftover_temps(path), 1);
    EXPECT_TRUE(exists(fresh));
    EXPECT_FALSE(exists(old));
    close(lock);
    EXPECT_EQ(remove_leftover_temps(path), 1);  // the writer is done: its file goes too
    EXPECT_FALSE(exists(fresh));
}

}  // namespace
}  // namespace hinatama
