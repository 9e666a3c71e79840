// A calendar built as start-up builds it, over the fakes, with small
// readers for the tests of the window's procedures and the menu commands.
#pragma once

#include <string>
#include <vector>

#include "support/fakes.h"
#include "window/procedures.h"

namespace hinatama::testing {

struct ModelCalendar {
    FakePlatform fake;
    Program p;

    explicit ModelCalendar(Date today = Date{1998, 3, 13}) {
        fake.clock.set(today);
        fake.wire(p);
    }

    // Start-up's own steps that build and paint the window; counters of
    // the fakes start from zero afterwards.
    void build() {
        build_calendar_window(p);
        forget();
    }

    void forget() {
        FakeWindow& w = fake.window;
        w.hides = w.shows = w.repaints = w.geometry = w.backdrops = 0;
        fake.capture.calls = 0;
        fake.capture.requests.clear();
        fake.popup.shows = 0;
        fake.menus.opened.clear();
    }

    // The now panel shows (year, month) as after a navigation step.
    void show_month(int year, int month) {
        p.shown_year = year;
        p.shown_month = month;
        fill_and_mark_all(p);
    }

    std::vector<Cell>& panel(int n) { return panel_cells(p, n); }

    // Indexes of the visible day cells of a panel.
    std::vector<int> visible_days(int n) {
        std::vector<int> out;
        auto& cells = panel(n);
        for (int i = 1; i < static_cast<int>(cells.size()); ++i)
            if (cells[i].visible) out.push_back(i);
        return out;
    }

    // The cell that shows a day, 0 when none does.
    int cell_of_day(int n, int day) {
        auto& cells = panel(n);
        for (int i = 1; i < static_cast<int>(cells.size()); ++i)
            if (cells[i].visible && cells[i].caption == std::to_string(day)) return i;
        return 0;
    }

    // (panel, caption) of every visible cell in the today colour.
    std::vector<std::pair<int, std::string>> today_marks() {
        std::vector<std::pair<int, std::string>> out;
        const uint32_t today = p.todaycolor.value;
        for (int n = 1; n <= 3; ++n)
            for (size_t i = 1; i < panel(n).size(); ++i)
                if (panel(n)[i].visible && panel(n)[i].color == today) out.emplace_back(n, panel(n)[i].caption);
        return out;
    }
};

// Builds the calendar with the capture watching its window, then forgets
// the start-up capture.
inline void build_watched(ModelCalendar& m, WatchedCapture& capture) {
    capture.window = &m.fake.window;
    m.p.services.capture = &capture;
    m.build();
    capture.calls = 0;
    capture.requests.clear();
    capture.window_visible.clear();
}

}  // namespace hinatama::testing
