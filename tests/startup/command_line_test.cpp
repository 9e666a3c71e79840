// The program takes no arguments of Qt's: each unknown one ends the start
// with one usage line and status 2, before anything is read or shown. The
// options it knows still answer through the same reading.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "startup/command_line.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

const OptionPlaces nowhere{"/usr/bin/hinatama", ""};

TEST(CommandLine, NothingToReadRunsTheCalendar) {
    std::ostringstream out, err;
    const CommandLine line = read_command_line({}, nowhere, out, err);
    EXPECT_TRUE(line.run);
    EXPECT_EQ(out.str() + err.str(), "");
}

TEST(CommandLine, QtsOptionsAndAnythingUnknownGiveOneUsageLine) {
    const std::vector<std::vector<std::string>> refused = {
        {"-platform", "offscreen"}, {"-reverse"}, {"-style", "fusion"}, {"-display", ":0"},
        {"-session", "x"},          {"--bogus"},  {"file.ini"},         {""},
        {"-"},                      {"--"},       {"-qwindowgeometry", "1x1"},
        {"-version"},               {"--autostartx", "on"}, {"on"},
    };
    for (const auto& args : refused) {
        SCOPED_TRACE(args[0]);
        std::ostringstream out, err;
        const CommandLine line = read_command_line(args, nowhere, out, err);
        EXPECT_FALSE(line.run);
        EXPECT_EQ(line.exit_status, 2);
        EXPECT_EQ(out.str(), "");
        const std::string text = err.str();
        EXPECT_EQ(text, "usage: hinatama [--window KIND] [--autostart on|off | --version | --help] (unknown argument \"" + args[0] +
                            "\")\n");
    }
}

// --window chooses the kind of window and starts the calendar; alone,
// with one of its two values.
TEST(CommandLine, WindowChoosesTheKindOrGivesTheUsageLine) {
    struct Case {
        std::vector<std::string> args;
        bool run;
        WindowChoice window;
    };
    const std::vector<Case> cases = {
        {{"--window", "managed"}, true, WindowChoice::managed},
        {{"--window=unmanaged"}, true, WindowChoice::unmanaged},
        {{"--window"}, false, WindowChoice::automatic},
        {{"--window", "splash"}, false, WindowChoice::automatic},
        {{"--window", "managed", "--help"}, false, WindowChoice::automatic},
        {{"--window="}, false, WindowChoice::automatic},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        std::ostringstream out, err;
        const CommandLine line = read_command_line(c.args, nowhere, out, err);
        EXPECT_EQ(line.run, c.run);
        EXPECT_EQ(line.window, c.window);
        EXPECT_EQ(line.exit_status, c.run ? 0 : 2);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.run ? "" : "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]\n");
    }
}

// The known options answer and end the start; their own misuse keeps
// their own usage line.
TEST(CommandLine, KnownOptionsAnswerAndEnd) {
    testing::ScratchDir scratch;
    const OptionPlaces places{"/usr/bin/hinatama", scratch.path()};
    struct Case {
        std::vector<std::string> args;
        int status;
        const char* out_starts;  // "" nothing on out
        const char* err;
    };
    const std::vector<Case> cases = {
        {{"--version"}, 0, "hinatama ", ""},
        {{"--help"}, 0, "usage: hinatama ", ""},
        {{"--autostart", "on"}, 0, "", ""},
        {{"--autostart", "off"}, 0, "", ""},
        {{"--version", "-platform"}, 2, "", "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]\n"},
        {{"--autostart", "maybe"}, 2, "", "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        std::ostringstream out, err;
        const CommandLine line = read_command_line(c.args, places, out, err);
        EXPECT_FALSE(line.run);
        EXPECT_EQ(line.exit_status, c.status);
        if (*c.out_starts) {
            EXPECT_EQ(out.str().rfind(c.out_starts, 0), 0u) << out.str();
        }
        EXPECT_EQ(err.str(), c.err);
    }
}

// The way of the window is kept for the start; a way the program does not
// know, a missing one or anything after it is refused like any argument.
TEST(CommandLine, WindowBackendIsKeptForTheStart) {
    struct Case {
        std::vector<std::string> args;
        std::optional<WindowBackend> way;  // none: refused
    };
    const std::vector<Case> cases = {
        {{"--window", "layer-shell"}, WindowBackend::layer_shell},
        {{"--window=xwayland"}, WindowBackend::xwayland},
        {{"--window", "wayland"}, WindowBackend::wayland},
        {{"--window"}, std::nullopt},
        {{"--window="}, std::nullopt},
        {{"--window", "layer"}, std::nullopt},
        {{"--window", "wayland", "x"}, std::nullopt},
        {{"--window=wayland", "x"}, std::nullopt},
        {{"--windowwayland"}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : std::string()));
        std::ostringstream out, err;
        const CommandLine line = read_command_line(c.args, nowhere, out, err);
        EXPECT_EQ(line.run, c.way.has_value());
        EXPECT_EQ(line.window_backend, c.way);
        EXPECT_EQ(line.exit_status, c.way ? 0 : 2);
        EXPECT_EQ(err.str().empty(), c.way.has_value()) << err.str();
    }
}

}  // namespace
}  // namespace hinatama
