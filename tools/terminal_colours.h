// How many colours a terminal shows, as the terminfo database says.
#pragma once

#include <optional>

namespace hinatama {

// The "colors" capability of the terminal named term (0 when it has none);
// nothing when the database here does not know the name. fd is the
// terminal the answer is for.
std::optional<int> terminfo_colours(const char* term, int fd);

}  // namespace hinatama
