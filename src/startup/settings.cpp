// The profile reader and writer. The file is shared with the companion
// scheduling program, so it is handled as bytes: only the names and values
// we compare or return are converted, and every line we do not change keeps
// its bytes (invalid CP932 and line endings included).

#include "startup/settings.h"

#include <fcntl.h>
#include <iconv.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <iostream>
#include <signal.h>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <vector>

namespace hinatama {

namespace {

constexpr size_t max_value_bytes = 1023;  // what a 1024-byte buffer holds before its NUL
constexpr const char* default_eol = "\r\n";  // a new file gets Windows line endings

// ---- CP932 structure -------------------------------------------------------

bool is_lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
bool is_trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

// Bytes of the character starting at i: a lead byte with a trail byte after
// it makes two; anything else, valid or not, one.
size_t unit_length(std::string_view s, size_t i) {
    if (is_lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
        is_trail(static_cast<unsigned char>(s[i + 1])))
        return 2;
    return 1;
}

// Blanks never occur inside a double-byte character, so trimming bytes is
// safe at both ends.
bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view trim(std::string_view s) {
    while (!s.empty() && is_blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && is_blank(s.back())) s.remove_suffix(1);
    return s;
}

char ascii_lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Names compare with ASCII letters folded, but never inside a double-byte
// character, whose second byte may look like a letter.
bool names_equal(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    size_t i = 0;
    while (i < a.size()) {
        if (unit_length(a, i) == 2) {
            if (a[i] != b[i] || a[i + 1] != b[i + 1]) return false;
            i += 2;
        } else {
            if (ascii_lower(a[i]) != ascii_lower(b[i])) return false;
            ++i;
        }
    }
    return true;
}

// ---- conversions -----------------------------------------------------------

class Converter {
public:
    Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {}
    ~Converter() {
        if (ok()) iconv_close(cd_);
    }
    Converter(const Converter&) = delete;
    Converter& operator=(const Converter&) = delete;
    bool ok() const { return cd_ != reinterpret_cast<iconv_t>(-1); }
    iconv_t get() const { return cd_; }

private:
    iconv_t cd_;
};

// Converts what it can; returns false at the first input it cannot convert,
// with in/in_left pointing at it.
bool convert_run(iconv_t cd, char*& in, size_t& in_left, std::string& out) {
    while (in_left > 0) {
        char buffer[4096];
        char* o = buffer;
        size_t o_left = sizeof buffer;
        size_t r = iconv(cd, &in, &in_left, &o, &o_left);
        out.append(buffer, static_cast<size_t>(o - buffer));
        if (r == static_cast<size_t>(-1) && errno != E2BIG) return false;
    }
    return true;
}

std::string cp932_to_utf8(std::string_view bytes) {
    std::string out;
    Converter conv("UTF-8", "CP932");
    if (!conv.ok()) return out;
    std::string copy(bytes);
    char* in = copy.data();
    size_t in_left = copy.size();
    while (!convert_run(conv.get(), in, in_left, out)) {
        // Not CP932: one replacement character for the unit, then go on.
        out += "\xEF\xBF\xBD";
        size_t at = static_cast<size_t>(in - copy.data());
        size_t skip = unit_length(copy, at);
        in += skip;
        in_left -= skip;
        iconv(conv.get(), nullptr, nullptr, nullptr, nullptr);
    }
    return out;
}

// ---- the file as lines -----------------------------------------------------

struct Line {
    size_t begin = 0;
    size_t end = 0;   // end of the text, before the line ending
    size_t next = 0;  // after the line ending
};

constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A leading UTF-8 byte order mark is no part of the first line's text: an
// editor that adds it must not hide the first section. It stays in the file
// (every write copies the bytes before the first line).
size_t bom_length(std::string_view data) { return data.substr(0, utf8_bom.size()) == utf8_bom ? utf8_bom.size() : 0; }

std::vector<Line> split_lines(std::string_view data) {
    std::vector<Line> lines;
    size_t pos = bom_length(data);
    while (pos < data.size()) {
        size_t nl = data.find('\n', pos);
        Line l;
        l.begin = pos;
        if (nl == std::string_view::npos) {
            l.end = l.next = data.size();
        } else {
            l.end = (nl > pos && data[nl - 1] == '\r') ? nl - 1 : nl;
            l.next = nl + 1;
        }
        lines.push_back(l);
        pos = l.next;
    }
    return lines;
}

// The line ending the file already uses; a file without one gets CRLF.
std::string_view file_eol(std::string_view data) {
    size_t nl = data.find('\n');
    if (nl == std::string_view::npos) return default_eol;
    return (nl > 0 && data[nl - 1] == '\r') ? std::string_view("\r\n") : std::string_view("\n");
}

enum class Kind { other, section, entry };

struct Parsed {
    Kind kind = Kind::other;
    std::string_view name;  // section name or key, blanks removed
    size_t value_begin = 0;  // offsets into the file, blanks around the value excluded
    size_t value_end = 0;
};

Parsed parse_line(std::string_view data, const Line& line) {
    Parsed p;
    std::string_view text = data.substr(line.begin, line.end - line.begin);
    size_t lead = 0;
    while (lead < text.size() && is_blank(text[lead])) ++lead;
    if (lead == text.size() || text[lead] == ';') return p;
    if (text[lead] == '[') {
        // The last "]" that is a character of its own closes the name.
        size_t close = std::string_view::npos;
        for (size_t i = lead + 1; i < text.size(); i += unit_length(text, i))
            if (text[i] == ']') close = i;
        if (close != std::string_view::npos) {
            p.kind = Kind::section;
            p.name = trim(text.substr(lead + 1, close - lead - 1));
            return p;
        }
    }
    size_t eq = text.find('=', lead);  // "=" is never part of a double-byte character
    if (eq == std::string_view::npos) return p;
    p.kind = Kind::entry;
    p.name = trim(text.substr(lead, eq - lead));
    size_t vb = eq + 1;
    size_t ve = text.size();
    while (vb < ve && is_blank(text[vb])) ++vb;
    while (ve > vb && is_blank(text[ve - 1])) --ve;
    p.value_begin = line.begin + vb;
    p.value_end = line.begin + ve;
    return p;
}

struct Place {
    std::vector<Line> lines;
    long section_line = -1;  // the first section of that name
    long key_line = -1;      // the first entry of that key in it
    long last_entry = -1;    // the section's last entry (or its header)
    Parsed key;
};

Place locate(std::string_view data, std::string_view section, std::string_view key) {
    Place at;
    at.lines = split_lines(data);
    bool inside = false;
    for (size_t i = 0; i < at.lines.size(); ++i) {
        Parsed p = parse_line(data, at.lines[i]);
        if (p.kind == Kind::section) {
            if (inside) break;  // only the first section of the name counts
            if (names_equal(p.name, section)) {
                inside = true;
                at.section_line = at.last_entry = static_cast<long>(i);
            }
        } else if (inside && p.kind == Kind::entry) {
            at.last_entry = static_cast<long>(i);
            if (at.key_line < 0 && names_equal(p.name, key)) {
                at.key_line = static_cast<long>(i);
                at.key = p;
            }
        }
    }
    return at;
}

// ---- files -----------------------------------------------------------------

// A read of the whole file: its bytes and what the system said of it.
struct Snapshot {
    bool exists = false;
    int error = 0;  // errno of a failed read (EISDIR, say, for anything not a regular file)
    std::string data;
    struct stat info {};
};

bool same_identity(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_size == b.st_size &&
           a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
           a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

bool same_read(const Snapshot& a, const Snapshot& b) {
    return a.exists == b.exists && a.error == b.error && (!a.exists || same_identity(a.info, b.info)) &&
           a.data == b.data;
}

// One read of a regular file. A file whose size or times change while it
// is read is reported as EAGAIN: someone is writing it in place.
Snapshot read_once(const std::string& path) {
    Snapshot s;
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        s.exists = errno != ENOENT && errno != ENOTDIR;
        s.error = s.exists ? errno : 0;
        return s;
    }
    s.exists = true;
    if (fstat(fd, &s.info) != 0) {
        s.error = errno;
    } else if (!S_ISREG(s.info.st_mode)) {
        s.error = S_ISDIR(s.info.st_mode) ? EISDIR : EINVAL;
    } else {
        char buffer[65536];
        for (;;) {
            ssize_t n = read(fd, buffer, sizeof buffer);
            if (n < 0 && errno == EINTR) continue;
            if (n < 0) {
                s.error = errno;
                break;
            }
            if (n == 0) break;
            s.data.append(buffer, static_cast<size_t>(n));
        }
        struct stat after {};
        if (s.error == 0 && (fstat(fd, &after) != 0 || !same_identity(s.info, after) ||
                             static_cast<off_t>(s.data.size()) != after.st_size))
            s.error = EAGAIN;
    }
    close(fd);
    if (s.error) s.data.clear();
    return s;
}

// The kernel's own clock, the one file times are stamped with; a clock
// shifted for this process alone (a preloaded library, say) must not make
// a fresh write look old.
timespec file_clock_now() {
    timespec now {};
    if (syscall(SYS_clock_gettime, CLOCK_REALTIME, &now) != 0) clock_gettime(CLOCK_REALTIME, &now);
    return now;
}

// Changed in the last moments: a writer that rewrites the file in place
// may be between two of its pieces. File times are coarse (a clock tick),
// hence the generous window.
constexpr long fresh_window_ns = 30'000'000;
constexpr useconds_t settle_gap_us = 5000;  // longer than a writer's pause between two pieces
constexpr long long settle_limit_ns = 250'000'000;

long long now_ns() {
    timespec t {};
    clock_gettime(CLOCK_MONOTONIC, &t);
    return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec;
}

bool modified_lately(const struct stat& st) {
    const timespec now = file_clock_now();
    auto age = [&](const timespec& t) {
        return (static_cast<long long>(now.tv_sec) - t.tv_sec) * 1'000'000'000LL + (now.tv_nsec - t.tv_nsec);
    };
    // The modification time alone: every piece an in-place writer puts
    // in renews it, while a change of mode or owner is no half-written text.
    const long long m = age(st.st_mtim);
    return m >= 0 && m < fresh_window_ns;
}

// The file as it stands once nobody is writing it: a file changed lately
// is read again until two reads agree. EAGAIN when it never settled.
Snapshot settled_read(const std::string& path) {
    const long long give_up = now_ns() + settle_limit_ns;
    Snapshot last = read_once(path);
    for (;;) {
        if (last.error != EAGAIN && !(last.exists && last.error == 0 && modified_lately(last.info))) return last;
        if (now_ns() > give_up) break;
        usleep(settle_gap_us);
        Snapshot again = read_once(path);
        if (again.error != EAGAIN && same_read(last, again)) return again;
        last = std::move(again);
    }
    last.error = EAGAIN;
    last.data.clear();
    return last;
}

// A read lease on the file: while it is held, nobody opens the file for
// writing without the kernel breaking it (their open waits until we let
// go, which is within milliseconds). So a writer that rewrites the file in
// place, however slowly, is never read half-way: either it has the file
// open (no lease), or it opens it while we work (the lease is broken and
// the write is redone). Where leases are not to be had (another user's
// file, a network file system) the settling reads above are all there is.
class ReadLease {
public:
    explicit ReadLease(const std::string& path) {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) return;
        struct stat st {};
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
        ignore_lease_signal();
        if (fcntl(fd_, F_SETLEASE, F_RDLCK) == 0) {
            held_ = true;
            dev_ = st.st_dev;
            ino_ = st.st_ino;
        } else {
            busy_ = errno == EAGAIN;  // open for writing by someone right now
        }
    }
    ~ReadLease() {
        if (held_) fcntl(fd_, F_SETLEASE, F_UNLCK);
        if (fd_ >= 0) close(fd_);
    }
    ReadLease(const ReadLease&) = delete;
    ReadLease& operator=(const ReadLease&) = delete;

