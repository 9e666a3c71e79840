// A companion that rewrites the file in place, in two halves, while the
// calendar writes its keys: the calendar never reads a half-written file
// and makes it permanent by its rename.

#include <gtest/gtest.h>

#include <unistd.h>

#include <map>
#include <string>

#include "support/scratch.h"
#include "profile/profile.h"

namespace hinatama {
namespace {

using testing::Child;
using testing::helper_path;
using testing::read_bytes;
using testing::ScratchDir;
using testing::write_bytes;

// Lines nobody rewrites: the companion's own [calendar] keys and more. A
// torn read made permanent loses the ones in the file's second half.
std::string steady_lines() {
    std::string text = "[app]\r\ndir=C:\\ZETTAMO\\\r\n[calendar]\r\n";
    for (int i = 0; i < 22; ++i) text += "companion_key" + std::to_string(i) + "=kept " + std::to_string(i) + "\r\n";
    text += "[load]\r\napp=zettamo\r\n";
    return text;
}

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t nl = text.find("\r\n", pos);
        if (nl == std::string::npos) nl = text.size();
        lines.push_back(text.substr(pos, nl - pos));
        pos = nl + 2;
    }
    return lines;
}

bool has_line(const std::string& text, const std::string& line) {
    return text.rfind(line + "\r\n", 0) == 0 || text.find("\r\n" + line + "\r\n") != std::string::npos;
}

TEST(TornWrites, ACompanionWritingInPlaceLosesNoLineAndNoKeyOfOurs) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    write_bytes(path, steady_lines() + "[notes]\r\nnote0=cycle 0 line 0\r\n");

    Child companion({helper_path("careless_companion"), path});
    ASSERT_GT(companion.pid, 0);
    std::map<std::string, std::string> last_stored;  // key -> the value our last successful write gave it
    int failed = 0;
    for (int i = 0; i < 300; ++i) {
        const std::string key = "our_key" + std::to_string(i % 12);
        const std::string value = "write " + std::to_string(i);
        const WriteResult r = ini_write("calendar", key, value, path);
        if (r.ok) {
            last_stored[key] = value;
        } else {
            ++failed;
            EXPECT_EQ(r.cause, "the file kept changing under us");  // the only acceptable reason here
        }
        usleep(static_cast<useconds_t>(500 + (i * 7919) % 4000));
    }
    ASSERT_EQ(write(companion.to_child, "x", 1), 1);
    const std::string last_cycle = companion.read_line();
    ASSERT_EQ(companion.wait(), 0);
    ASSERT_FALSE(last_cycle.empty());
    ASSERT_FALSE(last_stored.empty()) << "no write of ours ever went through";
    std::cout << "writes given up: " << failed << " of 300; companion writes: " << last_cycle << "\n";

    const std::string file = read_bytes(path).value_or("");
    for (const std::string& line : lines_of(steady_lines())) EXPECT_TRUE(has_line(file, line)) << "lost: " << line;
    for (int i = 0; i < 200; ++i) {
        const std::string line = "note" + std::to_string(i) + "=cycle " + last_cycle + " line " + std::to_string(i);
        EXPECT_TRUE(has_line(file, line)) << "lost: " << line;
    }
    for (const auto& [key, value] : last_stored) EXPECT_EQ(ini_get("calendar", key, path), value) << key;
}

}  // namespace
}  // namespace hinatama
