#include "startup/command_line.h"

#include <ostream>

namespace hinatama {

CommandLine read_command_line(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    (void)out;
    CommandLine line;
    for (const std::string& arg : args) {
        // Each option the program learns is recognised here, before this.
        err << "usage: hinatama (unknown argument \"" << arg << "\")\n";
        line.run = false;
        line.exit_status = 2;
        return line;
    }
    return line;
}

}  // namespace hinatama
