// The settings file before start-up: made at the first start, and one
// line on standard error when its folder cannot be written.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <sstream>
#include <string>

#include "settings/keys.h"
#include "support/scratch.h"
#include "startup/start_up.h"

namespace hinatama {
namespace {

using testing::ScratchDir;

enum class Folder { writable, read_only, missing, a_file };

struct FolderCase {
    const char* what;
    Folder folder;
    bool file_there;
    const char* font;     // a face CP932 cannot store is left out of the file
    const char* says;     // in the one line; nullptr: no line at all
    bool file_after;      // a settings file exists afterwards
    mode_t file_mode = 0666;  // of the file already there
};

// What prepare_settings writes on its warning stream, run as a user whom
// permissions stop (root is not).
std::string warnings_of(const std::string& ini_path, const std::string& font) {
    int out[2];
    if (pipe(out) != 0) return "pipe failed";
    const int status = testing::run_unprivileged([&] {
        close(out[0]);
        std::ostringstream warn;
        prepare_settings(ini_path, font, QRect(0, 0, 1024, 768), warn);
        const std::string text = warn.str();
        return write(out[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1;
    });
    close(out[1]);
    std::string text;
    char buffer[512];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<size_t>(n));
    close(out[0]);
    if (status != 0) return "child failed with " + std::to_string(status);
    return text;
}

TEST(SettingsFolder, OneLineWhenTheFolderCannotBeWritten) {
    const FolderCase cases[] = {
        {"first start", Folder::writable, false, "IPAGothic", nullptr, true},
        {"a file already there", Folder::writable, true, "IPAGothic", nullptr, true},
        {"read-only folder, first start", Folder::read_only, false, "IPAGothic", "no ひなたま.ini can be made", false},
        {"read-only folder with a file", Folder::read_only, true, "IPAGothic", "changes will not be saved", true},
        {"no such folder", Folder::missing, false, "IPAGothic", "no ひなたま.ini can be made", false},
        {"the folder is a file", Folder::a_file, false, "IPAGothic", "no ひなたま.ini can be made", false},
        // Only the value that cannot be stored is left out, not the file.
        {"a face the file cannot store", Folder::writable, false, "\xF0\x9F\x98\x80", "cannot store fontname", true},
        // Writes replace the file only where its own bits allow, so this
        // is said once at start-up rather than at every failed write.
        {"a file this user cannot write", Folder::writable, true, "IPAGothic", "cannot replace", true, 0644},
        {"a read-only file", Folder::writable, true, "IPAGothic", "the file is read-only", true, 0444},
    };
    for (const FolderCase& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDir scratch;
        ASSERT_FALSE(scratch.path().empty());
        std::string folder = scratch / "program";
        switch (c.folder) {
            case Folder::writable:
            case Folder::read_only: ASSERT_EQ(mkdir(folder.c_str(), 0777), 0); break;
            case Folder::missing: break;
            case Folder::a_file: testing::write_bytes(folder, "not a folder"); break;
        }
        ASSERT_EQ(chmod(scratch.path().c_str(), 0755), 0);
        if (c.folder == Folder::writable || c.folder == Folder::read_only) {
            ASSERT_EQ(chmod(folder.c_str(), 0777), 0);
        }
        const std::string ini = settings_path(folder);
        const std::string existing = "[calendar]\r\nleft=5\r\n";
        if (c.file_there) {
            testing::write_bytes(ini, existing);
            ASSERT_EQ(chmod(ini.c_str(), c.file_mode), 0);
        }
        if (c.folder == Folder::read_only) {
            ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
        }

        const std::string text = warnings_of(ini, c.font);

        if (!c.says) {
            EXPECT_EQ(text, "");
        } else {
            EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
            EXPECT_FALSE(text.empty() || text.back() != '\n') << text;
            EXPECT_NE(text.find(c.says), std::string::npos) << text;
            EXPECT_EQ(text.rfind("hinatama: ", 0), 0u) << text;
            EXPECT_NE(text.find(folder), std::string::npos) << text;
        }
        const std::optional<std::string> after = testing::read_bytes(ini);
        EXPECT_EQ(after.has_value(), c.file_after);
        // A file already there is never rewritten.
        if (c.file_there) {
            EXPECT_EQ(after.value_or(""), existing);
        } else if (c.file_after) {
            EXPECT_NE(after.value_or("").find("[calendar]"), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace hinatama
