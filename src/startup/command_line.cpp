#include "startup/command_line.h"

#include <optional>
#include <ostream>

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
    std::string way;
    if (args[0] == "--window-way" && args.size() == 2) way = args[1];
    if (args[0].rfind("--window-way=", 0) == 0 && args.size() == 1) way = args[0].substr(13);
    if (!way.empty() || args[0].rfind("--window-way", 0) == 0) {
        line.window_way = window_way_named(way);
        if (line.window_way) return line;
    }
    std::string usage = program_usage_line();
    if (!usage.empty() && usage.back() == '\n') usage.pop_back();
    err << usage << " (unknown argument \"" << args[0] << "\")\n";
    line.run = false;
    line.exit_status = 2;
    return line;
}

}  // namespace hinatama
