// Where the settings file lives: beside a portable copy of the program (in
// a folder of the user's own), else in the user's own configuration folder.
#pragma once

#include <QRect>

#include <functional>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "calendar/holidays.h"
#include "runtime/instance_lock.h"
#include "runtime/services.h"
#include "startup/start_up.h"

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
// the program's folder when it is a portable copy's (ProgramDirectory::
// portable: never an installed program's, root's start included), else
// <config home>/hinatama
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
// available_px (the primary monitor's area inside its panels). Returns the
// choice to run on: the same, or, when the user's file cannot be made (a
// full disk) while the program's folder holds a readable one, that file,
// as one that is not written (one line on warn says so).
SettingsChoice ready_settings_file(const ProgramDirectory& dir, const SettingsChoice& choice,
                                  const std::function<std::string()>& font_name, const QRect& available_px,
                                  std::ostream& warn);

// A program directory's answers taken once, so that another thread can ask
// them while this one changes the environment (the application does as it
// connects to the display).
class FixedProgramDirectory final : public ProgramDirectory {
public:
    explicit FixedProgramDirectory(const ProgramDirectory& dir)
        : dir_(dir), path_(dir.path()), config_home_(dir.config_home()) {}
    std::string path() const override { return path_; }
    bool writable(const std::string& folder) const override { return dir_.writable(folder); }
    bool portable(const std::string& folder) const override { return dir_.portable(folder); }
    std::string config_home() const override { return config_home_; }

private:
    const ProgramDirectory& dir_;
    std::string path_, config_home_;
};

// What the settings file needs before the application exists, files only:
// the folder chosen as pick_settings_folder does, the single-instance lock
// taken on its file, and a file already there made ready as
// ready_settings_file does. A missing file waits for the application (its
// place is on the primary monitor, its face one of the installed fonts).
// A file made ready is read too, as start_up reads it. Reads no
// environment.
struct EarlySettings {
    SettingsChoice choice;
    std::unique_ptr<InstanceLock> lock;
    InstanceLock::Result locked = InstanceLock::Result::unchecked;  // taken: no other copy runs on the file
    bool ready = false;                  // true: nothing left for ready_settings_file
    std::optional<SettingsRead> read;    // with ready: the file's settings
    // The holidays of the years the first panels show, worked out ahead
    // (Program::holiday_years).
    std::vector<std::pair<int, std::vector<Holiday>>> holiday_years;
};
EarlySettings early_settings(const ProgramDirectory& dir, std::ostream& warn);

}  // namespace hinatama