    bool busy() const { return busy_; }
    bool held() const { return held_; }
    // Still held on the file that was read: nobody has opened it for
    // writing since.
    bool unbroken(const struct stat& read) const {
        if (!held_) return true;  // nothing to tell
        return read.st_dev == dev_ && read.st_ino == ino_ && fcntl(fd_, F_GETLEASE) == F_RDLCK;
    }

private:
    // A broken lease is signalled (SIGIO), whose default would end the
    // program; we ask the lease itself instead.
    static void ignore_lease_signal() {
        static const bool done = [] {
            struct sigaction old {};
            if (sigaction(SIGIO, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGIO, SIG_IGN);
            return true;
        }();
        (void)done;
    }
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// The file as it stands, read whole while no one has it open for writing:
// under a read lease where one can be had (no settling needed, so our own
// writes in a row cost nothing), else by settling reads.
Snapshot careful_read(const std::string& path) {
    const long long give_up = now_ns() + settle_limit_ns;
    for (;;) {
        ReadLease lease(path);
        if (!lease.held() && !lease.busy()) return settled_read(path);
        if (lease.held()) {
            Snapshot s = read_once(path);
            if (s.error != EAGAIN && (!s.exists || s.error || lease.unbroken(s.info))) return s;
        }
        if (now_ns() > give_up) break;
        usleep(1000);
    }
    Snapshot s;
    s.exists = true;
    s.error = EAGAIN;
    return s;
}

// UTF-16 text (either byte order, with or without its mark): its ASCII
// characters put a NUL in every other byte, which CP932 text never has.
bool looks_utf16(std::string_view data) {
    if (data.size() >= 2 && ((data[0] == '\xFF' && data[1] == '\xFE') || (data[0] == '\xFE' && data[1] == '\xFF')))
        return true;
    const size_t pairs = std::min<size_t>(data.size(), 64) / 2;
    if (pairs < 2) return false;
    size_t zero_even = 0, zero_odd = 0;
    for (size_t i = 0; i < pairs; ++i) {
        zero_even += data[2 * i] == '\0';
        zero_odd += data[2 * i + 1] == '\0';
    }
    return 2 * zero_even >= pairs || 2 * zero_odd >= pairs;
}

// Reads a regular file whole. nullopt when it cannot be read; *exists tells
// a missing file from one that cannot be read.
std::optional<std::string> read_file(const std::string& path, bool* exists, struct stat* info) {
    Snapshot s = careful_read(path);
    if (exists) *exists = s.exists;
    if (s.error) return std::nullopt;
    if (!s.exists) return exists ? std::optional<std::string>(std::string()) : std::nullopt;
    if (info) *info = s.info;
    return std::move(s.data);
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

std::string replace_or_add(std::string_view data, std::string_view section, std::string_view key,
                           std::string_view value) {
    Place at = locate(data, section, key);
    std::string_view eol = file_eol(data);
    std::string out;
    out.reserve(data.size() + section.size() + key.size() + value.size() + 8);
    if (at.key_line >= 0) {
        out.append(data.substr(0, at.key.value_begin));
        out.append(value);
        out.append(data.substr(at.key.value_end));
    } else if (at.section_line >= 0) {
        const Line& after = at.lines[static_cast<size_t>(at.last_entry)];
        out.append(data.substr(0, after.next));
        if (after.next == after.end) out.append(eol);  // the file's last line had no ending
        out.append(key).append("=").append(value).append(eol);
        out.append(data.substr(after.next));
    } else {
        out.append(data);
        if (data.size() > bom_length(data) && data.back() != '\n') out.append(eol);
        out.append("[").append(section).append("]").append(eol);
        out.append(key).append("=").append(value).append(eol);
    }
    return out;
}

}  // namespace

std::optional<std::string> to_cp932(const std::string& utf8) {
    Converter conv("CP932", "UTF-8");
    if (!conv.ok()) return std::nullopt;
    std::string copy = utf8;
    char* in = copy.data();
    size_t in_left = copy.size();
    std::string out;
    if (!convert_run(conv.get(), in, in_left, out)) return std::nullopt;
    // Some characters map onto the code of a look-alike (WAVE DASH onto
    // FULLWIDTH TILDE): stored, they would read back as another text.
    if (cp932_to_utf8(out) != utf8) return std::nullopt;
    return out;
}

std::string ini_get(const std::string& section, const std::string& key, const std::string& path) {
    if (path.empty()) return "";
    std::optional<std::string> want_section = to_cp932(section);
    std::optional<std::string> want_key = to_cp932(key);
    if (!want_section || !want_key) return "";  // no name outside CP932 can be in the file
    std::string_view s = trim(*want_section);
    std::string_view k = trim(*want_key);
    if (s.empty() || k.empty()) return "";

    std::optional<std::string> data = read_file(path, nullptr, nullptr);
    if (!data || looks_utf16(*data)) return "";  // UTF-16: nothing in it can be matched
    Place at = locate(*data, s, k);
    if (at.key_line < 0) return "";

    std::string_view value(*data);
    value = value.substr(at.key.value_begin, at.key.value_end - at.key.value_begin);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    size_t cut = 0;
    while (cut < value.size()) {
        size_t n = unit_length(value, cut);
        if (cut + n > max_value_bytes) break;
        cut += n;
    }
    value = value.substr(0, cut);
    value = value.substr(0, value.find('\0'));  // the caller sees up to the first NUL
    return cp932_to_utf8(value);
}

namespace {

// What a failed write says, in the user's words.
std::string cause_of(int error) {
    switch (error) {
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return "the disk is full";
        case EACCES:
        case EPERM: return "permission denied";
        case EROFS: return "the file system is read-only";
        case EISDIR:
        case EINVAL: return "it is not a regular file";
        case EAGAIN: return "the file kept changing under us";
        default: return std::strerror(error);
    }
}

constexpr long long write_limit_ns = 600'000'000;  // then the one write is given up

}  // namespace

WriteResult ini_write(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path) {
    // Refused outright: anything that would add lines, or a name that could
    // not be found again by the reader.
    if (path.empty()) return {false, "no settings file"};
    if (has_line_break_or_nul(section) || has_line_break_or_nul(key) || has_line_break_or_nul(value))
        return {false, "a line break cannot be stored"};
    std::optional<std::string> s_bytes = to_cp932(section);
    std::optional<std::string> k_bytes = to_cp932(key);
    std::optional<std::string> v_bytes = to_cp932(value);
    if (!s_bytes || !k_bytes || !v_bytes) return {false, "the text cannot be stored in CP932"};
    std::string_view s = trim(*s_bytes);
    std::string_view k = trim(*k_bytes);
    if (s.empty() || k.empty() || k.find('=') != std::string_view::npos || k.front() == ';' || k.front() == '[')
        return {false, "not a usable name"};

    std::optional<std::string> target = write_target(path);
    if (!target) return {false, "the link leads nowhere"};
    WriteLock lock(*target);

    const long long give_up = now_ns() + write_limit_ns;
    for (int attempt = 0; attempt == 0 || now_ns() < give_up; ++attempt) {
        if (attempt > 0) usleep(1000 + 500 * static_cast<useconds_t>(std::min(attempt, 8)));
        ReadLease lease(*target);
        if (lease.busy()) continue;
        // Read the file as it is at this moment, so that a key the companion
        // wrote since our last access is kept. Under the lease one read is
        // enough: a writer in the middle of its text would hold the file
        // open, and one that opens it from now on breaks the lease.
        Snapshot read = lease.held() ? read_once(*target) : settled_read(*target);
        if (read.error == EAGAIN) continue;
        if (read.error) return {false, cause_of(read.error)};
        if (read.exists) {
            if (looks_utf16(read.data)) return {false, "the file is UTF-16 text, which is never written"};
            // The mode bits hold even for root, whom access() lets through.
            if ((read.info.st_mode & 0222) == 0) return {false, "the file is read-only"};
            if (access(target->c_str(), W_OK) != 0) return {false, cause_of(errno)};
        }

        std::string updated = replace_or_add(read.data, s, k, *v_bytes);
        if (read.exists && updated == read.data) return {true, ""};  // already holds that value
        // NUL bytes moved up by a shorter value could make the file look
        // like UTF-16, after which nothing in it would be read again.
        if (looks_utf16(updated)) return {false, "the file would read as UTF-16 text"};

        mode_t mode = read.exists ? (read.info.st_mode & 07777) : 0666;
        TempFile temp = make_temp(*target, mode);
        if (temp.fd < 0) return {false, cause_of(errno)};
        if (read.exists) {
            if (fchmod(temp.fd, mode) != 0) {
                const int error = errno;
                close(temp.fd);
                unlink(temp.path.c_str());
                return {false, cause_of(error)};
            }
            // Keep the owner too where we may (as root, say); otherwise the file
            // becomes ours, which is all an ordinary user can do.
            if ((read.info.st_uid != geteuid() || read.info.st_gid != getegid()) &&
                fchown(temp.fd, read.info.st_uid, read.info.st_gid) != 0) {
            }
        }
        if (!fill_temp(temp, updated)) return {false, cause_of(errno)};
        // A last look: the file must still be the one the change was made
        // to. A writer that rewrote it in place meanwhile (or was half-way
        // through) would otherwise lose its lines for good by our rename.
        Snapshot now = read_once(*target);
        if (!same_read(read, now) || (read.exists && !lease.unbroken(read.info))) {
            unlink(temp.path.c_str());
            continue;
        }
        if (rename(temp.path.c_str(), target->c_str()) != 0) {
            const int error = errno;
            unlink(temp.path.c_str());
            return {false, cause_of(error)};
        }
        sync_directory(directory_of(*target));
        return {true, ""};
    }
    return {false, cause_of(EAGAIN)};
}

std::string ini_put(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path) {
    const WriteResult r = ini_write(section, key, value, path);
    if (!r.ok) std::cerr << "hinatama: cannot save [" << shown_path(section) << "] " << shown_path(key) << ": " << r.cause << '\n';
    return r.ok ? "1" : "0";
}

namespace {

bool valid_utf8_with_multibyte(std::string_view s) {
    bool multibyte = false;
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (n == 0 || i + n > s.size() || (n == 2 && c < 0xC2)) return false;
        for (size_t j = 1; j < n; ++j)
            if ((static_cast<unsigned char>(s[i + j]) & 0xC0) != 0x80) return false;
        multibyte = multibyte || n > 1;
        i += n;
    }
    return multibyte;
}

}  // namespace

FileState inspect_settings_file(const std::string& path) {
    FileState state;
    std::optional<std::string> target = write_target(path);
    if (!target) {
        state.exists = true;
        state.unreadable = state.unwritable = "the link leads nowhere";
        return state;
    }
    Snapshot read = careful_read(*target);
    state.exists = read.exists;
    if (!read.exists) return state;
    if (read.error) {
        state.unreadable = state.unwritable = cause_of(read.error);
        return state;
    }
    if (looks_utf16(read.data)) {
        state.unreadable = state.unwritable = "the file is UTF-16 text, which is never written";
        return state;
    }
    if ((read.info.st_mode & 0222) == 0)
        state.unwritable = "the file is read-only";
    else if (access(target->c_str(), W_OK) != 0)
        state.unwritable = cause_of(errno);
    if (valid_utf8_with_multibyte(read.data.substr(bom_length(read.data))))
        state.note = "it holds UTF-8 text, which is read as CP932";
    return state;
}

std::string shown_path(const std::string& path) {
    std::string out;
    for (unsigned char c : path) {
        if (c == '\n') out += "\\n";
        else if (c == '\r') out += "\\r";
        else if (c == '\t') out += "\\t";
        else if (c < 0x20 || c == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

constexpr long leftover_age_s = 60;

int remove_leftover_temps(const std::string& path) {
    std::optional<std::string> target = write_target(path);
    if (!target) return 0;
    const std::string dir = directory_of(*target);
    const std::string prefix = "." + base_of(*target) + ".";
    int removed = 0;
    DIR* d = opendir(dir.c_str());
    if (!d) return 0;
    while (dirent* e = readdir(d)) {
        const std::string_view name = e->d_name;
        // .<file>.<pid>.<counter>.<stamp>.tmp, as make_temp names them
        if (name.size() <= prefix.size() + 4 || name.substr(0, prefix.size()) != prefix ||
            name.substr(name.size() - 4) != ".tmp")
            continue;
        const std::string_view rest = name.substr(prefix.size());
        const size_t dot = rest.find('.');
        if (dot == 0 || dot == std::string_view::npos) continue;
        long long pid = 0;
        bool digits = true;
        for (char c : rest.substr(0, dot)) {
            if (c < '0' || c > '9' || pid > 1'000'000'000) {
                digits = false;
                break;
            }
            pid = pid * 10 + (c - '0');
        }
        if (!digits || pid <= 0) continue;
        // A writer still running may be about to rename it in.
        if (kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        const std::string full = dir + "/" + std::string(name);
        struct stat st {};
        if (lstat(full.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != geteuid()) continue;
        // A process number may belong to another namespace sharing the
        // folder: only a file left for a while is surely abandoned.
        if (file_clock_now().tv_sec - st.st_mtim.tv_sec < leftover_age_s) continue;
        if (unlink(full.c_str()) == 0) ++removed;
    }
    closedir(d);
    return removed;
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
