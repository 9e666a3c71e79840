// The profile reader and writer. The file is shared with the companion
// scheduling program, so it is handled as bytes: only the names and values
// we compare or return are converted, and every line we do not change keeps
// its bytes (invalid CP932 and line endings included).

#include "profile/profile.h"

#include <fcntl.h>
#include <iconv.h>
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

std::vector<Line> split_lines(std::string_view data) {
    std::vector<Line> lines;
    size_t pos = 0;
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
        if (!data.empty() && data.back() != '\n') out.append(eol);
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
    if (!data) return "";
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
