// Moves the pointer to X Y and tells what it shows there: the number of
// the cursor image's pixels that are not wholly transparent and the
// cursor's name ("-" when it has none), as "opaque N name S".
// Usage: pointer_image X Y
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: pointer_image X Y\n");
        return 2;
    }
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
        std::fprintf(stderr, "pointer_image: no display\n");
        return 1;
    }
    int event_base = 0, error_base = 0;
    if (!XFixesQueryExtension(d, &event_base, &error_base)) {
        std::fprintf(stderr, "pointer_image: the server has no XFixes\n");
        return 1;
    }
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, std::atoi(argv[1]), std::atoi(argv[2]));
    XSync(d, False);
    XFixesCursorImage* image = XFixesGetCursorImage(d);
    if (!image) {
        std::fprintf(stderr, "pointer_image: no cursor image\n");
        return 1;
    }
    long opaque = 0;
    for (long k = 0; k < static_cast<long>(image->width) * image->height; ++k)
        if ((image->pixels[k] >> 24) & 0xff) ++opaque;
    std::printf("opaque %ld name %s\n", opaque, image->name && *image->name ? image->name : "-");
    XFree(image);
    XCloseDisplay(d);
    return 0;
}
