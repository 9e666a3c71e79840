// The start-up sequence: run once when the program starts and again by the
// appearance and position dialogs' save commands.
#pragma once

#include "window/state.h"

namespace hinatama {

// Steps 2 to 14: the settings path from the program's directory, every
// setting read afresh, a new calendar window built, captured, painted and
// shown, the identity written, the menu checks set, the popup loaded. The
// single-instance check (step 1) is main's, once: on a re-run it could
// never stop the program.
void start_up(Program& p);  // the path comes from p.program_dir

// Unloads the calendar window (safe inside one of its own event handlers).
void unload_calendar(Program& p);

}  // namespace hinatama
