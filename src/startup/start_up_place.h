// Where the settings file lives: beside the program when its folder can be
// written, else in the user's own configuration folder.
#pragma once

#include <QRect>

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

// Makes the file of that choice ready. In the program's folder it is
// prepared as prepare_settings does. In <config home>/hinatama a missing
// file is created as a copy of the one beside the program when there is
// one (so an administrator can ship settings), else from the first-start
// defaults; one line on warn then names the file used. With no usable
// folder nothing is done (the choice has said so). font_name is asked only
// when a file is made from the defaults (the search for a Japanese face is
// slow); a file made from the defaults puts the window at the top right of
// available_px (the primary monitor's area inside its panels).
void ready_settings_file(const ProgramDirectory& dir, const SettingsChoice& choice,
                         const std::function<std::string()>& font_name, const QRect& available_px, std::ostream& warn);

}  // namespace hinatama
