// The start-up sequence: run once when the program starts and again by the
// appearance and position dialogs' save commands.
#pragma once

#include <iosfwd>
#include <string>

#include "window/state.h"

namespace hinatama {

// Steps 2 to 14: the settings path from the program's directory, every
// setting read afresh, a new calendar window built, captured, painted and
// shown, the identity written, the menu checks set, the popup loaded. The
// single-instance check (step 1) is main's, once: on a re-run it could
// never stop the program.
void start_up(Program& p);  // the path comes from p.program_dir

// Once a run, before start_up: a first start creates the settings file
// with good defaults (the window near the top right of a desktop that
// many pixels wide). When the file's folder cannot be written, or the file
// cannot be made, one line on warn says so; the program runs on the file
// as it stands, or on the built-in fallbacks.
void prepare_settings(const std::string& ini_path, const std::string& font_name, int desktop_width_px,
                      std::ostream& warn);
// The same, the window at the top right of that available area (the
// primary monitor's, inside its panels and struts).
void prepare_settings(const std::string& ini_path, const std::string& font_name, const QRect& available_px,
                      std::ostream& warn);

// Unloads the calendar window (safe inside one of its own event handlers).
void unload_calendar(Program& p);

}  // namespace hinatama
