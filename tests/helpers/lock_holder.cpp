// Takes the single-instance lock for a program path and holds it until its
// standard input closes (or it is killed).
// Usage: lock_holder PROGRAM_PATH LOCK_DIR. Prints "held" or "refused";
// exit status 0 after holding, 3 when refused.

#include <unistd.h>

#include <cstdio>

#include "runtime/instance_lock.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: lock_holder PROGRAM_PATH LOCK_DIR\n");
        return 64;
    }
    hinatama::InstanceLock lock(argv[1], argv[2]);
    if (!lock.acquire()) {
        std::printf("refused\n");
        std::fflush(stdout);
        return 3;
    }
    std::printf("held\n");
    std::fflush(stdout);
    char c;
    while (read(0, &c, 1) > 0) {
    }
    return 0;
}
