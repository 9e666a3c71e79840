/*
 * Answers the command-line options that end the program at once, and keeps the desktop entry that
 * starts the calendar at login. run_program_option looks at the first argument and either prints
 * text, hands on to autostart, or returns nullopt so that the caller goes on. autostart derives
 * the entry's path from the configuration folder, then removes the file or writes it with the text
 * from autostart_entry. Results go to out and complaints to err, most of them through say, and the
 * returned number is the exit status.
 */
#include "startup/program_options.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ostream>

#include "runtime/user_folders.h"
#include "runtime/wording.h"

#ifndef HINATAMA_VERSION
#define HINATAMA_VERSION "unknown"
#endif

namespace hinatama {

namespace {

// QT_TRANSLATE_NOOP only marks the literal for translation; the lookup is left to say. The same
// text opens help_text, so a new option has to be added in both places.
constexpr const char* usage_line = QT_TRANSLATE_NOOP("hinatama",
    "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]\n");

constexpr const char* help_text = QT_TRANSLATE_NOOP("hinatama",
    "usage: hinatama [--window KIND] [--autostart on|off | --version | --help]\n"
    "\n"
    "ﾋﾅﾀﾏ (hinatama) shows three months on the desktop's wallpaper, with the\n"
    "Japanese public holidays. Without options it starts the calendar: a left\n"
    "click on the middle month's title opens the navigation menu, a right click\n"
    "there the options; with their item 表示 ▸ 暦注 checked, resting on a day\n"
    "shows its old calendar date (旧暦), 六曜 and solar term too.\n"
    "\n"
    "  --autostart on   start the calendar at every login (writes\n"
    "                   ~/.config/autostart/hinatama.desktop)\n"
    "  --autostart off  no longer start it at login (removes that file)\n"
    "  --window KIND    how the calendar's window is on the desktop, instead of\n"
    "                   the kind the desktop wants:\n"
    "                   unmanaged    X11: kept at the bottom by the calendar\n"
    "                                itself, out of the window manager's hands\n"
    "                                (the kind X11 desktops but KWin get)\n"
    "                   managed      X11: placed and stacked by the window\n"
    "                                manager by its hints (KWin, XWayland)\n"
    "                   layer-shell  Wayland: on the compositor's bottom layer,\n"
    "                                below every window, on every workspace\n"
    "                                (where the compositor offers it: sway, KWin)\n"
    "                   xwayland     Wayland: an X window on XWayland (GNOME)\n"
    "                   wayland      Wayland: a native window, placed by the\n"
    "                                compositor\n"
    "  --version        print the version and end\n"
    "  --help           print this help and end\n"
    "\n"
    "Settings live in ひなたま.ini beside a portable copy (in a folder of your\n"
    "own, written by you), else in $XDG_CONFIG_HOME/hinatama/ (by default\n"
    "~/.config/hinatama/), as for a program installed under /usr or /opt.\n"
    "See hinatama(1).\n");

// The same path is written twice under different rules: Exec is a command line, TryExec a plain
// string. For /opt/a%b the lines are Exec="/opt/a%%b" and TryExec=/opt/a%b.
std::string autostart_entry(const std::string& program_file) {
    return "[Desktop Entry]\n"
           "Type=Application\n"
           // A Latin name for every menu but a Japanese one; the window's
           // caption stays ﾋﾅﾀﾏ.
           "Name=Hinatama\n"
           "Name[ja]=ﾋﾅﾀﾏ\n"
           "Comment=Three months on your wallpaper, with the Japanese public holidays\n"
           "Comment[ja]=壁紙の上に三か月のカレンダーと祝日を表示します\n"
           "Exec=" +
           desktop_exec_quoted(program_file) +
           "\n"
           // Once the program is removed (a package purged, a folder
           // deleted), the session skips the entry instead of failing to
           // start a missing file at every login.
           "TryExec=" +
           desktop_string_escaped(program_file) +
           "\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}

// Both directions need the configuration folder, but only "on" needs program_file, so an entry can
// still be removed when the program's own location is unknown.
int autostart(bool on, const OptionPlaces& places, std::ostream& out, std::ostream& err) {
    if (places.config_home.empty()) {
        err << say(err, QT_TRANSLATE_NOOP("hinatama", "hinatama: no configuration folder (neither XDG_CONFIG_HOME nor HOME is set)\n"));
        return 1;
    }
    const std::string path = autostart_entry_path(places.config_home);
    if (!on) {
        // A missing entry (ENOENT) counts as success: the wanted state is already reached, so
        // "off" can be repeated.
        if (unlink(path.c_str()) != 0 && errno != ENOENT) {
            err << say(err, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot remove %1: %2\n"), {path, std::strerror(errno)});
            return 1;
        }
        out << say(out, QT_TRANSLATE_NOOP("hinatama", "hinatama: no longer started at login (%1 removed)\n"), {path});
        return 0;
    }
    if (places.program_file.empty()) {
        err << say(err, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot tell where this program is installed\n"));
        return 1;
    }
    // The path always holds a slash, since autostart_entry_path adds "/autostart/", so rfind
    // cannot miss here.
    const std::string folder = path.substr(0, path.rfind('/'));
    // The folder comes first, as the file cannot be created without it; if that step fails, the
    // write is not tried. Both failures share one message, whose reason is taken from errno.
    if (!make_private_folder(folder) || !write_whole_file(path, autostart_entry(places.program_file), 0644, true)) {
        err << say(err, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot write %1: %2\n"), {path, std::strerror(errno)});
        return 1;
    }
    out << say(out, QT_TRANSLATE_NOOP("hinatama", "hinatama: started at every login (%1 written)\n"), {path});
    return 0;
}

}  // namespace

const char* program_version() { return HINATAMA_VERSION; }

// Joins without checking: an empty config_home would give /autostart/hinatama.desktop at the file
// system's root, which is why autostart rejects it beforehand.
std::string autostart_entry_path(const std::string& config_home) {
    return config_home + "/autostart/hinatama.desktop";
}

std::string desktop_exec_quoted(const std::string& program_file) {
    // Inside double quotes a desktop entry escapes ", `, $ and \ with a
    // backslash; the file's own string escapes then double every
    // backslash once more. "%" starts a field code anywhere: "%%".
    std::string quoted = "\"";
    for (char c : program_file) {
        switch (c) {
            case '"':
            case '`':
            // The literal is two backslashes. Reading the string value leaves one, which then
            // escapes the character within the quotes: /a$b is written as "/a\\$b".
            case '$': quoted += "\\\\"; quoted += c; break;
            // One backslash becomes four: doubled for the quotes, then doubled again for the
            // string value.
            case '\\': quoted += "\\\\\\\\"; break;
            case '%': quoted += "%%"; break;
            default: quoted += c;
        }
    }
    return quoted + "\"";
}

// One level of escaping only, with no quotes and "%" left alone, because the value is not parsed
// as a command line.
std::string desktop_string_escaped(const std::string& text) {
    std::string escaped;
    for (char c : text) {
        switch (c) {
            case '\\': escaped += "\\\\"; break;
            case '\n': escaped += "\\n"; break;
            case '\t': escaped += "\\t"; break;
            case '\r': escaped += "\\r"; break;
            default: escaped += c;
        }
    }
    return escaped;
}

const char* program_usage_line() { return usage_line; }

// Only the first argument decides: with --window in front, a later --version is not acted on here
// and the result is nullopt.
std::optional<int> run_program_option(const std::vector<std::string>& args, const OptionPlaces& places,
                                      std::ostream& out, std::ostream& err) {
    if (args.empty()) return std::nullopt;
    const std::string& first = args[0];
    if (first == "--help" || first == "-h" || first == "--version") {
        if (args.size() != 1) {
            err << say(err, usage_line);
            return 2;
        }
        if (first == "--version")
            out << "hinatama " << program_version() << '\n';
        else
            out << say(out, help_text);
        return 0;
    }
    // rfind with position 0 can match only at the start, so this is a prefix test.
    if (first == "--autostart" || first.rfind("--autostart=", 0) == 0) {
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // Brings both spellings to one form: "--autostart=on" and "--autostart on" each leave rest
        // holding just "on". "--autostart=" leaves an empty string and "--autostart=on off" two
        // items, and both are refused below.
        if (first != "--autostart") rest.insert(rest.begin(), first.substr(std::strlen("--autostart=")));
        if (rest.size() != 1 || (rest[0] != "on" && rest[0] != "off")) {
            err << say(err, usage_line);
            return 2;
        }
        return autostart(rest[0] == "on", places, out, err);
    }
    return std::nullopt;
}

}  // namespace hinatama
