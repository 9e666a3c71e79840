// A companion program that writes the settings file carelessly: in place
// (open, read, truncate, then the new text in two halves with a pause
// between), over and over, changing its own [notes] lines each time and
// keeping every other line as it found it.
// Usage: careless_companion PATH. It runs until a byte (or the end) comes
// on standard input, then writes once more, prints the number of its last
// full write and ends.

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <random>
#include <string>

namespace {

constexpr int note_lines = 200;

std::string notes(long cycle) {
    std::string text = "[notes]\r\n";
    for (int i = 0; i < note_lines; ++i)
        text += "note" + std::to_string(i) + "=cycle " + std::to_string(cycle) + " line " + std::to_string(i) + "\r\n";
    return text;
}

// The file with its [notes] section (to the next section or the end)
// replaced by this cycle's, or added at the end.
std::string with_notes(const std::string& file, long cycle) {
    const size_t begin = file.find("[notes]\r\n");
    if (begin == std::string::npos) return file + notes(cycle);
    size_t end = file.find("\r\n[", begin);
    end = end == std::string::npos ? file.size() : end + 2;
    return file.substr(0, begin) + notes(cycle) + file.substr(end);
}

bool write_at(int fd, const std::string& s, size_t from, size_t to) {
    while (from < to) {
        const ssize_t n = pwrite(fd, s.data() + from, to - from, static_cast<off_t>(from));
        if (n <= 0) return false;
        from += static_cast<size_t>(n);
    }
    return true;
}

bool one_write(const std::string& path, long cycle, std::mt19937& random) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    std::string file;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) file.append(buffer, static_cast<size_t>(n));
    const std::string text = with_notes(file, cycle);
    const size_t half = text.size() / 2;
    bool ok = ftruncate(fd, 0) == 0 && write_at(fd, text, 0, half);
    usleep(std::uniform_int_distribution<useconds_t>(0, 800)(random));
    ok = ok && write_at(fd, text, half, text.size());
    close(fd);
    return ok;
}

bool asked_to_stop() {
    pollfd in{0, POLLIN, 0};
    return poll(&in, 1, 0) > 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: careless_companion PATH\n");
        return 64;
    }
    std::mt19937 random(static_cast<unsigned>(getpid()));
    long cycle = 0;
    while (!asked_to_stop()) {
        if (!one_write(argv[1], ++cycle, random)) return 1;
        usleep(std::uniform_int_distribution<useconds_t>(2000, 20000)(random));
    }
    if (!one_write(argv[1], ++cycle, random)) return 1;
    std::printf("%ld\n", cycle);
    return 0;
}
