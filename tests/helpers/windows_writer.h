// A stand-in for the companion's profile writer as Wine runs it: every
// write opens the file O_RDWR|O_NONBLOCK (a lease held by someone else
// makes that fail at once, which the companion sees as a sharing
// violation), reads it, truncates it and writes the new text in place.
// Each write stores its own counter in [companion] seq; before a write it
// reads what the file holds there, so a write of its that reported success
// and was later undone (a rename over the file it wrote in place) is
// counted as lost.
#pragma once

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace hinatama::testing {

struct WriterCounts {
    long ok = 0;      // writes that reported success
    long failed = 0;  // refused at the open (EAGAIN): the companion's write fails
    long other = 0;   // any other failure
    long lost = 0;    // successful writes found undone later
    long last_ok = 0; // the counter of the last successful write
    long retried = 0;  // writes refused at first that went through on a retry
    long given_up = 0; // writes still refused when the retries ran out
};

namespace windows_writer_detail {

inline std::string with_seq(const std::string& file, long seq) {
    const std::string line = "seq=" + std::to_string(seq) + "\r\n";
    const size_t section = file.find("[companion]\r\n");
    if (section == std::string::npos) return file + "[companion]\r\n" + line;
    const size_t body = section + 13;
    const size_t at = file.find("seq=", body);
    if (at == std::string::npos || at > file.find("\r\n[", body)) return file.substr(0, body) + line + file.substr(body);
    const size_t end = file.find("\r\n", at);
    return file.substr(0, at) + line + (end == std::string::npos ? "" : file.substr(end + 2));
}

// The counter the file holds, -1 when none.
inline long seq_of(const std::string& file) {
    const size_t section = file.find("[companion]\r\n");
    if (section == std::string::npos) return -1;
    const size_t at = file.find("seq=", section);
    if (at == std::string::npos) return -1;
    return std::strtol(file.c_str() + at + 4, nullptr, 10);
}

}  // namespace windows_writer_detail

// One write of counter seq into path; false when it failed.
inline bool windows_write(const std::string& path, long seq, WriterCounts& counts) {
    using namespace windows_writer_detail;
    const int fd = open(path.c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        ++(errno == EAGAIN || errno == EWOULDBLOCK ? counts.failed : counts.other);
        return false;
    }
    std::string file;
    char buffer[65536];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) file.append(buffer, static_cast<size_t>(n));
    if (counts.ok > 0 && seq_of(file) < counts.last_ok) ++counts.lost;
    const std::string text = with_seq(file, seq);
    bool ok = ftruncate(fd, 0) == 0;
    for (size_t done = 0; ok && done < text.size();) {
        const ssize_t w = pwrite(fd, text.data() + done, text.size() - done, static_cast<off_t>(done));
        ok = w > 0;
        if (ok) done += static_cast<size_t>(w);
    }
    ok = close(fd) == 0 && ok;
    if (!ok) {
        ++counts.other;
        return false;
    }
    ++counts.ok;
    counts.last_ok = seq;
    return true;
}

// A write that is refused is tried again after 1, 2, 4, 8, then every
// 16 ms, for up to retry_ms in all (0: never).
inline void windows_write_retrying(const std::string& path, long seq, int retry_ms, WriterCounts& counts) {
    if (windows_write(path, seq, counts)) return;
    int waited = 0;
    for (int wait = 1; waited < retry_ms; wait = wait < 16 ? wait * 2 : 16) {
        usleep(static_cast<useconds_t>(wait) * 1000);
        waited += wait;
        const long failed = counts.failed;
        const bool done = windows_write(path, seq, counts);
        counts.failed = failed;  // the write is counted as refused once
        if (done) {
            ++counts.retried;
            return;
        }
    }
    ++counts.given_up;
}

// Writes every gap_us microseconds until stop_fd is readable (or closed),
// retrying a refused write for up to retry_ms.
inline WriterCounts run_windows_writer(const std::string& path, int gap_us, int stop_fd, int retry_ms = 0) {
    WriterCounts counts;
    for (long seq = 1;; ++seq) {
        windows_write_retrying(path, seq, retry_ms, counts);
        pollfd p {stop_fd, POLLIN, 0};
        if (poll(&p, 1, gap_us / 1000) != 0) break;
        if (gap_us % 1000) usleep(static_cast<useconds_t>(gap_us % 1000));
    }
    return counts;
}

}  // namespace hinatama::testing
