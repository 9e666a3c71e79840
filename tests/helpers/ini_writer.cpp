// Writes keys <prefix>0 .. <prefix>N-1 of one section, one ini_put each,
// checking after every write that its own earlier keys are still there.
// Usage: ini_writer PATH SECTION PREFIX COUNT. Exit status 0 when all went
// well, 1 when a write failed, 2 when a key was lost.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "profile/profile.h"

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: ini_writer PATH SECTION PREFIX COUNT\n");
        return 64;
    }
    const std::string path = argv[1], section = argv[2], prefix = argv[3];
    const int count = std::atoi(argv[4]);
    for (int i = 0; i < count; ++i) {
        const std::string key = prefix + std::to_string(i);
        if (!hinatama::ini_put(section, key, "value " + std::to_string(i), path).ok) {
            std::fprintf(stderr, "ini_writer: write of %s failed\n", key.c_str());
            return 1;
        }
        const int back = i / 2;  // an earlier key of ours, re-read from the file
        if (hinatama::ini_get(section, prefix + std::to_string(back), path) != "value " + std::to_string(back)) {
            std::fprintf(stderr, "ini_writer: %s%d lost\n", prefix.c_str(), back);
            return 2;
        }
    }
    return 0;
}
