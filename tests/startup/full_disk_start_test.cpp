// A start whose settings go to the user's folder (the program's folder
// cannot be written) on a disk with no room for the file: the file beside
// the program, when there is one, is still read, and one line says what
// cannot be written.
#include <gtest/gtest.h>

#include <QRect>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <algorithm>
#include <sstream>
#include <string>

#include "settings/keys.h"
#include "startup/start_up.h"
#include "startup/start_up_place.h"
#include "support/fakes.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using testing::ScratchDir;

const std::string shipped = "[calendar]\r\nleft=300\r\ninterval=5\r\n";

// A disk with no room: every write of a file's bytes fails (EFBIG, for the
// writer as for a full disk), in a child process of its own; folders and
// empty files can still be made, and everything read. Works as root too,
// whom no permission stops.
int on_a_full_disk(const std::function<int()>& body) {
    return testing::run_in_child([&] {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit none {0, 0};
        if (setrlimit(RLIMIT_FSIZE, &none) != 0) return 98;
        return body();
    });
}

TEST(FullDiskStart, TheFileBesideTheProgramIsReadWhenTheUsersOneCannotBeMade) {
    struct Case {
        const char* what;
        bool file_beside;
        const char* says;
    };
    const Case cases[] = {
        {"a file beside the program: read, not written", true, "changes will not be saved"},
        {"none: the built-in fallbacks", false, "built-in fallbacks"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        testing::FakeProgramDirectory dir;
        dir.program = scratch / "bin";
        ASSERT_EQ(mkdir(dir.program.c_str(), 0755), 0);
        dir.read_only.insert(dir.program);
        dir.config = scratch / "config";
        const std::string beside = settings_path(dir.program);
        if (c.file_beside) testing::write_bytes(beside, shipped);
        const std::string mine = dir.config + "/" + user_settings_folder;

        const int status = on_a_full_disk([&] {
            std::ostringstream warn;
            const SettingsChoice choice = pick_settings_folder(dir, warn);
            if (choice.place != SettingsPlace::user_folder) return 10;
            const SettingsChoice run_on =
                ready_settings_file(dir, choice, [] { return std::string("IPAGothic"); }, QRect(0, 0, 1024, 768), warn);
            const std::string text = warn.str();
            if (std::count(text.begin(), text.end(), '\n') != 1) return 11;
            if (text.rfind("hinatama: cannot create " + settings_path(mine) + ": ", 0) != 0) return 12;
            if (text.find(c.says) == std::string::npos) return 13;
            if (!c.file_beside) return run_on.folder == mine ? 0 : 14;
            if (text.find(beside) == std::string::npos) return 15;
            if (run_on.folder != dir.program || run_on.place != SettingsPlace::nowhere_writable) return 16;
            // What start-up then reads.
            std::ostream quiet(nullptr);
            const SettingsRead read = read_settings_file(settings_path(run_on.folder), quiet);
            if (read.settings.left != 300 || read.settings.interval != 5) return 17;
            return 0;
        });
        EXPECT_EQ(status, 0);
        EXPECT_FALSE(testing::read_bytes(settings_path(mine)).has_value()) << "a file was made on the full disk";
        if (c.file_beside) {
            EXPECT_EQ(testing::read_bytes(beside).value_or(""), shipped);
        }
    }
}

}  // namespace
}  // namespace hinatama
