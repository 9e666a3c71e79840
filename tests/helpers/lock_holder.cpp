// Takes the single-instance lock for a settings file and holds it until its
// standard input closes (or it is killed).
// Usage: lock_holder SETTINGS_PATH. Prints "held", "refused" or
// "unchecked"; exit status 0 after holding, 3 when refused, 4 unchecked.

#include <unistd.h>

#include <cstdio>

#include "runtime/instance_lock.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: lock_holder SETTINGS_PATH\n");
        return 64;
    }
    hinatama::InstanceLock lock(argv[1]);
    const hinatama::InstanceLock::Result r = lock.acquire();
    if (r != hinatama::InstanceLock::Result::taken) {
        const bool held = r == hinatama::InstanceLock::Result::held;
        std::printf(held ? "refused\n" : "unchecked\n");
        std::fflush(stdout);
        return held ? 3 : 4;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
