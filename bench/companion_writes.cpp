// The calendar's writes beside the companion's writer as Wine runs it: how
// many of the companion's writes fail at the first try (and how many are
// lost) per 100 of ours, how many of those went through on a retry with a
// short back-off (for up to a second) and how many were given up, and how
// long each write of ours holds its lease.
// Usage: bench_companion_writes [WRITES [GAP_MS [COMPANION_GAP_US [LOAD [STARTS]]]]]
//   WRITES calendar writes (100), GAP_MS between them (30: a user toggling
//   a menu item quickly), COMPANION_GAP_US between the companion's writes
//   (15000), LOAD 1 to keep the disk busy with synced writes meanwhile,
//   STARTS start-ups after the writes (0; each reads every key, then
//   writes the identity).
// Prints one line of figures.

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "helpers/windows_writer.h"
#include "profile/profile.h"

namespace {

using Clock = std::chrono::steady_clock;

// Times every lease a write takes, from asking for it to letting it go.
class TimedSeam : public hinatama::WriteSeam {
public:
    bool take_lease(int fd) override {
        start_ = Clock::now();
        return WriteSeam::take_lease(fd);
    }
    void drop_lease(int fd) override {
        WriteSeam::drop_lease(fd);
        held_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - start_).count());
    }
    std::vector<double> held_us;

private:
    Clock::time_point start_;
};

// Synced writes of a file of its own, to make the disk slow for everyone.
void keep_disk_busy(const std::string& path, const std::atomic<bool>& stop) {
    const std::string block(1 << 20, 'x');
    while (!stop) {
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (fd < 0) return;
        for (int i = 0; i < 8 && !stop; ++i)
            if (write(fd, block.data(), block.size()) < 0) break;
        fsync(fd);
        close(fd);
    }
    unlink(path.c_str());
}

}  // namespace

int main(int argc, char** argv) {
    const int writes = argc > 1 ? std::atoi(argv[1]) : 100;
    const int gap_ms = argc > 2 ? std::atoi(argv[2]) : 30;
    const int companion_gap_us = argc > 3 ? std::atoi(argv[3]) : 15000;
    const bool load = argc > 4 && std::atoi(argv[4]) != 0;
    const int starts = argc > 5 ? std::atoi(argv[5]) : 0;

    char dir_template[] = "/var/tmp/hinatama-bench-XXXXXX";
    const char* dir = mkdtemp(dir_template);
    if (!dir) return 1;
    const std::string path = std::string(dir) + "/ひなたま.ini";
    {
        std::string text = "[calendar]\r\n";
        for (int i = 0; i < 24; ++i) text += "key" + std::to_string(i) + "=value " + std::to_string(i) + "\r\n";
        text += "holiday_view=-1\r\n[load]\r\napp=ﾋﾅﾀﾏ\r\n";
        const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (fd < 0 || write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) return 1;
        close(fd);
    }

    int stop[2], result[2];
    if (pipe(stop) != 0 || pipe(result) != 0) return 1;
    const pid_t companion = fork();
    if (companion == 0) {
        close(stop[1]);
        const hinatama::testing::WriterCounts c = hinatama::testing::run_windows_writer(path, companion_gap_us, stop[0], 1000);
        if (write(result[1], &c, sizeof c) != sizeof c) _exit(1);
        _exit(0);
    }
    close(stop[0]);
    close(result[1]);

    std::atomic<bool> stop_load = false;
    std::thread loader;
    if (load) loader = std::thread(keep_disk_busy, std::string(dir) + "/load", std::cref(stop_load));

    TimedSeam seam;
    int ours_failed = 0;
    std::vector<double> write_us;
    for (int i = 0; i < writes; ++i) {
        const auto t0 = Clock::now();
        if (!hinatama::ini_write("calendar", "holiday_view", i % 2 ? "-1" : "0", path, seam).ok) ++ours_failed;
        write_us.push_back(std::chrono::duration<double, std::micro>(Clock::now() - t0).count());
        std::this_thread::sleep_for(std::chrono::milliseconds(gap_ms));
    }
    // Start-ups: each reads every key afresh, then writes its identity.
    int starts_failed = 0;
    for (int start = 0; start < starts; ++start) {
        for (int i = 0; i < 25; ++i) (void)hinatama::ini_get("calendar", "key" + std::to_string(i % 24), path);
        if (!hinatama::ini_write("load", "app", start % 2 ? "ﾋﾅﾀﾏ" : "zettamo", path, seam).ok) ++starts_failed;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    const std::string last = (writes - 1) % 2 ? "-1" : "0";
    close(stop[1]);
    hinatama::testing::WriterCounts c {};
    if (read(result[0], &c, sizeof c) != sizeof c) return 1;
    waitpid(companion, nullptr, 0);
    stop_load = true;
    if (loader.joinable()) loader.join();

    // Afterwards the file must hold our last value and the companion's.
    const bool ours_kept = writes == 0 || hinatama::ini_get("calendar", "holiday_view", path) == last;
    const bool theirs_kept = hinatama::ini_get("companion", "seq", path) == std::to_string(c.last_ok);

    auto stats = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        double sum = 0;
        for (double x : v) sum += x;
        return std::vector<double> {v.empty() ? 0 : sum / v.size(), v.empty() ? 0 : v[v.size() / 2],
                                    v.empty() ? 0 : v[v.size() * 99 / 100], v.empty() ? 0 : v.back()};
    };
    const auto held = stats(seam.held_us);
    const auto took = stats(write_us);
    std::printf("calendar writes %d (failed %d), companion writes %ld: failed %ld (%.1f per 100 of ours), "
                "through on a retry %ld, given up %ld, other errors %ld, lost %ld; leases %zu held us mean %.0f median %.0f p99 %.0f max %.0f; "
                "a write took us mean %.0f max %.0f; last values kept: ours %s, companion's %s; "
                "start-ups %d (their writes failed %d)\n",
                writes, ours_failed, c.ok + c.failed + c.other, c.failed, writes ? 100.0 * c.failed / writes : 0.0, c.retried, c.given_up, c.other, c.lost,
                seam.held_us.size(), held[0], held[1], held[2], held[3], took[0], took[3], ours_kept ? "yes" : "NO",
                theirs_kept ? "yes" : "NO", starts, starts_failed);
    std::string cmd = std::string("rm -rf '") + dir + "'";
    return std::system(cmd.c_str()) == 0 && ours_kept && theirs_kept ? 0 : 1;
}
