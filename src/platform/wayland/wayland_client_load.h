// libwayland-client, loaded on first use instead of linked (see the .cpp).
#pragma once

namespace hinatama::wayland {

// True once the library is loaded with every function the calendar calls;
// false where it is not installed (then no compositor connection opens).
bool client_library_loaded();

}  // namespace hinatama::wayland
