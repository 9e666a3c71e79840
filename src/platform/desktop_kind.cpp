/*
 * Chooses between a managed and an unmanaged calendar window from facts already gathered, and
 * works out where an unmanaged one belongs in the stack. The table of window managers feeds both
 * the kind and the splash answer through row_for, while restack_above uses only the stack it is
 * given. Nothing here talks to the X server or keeps state beyond the constant table.
 */
#include "platform/desktop_kind.h"

#include <algorithm>

namespace hinatama {

const std::vector<DesktopRow>& desktop_rows() {
    static const std::vector<DesktopRow> rows = {
        {"KWin", WindowKind::managed, false,
         "paints the windows it does not manage above all it manages, whatever their stacking; keeps a managed "
         "utility window with the below state under the others (a splash window it centres, and hides at a click)"},
        {"Metacity", WindowKind::managed, true,
         "its compositor paints unmanaged windows over its managed ones whatever the stack says; honours the "
         "below, sticky and skip states and leaves a splash window undecorated at its place"},
        {"Mutter", WindowKind::managed, true,
         "keeps a full-screen guard window at the bottom of the stack that takes the pointer, and its compositor "
         "paints unmanaged windows over managed ones; honours the below, sticky and skip states"},
        {"GNOME Shell", WindowKind::managed, true, "mutter under another name, as on GNOME on Xorg"},
        {"Mutter (Muffin)", WindowKind::managed, true,
         "Cinnamon's mutter: the same guard window and compositor as mutter's, the same states honoured"},
        {"Enlightenment", WindowKind::managed, true,
         "composites always and paints unmanaged windows over its managed ones; keeps a managed window with the "
         "below state under the others, on every desk"},
    };
    return rows;
}

namespace {

// The name must match exactly, case included, so "mutter" finds no row; the returned pointer stays
// valid because the table is static.
const DesktopRow* row_for(const std::string& manager) {
    for (const DesktopRow& row : desktop_rows())
        if (manager == row.manager) return &row;
    return nullptr;
}

}  // namespace

WindowKind choose_window_kind(const DesktopFacts& facts, std::optional<WindowKind> asked, std::string* reason) {
    const auto say = [reason](const char* why) {
        if (reason) *reason = why;
    };
    if (asked) {
        say("asked for with --window");
        return *asked;
    }
    if (facts.xwayland) {
        say("a Wayland compositor shows the X windows it does not manage above all of its own");
        return WindowKind::managed;
    }
    const DesktopRow* row = row_for(facts.manager);
    // A row alone is not enough: "KWin" without the below state falls through to unmanaged, with a
    // reason of its own.
    if (row && facts.below_supported) {
        say(row->reason);
        return row->kind;
    }
    say(row ? "the manager does not say it supports the below state: kept at the bottom by the program"
            : "a manager the table does not name (or none): kept at the bottom by the program, which works "
              "whatever the manager makes of hints");
    return WindowKind::unmanaged;
}

// KWin's is the one row that answers false; a manager without a row, or an empty name, gets true.
bool splash_type_safe(const std::string& manager) {
    const DesktopRow* row = row_for(manager);
    return !row || row->splash;
}

Restack restack_above(const std::vector<StackedWindow>& stack, uint32_t mine) {
    long own = -1, floor = -1;
    bool in_bottom_run = true;
    for (size_t i = 0; i < stack.size(); ++i) {
        const StackedWindow& w = stack[i];
        // The calendar's own window is left out of the walk: mapped at the bottom, it could
        // otherwise end the run and keep a guard window above it from counting as the floor.
        if (w.id == mine) {
            own = static_cast<long>(i);
            continue;
        }
        // A desktop-type window raises the floor wherever it lies, even unmapped or above the end
        // of the run.
        if (w.desktop) floor = static_cast<long>(i);
        if (!in_bottom_run || !w.mapped) continue;
        if (w.covers_screen || w.desktop)
            floor = std::max(floor, static_cast<long>(i));
        else
            in_bottom_run = false;
    }
    if (own < 0) return {};
    // Right where it lies: above the floor with nothing shown in between.
    bool right = own > floor;
    // For guard 10, application 13 and the calendar 12, bottom first, floor is 0 and own is 2; the
    // mapped 13 in between makes the answer a move to just above 10. With no floor the check
    // starts at index 0.
    for (long i = floor + 1; right && i < own; ++i) right = !stack[static_cast<size_t>(i)].mapped;
    if (right) return {};
    return {true, floor >= 0 ? stack[static_cast<size_t>(floor)].id : 0};
}

}  // namespace hinatama
