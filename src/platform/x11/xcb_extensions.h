// xcb's shape, shared-memory and selection-note extensions, and Xlib's
// bridge to xcb, loaded the first time they are used rather than with the
// program. Qt's X11 platform needs the same libraries and loads them (on
// the font thread, while Qt starts); every library the program names
// itself would lengthen each of the loader's lookups before main.
#pragma once

#include <X11/Xlib-xcb.h>
#include <xcb/shape.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace hinatama::x11 {

struct XcbExtensions {
    xcb_extension_t* shape_id = nullptr;
    decltype(&xcb_shape_rectangles) shape_rectangles = nullptr;
    decltype(&xcb_shape_get_rectangles) shape_get_rectangles = nullptr;
    decltype(&xcb_shape_get_rectangles_reply) shape_get_rectangles_reply = nullptr;

    xcb_extension_t* shm_id = nullptr;
    decltype(&xcb_shm_attach_checked) shm_attach_checked = nullptr;
    decltype(&xcb_shm_detach) shm_detach = nullptr;
    decltype(&xcb_shm_get_image) shm_get_image = nullptr;
    decltype(&xcb_shm_get_image_reply) shm_get_image_reply = nullptr;

    xcb_extension_t* xfixes_id = nullptr;
    decltype(&xcb_xfixes_query_version) xfixes_query_version = nullptr;
    decltype(&xcb_xfixes_query_version_reply) xfixes_query_version_reply = nullptr;
    decltype(&xcb_xfixes_select_selection_input) xfixes_select_selection_input = nullptr;

    decltype(&XGetXCBConnection) get_xcb_connection = nullptr;
    decltype(&XSetEventQueueOwner) set_event_queue_owner = nullptr;
};

// Loaded once, from any thread; null when a library or one of its names
// is missing (then the shape, the shared-memory read and the desktop's
// events are done without, as on a server that lacks the extension).
const XcbExtensions* xcb_extensions();

}  // namespace hinatama::x11
