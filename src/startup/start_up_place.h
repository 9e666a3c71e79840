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

// The folder of the settings file, and why it is that one.
enum class SettingsPlace { beside_program, user_folder, nowhere_writable };
struct SettingsChoice {
    std::string folder;
    SettingsPlace place = SettingsPlace::beside_program;
};

// The choice alone, which reads or writes no settings file, so that the
// single-instance lock can be taken on the file chosen before it is made:
// the program's folder when it can be written, else <config home>/hinatama
// (made 0700, empty, when missing), else the program's folder with one
// line on warn saying that nothing will be saved.
SettingsChoice pick_settings_folder(const ProgramDirectory& dir, std::ostream& warn);

// Makes the file of that choice ready, as choose_settings_folder does
// after choosing.
void ready_settings_file(const ProgramDirectory& dir, const SettingsChoice& choice,
                         const std::function<std::string()>& font_name, int desktop_width_px, std::ostream& warn);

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
