// The single-instance check: a lock that the system releases when the
// process ends, so a crashed copy never blocks the next start.
#pragma once

#include <string>

namespace hinatama {

class InstanceLock {
public:
    // The lock for calendars on the settings file at path: one calendar per
    // file, however it was started. It is a file beside the settings file,
    // ".<name>.running" (links resolved, so every name of one file shares
    // one lock, and a file not made yet shares the lock it will have), or
    // the folder itself where that cannot be made.
    explicit InstanceLock(std::string path);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result {
        taken,      // this process now holds it
        held,       // another calendar on the same file holds it
        unchecked,  // it can be neither taken nor checked (problem() says why)
    };
    Result acquire();
    // Why the lock could not be checked, in a few words.
    const std::string& problem() const { return problem_; }
    // What is locked: the lock file, or the folder.
    const std::string& lock_path() const { return lock_path_; }

private:
    std::string lock_path_;
    std::string folder_;
    std::string problem_;
    int fd_ = -1;
};

// The program file as the system reports it, links resolved ("" if unknown).
std::string program_file_path();
// Its directory, ending in "/" only at the root.
std::string program_directory();

}  // namespace hinatama
