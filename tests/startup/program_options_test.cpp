// The options that answer without a calendar: --help, --version and
// --autostart on|off on a scratch configuration folder.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "startup/program_options.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using testing::ScratchDir;

// Calls run_program_option on string streams and compares its status, both outputs and the files
// it leaves. The run helper gathers one call's results in a Ran, whose status stays empty when the
// arguments are not for these options; otherwise it is 0 for done, 1 for a failure and 2 for
// malformed use. The autostart tests work on scratch folders, and the last two tests check the
// escaping of the entry's values directly.
struct Ran {
    std::optional<int> status;
    std::string out, err;
};

// The default places have no configuration folder, so a test that writes an entry must pass its
// own.
Ran run(const std::vector<std::string>& args, const OptionPlaces& places = {"/usr/bin/hinatama", ""}) {
    std::ostringstream out, err;
    Ran r;
    r.status = run_program_option(args, places, out, err);
    r.out = out.str();
    r.err = err.str();
    return r;
}

TEST(ProgramOptions, HelpAndVersionOnStandardOutput) {
    const Ran version = run({"--version"});
    ASSERT_EQ(version.status, 0);
    EXPECT_EQ(version.out, std::string("hinatama ") + program_version() + "\n");
    // The comparison above would also pass if both sides said unknown, so that is ruled out
    // separately.
    EXPECT_NE(std::string(program_version()), "unknown");
    EXPECT_EQ(version.err, "");
    for (const char* help : {"--help", "-h"}) {
        const Ran r = run({help});
        ASSERT_EQ(r.status, 0) << help;
        EXPECT_EQ(r.out.rfind("usage: hinatama ", 0), 0u) << r.out;
        for (const char* names : {"--autostart on", "--autostart off", "--version", "ひなたま.ini", "hinatama(1)"})
            EXPECT_NE(r.out.find(names), std::string::npos) << names;
        EXPECT_EQ(r.err, "");
    }
}

// Malformed uses of these options: one usage line, status 2, nothing done.
TEST(ProgramOptions, MalformedUsesGiveTheUsageLine) {
    ScratchDir scratch;
    // A usable configuration folder is given on purpose: a malformed use taken for a valid one
    // would leave an entry for the last check to find.
    const OptionPlaces places{"/usr/bin/hinatama", scratch.path()};
    const std::vector<std::vector<std::string>> bad = {
        {"--version", "x"},   {"--help", "--version"}, {"--autostart"},     {"--autostart", "yes"},
        {"--autostart", "ON"}, {"--autostart", "on", "off"}, {"--autostart="}, {"--autostart=maybe"},
    };
    for (const auto& args : bad) {
        std::string shown;
        for (const std::string& a : args) shown += a + " ";
        const Ran r = run(args, places);
        EXPECT_EQ(r.status, 2) << shown;
        EXPECT_EQ(r.out, "") << shown;
        EXPECT_EQ(r.err, "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]\n") << shown;
    }
    EXPECT_TRUE(testing::entries(scratch.path()).empty()) << "a malformed use wrote something";
}

// Anything else is not these options' business: the calendar starts (and
// its own check of the command line decides).
TEST(ProgramOptions, OtherArgumentsStartTheCalendar) {
    // An empty status differs from 0: the arguments were left alone, not carried out. The
    // --autostartx case shows that a name must match whole, not just by its start.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {}, {"--english"}, {"-version"}, {"--autostartx", "on"}, {"on"}, {"-display", ":1"}}) {
        const Ran r = run(args);
        EXPECT_FALSE(r.status.has_value()) << (args.empty() ? "(none)" : args[0]);
        EXPECT_EQ(r.out + r.err, "");
    }
}

