// A pointer for compositors that have no input device (sway and KWin on
// their headless backends): reads lines from standard input and moves or
// presses a virtual pointer, through the wlroots virtual pointer or KWin's
// fake input, whichever the compositor offers.
//   move X Y        the pointer to a place of the layout
//   press BUTTON    left, right or middle
//   release BUTTON
// Usage: pointer_feed LAYOUT_WIDTH LAYOUT_HEIGHT  (ends at end of input)
#include <linux/input-event-codes.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <sstream>
#include <string>

#include <wayland-client.h>

#include "wlr-virtual-pointer-unstable-v1-client-protocol.h"
#ifdef HAVE_FAKE_INPUT
#include "fake-input-client-protocol.h"
#endif

namespace {

// What the registry offers, filled in by global() during the first roundtrip in main. A member
// left null means the compositor did not announce that interface, or not in a version that can be
// used here.
struct Globals {
    wl_seat* seat = nullptr;
    zwlr_virtual_pointer_manager_v1* wlr = nullptr;
#ifdef HAVE_FAKE_INPUT
    org_kde_kwin_fake_input* kde = nullptr;
#endif
};

// Called by libwayland once for each announced global, with main's Globals as data. The first seat
// is kept and later ones are passed over. The fake input is taken only from version 3 on, since
// absolute motion came with that version and binding a higher version than the one offered is a
// protocol error.
void global(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t version) {
    auto& g = *static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_seat_interface.name) == 0 && !g.seat)
        g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
    else if (std::strcmp(interface, zwlr_virtual_pointer_manager_v1_interface.name) == 0)
        g.wlr = static_cast<zwlr_virtual_pointer_manager_v1*>(
            wl_registry_bind(registry, name, &zwlr_virtual_pointer_manager_v1_interface, 1));
#ifdef HAVE_FAKE_INPUT
    else if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3)
        g.kde = static_cast<org_kde_kwin_fake_input*>(
            wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3));
#endif
    (void)version;
}

void global_remove(void*, wl_registry*, uint32_t) {}

// The evdev code both protocols expect. 0 stands for an unknown name, which works because none of
// the three real codes is 0.
uint32_t button_code(const std::string& name) {
    if (name == "left") return BTN_LEFT;
    if (name == "right") return BTN_RIGHT;
    if (name == "middle") return BTN_MIDDLE;
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::cerr << "usage: pointer_feed LAYOUT_WIDTH LAYOUT_HEIGHT\n";
        return 2;
    }
    const uint32_t width = static_cast<uint32_t>(std::atoi(argv[1]));
    const uint32_t height = static_cast<uint32_t>(std::atoi(argv[2]));
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::cerr << "pointer_feed: no Wayland display\n";
        return 1;
    }
    Globals g;
    static const wl_registry_listener listener = {global, global_remove};
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &listener, &g);
    // The announcements arrive as events, so g stays empty until this roundtrip has dispatched
    // them; the choice below depends on it.
    wl_display_roundtrip(display);
    // Stays null when the fake input is used, and every later branch tells the two ways apart by
    // that. The wlroots manager wins when both are offered.
    zwlr_virtual_pointer_v1* pointer = nullptr;
    if (g.wlr) {
        pointer = zwlr_virtual_pointer_manager_v1_create_virtual_pointer(g.wlr, g.seat);
#ifdef HAVE_FAKE_INPUT
    } else if (g.kde) {
        org_kde_kwin_fake_input_authenticate(g.kde, "hinatama tests", "clicks in a headless session");
#endif
    } else {
        std::cerr << "pointer_feed: the compositor offers no virtual pointer\n";
        return 1;
    }
    // The compositor has handled the creation or the authentication before "ready" goes out, and
    // endl flushes it to a reader waiting on a pipe.
    wl_display_roundtrip(display);
    std::cout << "ready" << std::endl;
    // Event times in milliseconds as a real device gives them: clients
    // tell double clicks by them.
    const auto start = std::chrono::steady_clock::now();
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream words(line);
        std::string what, arg;
        words >> what;
        // Taken once per line, so the requests of one command share it. The 1 added keeps the
        // first time from being 0.
        const auto time = static_cast<uint32_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count() + 1);
        if (what == "move") {
            double x = 0, y = 0;
            words >> x >> y;
            if (pointer) {
                // The place is given as a fraction of the extent: "move 960 540" in a 1920 by 1080
                // layout is the middle. Fractions of a pixel are cut off here, while the fake
                // input keeps them as fixed point.
                zwlr_virtual_pointer_v1_motion_absolute(pointer, time, static_cast<uint32_t>(x),
                                                         static_cast<uint32_t>(y), width, height);
                // Ends the group of events; the wlroots protocol wants this after each motion or
                // button, the fake input has no such request.
                zwlr_virtual_pointer_v1_frame(pointer);
            }
#ifdef HAVE_FAKE_INPUT
            else
                org_kde_kwin_fake_input_pointer_motion_absolute(g.kde, wl_fixed_from_double(x), wl_fixed_from_double(y));
#endif
        } else if (what == "press" || what == "release") {
            words >> arg;
            const uint32_t code = button_code(arg);
            const uint32_t state = what == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED;
            // A refused command sends nothing and answers on standard error only, without a
            // "done".
            if (code == 0) {
                std::cerr << "pointer_feed: no button " << arg << '\n';
                continue;
            }
            if (pointer) {
                zwlr_virtual_pointer_v1_button(pointer, time, code, state);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
#ifdef HAVE_FAKE_INPUT
            else
                org_kde_kwin_fake_input_button(g.kde, code, state);
#endif
        } else if (!what.empty()) {
            std::cerr << "pointer_feed: unknown command " << what << '\n';
            continue;
        }
        // Requests are only buffered until now. Waiting for the reply means that "done" tells the
        // caller the compositor has processed the command. A negative result means the connection
        // failed.
        if (wl_display_roundtrip(display) < 0) return 1;
        std::cout << "done" << std::endl;
    }
    if (pointer) zwlr_virtual_pointer_v1_destroy(pointer);
    // Sends the destroy request before the connection closes, as disconnecting does not flush.
    wl_display_roundtrip(display);
    wl_display_disconnect(display);
    return 0;
}
