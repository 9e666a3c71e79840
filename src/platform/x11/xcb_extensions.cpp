/*
 * Fills one process-wide table with extension ids and function pointers looked up by name at run
 * time. The first call of xcb_extensions runs load, which opens four libraries and has find fill
 * each field; later calls only read the outcome. One miss withholds the whole table, so callers
 * test one pointer, not each field.
 */
#include "platform/x11/xcb_extensions.h"

#include <dlfcn.h>

#include <mutex>

namespace hinatama::x11 {

namespace {

// The name's address in the library, as the type asked for.
template <class Name>
bool find(void* library, const char* name, Name& out) {
    // A null handle means RTLD_DEFAULT to glibc's dlsym, which would search the whole program, so
    // a library that did not open gives null here instead.
    out = library ? reinterpret_cast<Name>(dlsym(library, name)) : nullptr;
    return out != nullptr;
}

bool load(XcbExtensions& x) {
    // By the names the libraries give themselves, as Qt's platform asks
    // for them; once loaded they stay, as Qt's do.
    void* shape = dlopen("libxcb-shape.so.0", RTLD_LAZY | RTLD_LOCAL);
    void* shm = dlopen("libxcb-shm.so.0", RTLD_LAZY | RTLD_LOCAL);
    void* xfixes = dlopen("libxcb-xfixes.so.0", RTLD_LAZY | RTLD_LOCAL);
    void* bridge = dlopen("libX11-xcb.so.1", RTLD_LAZY | RTLD_LOCAL);
    // This symbol is a variable, not a function; its address is the id itself.
    bool all = find(shape, "xcb_shape_id", x.shape_id);
    // The lookup stands left of && so that it still runs after an earlier miss.
    all = find(shape, "xcb_shape_rectangles", x.shape_rectangles) && all;
    all = find(shape, "xcb_shape_get_rectangles", x.shape_get_rectangles) && all;
    all = find(shape, "xcb_shape_get_rectangles_reply", x.shape_get_rectangles_reply) && all;
    all = find(shm, "xcb_shm_id", x.shm_id) && all;
    all = find(shm, "xcb_shm_attach_checked", x.shm_attach_checked) && all;
    all = find(shm, "xcb_shm_detach", x.shm_detach) && all;
    all = find(shm, "xcb_shm_get_image", x.shm_get_image) && all;
    all = find(shm, "xcb_shm_get_image_reply", x.shm_get_image_reply) && all;
    all = find(xfixes, "xcb_xfixes_id", x.xfixes_id) && all;
    all = find(xfixes, "xcb_xfixes_query_version", x.xfixes_query_version) && all;
    all = find(xfixes, "xcb_xfixes_query_version_reply", x.xfixes_query_version_reply) && all;
    all = find(xfixes, "xcb_xfixes_select_selection_input", x.xfixes_select_selection_input) && all;
    all = find(bridge, "XGetXCBConnection", x.get_xcb_connection) && all;
    all = find(bridge, "XSetEventQueueOwner", x.set_event_queue_owner) && all;
    return all;
}

}  // namespace

const XcbExtensions* xcb_extensions() {
    static XcbExtensions loaded;
    static bool ready = false;
    static std::once_flag once;
    // Threads that arrive during the load wait here, and see ready as it was written; a failed
    // load is not tried again.
    std::call_once(once, [] { ready = load(loaded); });
    return ready ? &loaded : nullptr;
}

}  // namespace hinatama::x11
