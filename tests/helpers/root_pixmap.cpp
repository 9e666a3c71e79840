// Names a picture in the root window's wallpaper properties the way a
// careless or broken wallpaper setter would, and leaves it on the server
// after exiting: a pixmap of any depth and size filled with one pixel
// value, or a window. The root's own background is left as it is.
// Usage: root_pixmap pixmap DEPTH WIDTH HEIGHT | root_pixmap window
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

int main(int argc, char** argv) {
    const bool window = argc == 2 && std::strcmp(argv[1], "window") == 0;
    const bool pixmap = argc == 5 && std::strcmp(argv[1], "pixmap") == 0;
    if (!window && !pixmap) {
        std::fprintf(stderr, "usage: root_pixmap pixmap DEPTH WIDTH HEIGHT | root_pixmap window\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "root_pixmap: no X display\n");
        return 1;
    }
    const Window root = DefaultRootWindow(d);
    XID id = 0;
    if (pixmap) {
        const unsigned depth = static_cast<unsigned>(std::atoi(argv[2]));
        const unsigned width = static_cast<unsigned>(std::atoi(argv[3]));
        const unsigned height = static_cast<unsigned>(std::atoi(argv[4]));
        id = XCreatePixmap(d, root, width, height, depth);
        XGCValues values{};
        values.foreground = 0x55555555ul & ((depth >= 32 ? 0ul : 1ul << depth) - 1ul);
        GC gc = XCreateGC(d, id, GCForeground, &values);
        XFillRectangle(d, id, gc, 0, 0, width, height);
        XFreeGC(d, gc);
    } else {
        id = XCreateSimpleWindow(d, root, 0, 0, static_cast<unsigned>(DisplayWidth(d, DefaultScreen(d))),
                                 static_cast<unsigned>(DisplayHeight(d, DefaultScreen(d))), 0, 0, 0);
    }
    for (const char* name : {"_XROOTPMAP_ID", "ESETROOT_PMAP_ID"})
        XChangeProperty(d, root, XInternAtom(d, name, False), XA_PIXMAP, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&id), 1);
    XSetCloseDownMode(d, RetainPermanent);
    XSync(d, False);
    std::printf("0x%lx\n", id);
    XCloseDisplay(d);
    return 0;
}
