// Whether the display the program will open is there, asked before Qt is
// started: without one Qt aborts with a message about reinstalling.
#pragma once

#include <string>

namespace hinatama {

// "" when the X display opens (or another platform is chosen); else the
// one line to print, naming the display that was tried.
std::string display_problem();

}  // namespace hinatama
