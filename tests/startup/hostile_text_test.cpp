// Hostile text the program is handed (a huge or broken argument, a
// DISPLAY or QT_QPA_PLATFORM of any bytes) comes back in its one line cut
// to a short, printable form; a platform Qt cannot start on gets the one
// line every unusable display gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>

#include "platform/x11/qt_display.h"
#include "startup/command_line.h"

namespace hinatama {
namespace {

// Feeds oversized and unprintable bytes to read_command_line, display_problem and platform_problem
// and checks the text each gives back. The first writes its line to a stream; the other two return
// text without a line break, so the tests add one and one_short_printable_line can judge all three
// alike. The display test also changes the process environment through Env, whose objects must
// live until the checks are done.
const OptionPlaces nowhere{"/usr/bin/hinatama", ""};

// Emptiness is tested first because back() needs a character. The cast matters where char is
// signed: 0xff would otherwise be negative and count as a control character. Bytes from 0x80 up
// pass, so UTF-8 text is accepted.
bool one_short_printable_line(const std::string& text) {
    if (text.empty() || text.back() != '\n' || std::count(text.begin(), text.end(), '\n') != 1) return false;
    if (text.size() > 200) return false;
    return std::none_of(text.begin(), text.end() - 1, [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

TEST(HostileText, AnUnknownArgumentIsShownShortAndPrintable) {
    struct Case {
        const char* what;
        std::string argument;
        std::string shown;
    };
    const Case cases[] = {
        {"131,000 bytes", std::string(131'000, 'A'), std::string(60, 'A') + "..."},
        {"invalid UTF-8", "\xff\xfe--x", "\\xff\\xfe--x"},
        {"a terminal escape and a line break", "\x1b]0;owned\x07\nnext", "\\x1b]0;owned\\x07\\nnext"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::ostringstream out, err;
        const CommandLine line = read_command_line({c.argument}, nowhere, out, err);
        EXPECT_EQ(line.exit_status, 2);
        EXPECT_TRUE(one_short_printable_line(err.str())) << err.str().substr(0, 300);
        EXPECT_NE(err.str().find("(unknown argument \"" + c.shown + "\")\n"), std::string::npos) << err.str().substr(0, 300);
    }
}

// Sets an environment variable for one scope.
class Env {
public:
    // The old value is copied before setenv, which may invalidate the pointer getenv gave. A null
    // value unsets the variable.
    Env(const char* name, const char* value) : name_(name) {
        if (const char* was = std::getenv(name)) before_ = was;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~Env() {
        if (before_)
            setenv(name_, before_->c_str(), 1);
        else
            unsetenv(name_);
    }
    Env(const Env&) = delete;
    Env& operator=(const Env&) = delete;

private:
    const char* name_;
    // Empty when the variable was unset, which the destructor must tell from set to an empty
    // string.
    std::optional<std::string> before_;
};

TEST(HostileText, ABadDisplayIsShownShortAndPrintable) {
#ifndef HINATAMA_HAVE_X11
    GTEST_SKIP() << "a build without X11 asks no X display";
#endif
    const std::string huge = ":" + std::string(131'000, '9') + "\n\xff";
    const Env platform("QT_QPA_PLATFORM", nullptr), wayland("WAYLAND_DISPLAY", nullptr),
        display("DISPLAY", huge.c_str());
    const std::string problem = display_problem() + "\n";
    EXPECT_TRUE(one_short_printable_line(problem)) << problem.substr(0, 300);
    // The cut is at 60 characters and the colon takes one, leaving 59 nines before the dots.
    EXPECT_NE(problem.find("\":" + std::string(59, '9') + "...\""), std::string::npos) << problem;
}

TEST(HostileText, APlatformQtCannotStartOnGetsOneLine) {
    EXPECT_EQ(plan_display("garbage", ":1", nullptr).named_platform, "garbage");
    EXPECT_EQ(plan_display(nullptr, ":1", nullptr).named_platform, "");
    // An unset platform gives an empty name above, and an empty name yields no message.
    EXPECT_EQ(platform_problem(""), "");
    const std::string garbage = platform_problem("garbage") + "\n";
    EXPECT_TRUE(one_short_printable_line(garbage)) << garbage;
    EXPECT_EQ(garbage.rfind("hinatama: cannot start on the display platform \"garbage\" (from QT_QPA_PLATFORM)", 0), 0u)
        << garbage;
    const std::string hostile = platform_problem(std::string(5000, 'x') + "\x1b") + "\n";
    EXPECT_TRUE(one_short_printable_line(hostile)) << hostile.substr(0, 300);
}

}  // namespace
}  // namespace hinatama
