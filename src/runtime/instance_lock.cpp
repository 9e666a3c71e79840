// The single-instance lock: flock(2) on a file named after the program's
// path, in a directory only this user can write. The kernel drops the lock
// when the holder ends, however it ends.

#include "runtime/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string_view>
#include <utility>

#include "runtime/wording.h"

namespace hinatama {

namespace {

// A directory of this user's that nobody else can write into (so nobody can
// plant or hold our lock file), and not a link to one elsewhere.
bool private_directory(const std::string& dir) {
    struct stat st {};
    return lstat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid() &&
           (st.st_mode & 077) == 0;
}

uint64_t fnv1a(std::string_view text) {
    uint64_t h = 14695981039346656037ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// The file's one true name: links followed. A file not made yet (a first
// start) is named by its resolved folder, as it will be once it exists.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (path.empty()) return path;
    if (realpath(path.c_str(), buffer)) return buffer;
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
    const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
    if (realpath(dir.c_str(), buffer)) return std::string(buffer) + (buffer[1] ? "/" : "") + base;
    return path;
}

}  // namespace

std::string lock_directory(const char* runtime_dir, const std::string& tmp_base) {
    if (runtime_dir && runtime_dir[0] == '/' && private_directory(runtime_dir)) return runtime_dir;
    std::string dir = tmp_base + "/hinatama-" + std::to_string(geteuid());
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "";
    return private_directory(dir) ? dir : "";
}

InstanceLock::InstanceLock(std::string path, std::string lock_dir) {
    if (lock_dir.empty()) lock_dir = lock_directory(std::getenv("XDG_RUNTIME_DIR"));
    if (lock_dir.empty()) return;
    // One lock per file: calendars on two settings files do not block each
    // other; a second name of the same file does.
    char name[64];
    std::snprintf(name, sizeof name, "hinatama-%016llx.lock",
                  static_cast<unsigned long long>(fnv1a(resolved(path))));
    lock_path_ = lock_dir + (lock_dir.back() == '/' ? "" : "/") + name;
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

bool InstanceLock::acquire() {
    if (fd_ >= 0) return true;
    // Where no lock can be kept the check cannot be made; refusing every
    // start over it would be worse than allowing a second copy.
    if (lock_path_.empty()) {
        std::cerr << say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: no private directory for the single-instance lock; not checking\n"));
        return true;
    }
    int fd = open(lock_path_.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (fd < 0) {
        std::cerr << say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot open %1; not checking for another copy\n"), {lock_path_});
        return true;
    }
    int r;
    do {
        r = flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    if (r != 0) {
        bool held = errno == EWOULDBLOCK;
        close(fd);
        if (held) return false;
        std::cerr << say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot lock %1; not checking for another copy\n"), {lock_path_});
        return true;
    }
    fd_ = fd;
    // The holder's process id, for whoever looks at the file.
    std::string pid = std::to_string(getpid()) + "\n";
    if (ftruncate(fd_, 0) == 0 && pwrite(fd_, pid.data(), pid.size(), 0) < 0) {
    }
    return true;
}

std::string program_file_path() {
    std::string buffer(256, '\0');
    for (;;) {
        ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
        if (n < 0) return "";
        if (static_cast<size_t>(n) < buffer.size()) {
            buffer.resize(static_cast<size_t>(n));
            return buffer;
        }
        buffer.resize(buffer.size() * 2);
    }
}

std::string program_directory() {
    std::string path = program_file_path();
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return "";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

}  // namespace hinatama
