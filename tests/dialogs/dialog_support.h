// Shared set-up of the dialog tests: a widget application, a program wired
// to fakes, and a scratch directory holding the settings file.
#pragma once

#include <QApplication>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/keys.h"
#include "profile/profile.h"
#include "startup/start_up.h"
#include "support/fakes.h"
#include "support/widgets.h"
#include "window/procedures.h"
#include "window/state.h"

namespace hinatama::testing {

// A fresh directory under the system's temporary folder, removed after.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern = (std::filesystem::temp_directory_path() / "hinatama-dialogs-XXXXXX").string();
        std::vector<char> buf(pattern.begin(), pattern.end());
        buf.push_back('\0');
        if (char* made = ::mkdtemp(buf.data())) path_ = made;
    }
    ~ScratchDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string slash() const { return path_ + "/"; }

private:
    std::string path_;
};

inline std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// The keys of one section in the order the file holds them.
inline std::vector<std::string> keys_in_order(const std::string& path, const std::string& section) {
    std::istringstream in(read_bytes(path));
    std::vector<std::string> keys;
    std::string line;
    bool inside = false;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!line.empty() && line.front() == '[') {
            inside = line == "[" + section + "]";
            continue;
        }
        const auto eq = line.find('=');
        if (inside && eq != std::string::npos) keys.push_back(line.substr(0, eq));
    }
    return keys;
}

// A program wired to the fakes with the calendar built by start-up's own
// steps over the fake window, its settings file in a scratch directory.
struct DialogFixture : public ::testing::Test {
    FakePlatform fake;
    Program p;
    QtOwners owners{p};  // what a save's re-run of start-up builds
    ScratchDir dir;

    void SetUp() override {
        ensure_application();
        fake.wire(p);
        p.services.restart = &owners;
        p.program_dir = dir.path();
        p.ini_path = settings_path(dir.path());
        p.data_dir = dir.slash();
        build_calendar();
    }

    // A save re-runs start-up, which lets the old window go later.
    void TearDown() override { run_deferred_deletes(); }

    // The calendar as start-up builds it, over the fake window.
    void build_calendar() { build_calendar_window(p); }

    // The settings of FakePlatform::wire, written to the file so that a
    // re-run of start-up reads the same calendar back.
    void write_settings_file() {
        const std::pair<const char*, std::string> keys[] = {
            {"country", p.country},
            {"left", std::to_string(p.left)},
            {"top", std::to_string(p.top)},
            {"now_width", std::to_string(p.now_width)},
            {"now_height", std::to_string(p.now_height)},
            {"fontname", p.fontname},
            {"fontsize", std::to_string(p.fontsize)},
            {"fontitalic", flag_text(p.fontitalic)},
            {"fontbold", flag_text(p.fontbold)},
            {"fontcolor", colour_text(p.fontcolor)},
            {"suncolor", colour_text(p.suncolor)},
            {"satcolor", colour_text(p.satcolor)},
            {"weekcolor", colour_text(p.weekcolor)},
            {"todaycolor", colour_text(p.todaycolor)},
            {"before_font", "0.7"},
            {"after_font", "0.7"},
            {"week_font", "0.8"},
            {"month_font", "1.2"},
            {"interval", std::to_string(p.interval)},
            {"holiday_view", flag_text(p.holiday_view)},
            {"before_view", flag_text(p.before_view)},
            {"after_view", flag_text(p.after_view)},
        };
        ASSERT_TRUE(ini_put("data", "dir", p.data_dir, p.ini_path).ok);
        for (const auto& [key, value] : keys) ASSERT_TRUE(ini_put("calendar", key, value, p.ini_path).ok);
    }
};

}  // namespace hinatama::testing
