// Scratch folders, whole-file bytes, helper programs and running a piece of
// a test as an unprivileged user, for the settings and lock tests.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace hinatama::testing {

// A fresh folder under /tmp, removed with everything in it.
class ScratchDir {
public:
    ScratchDir() {
        char tmpl[] = "/tmp/hinatama-test-XXXXXX";
        char* made = mkdtemp(tmpl);
        if (made) path_ = made;
    }
    ~ScratchDir() {
        if (path_.empty()) return;
        namespace fs = std::filesystem;
        // Tests take rights away inside; folders get theirs back before
        // they are entered, so that everything can go.
        std::error_code ec;
        fs::permissions(path_, fs::perms::owner_all, fs::perm_options::add, ec);
        for (fs::recursive_directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
            if (std::error_code kind; it->is_directory(kind) && !it->is_symlink(kind))
                fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, kind);
        fs::remove_all(path_, ec);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;
    const std::string& path() const { return path_; }
    std::string operator/(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

inline void write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

inline std::optional<std::string> read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline std::set<std::string> entries(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d)) {
            std::string n = e->d_name;
            if (n != "." && n != "..") names.insert(n);
        }
        closedir(d);
    }
    return names;
}

// The folder of the helper programs: where ctest says, else beside this
// test program.
inline std::string helper_path(const std::string& name) {
    if (const char* bin = std::getenv("HINATAMA_TEST_BIN"); bin && *bin) return std::string(bin) + "/" + name;
    char self[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    std::string dir = n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string(".");
    return dir.substr(0, dir.rfind('/')) + "/" + name;
}

// A started program with a pipe to its standard input and one from its
// standard output.
struct Child {
    pid_t pid = -1;
    int to_child = -1;
    int from_child = -1;

    explicit Child(const std::vector<std::string>& argv) {
        Child& c = *this;
        int in[2], out[2];
        if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) return;
        posix_spawn_file_actions_t fa;
        posix_spawn_file_actions_init(&fa);
        posix_spawn_file_actions_adddup2(&fa, in[0], 0);
        posix_spawn_file_actions_adddup2(&fa, out[1], 1);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        if (posix_spawn(&c.pid, args[0], &fa, nullptr, args.data(), environ) != 0) c.pid = -1;
        posix_spawn_file_actions_destroy(&fa);
        close(in[0]);
        close(out[1]);
        c.to_child = in[1];
        c.from_child = out[0];
    }
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // One line of its output ("" at its end).
    std::string read_line() const {
        std::string line;
        char ch;
        while (read(from_child, &ch, 1) == 1 && ch != '\n') line += ch;
        return line;
    }

    // Its exit status, or 128 + the signal that ended it.
    int wait() {
        if (to_child >= 0) close(to_child);
        if (from_child >= 0) close(from_child);
        to_child = from_child = -1;
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
        pid = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }

    ~Child() {
        if (pid > 0) {
            kill(pid, SIGKILL);
            wait();
        }
    }
};

// Runs body in a child process; its result is the exit status (-1 when the
// child did not exit normally).
inline int run_in_child(const std::function<int()>& body) {
    pid_t pid = fork();
    if (pid == 0) _exit(body());
    int status = 0;
    if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The same, as user and group "nobody" when the tests run as root (whom no
// permission stops).
inline int run_unprivileged(const std::function<int()>& body) {
    return run_in_child([&] {
        if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) return 99;
        return body();
    });
}

}  // namespace hinatama::testing
