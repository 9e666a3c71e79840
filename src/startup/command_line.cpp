/*
 * Decides from the arguments whether the calendar starts or the process ends with a status:
 * self-answering options get the first try, then the window choice, and whatever is left ends with
 * the usage line and status 2.
 */
#include "startup/command_line.h"

#include <optional>
#include <string>
#include <vector>
#include <ostream>

#include "runtime/wording.h"

namespace hinatama {

CommandLine read_command_line(const std::vector<std::string>& args, const OptionPlaces& places, std::ostream& out,
                              std::ostream& err) {
    CommandLine line;
    // The known options first: they answer, or say how they are used.
    if (const std::optional<int> status = run_program_option(args, places, out, err)) {
        line.run = false;
        line.exit_status = *status;
        return line;
    }
    if (args.empty()) return line;
    std::string usage = say(err, program_usage_line());
    if (args[0] == "--window" || args[0].rfind("--window=", 0) == 0) {
        std::vector<std::string> rest(args.begin() + 1, args.end());
        // Both spellings end up as the same list: "--window=managed" and "--window managed" each
        // give {"managed"}, while "--window=" gives one empty string, which falls through to the
        // usage error.
        if (args[0] != "--window") rest.insert(rest.begin(), args[0].substr(std::string("--window=").size()));
        if (rest.size() == 1 && (rest[0] == "managed" || rest[0] == "unmanaged")) {
            line.window = rest[0] == "managed" ? WindowChoice::managed : WindowChoice::unmanaged;
            return line;
        }
        if (rest.size() == 1 && !rest[0].empty()) {
            line.window_backend = window_backend_named(rest[0]);
            // An unknown name leaves window_backend empty and drops to the error below.
            if (line.window_backend) return line;
        }
        err << usage;
        line.run = false;
        line.exit_status = 2;
        return line;
    }
    // The translated usage line may end in a line break; without it the remark about the argument
    // stays on the same line.
    if (!usage.empty() && usage.back() == '\n') usage.pop_back();
    err << say(err, QT_TRANSLATE_NOOP("hinatama", "%1 (unknown argument \"%2\")\n"), {usage, shown_text(args[0])});
    line.run = false;
    line.exit_status = 2;
    return line;
}

}  // namespace hinatama
