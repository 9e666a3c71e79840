// The program's own arguments. Qt never sees the user's command line: its
// options (-platform, -reverse, -style ...) would make an invisible or
// mirrored calendar that still holds the single-instance lock.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "platform/window_backend.h"
#include "startup/program_options.h"

namespace hinatama {

// How the calendar's window is to live with the window manager: the kind
// the desktop wants, or the one the user chose with --window.
enum class WindowChoice { automatic, managed, unmanaged };

struct CommandLine {
    bool run = true;      // false: end at once with exit_status
    int exit_status = 0;
    WindowChoice window = WindowChoice::automatic;
    // --window layer-shell|xwayland|wayland: how the window is to be on a
    // Wayland session (none: the best the session gives).
    std::optional<WindowBackend> window_backend;
};

// args are argv[1] onwards. The options that answer at once (--help,
// --version, --autostart) are run here, with places; --window KIND (alone)
// starts the calendar with that kind of window; anything else the program
// does not know gives one usage line on err and exit status 2.
// out is for options that answer with text.
CommandLine read_command_line(const std::vector<std::string>& args, const OptionPlaces& places, std::ostream& out,
                              std::ostream& err);

}  // namespace hinatama
