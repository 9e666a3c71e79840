// The profile reader and writer, the file side: careful reads (a read
// lease, or reads until two agree), the lock, the temporary file and the
// rename. The file is shared with the companion scheduling
// program, so it is handled as bytes: only the names and values we compare
// or return are converted, and every line we do not change keeps its bytes
// (invalid CP932 and line endings included).

#include "profile/profile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <climits>
#include <cstring>
#include <dirent.h>
#include <iostream>
#include <map>
#include <mutex>
#include <signal.h>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string_view>
#include <system_error>
#include <thread>
#include <vector>

#include "profile/cp932.h"
#include "profile/profile_text.h"
#include "runtime/user_folders.h"
#include "runtime/wording.h"

namespace hinatama {

namespace {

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
// writing without the kernel breaking it. A writer that already has it open
// keeps us from taking one (busy), so a lease held over a read means a
// whole file was read. The cost falls on the other side: an open for
// writing that does not wait (Wine's, for the companion) fails at once
// while we hold it, and one that waits is held up until we let go. So a
// lease is only ever held for a read, or for the last look at the file and
// the rename, never over anything that waits for the disk. Where leases are
// not to be had (another user's file, a network file system) the settling
// reads above are all there is.
// A broken lease is signalled (SIGIO), whose default would end the
// program; we ask the lease itself instead.
void ignore_lease_signal() {
    static const bool done = [] {
        struct sigaction old {};
        if (sigaction(SIGIO, nullptr, &old) == 0 && old.sa_handler == SIG_DFL) signal(SIGIO, SIG_IGN);
        return true;
    }();
    (void)done;
}

class ReadLease {
public:
    ReadLease(const std::string& path, WriteSeam& seam) : seam_(seam) {
        fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
        if (fd_ < 0) return;
        struct stat st {};
        if (fstat(fd_, &st) != 0 || !S_ISREG(st.st_mode)) return;
        ignore_lease_signal();
        if (seam_.take_lease(fd_)) {
            held_ = true;
            dev_ = st.st_dev;
            ino_ = st.st_ino;
        } else {
            busy_ = errno == EAGAIN;  // open for writing by someone right now
        }
    }
    ~ReadLease() { release(); }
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
    // Someone's open for writing has been refused by it, or waits for it.
    bool broken() const { return held_ && fcntl(fd_, F_GETLEASE) != F_RDLCK; }
    void release() {
        if (held_) seam_.drop_lease(fd_);
        held_ = false;
        if (fd_ >= 0) close(fd_);
        fd_ = -1;
    }
    // After the rename: the lease stays on the old file, now without a
    // name, for a while longer, and the one on the new file (new_file, a
    // leased descriptor or -1) for a moment (see keep_after_rename); then
    // the file is looked at once more, for a value to put back.
    void keep_after_rename(int new_file, struct PutBack back);

private:
    WriteSeam& seam_;
    int fd_ = -1;
    bool held_ = false;
    bool busy_ = false;
    dev_t dev_ = 0;
    ino_t ino_ = 0;
};

// An in-place writer that looked the file up by its name just before the
// rename opens the old file, which no longer has one, a moment later: its
// write would report success and be gone. Under load that moment stretches
// to milliseconds. So the lease on the old file is held a while after the
// rename: such an open fails as any open during our write does, and the
// writer's next try finds the new file. Nobody else can reach the old file.
constexpr auto renamed_lease_grace = std::chrono::milliseconds(100);

// A Windows writer (Wine's profile writer) reads the file, closes it, and
// opens it again to write back its whole copy with its own key changed. A
// rename of ours between the two would be undone by that copy, read before
// it, and both sides told that their write worked. So the new file is
// leased from before the rename for longer than such a writer takes from
// its read to its write: its second open fails (a sharing violation), and
// its next try reads the file afresh. Wine takes some tens of microseconds
// from its read to its write, rarely a millisecond. Any write of the
// companion's that starts in that moment fails too, so the lease goes as
// soon as one open has been refused by it: the companion runs one profile
// call at a time, so that refusal ended the write it was in the middle of,
// and its next try is let in.
constexpr auto new_file_lease = std::chrono::milliseconds(10);
constexpr auto lease_look_gap = std::chrono::microseconds(250);
static_assert(new_file_lease < renamed_lease_grace);

// Writes of ours that follow each other faster than that moment would keep
// the file leased, and the companion refused, for as long as they last. So
// once a lease of ours has refused someone (or kept someone waiting), the
// tries that follow wait until this long after it before they begin, which
// lets a writer that tries again within a few milliseconds in. The moment
// of the last refusal is the one thing the lease threads tell the writes.
constexpr auto after_refusal = std::chrono::milliseconds(10);
std::atomic<std::chrono::steady_clock::rep> last_refusal {0};

void note_refusal() { last_refusal = std::chrono::steady_clock::now().time_since_epoch().count(); }

void wait_after_refusal() {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point refused {Clock::duration(last_refusal.load())};
    if (refused.time_since_epoch().count() != 0) std::this_thread::sleep_until(refused + after_refusal);
}

// ---- a value put back ----------------------------------------------------
//
// Where the kernel gives no lease (a network file system, a file of another
// user's), or a Windows writer takes longer than the new file's lease from
// its read to its write, its copy, read before our rename, can still
// replace ours. So a while after each write the file is looked at once
// more: a key that holds again the value it had before our write, as the
// copy of a writer that did not touch it has it, gets ours back, unless a
// later write of ours has given it another since. Each write of a key takes
// the next number for it, so that a look can tell.

// Never destroyed: a look still waiting on its thread when the program
// ends must not find them gone.
struct Generations {
    std::mutex lock;
    std::map<std::string, unsigned long> numbers;
};

Generations& generations() {
    static Generations* const kept = new Generations;
    return *kept;
}

std::string key_id(const std::string& target, std::string_view section, std::string_view key) {
    std::string id = target;
    id.append(1, '\0').append(section).append(1, '\0').append(key);
    return id;
}

unsigned long next_generation(const std::string& id) {
    Generations& g = generations();
    const std::lock_guard<std::mutex> hold(g.lock);
    return ++g.numbers[id];
}

unsigned long generation_of(const std::string& id) {
    Generations& g = generations();
    const std::lock_guard<std::mutex> hold(g.lock);
    return g.numbers[id];
}

// A write's value, to be put back if a stale copy undoes it.
struct PutBack {
    std::string target, section, key, value;  // as the write was given them
    std::string id;
    unsigned long generation = 0;
    std::string section_bytes, key_bytes, value_bytes;  // CP932, as in the file
    std::optional<std::string> before;                   // the value in the file the write replaced
};

std::optional<std::string> value_in(std::string_view data, std::string_view section, std::string_view key) {
    const std::optional<std::string_view> found = find_value(data, section, key);
    return found ? std::optional<std::string>(std::string(*found)) : std::nullopt;
}

WriteResult write_key(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path, WriteSeam& seam, const PutBack* back);
void say_not_saved(const std::string& section, const std::string& key, const std::string& cause);

// The look a while after a write.
void look_after_write(const PutBack& back) {
    if (generation_of(back.id) != back.generation) return;  // written again since
    const Snapshot now = settled_read(back.target);  // not a text caught half-way through an in-place write
    if (!now.exists || now.error) return;
    const std::optional<std::string> held = value_in(now.data, back.section_bytes, back.key_bytes);
    if (held == back.value_bytes || held != back.before) return;
    WriteSeam kernel;
    const WriteResult r = write_key(back.section, back.key, back.value, back.target, kernel, &back);
    if (!r.ok) say_not_saved(back.section, back.key, r.cause);
}

// How long after a write that look comes: past the old file's lease, by
// when a Windows writer's copy has long been written.
constexpr auto put_back_look = renamed_lease_grace;

void ReadLease::keep_after_rename(int new_file, PutBack back) {
    const int old_file = held_ ? fd_ : -1;
    if (!held_) release();
    held_ = false;
    fd_ = -1;
    // A thread of its own lets them go and looks, so the write itself
    // returns at once.
    try {
        std::thread([old_file, new_file, back = std::move(back)] {
            using Clock = std::chrono::steady_clock;
            const Clock::time_point renamed = Clock::now();
            if (new_file >= 0) {
                // A refused open breaks the lease: it then reads F_UNLCK.
                while (Clock::now() - renamed < new_file_lease && fcntl(new_file, F_GETLEASE) == F_RDLCK)
                    std::this_thread::sleep_for(lease_look_gap);
                if (fcntl(new_file, F_GETLEASE) != F_RDLCK) note_refusal();
                close(new_file);  // which ends the lease
            }
            std::this_thread::sleep_until(renamed + renamed_lease_grace);
            if (old_file >= 0) close(old_file);
            std::this_thread::sleep_until(renamed + put_back_look);
            look_after_write(back);
        }).detach();
    } catch (const std::system_error&) {
        if (old_file >= 0) close(old_file);
        if (new_file >= 0) close(new_file);
    }
}

// A read lease on the filled temporary file, taken before it is renamed
// into place (nobody else knows it yet, so it cannot be busy): -1 where the
// kernel gives none.
int lease_new_file(const std::string& temp_path, WriteSeam& seam) {
    const int fd = open(temp_path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    ignore_lease_signal();
    if (seam.take_lease(fd)) return fd;
    close(fd);
    return -1;
}

// A Windows reader keeps the text it last read or wrote, and reads the file
// again only when its time has changed (or is less than a few seconds old).
// File times are stamped from a clock that ticks every few milliseconds, so
// a file renamed in soon after the companion wrote could carry the very
// time of the companion's own: its next write would then put back its old
// copy. The new file's time is therefore kept later than the old one's,
// by more than Windows' 100 ns unit.
void stamp_later_than(const std::string& temp_path, const struct stat& old) {
    struct stat now {};
    if (stat(temp_path.c_str(), &now) != 0) return;
    auto ns = [](const timespec& t) { return static_cast<long long>(t.tv_sec) * 1'000'000'000LL + t.tv_nsec; };
    const long long least = ns(old.st_mtim) + 1000;
    if (ns(now.st_mtim) >= least) return;
    const timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(least / 1'000'000'000LL), static_cast<long>(least % 1'000'000'000LL)}};
    (void)utimensat(AT_FDCWD, temp_path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// The file as it stands, read whole while no one has it open for writing:
// under a read lease where one can be had (no settling needed, so our own
// writes in a row cost nothing), else by settling reads.
Snapshot careful_read(const std::string& path, WriteSeam& seam) {
    const long long give_up = now_ns() + settle_limit_ns;
    for (;;) {
        {
            ReadLease lease(path, seam);
            if (!lease.held() && !lease.busy()) {
                lease.release();
                return settled_read(path);
            }
            if (lease.held()) {
                Snapshot s = read_once(path);
                if (s.error != EAGAIN && (!s.exists || s.error || lease.unbroken(s.info))) return s;
            }
        }
        if (now_ns() > give_up) break;
        usleep(1000);
    }
    Snapshot s;
    s.exists = true;
    s.error = EAGAIN;
    return s;
}

Snapshot careful_read(const std::string& path) {
    WriteSeam kernel;
    return careful_read(path, kernel);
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

// Serialises our own read-modify-rename cycles on one file. The ini itself
// cannot carry the lock, as each write replaces its inode; the side file is
// stable. Without it (a read-only folder, say) the write goes on unlocked.
class WriteLock {
public:
    // A holder only keeps it for one write; a stopped one must not hang
    // the calendar, so waiting is given up after wait_ms (a few seconds
    // for a write).
    explicit WriteLock(const std::string& target, int wait_ms = 3000) {
        std::string path = folder_of(target) + "/." + name_of(target) + ".lock";
        fd_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0644);
        if (fd_ < 0) fd_ = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
        if (fd_ < 0) return;
        for (int i = 0; i <= wait_ms; ++i) {
            if (flock(fd_, LOCK_EX | LOCK_NB) == 0) {
                held_ = true;
                return;
            }
            if (errno != EWOULDBLOCK && errno != EINTR) break;
            if (i < wait_ms) usleep(1000);
        }
    }
    ~WriteLock() {
        if (fd_ >= 0) close(fd_);  // releases the lock
    }
    WriteLock(const WriteLock&) = delete;
    WriteLock& operator=(const WriteLock&) = delete;
    // Taken: no other write of the file is under way.
    bool held() const { return held_; }

private:
    int fd_ = -1;
    bool held_ = false;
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

bool ascii(std::string_view s) {
    return std::all_of(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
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
    if (!data || looks_utf16(*data)) return "";  // UTF-16: nothing in it can be matched
    std::optional<std::string_view> value = find_value(*data, s, k);
    if (!value) return "";
    return cp932_to_utf8(*value);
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
constexpr int lease_whole_write_after = 3;          // tries lost to a companion's changes

}  // namespace

bool WriteSeam::take_lease(int fd) { return fcntl(fd, F_SETLEASE, F_RDLCK) == 0; }

void WriteSeam::drop_lease(int fd) { fcntl(fd, F_SETLEASE, F_UNLCK); }

WriteResult ini_write(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path) {
    WriteSeam kernel;
    return ini_write(section, key, value, path, kernel);
}

WriteResult ini_write(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path, WriteSeam& seam) {
    return write_key(section, key, value, path, seam, nullptr);
}

namespace {

// The write; with back, the value put back, only while no later write of
// the key has been made and the file still holds the value from before.
WriteResult write_key(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path, WriteSeam& seam, const PutBack* back) {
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
    const std::string id = key_id(*target, s, k);
    if (back && generation_of(id) != back->generation) return {true, ""};  // written again since
    const unsigned long generation = next_generation(id);

    const long long give_up = now_ns() + write_limit_ns;
    for (int attempt = 0;; ++attempt) {
        if (attempt > 0) {
            if (now_ns() >= give_up) break;
            usleep(1000 + 500 * static_cast<useconds_t>(std::min(attempt, 8)));
        }
        wait_after_refusal();
        // A companion that writes so often that it changed the file in
        // every one of our first tries would keep us from ever writing: the
        // next tries hold the lease from before the read to the rename,
        // over the wait for the disk too, and it is refused meanwhile.
        std::optional<ReadLease> whole;
        if (attempt >= lease_whole_write_after) {
            whole.emplace(*target, seam);
            if (whole->busy()) continue;
            if (!whole->held()) whole.reset();  // none to be had: as the first tries
        }
        // Read the file as it is at this moment, so that a key the companion
        // wrote since our last access is kept. No lease for this read in the
        // first tries: a companion caught half-way through its text is seen
        // by the last look below, which is made under one.
        Snapshot read = read_once(*target);
        if (read.error == EAGAIN) continue;
        if (read.error) return {false, cause_of(read.error)};
        if (read.exists) {
            if (looks_utf16(read.data)) return {false, "the file is UTF-16 text, which is never written"};
            // A file marked as UTF-8 is read that way by the companion's
            // reader: CP932 bytes in it would turn to nonsense there.
            if (bom_length(read.data) > 0 && !(ascii(*s_bytes) && ascii(*k_bytes) && ascii(*v_bytes)))
                return {false, "the file is UTF-8 text (it starts with a byte-order mark), not CP932"};
            // The mode bits hold even for root, whom access() lets through.
            if ((read.info.st_mode & 0222) == 0) return {false, "the file is read-only"};
            if (access(target->c_str(), W_OK) != 0) return {false, cause_of(errno)};
        }

        const std::optional<std::string> before = value_in(read.data, s, k);
        if (back && before != back->before) return {true, ""};  // changed by someone since: theirs
        std::string updated = replace_or_add(read.data, s, k, *v_bytes);
        if (read.exists && updated == read.data) return {true, ""};  // already holds that value
        // NUL bytes moved up by a shorter value could make the file look
        // like UTF-16, after which nothing in it would be read again.
        if (looks_utf16(updated)) return {false, "the file would read as UTF-16 text"};

        // The new file is written and synced while nothing of ours is on
        // the old one: the companion may write it meanwhile, which the last
        // look below then sees.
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
            // becomes ours, which is all an ordinary user can do: a refusal
            // is no failure of the write.
            if (read.info.st_uid != geteuid() || read.info.st_gid != getegid())
                (void)!fchown(temp.fd, read.info.st_uid, read.info.st_gid);
        }
        if (!fill_temp(temp, updated)) return {false, cause_of(errno)};
        if (read.exists) stamp_later_than(temp.path, read.info);
        seam.before_last_look(*target);

        // The last look, under a lease held only from here to the rename:
        // the file must still be the one the change was made to, and nobody
        // may have opened it for writing since. A writer that rewrote it in
        // place meanwhile would otherwise lose its lines for good by our
        // rename; one that opened it and waits for our lease would write
        // into the file the rename has just unlinked.
        std::optional<ReadLease> last;
        ReadLease& lease = whole ? *whole : last.emplace(*target, seam);
        if (lease.busy()) {  // someone is writing it right now
            unlink(temp.path.c_str());
            continue;
        }
        // Without a lease, all there is to go by is the text once it has
        // settled: a companion that writes in place from now on to the
        // rename loses that write.
        Snapshot now = lease.held() || !read.exists ? read_once(*target) : settled_read(*target);
        bool same = same_read(read, now);
        if (same) seam.before_rename(*target);
        if (!same || (now.exists && !lease.unbroken(now.info))) {
            if (lease.broken()) note_refusal();
            lease.release();
            unlink(temp.path.c_str());
            continue;
        }
        const int new_file = lease_new_file(temp.path, seam);
        const int renamed = rename(temp.path.c_str(), target->c_str());
        const int error = errno;
        if (renamed == 0) {
            seam.after_rename(*target);
            lease.keep_after_rename(new_file, PutBack {*target, section, key, value, id, generation, std::string(s),
                                                       std::string(k), *v_bytes, before});
        } else {
            lease.release();
            if (new_file >= 0) close(new_file);
            unlink(temp.path.c_str());
            return {false, cause_of(error)};
        }
        sync_folder(folder_of(*target));
        return {true, ""};
    }
    return {false, cause_of(EAGAIN)};
}

void say_not_saved(const std::string& section, const std::string& key, const std::string& cause) {
    std::cerr << say(std::cerr, QT_TRANSLATE_NOOP("hinatama", "hinatama: cannot save [%1] %2: %3\n"),
                     {shown_path(section), shown_path(key), cause});
}

}  // namespace

WriteResult ini_put(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path) {
    const WriteResult r = ini_write(section, key, value, path);
    if (!r.ok) say_not_saved(section, key, r.cause);
    return r;
}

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
        state.note = QT_TRANSLATE_NOOP("hinatama", "it holds UTF-8 text, which is read as CP932");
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
constexpr int sweep_lock_wait_ms = 50;

int remove_leftover_temps(const std::string& path) {
    std::optional<std::string> target = write_target(path);
    if (!target) return 0;
    // Every write holds the lock from before it makes its temporary file
    // until the file is renamed or gone: with the lock, a temporary file
    // is one that no writer is still busy with.
    const WriteLock lock(*target, sweep_lock_wait_ms);
    const std::string dir = folder_of(*target);
    // Appended, not "." + name: GCC 12 warns falsely (-Wrestrict) on that sum.
    std::string prefix(1, '.');
    prefix += name_of(*target);
    prefix += '.';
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
        // Without the lock, a process number may belong to a writer in
        // another namespace sharing the folder, busy right now: only a file
        // left for a while is surely abandoned.
        if (!lock.held() && file_clock_now().tv_sec - st.st_mtim.tv_sec < leftover_age_s) continue;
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
    if (temp.fd < 0 || !fill_temp(temp, bytes) || !place_new(temp, path)) return false;
    sync_folder(folder_of(path));
    return true;
}

}  // namespace hinatama
