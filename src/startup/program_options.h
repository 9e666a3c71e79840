// The options that answer without starting the calendar: --help,
// --version and --autostart on|off. main looks at them before anything
// else is made, so they work without a display.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

namespace hinatama {

// What the options need to know of the system.
struct OptionPlaces {
    std::string program_file;  // the installed program, for the autostart entry
    std::string config_home;   // the user's configuration folder ("" unknown)
};

// Runs one of these options and returns the exit status: 0 done, 1 the
// autostart entry could not be written or removed, 2 a malformed use of
// these options (a usage line on err). nullopt when args (without the
// program name) are not one of them: the calendar starts.
std::optional<int> run_program_option(const std::vector<std::string>& args, const OptionPlaces& places,
                                      std::ostream& out, std::ostream& err);

// The one usage line, naming every option (with its line ending).
const char* program_usage_line();

// The autostart entry's path inside a configuration folder.
std::string autostart_entry_path(const std::string& config_home);

// A desktop entry's Exec value that starts exactly this file, whatever its
// path holds (spaces, quotes, "$", "%", backslashes).
std::string desktop_exec_quoted(const std::string& program_file);

// A desktop entry's plain string value (as TryExec takes it): backslash,
// newline, tab and carriage return escaped, the rest as it is.
std::string desktop_string_escaped(const std::string& text);

// The version of the program and its tool.
const char* program_version();

}  // namespace hinatama
