#include "window/fontconfig_start.h"

#include <fontconfig/fontconfig.h>

namespace hinatama {

// FcInit makes the one configuration every later fontconfig call (Qt's
// font database among them) uses; made twice, the loser is thrown away.
FontconfigStart::FontconfigStart() : thread_([] { (void)FcInit(); }) {}

FontconfigStart::~FontconfigStart() { wait(); }

void FontconfigStart::wait() {
    if (thread_.joinable()) thread_.join();
}

}  // namespace hinatama
