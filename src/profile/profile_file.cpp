// The profile reader and writer, the file side: the lock, the temporary
// file and the rename. The file is shared with the companion scheduling
// program, so it is handled as bytes: only the names and values we compare
// or return are converted, and every line we do not change keeps its bytes
// (invalid CP932 and line endings included).

#include "profile/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

#include "profile/cp932.h"
#include "profile/profile_text.h"

namespace hinatama {

namespace {

// ---- files -----------------------------------------------------------------

// Reads a regular file whole. nullopt when it cannot be read; *exists tells
// a missing file from one that cannot be read.
std::optional<std::string> read_file(const std::string& path, bool* exists, struct stat* info) {
    if (exists) *exists = false;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT && exists) return std::string();
        if (exists && errno != ENOENT) *exists = true;
        return std::nullopt;
    }
    if (exists) *exists = true;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return std::nullopt;
    }
    if (info) *info = st;
    std::string data;
    char buffer[65536];
    for (;;) {
        ssize_t n = read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            close(fd);
            return std::nullopt;
        }
        if (n == 0) break;
        data.append(buffer, static_cast<size_t>(n));
    }
    close(fd);
    return data;
}

bool write_all(int fd, std::string_view data) {
    while (!data.empty()) {
        ssize_t n = write(fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        data.remove_prefix(static_cast<size_t>(n));
    }
    return true;
}

std::string directory_of(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string base_of(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// A new file beside the target, never through a link (O_EXCL): its name and
// descriptor, or fd -1.
struct TempFile {
    std::string path;
    int fd = -1;
};

TempFile make_temp(const std::string& target, mode_t mode) {
    static unsigned counter = 0;
    TempFile t;
    std::string stem = directory_of(target) + "/." + base_of(target) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.path = stem + std::to_string(++counter) + "." + std::to_string(std::time(nullptr) & 0xffff) + ".tmp";
        t.fd = open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, mode);
        if (t.fd >= 0 || errno != EEXIST) break;
    }
    return t;
}

// Writes all, flushes to disk and closes; false (temp removed) on any error.
bool fill_temp(TempFile& t, std::string_view data) {
    bool ok = write_all(t.fd, data) && fsync(t.fd) == 0;
    if (close(t.fd) != 0) ok = false;
    t.fd = -1;
    if (!ok) unlink(t.path.c_str());
    return ok;
}

void sync_directory(const std::string& dir) {
    int fd = open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

// Serialises our own read-modify-rename cycles on one file. The ini itself
// cannot carry the lock, as each write replaces its inode; the side file is
// stable. Without it (a read-only folder, say) the write goes on unlocked.
class WriteLock {
public:
    explicit WriteLock(const std::string& target) {
        std::string path = directory_of(target) + "/." + base_of(target) + ".lock";
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
        if (fd_ < 0) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd_ < 0) return;
        // A holder only keeps it for one write; a stopped one must not hang
        // the calendar, so give up waiting after a few seconds.
        for (int i = 0; i < 3000; ++i) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) return;
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            usleep(1000);
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);  // releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;

private:
    int fd_ = -1;
};

// The file to write: the path itself, or the file a link at path names (the
// link stays, the target is replaced in its own folder). nullopt for a link
// that leads nowhere.
std::optional<std::string> write_target(const std::string& path) {
    struct stat st {};
    if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
    char resolved[PATH_MAX];
    if (!realpath(path.c_str(), resolved)) return std::nullopt;
    return std::string(resolved);
}

bool has_line_break_or_nul(std::string_view s) {
    return s.find_first_of(std::string_view("\r\n\0", 3)) != std::string_view::npos;
}

}  // namespace

std::string ini_get(const std::string& section, const std::string& key, const std::string& path) {
    if (path.empty()) return "";
    std::optional<std::string> want_section = to_cp932(section);
    std::optional<std::string> want_key = to_cp932(key);
    if (!want_section || !want_key) return "";  // no name outside CP932 can be in the file
    std::string_view s = trim(*want_section);
    std::string_view k = trim(*want_key);
    if (s.empty() || k.empty()) return "";

    std::optional<std::string> data = read_file(path, nullptr, nullptr);
    if (!data) return "";
    std::optional<std::string_view> value = find_value(*data, s, k);
    if (!value) return "";
    return cp932_to_utf8(*value);
}

std::string ini_put(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path) {
    // Refused outright: anything that would add lines, or a name that could
    // not be found again by the reader.
    if (path.empty() || has_line_break_or_nul(section) || has_line_break_or_nul(key) ||
        has_line_break_or_nul(value))
        return "0";
    std::optional<std::string> s_bytes = to_cp932(section);
    std::optional<std::string> k_bytes = to_cp932(key);
    std::optional<std::string> v_bytes = to_cp932(value);
    if (!s_bytes || !k_bytes || !v_bytes) return "0";
    std::string_view s = trim(*s_bytes);
    std::string_view k = trim(*k_bytes);
    if (s.empty() || k.empty() || k.find('=') != std::string_view::npos || k.front() == ';' || k.front() == '[')
        return "0";

    std::optional<std::string> target = write_target(path);
    if (!target) return "0";
    WriteLock lock(*target);

    // Read the file as it is at this moment, so that a key the companion
    // wrote since our last access is kept.
    bool exists = false;
    struct stat info {};
    std::optional<std::string> data = read_file(*target, &exists, &info);
    if (!data) return "0";
    if (exists && access(target->c_str(), W_OK) != 0) return "0";  // a read-only file stays as it is

    std::string updated = replace_or_add(*data, s, k, *v_bytes);
    if (exists && updated == *data) return "1";  // already holds that value

    mode_t mode = exists ? (info.st_mode & 07777) : 0666;
    TempFile temp = make_temp(*target, mode);
    if (temp.fd < 0) return "0";
    if (exists) {
        if (fchmod(temp.fd, mode) != 0) {
            close(temp.fd);
            unlink(temp.path.c_str());
            return "0";
        }
        // Keep the owner too where we may (as root, say); otherwise the file
        // becomes ours, which is all an ordinary user can do.
        if ((info.st_uid != geteuid() || info.st_gid != getegid()) &&
            fchown(temp.fd, info.st_uid, info.st_gid) != 0) {
        }
    }
    if (!fill_temp(temp, updated)) return "0";
    if (rename(temp.path.c_str(), target->c_str()) != 0) {
        unlink(temp.path.c_str());
        return "0";
    }
    sync_directory(directory_of(*target));
    return "1";
}

bool ini_create(const std::string& path, const std::vector<std::string>& lines) {
    struct stat st {};
    if (path.empty() || lstat(path.c_str(), &st) == 0 || errno != ENOENT) return false;
    std::string bytes;
    for (const std::string& line : lines) {
        if (has_line_break_or_nul(line)) return false;
        std::optional<std::string> encoded = to_cp932(line);
        if (!encoded) return false;
        bytes.append(*encoded).append(default_eol);
    }
    TempFile temp = make_temp(path, 0666);
    if (temp.fd < 0 || !fill_temp(temp, bytes)) return false;
    // link() never replaces a file that appeared meanwhile; where the file
    // system has no hard links, rename after a last look.
    bool ok = link(temp.path.c_str(), path.c_str()) == 0;
    if (!ok && errno != EEXIST && lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        ok = rename(temp.path.c_str(), path.c_str()) == 0;
    unlink(temp.path.c_str());
    if (ok) sync_directory(directory_of(path));
    return ok;
}

}  // namespace hinatama
