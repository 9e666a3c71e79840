#include "runtime/user_folders.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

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
        return (base == "/" ? "" : base) + "/.config";
    }
    return "";
}

bool folder_writable(const std::string& folder) {
    if (folder.empty() || !is_directory(folder)) return false;
    return faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

bool make_private_folder(const std::string& folder) {
    if (folder.empty() || folder[0] != '/') return false;
    // Each missing component from the top down, so that parents made here
    // are private too.
    for (size_t end = folder.find('/', 1);; end = folder.find('/', end + 1)) {
        const std::string part = folder.substr(0, end);
        // An existing parent may refuse mkdir with EACCES or EROFS rather
        // than EEXIST; what counts is that it is there.
        if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST && !is_directory(part)) return false;
        if (end == std::string::npos) break;
    }
    return is_directory(folder);
}

bool write_whole_file(const std::string& path, const std::string& bytes, unsigned mode, bool replace) {
    std::string temp = path + ".XXXXXX";
    const int fd = mkstemp(temp.data());
    if (fd < 0) return false;
    bool ok = fchmod(fd, static_cast<mode_t>(mode)) == 0;
    for (size_t done = 0; ok && done < bytes.size();) {
        const ssize_t n = write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        ok = n > 0;
        if (ok) done += static_cast<size_t>(n);
    }
    ok = fsync(fd) == 0 && ok;
    ok = close(fd) == 0 && ok;
    if (ok && replace) {
        ok = rename(temp.c_str(), path.c_str()) == 0;
        if (ok) return true;
    } else if (ok) {
        // link() never replaces a file that appeared meanwhile.
        ok = link(temp.c_str(), path.c_str()) == 0;
    }
    unlink(temp.c_str());
    return ok;
}

}  // namespace hinatama