TEST(ProgramOptions, AutostartWritesAndRemovesTheEntry) {
    ScratchDir scratch;
    const std::string config = scratch / "home/.config";  // not there yet
    const OptionPlaces places{"/opt/my apps/hinatama", config};
    const std::string entry = autostart_entry_path(config);
    EXPECT_EQ(entry, config + "/autostart/hinatama.desktop");

    const Ran on = run({"--autostart", "on"}, places);
    ASSERT_EQ(on.status, 0) << on.err;
    EXPECT_NE(on.out.find(entry), std::string::npos) << on.out;
    const std::string text = testing::read_bytes(entry).value_or("");
    EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
    // Each expected line starts with a line break, so that Exec= cannot match inside TryExec=. The
    // path with a space is quoted in Exec but stands bare in TryExec.
    for (const char* line : {"\nType=Application\n", "\nName=Hinatama\n", "\nName[ja]=ﾋﾅﾀﾏ\n", "\nExec=\"/opt/my apps/hinatama\"\n",
                             "\nTryExec=/opt/my apps/hinatama\n"})
        EXPECT_NE(text.find(line), std::string::npos) << line << " in\n" << text;
    struct stat st {};
    ASSERT_EQ(stat(entry.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
    // Comparing the whole set also catches a temporary file left beside the entry.
    EXPECT_EQ(testing::entries(config + "/autostart"), std::set<std::string>{"hinatama.desktop"});

    // Again, with the other spelling and another program file: replaced.
    const Ran again = run({"--autostart=on"}, {"/usr/bin/hinatama", config});
    ASSERT_EQ(again.status, 0) << again.err;
    const std::string replaced = testing::read_bytes(entry).value_or("");
    EXPECT_NE(replaced.find("\nExec=\"/usr/bin/hinatama\"\n"), std::string::npos) << replaced;
    EXPECT_NE(replaced.find("\nTryExec=/usr/bin/hinatama\n"), std::string::npos) << replaced;
    EXPECT_EQ(replaced.find("/opt/my apps"), std::string::npos) << replaced;

    // By now the entry names /usr/bin/hinatama while these places name the program under /opt, so
    // the removal must not depend on the entry naming the same program.
    const Ran off = run({"--autostart", "off"}, places);
    ASSERT_EQ(off.status, 0) << off.err;
    EXPECT_FALSE(testing::read_bytes(entry).has_value());
    // Off when it is already off is no error.
    EXPECT_EQ(run({"--autostart", "off"}, places).status, 0);
}

TEST(ProgramOptions, AutostartFailuresSayWhy) {
    ScratchDir scratch;
    // A plain file where a folder is needed stops even root, whom permission bits would not.
    testing::write_bytes(scratch / "file", "");
    struct Case {
        const char* what;
        OptionPlaces places;
        const char* says;
    };
    const Case cases[] = {
        {"no configuration folder", {"/usr/bin/hinatama", ""}, "no configuration folder"},
        {"the configuration folder is a file", {"/usr/bin/hinatama", scratch / "file"}, "cannot write"},
        {"the program file unknown", {"", scratch.path()}, "cannot tell where"},
    };
    for (const Case& c : cases) {
        const Ran r = run({"--autostart", "on"}, c.places);
        EXPECT_EQ(r.status, 1) << c.what;
        EXPECT_EQ(r.err.rfind("hinatama: ", 0), 0u) << c.what << ": " << r.err;
        EXPECT_NE(r.err.find(c.says), std::string::npos) << c.what << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.what;
    }
}

// Two layers of escaping add up. Quoting puts a backslash before a double quote, backtick, dollar
// sign or backslash; the string value then doubles each backslash. So a dollar sign ends up behind
// two backslashes, and one backslash in the path becomes two and then four. A percent sign is
// doubled because a single one starts a field code.
TEST(ProgramOptions, ExecValueStartsExactlyTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/hinatama", "\"/usr/bin/hinatama\""},
        {"/home/a/my apps/hinatama", "\"/home/a/my apps/hinatama\""},
        {"/opt/100%/hinatama", "\"/opt/100%%/hinatama\""},
        {"/opt/a\"b/hinatama", "\"/opt/a\\\\\"b/hinatama\""},
        {"/opt/$HOME/`x`", "\"/opt/\\\\$HOME/\\\\`x\\\\`\""},
        {"/opt/back\\slash", "\"/opt/back\\\\\\\\slash\""},
    };
    for (const auto& [file, exec] : cases) EXPECT_EQ(desktop_exec_quoted(file), exec) << file;
}

// Only the string layer applies here: a backslash is doubled, and line break, tab and return
// become two-character escapes, while quotes, dollar and percent signs stay as they are.
TEST(ProgramOptions, TryExecValueNamesExactlyTheFile) {
    const std::pair<const char*, const char*> cases[] = {
        {"/usr/bin/hinatama", "/usr/bin/hinatama"},
        {"/home/a/my apps/hinatama", "/home/a/my apps/hinatama"},
        {"/opt/100%/a\"b/$x", "/opt/100%/a\"b/$x"},
        {"/opt/back\\slash", "/opt/back\\\\slash"},
        {"/opt/new\nline\tand\rreturn", "/opt/new\\nline\\tand\\rreturn"},
    };
    for (const auto& [file, value] : cases) EXPECT_EQ(desktop_string_escaped(file), value) << file;
}

}  // namespace
}  // namespace hinatama
