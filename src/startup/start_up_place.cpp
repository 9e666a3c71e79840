/*
 * Settles which settings file a run uses and gets it ready, in two steps joined by the
 * SettingsChoice they pass on. The first step picks a folder and touches no settings file; the
 * second prepares, copies or creates the file there and may hand back a different choice, so
 * callers go on with the returned one. early_settings runs both around the instance lock: choose,
 * lock, then prepare and read, the last two only when the lock was taken and the file already
 * exists.
 */
#include "startup/start_up_place.h"

#include "runtime/trace.h"

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <ostream>

#include "runtime/user_folders.h"
#include "runtime/wording.h"
#include "settings/keys.h"
#include "profile/profile.h"
#include "startup/start_up.h"

namespace hinatama {

namespace {

// lstat does not follow links, so a symbolic link counts as existing even when its target is gone.
// A path that cannot be examined for another reason counts as missing.
bool exists(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0;
}

// An empty file gives an empty string, which still counts as read; nullopt means the open or the
// reading failed.
std::optional<std::string> read_all(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The shipped file as this user's own. The temporary picture must go to a
// folder this user can write: a copy that names none gets this one.
bool copy_shipped(const std::string& shipped, const std::string& ini, const std::string& folder) {
    const std::optional<std::string> bytes = read_all(shipped);
    if (!bytes || !write_whole_file(ini, *bytes, 0600, false)) return false;
    // ini_get gives "" for a missing key and for an empty value alike, so both get the folder.
    // With folder /home/u/.config/hinatama the value written is /home/u/.config/hinatama/.
    if (ini_get("data", "dir", ini).empty()) ini_put("data", "dir", folder + "/", ini);
    return true;
}

}  // namespace

SettingsChoice pick_settings_folder(const ProgramDirectory& dir, std::ostream& warn) {
    const std::string program = dir.path();
    if (dir.portable(program)) return {program, SettingsPlace::beside_program};

    const std::string home = dir.config_home();
    // With no configuration home this stays empty rather than becoming /hinatama, and the test
    // below then stops before it tries to make a folder.
    const std::string mine = home.empty() ? std::string() : home + "/" + user_settings_folder;
    if (mine.empty() || !make_private_folder(mine) || !dir.writable(mine)) {
        const std::string beside = settings_path(program);
        const std::string other =
            mine.empty() ? say(warn, QT_TRANSLATE_NOOP("hinatama", "a configuration folder (no HOME)")) : shown_path(mine);
        // The file beside the program changes only the wording here; the choice returned is the
        // same either way.
        if (exists(beside))
            warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot write the settings folder %1 nor %2: running on %3 as it is, changes will not be saved\n"),
                        {shown_path(program), other, settings_file_name});
        else
            warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot write the settings folder %1 nor %2: running on built-in fallbacks\n"),
                        {shown_path(program), other});
        // The program's folder is still named, so that a file lying there can be read.
        return {program, SettingsPlace::nowhere_writable};
    }
    return {mine, SettingsPlace::user_folder};
}

SettingsChoice ready_settings_file(const ProgramDirectory& dir, const SettingsChoice& choice,
                                  const std::function<std::string()>& font_name, const QRect& available_px,
                                  std::ostream& warn) {
    const std::string program = dir.path();
    const std::string beside = settings_path(program);
    switch (choice.place) {
        case SettingsPlace::beside_program:
            // font_name() runs only when the file is missing; an existing file gets an empty name.
            prepare_settings(beside, exists(beside) ? std::string() : font_name(), available_px, warn);
            return choice;
        case SettingsPlace::nowhere_writable: return choice;  // said by the choice
        case SettingsPlace::user_folder: break;
    }

    const std::string& mine = choice.folder;
    const std::string ini = settings_path(mine);
    if (exists(ini)) {
        // The user's own file gets the checks a file beside the program gets
        // (unreadable, read-only, UTF-8 text, leftovers of killed writers).
        prepare_settings(ini, std::string(), available_px, warn);
    } else {
        // A shipped file that cannot be copied is not replaced by defaults; made is then false and
        // the branch below decides.
        const bool made = exists(beside) ? copy_shipped(beside, ini, mine)
                                         : create_default_settings(ini, font_name(), pixel_area(available_px), warn);
        if (!made) {
            // A full disk, say: the file beside the program is still read.
            if (exists(beside) && read_all(beside)) {
                warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot create %1: running on %2 as it is, changes will not be saved\n"),
                            {shown_path(ini), shown_path(beside)});
                // The folder changes along with the place, so a path built from the choice passed
                // in would miss this file.
                return {program, SettingsPlace::nowhere_writable};
            }
            warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot create %1: running on built-in fallbacks\n"), {shown_path(ini)});
            return choice;
        }
    }
    // Only a user_folder choice gets here. A program folder that can be written was then turned
    // down by portable(), hence the two wordings.
    if (dir.writable(program))
        warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: settings in %1 (the program folder %2 is a system folder or another user's)\n"),
                    {shown_path(ini), shown_path(program)});
    else
        warn << say(warn, QT_TRANSLATE_NOOP("hinatama", "hinatama: settings in %1 (the program folder %2 cannot be written)\n"),
                    {shown_path(ini), shown_path(program)});
    return choice;
}

EarlySettings early_settings(const ProgramDirectory& dir, std::ostream& warn) {
    EarlySettings early;
    early.choice = pick_settings_folder(dir, warn);
    early.lock = std::make_unique<InstanceLock>(settings_path(early.choice.folder));
    // The lock comes before the look for the file, so a refused copy neither prepares nor reads
    // it.
    early.locked = early.lock->acquire();
    // A copy already running (or a lock that cannot be checked) refuses
    // this one before the file is touched.
    if (early.locked != InstanceLock::Result::taken || !exists(settings_path(early.choice.folder))) return early;
    // The file is there, so neither its place nor its face is asked for.
    early.choice = ready_settings_file(dir, early.choice, [] { return std::string(); }, QRect(), warn);
    // This is also set for nowhere_writable when a file exists: nothing is prepared then, but the
    // file is still read below.
    early.ready = true;
    early.read = read_settings_file(settings_path(early.choice.folder), warn);
    trace_event("settings-thread-done");
    return early;
}

}  // namespace hinatama
