// The table of desktops and the restack rule, over what an X server would
// say; each row is proved on its real manager by the end-to-end runs.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/desktop_kind.h"

namespace hinatama {
namespace {

TEST(DesktopKind, EachManagerGetsItsRowsKind) {
    struct Case {
        const char* manager;
        bool below;
        bool xwayland;
        WindowKind kind;
    };
    const Case cases[] = {
        {"KWin", true, false, WindowKind::managed},
        {"Metacity", true, false, WindowKind::managed},
        {"Mutter", true, false, WindowKind::managed},
        {"GNOME Shell", true, false, WindowKind::managed},
        {"Mutter (Muffin)", true, false, WindowKind::managed},
        {"Enlightenment", true, false, WindowKind::managed},
        // Managers that keep no below state or stack managed windows over
        // a desktop's: the program keeps the window at the bottom itself.
        {"Openbox", true, false, WindowKind::unmanaged},
        {"i3", true, false, WindowKind::unmanaged},
        {"Fluxbox", true, false, WindowKind::unmanaged},
        {"FVWM", true, false, WindowKind::unmanaged},
        {"IceWM 3.3.1 (Linux 6.1.0/x86_64)", true, false, WindowKind::unmanaged},
        {"Xfwm4", true, false, WindowKind::unmanaged},
        {"", false, false, WindowKind::unmanaged},  // no manager at all
        // A row's manager that does not say it supports the below state
        // could not keep a managed window under the others.
        {"Mutter", false, false, WindowKind::unmanaged},
        // A name is matched whole: a look-alike is not the row's.
        {"Mutter (Muffin) fork", true, false, WindowKind::unmanaged},
        {"kwin", true, false, WindowKind::unmanaged},
        // XWayland: the Wayland compositor shows unmanaged X windows on top.
        {"", false, true, WindowKind::managed},
        {"Openbox", true, true, WindowKind::managed},
    };
    for (const Case& c : cases) {
        std::string reason;
        EXPECT_EQ(choose_window_kind({c.manager, c.below, c.xwayland}, std::nullopt, &reason), c.kind)
            << "manager \"" << c.manager << "\" below " << c.below << " xwayland " << c.xwayland;
        EXPECT_FALSE(reason.empty()) << c.manager;
    }
}

TEST(DesktopKind, TheUsersChoiceWinsEverywhere) {
    for (const WindowKind asked : {WindowKind::managed, WindowKind::unmanaged}) {
        EXPECT_EQ(choose_window_kind({"Mutter", true, false}, asked), asked);
        EXPECT_EQ(choose_window_kind({"Openbox", true, false}, asked), asked);
        EXPECT_EQ(choose_window_kind({"", false, true}, asked), asked);
    }
}

TEST(DesktopKind, EveryRowSaysWhy) {
    for (const DesktopRow& row : desktop_rows()) {
        EXPECT_NE(std::string(row.reason), "") << row.manager;
        EXPECT_EQ(choose_window_kind({row.manager, true, false}, std::nullopt), row.kind) << row.manager;
    }
}

TEST(DesktopKind, SplashTypeOnlyWhereTheManagerTakesItWell) {
    EXPECT_FALSE(splash_type_safe("KWin"));  // centred and hidden at a click
    EXPECT_TRUE(splash_type_safe("Mutter"));
    EXPECT_TRUE(splash_type_safe("Openbox"));
    EXPECT_TRUE(splash_type_safe(""));
}

// Shorthands for a stack, bottom first.
StackedWindow unmapped(uint32_t id) { return {id, false, false, false}; }
StackedWindow shown(uint32_t id) { return {id, true, false, false}; }
StackedWindow covering(uint32_t id) { return {id, true, false, true}; }
StackedWindow desktop(uint32_t id) { return {id, true, true, true}; }

constexpr uint32_t me = 99;

TEST(Restack, AboveTheFloorNeverBeneathIt) {
    struct Case {
        const char* what;
        std::vector<StackedWindow> stack;
        Restack want;
    };
    const Case cases[] = {
        {"alone at the bottom", {{me, true}, shown(1)}, {}},
        {"over a window of its own kind: to the bottom", {shown(1), {me, true}}, {true, 0}},
        {"above hidden windows only: where it is", {unmapped(1), unmapped(2), {me, true}, shown(3)}, {}},
        {"beneath mutter's guard window: above it", {{me, true}, covering(5), shown(6)}, {true, 5}},
        {"beneath a guard with hidden windows under it", {unmapped(1), {me, true}, unmapped(2), covering(5), shown(6)},
         {true, 5}},
        {"just above the guard", {unmapped(1), covering(5), {me, true}, shown(6)}, {}},
        {"above the guard and an application: back down", {covering(5), shown(6), {me, true}}, {true, 5}},
        {"a maximised application is no floor", {shown(4), covering(7), {me, true}}, {true, 0}},
        {"beneath the desktop's window: above it", {{me, true}, desktop(3), shown(4)}, {true, 3}},
        {"just above the desktop's window", {desktop(3), {me, true}, shown(4)}, {}},
        {"above the desktop's window and the guard over it", {covering(5), desktop(3), {me, true}}, {}},
        {"a desktop window above the guard: above the desktop's", {covering(5), {me, true}, desktop(3), shown(4)},
         {true, 3}},
        {"a desktop window over an application counts still", {shown(4), desktop(3), shown(6), {me, true}}, {true, 3}},
        {"not in the stack", {shown(1), shown(2)}, {}},
    };
    for (const Case& c : cases) {
        const Restack got = restack_above(c.stack, me);
        EXPECT_EQ(got.move, c.want.move) << c.what;
        EXPECT_EQ(got.above, c.want.above) << c.what;
    }
}

}  // namespace
}  // namespace hinatama
