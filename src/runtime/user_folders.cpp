/*
 * Finds the folders a user's settings can live in, judges whether a folder may hold them, and
 * writes files so that a reader meets the old content or the new, not half of each. A write goes
 * through a temporary file: make_temp opens it beside the target, fill_temp writes, syncs and
 * closes it, then a rename or place_new gives it the final name and sync_folder records that name
 * on disk. Failures come back as false, an empty string or a negative descriptor, not as
 * exceptions.
 */
#include "runtime/user_folders.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <vector>

namespace hinatama {

namespace {

std::string without_trailing_slash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

bool is_directory(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

std::string config_home_from(const char* xdg_config_home, const char* home) {
    // A relative value would depend on the folder the program was started
    // in; the base-directory rules say to ignore it.
    if (xdg_config_home && xdg_config_home[0] == '/') return without_trailing_slash(xdg_config_home);
    if (home && home[0] == '/') {
        std::string base = without_trailing_slash(home);
        // A home of "/home/a/" gives "/home/a/.config"; the root is emptied first, so that "/"
        // gives "/.config" and not "//.config".
        return (base == "/" ? "" : base) + "/.config";
    }
    return "";
}

std::string user_config_home() {
    const std::string from_environment = config_home_from(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!from_environment.empty()) return from_environment;
    struct passwd entry {};
    struct passwd* found = nullptr;
    std::vector<char> buffer(16384);
    // The strings in entry point into buffer, so pw_dir must be used while buffer lives. A user
    // without an entry is reported as success with found left null, hence both tests.
    if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr) return "";
    return config_home_from(nullptr, found->pw_dir);
}

bool folder_writable(const std::string& folder) {
    if (folder.empty() || !is_directory(folder)) return false;
    // Making a file in a folder takes search permission as well as write. AT_EACCESS asks for the
    // effective user, the one that file operations run as.
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool system_folder_path(std::string_view resolved) {
    constexpr std::string_view folders[] = {"/usr", "/bin", "/sbin", "/lib", "/lib32", "/lib64", "/libx32",
                                            "/opt", "/snap", "/app", "/nix/store", "/gnu/store"};
    for (std::string_view folder : folders) {
        // The match must end at a component's edge: "/usr/local" is under "/usr", while "/usrdata"
        // has 'd' after the prefix and is not.
        if (resolved.substr(0, folder.size()) == folder &&
            (resolved.size() == folder.size() || resolved[folder.size()] == '/'))
            return true;
    }
    return false;
}

bool portable_folder(const std::string& folder) {
    if (folder.empty()) return false;
    // Links are resolved first, so that a link in the user's home leading into "/usr" is judged by
    // where it ends.
    char* resolved = realpath(folder.c_str(), nullptr);
    if (resolved == nullptr) return false;
    const std::string path(resolved);
    std::free(resolved);
    struct stat st {};
    if (system_folder_path(path) || stat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
    return st.st_uid == geteuid() && folder_writable(path);
}

bool make_private_folder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    // Each missing component from the top down, so that parents made here
    // are private too.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        // For "/a/b" the passes make "/a", then "/a/b": at npos substr takes the whole path.
        const std::string part = folder.substr(0, end);
        // An existing parent may refuse mkdir with EACCES or EROFS rather
        // than EEXIST; what counts is that it is there.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST && !is_directory(part)) return false;
        if (end == std::string::npos) break;
    }
    // EEXIST is also what mkdir says of a plain file, so the last component is checked to be a
    // folder.
    return is_directory(folder);
}

std::string folder_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string name_of(const std::string& path) {
    const size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

TempFile make_temp(const std::string& target, unsigned mode) {
    // Writes may run on more than one thread (a value put back after a
    // write is written on a thread of its own).
    static std::atomic<unsigned> counter {0};
    TempFile t;
    // The temporary file shares the target's folder because rename and link cannot cross file
    // systems.
    const std::string stem = folder_of(target) + "/." + name_of(target) + "." + std::to_string(getpid()) + ".";
    for (int attempt = 0; attempt < 100; ++attempt) {
        t.path = stem + std::to_string(++counter) + "." + std::to_string(std::time(nullptr) & 0xffff) + ".tmp";
        t.fd = open(t.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, static_cast<mode_t>(mode));
        if (t.fd >= 0 || errno != EEXIST) break;
    }
    return t;
}

// Takes over the descriptor: it is closed whatever the result, and on failure the file is removed
// too, with errno kept from the step that failed.
bool fill_temp(TempFile& t, std::string_view data) {
    bool ok = true;
    while (ok && !data.empty()) {
        const ssize_t n = write(t.fd, data.data(), data.size());
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) data.remove_prefix(static_cast<size_t>(n));
    }
    ok = ok && fsync(t.fd) == 0;
    int error = ok ? 0 : errno;
    if (close(t.fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    t.fd = -1;
    if (!ok) {
        unlink(t.path.c_str());
        errno = error;
    }
    return ok;
}

bool place_new(const TempFile& temp, const std::string& path) {
    struct stat st {};
    bool ok = link(temp.path.c_str(), path.c_str()) == 0;
    // link refuses an existing name, which is what keeps a present file. The rename serves file
    // systems without hard links, and only once lstat finds nothing at path. errno must be tested
    // before lstat overwrites it.
    if (!ok && errno != EEXIST && lstat(path.c_str(), &st) != 0 && errno == ENOENT)
        ok = rename(temp.path.c_str(), path.c_str()) == 0;
    unlink(temp.path.c_str());
    return ok;
}

void sync_folder(const std::string& folder) {
    const int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        fsync(fd);
        close(fd);
    }
}

bool write_whole_file(const std::string& path, const std::string& bytes, unsigned mode, bool replace) {
    TempFile temp = make_temp(path, 0600);
    if (temp.fd < 0) return false;
    // The mode given to open is cut by the umask; fchmod sets it exactly, before any data is
    // written.
    if (fchmod(temp.fd, static_cast<mode_t>(mode)) != 0) {
        close(temp.fd);
        unlink(temp.path.c_str());
        return false;
    }
    if (!fill_temp(temp, bytes)) return false;
    bool ok = false;
    if (replace) {
        ok = rename(temp.path.c_str(), path.c_str()) == 0;
        if (!ok) unlink(temp.path.c_str());
    } else {
        ok = place_new(temp, path);
    }
    if (ok) sync_folder(folder_of(path));
    return ok;
}

}  // namespace hinatama
