// Apart from the rest of the tool: term.h defines short macros (lines,
// columns) that would clash with ordinary names.
#include "terminal_colours.h"

#include <curses.h>
#include <term.h>

namespace hinatama {

std::optional<int> terminfo_colours(const char* term, int fd) {
    int error = 0;
    if (setupterm(term, fd, &error) != OK) return std::nullopt;
    const int colours = tigetnum(const_cast<char*>("colors"));
    del_curterm(cur_term);
    return colours > 0 ? colours : 0;
}

}  // namespace hinatama
