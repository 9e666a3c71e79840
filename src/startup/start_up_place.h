// Where the settings file lives: beside the program when its folder can be
// written, else in the user's own configuration folder.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>

#include "runtime/services.h"

namespace hinatama {

// The per-user settings folder inside the configuration folder.
inline constexpr const char* user_settings_folder = "hinatama";

// Once a run, before start_up: chooses the folder of the settings file and
// makes the file ready there. When the program's folder can be written it
// is that folder, prepared as prepare_settings does. Otherwise it is
// <config home>/hinatama (made 0700), where a missing file is created as a
// copy of the one beside the program when there is one (so an
// administrator can ship settings), else from the first-start defaults;
// one line on warn then names the file used. With no usable configuration
// folder either, the program's folder is returned and one line says that
// nothing will be saved. font_name is asked only when a file is made from
// the defaults (the search for a Japanese face is slow).
std::string choose_settings_folder(const ProgramDirectory& dir, const std::function<std::string()>& font_name,
                                   int desktop_width_px, std::ostream& warn);

}  // namespace hinatama
