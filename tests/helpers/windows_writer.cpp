// The companion's writer as Wine runs it (windows_writer.h), as a program
// of its own. Usage: windows_writer PATH GAP_MICROSECONDS [RETRY_MS]. It
// writes until a byte (or the end) comes on standard input, then prints
// "ok failed other lost last_ok retried given_up" and ends.

#include <cstdio>
#include <cstdlib>

#include "helpers/windows_writer.h"

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) return 2;
    const int retry_ms = argc == 4 ? std::atoi(argv[3]) : 0;
    const hinatama::testing::WriterCounts c =
        hinatama::testing::run_windows_writer(argv[1], std::atoi(argv[2]), 0, retry_ms);
    std::printf("%ld %ld %ld %ld %ld %ld %ld\n", c.ok, c.failed, c.other, c.lost, c.last_ok, c.retried, c.given_up);
    return 0;
}
