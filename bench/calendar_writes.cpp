// The calendar's side of a measurement beside a companion run on its own
// (bench/wine_companion.sh runs Wine's profile writer): WRITES writes of
// [calendar] holiday_view, toggled as the 祝日 item does, GAP_US apart.
// Before each write it reads the key back: a value that is no longer the
// one our last write stored was undone by someone who did not mean to
// change it (the companion writes only its own key).
// Usage: bench_calendar_writes PATH [WRITES [GAP_US]]
// Prints "writes failed undone kept" (kept: 1 when the file holds our last
// value at the end).

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "profile/profile.h"

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench_calendar_writes PATH [WRITES [GAP_US]]\n");
        return 64;
    }
    const std::string path = argv[1];
    const int writes = argc > 2 ? std::atoi(argv[2]) : 3000;
    const int gap_us = argc > 3 ? std::atoi(argv[3]) : 3000;
    int failed = 0, undone = 0;
    std::string ours = hinatama::ini_get("calendar", "holiday_view", path);
    for (int i = 0; i < writes; ++i) {
        if (hinatama::ini_get("calendar", "holiday_view", path) != ours) ++undone;
        const std::string value = ours == "-1" ? "0" : "-1";
        if (hinatama::ini_write("calendar", "holiday_view", value, path).ok)
            ours = value;
        else
            ++failed;
        usleep(static_cast<useconds_t>(gap_us));
    }
    usleep(100000);
    if (hinatama::ini_get("calendar", "holiday_view", path) != ours) ++undone;
    const bool kept = hinatama::ini_get("calendar", "holiday_view", path) == ours;
    std::printf("%d %d %d %d\n", writes, failed, undone, kept ? 1 : 0);
    return 0;
}
