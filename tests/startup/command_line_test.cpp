// The program takes no arguments of Qt's: each unknown one ends the start
// with one usage line and status 2, before anything is read or shown.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "startup/command_line.h"

namespace hinatama {
namespace {

TEST(CommandLine, NothingToReadRunsTheCalendar) {
    std::ostringstream out, err;
    const CommandLine line = read_command_line({}, out, err);
    EXPECT_TRUE(line.run);
    EXPECT_EQ(out.str() + err.str(), "");
}

TEST(CommandLine, QtsOptionsAndAnythingUnknownGiveOneUsageLine) {
    const std::vector<std::vector<std::string>> refused = {
        {"-platform", "offscreen"}, {"-reverse"}, {"-style", "fusion"}, {"-display", ":0"},
        {"-session", "x"},          {"--bogus"},  {"file.ini"},         {""},
        {"-"},                      {"--"},       {"-qwindowgeometry", "1x1"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0]);
        std::ostringstream out, err;
        const CommandLine line = read_command_line(args, out, err);
        EXPECT_FALSE(line.run);
        EXPECT_EQ(line.exit_status, 2);
        EXPECT_EQ(out.str(), "");
        const std::string text = err.str();
        EXPECT_EQ(text, "usage: hinatama (unknown argument \"" + args[0] + "\")\n");
    }
}

}  // namespace
}  // namespace hinatama
