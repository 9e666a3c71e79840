// libwayland-client, loaded only where the calendar goes on a Wayland
// compositor's bottom layer: on X11 the program starts without it (and
// libffi, which it brings), two libraries fewer to load before main. The
// functions the layer surface and the protocols' generated code call are
// defined here and handed on to the library's own; the core protocol's
// interfaces are the program's own copy, generated from wayland.xml (the
// library tells interfaces apart by their names).
#include <dlfcn.h>

#include <cstdarg>
#include <cstdint>
#include <mutex>
#include <type_traits>

#include <wayland-client-core.h>

namespace {

// As many arguments as a request of the library's can have.
constexpr int most_arguments = 20;

struct Library {
    bool loaded = false;
    wl_display* (*display_connect)(const char*) = nullptr;
    void (*display_disconnect)(wl_display*) = nullptr;
    int (*display_dispatch_pending)(wl_display*) = nullptr;
    int (*display_flush)(wl_display*) = nullptr;
    int (*display_get_fd)(wl_display*) = nullptr;
    int (*display_prepare_read)(wl_display*) = nullptr;
    int (*display_read_events)(wl_display*) = nullptr;
    int (*display_roundtrip)(wl_display*) = nullptr;
    int (*proxy_add_listener)(wl_proxy*, void (**)(void), void*) = nullptr;
    void (*proxy_destroy)(wl_proxy*) = nullptr;
    uint32_t (*proxy_get_version)(wl_proxy*) = nullptr;
    wl_proxy* (*proxy_marshal_array_flags)(wl_proxy*, uint32_t, const wl_interface*, uint32_t, uint32_t,
                                           wl_argument*) = nullptr;
};

Library& library() {
    static Library lib;
    static std::once_flag once;
    std::call_once(once, [] {
        void* handle = dlopen("libwayland-client.so.0", RTLD_NOW | RTLD_LOCAL);
        if (!handle) return;
        bool all = true;
        const auto find = [&](auto& function, const char* name) {
            function = reinterpret_cast<std::remove_reference_t<decltype(function)>>(dlsym(handle, name));
            all = all && function;
        };
        find(lib.display_connect, "wl_display_connect");
        find(lib.display_disconnect, "wl_display_disconnect");
        find(lib.display_dispatch_pending, "wl_display_dispatch_pending");
        find(lib.display_flush, "wl_display_flush");
        find(lib.display_get_fd, "wl_display_get_fd");
        find(lib.display_prepare_read, "wl_display_prepare_read");
        find(lib.display_read_events, "wl_display_read_events");
        find(lib.display_roundtrip, "wl_display_roundtrip");
        find(lib.proxy_add_listener, "wl_proxy_add_listener");
        find(lib.proxy_destroy, "wl_proxy_destroy");
        find(lib.proxy_get_version, "wl_proxy_get_version");
        find(lib.proxy_marshal_array_flags, "wl_proxy_marshal_array_flags");
        // Kept loaded for the program's life: proxies and listeners live
        // in it.
        lib.loaded = all;
    });
    return lib;
}

}  // namespace

extern "C" {

wl_display* wl_display_connect(const char* name) {
    return library().loaded ? library().display_connect(name) : nullptr;
}
void wl_display_disconnect(wl_display* display) { library().display_disconnect(display); }
int wl_display_dispatch_pending(wl_display* display) { return library().display_dispatch_pending(display); }
int wl_display_flush(wl_display* display) { return library().display_flush(display); }
int wl_display_get_fd(wl_display* display) { return library().display_get_fd(display); }
int wl_display_prepare_read(wl_display* display) { return library().display_prepare_read(display); }
int wl_display_read_events(wl_display* display) { return library().display_read_events(display); }
int wl_display_roundtrip(wl_display* display) { return library().display_roundtrip(display); }
int wl_proxy_add_listener(wl_proxy* proxy, void (**implementation)(void), void* data) {
    return library().proxy_add_listener(proxy, implementation, data);
}
void wl_proxy_destroy(wl_proxy* proxy) { library().proxy_destroy(proxy); }
uint32_t wl_proxy_get_version(wl_proxy* proxy) { return library().proxy_get_version(proxy); }

// The generated code passes a request's arguments as C varargs; the
// library's array form takes them read by the request's signature, as the
// library itself reads them (a new object's id comes as a null object).
wl_proxy* wl_proxy_marshal_flags(wl_proxy* proxy, uint32_t opcode, const wl_interface* interface, uint32_t version,
                                 uint32_t flags, ...) {
    // The proxy's own interface, which names the request's signature: the
    // first member of every proxy (its object's interface), as in every
    // version of the library; this one has no call that gives it.
    const wl_interface* own = *reinterpret_cast<const wl_interface* const*>(proxy);
    const char* signature = own->methods[opcode].signature;
    wl_argument args[most_arguments] = {};
    va_list ap;
    va_start(ap, flags);
    int count = 0;
    for (const char* c = signature; *c && count < most_arguments; ++c) {
        switch (*c) {
            case 'i': args[count++].i = va_arg(ap, int32_t); break;
            case 'u': args[count++].u = va_arg(ap, uint32_t); break;
            case 'f': args[count++].f = va_arg(ap, wl_fixed_t); break;
            case 's': args[count++].s = va_arg(ap, const char*); break;
            case 'o': args[count++].o = va_arg(ap, wl_object*); break;
            case 'n': args[count++].o = va_arg(ap, wl_object*); break;
            case 'a': args[count++].a = va_arg(ap, wl_array*); break;
            case 'h': args[count++].h = va_arg(ap, int32_t); break;
            default: break;  // a version's digits, '?' for a nullable one
        }
    }
    va_end(ap);
    return library().proxy_marshal_array_flags(proxy, opcode, interface, version, flags, args);
}

}  // extern "C"
