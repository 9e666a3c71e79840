// The single-instance lock: flock(2) on a file beside the settings file.
// Every start on that file finds it, whatever its environment (a login, su,
// cron or a service each have their own runtime folder, or none); it is
// never replaced the way the settings file is by each write; it is made
// 0600, so nobody else can open it to hold it, and only someone who may
// write the settings folder (and so the settings file) could put one of
// theirs there first. The kernel drops the lock when the holder ends,
// however it ends.

#include "runtime/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "runtime/user_folders.h"

namespace hinatama {

namespace {

// The file's one true name: links followed. A file not made yet (a first
// start) is named by its resolved folder, as it will be once it exists.
std::string resolved(const std::string& path) {
    char buffer[PATH_MAX];
    if (path.empty()) return path;
    if (realpath(path.c_str(), buffer)) return buffer;
    const std::string dir = folder_of(path);
    const std::string base = name_of(path);
    if (realpath(dir.c_str(), buffer)) return std::string(buffer) + (buffer[1] ? "/" : "") + base;
    return path;
}

bool flock_now(int fd) {
    int r;
    do {
        r = flock(fd, LOCK_EX | LOCK_NB);
    } while (r != 0 && errno == EINTR);
    return r == 0;
}

}  // namespace

InstanceLock::InstanceLock(std::string path) {
    const std::string file = resolved(path);
    folder_ = folder_of(file);
    lock_path_ = folder_ + (folder_ == "/" ? "" : "/") + "." + name_of(file) + ".running";
}

InstanceLock::~InstanceLock() {
    if (fd_ >= 0) close(fd_);
}

InstanceLock::Result InstanceLock::acquire() {
    if (fd_ >= 0) return Result::taken;
    constexpr int flags = O_CLOEXEC | O_NOFOLLOW | O_NOCTTY | O_NONBLOCK;
    int fd = open(lock_path_.c_str(), O_RDWR | O_CREAT | flags, 0600);
    // One left on a file system mounted read-only since: flock needs no
    // write access.
    if (fd < 0 && errno == EROFS) {
        fd = open(lock_path_.c_str(), O_RDONLY | flags);
        if (fd < 0 && errno == ENOENT) errno = EROFS;
    }
    struct stat st {};
    if (fd < 0 && (errno == EACCES || errno == EROFS || errno == EPERM) && lstat(lock_path_.c_str(), &st) != 0 &&
        errno == ENOENT) {
        // A folder this user cannot write, where no lock file was ever
        // made: the folder itself is locked, as every start here finds it
        // just as unwritable.
        fd = open(folder_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | O_NOCTTY);
        if (fd >= 0) lock_path_ = folder_;
    }
    if (fd < 0) {
        problem_ = std::strerror(errno);
        return Result::unchecked;
    }
    if (fstat(fd, &st) != 0 || !(S_ISREG(st.st_mode) || S_ISDIR(st.st_mode))) {
        problem_ = "not a regular file";
        close(fd);
        return Result::unchecked;
    }
    // Another user's file could be held by them to keep us from starting.
    if (S_ISREG(st.st_mode) && st.st_uid != geteuid()) {
        problem_ = "the lock file belongs to another user";
        close(fd);
        return Result::unchecked;
    }
    if (flock_now(fd)) {
        fd_ = fd;
        // The holder's process id, for whoever looks at the file; only a
        // help, so a failed write changes nothing.
        const std::string pid = std::to_string(getpid()) + "\n";
        if (S_ISREG(st.st_mode) && ftruncate(fd_, 0) == 0) (void)!pwrite(fd_, pid.data(), pid.size(), 0);
        return Result::taken;
    }
    const int error = errno;
    close(fd);
    if (error == EWOULDBLOCK) return Result::held;
    problem_ = std::strerror(error);
    return Result::unchecked;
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
