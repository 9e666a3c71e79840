// The single-instance check: a lock that the system releases when the
// process ends, so a crashed copy never blocks the next start.
#pragma once

#include <string>

namespace hinatama {

class InstanceLock {
public:
    // The lock for copies run by this user on the file at path (the
    // settings file: one calendar per file, however it was started);
    // links are resolved, so every name of one file shares one lock.
    // lock_dir defaults to the user's runtime directory.
    explicit InstanceLock(std::string path, std::string lock_dir = {});
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // True when this process now holds the lock; false when another copy
    // on the same file holds it.
    bool acquire();
    const std::string& lock_path() const { return lock_path_; }

private:
    std::string lock_path_;
    int fd_ = -1;
};

// Where the lock lives: runtime_dir (the user's runtime directory) when it
// is a directory of this user's; else <tmp_base>/hinatama-<uid>, created
// 0700 and refused when it is a link or not this user's alone. "" when
// neither is usable.
std::string lock_directory(const char* runtime_dir, const std::string& tmp_base = "/tmp");

// The program file as the system reports it, links resolved ("" if unknown).
std::string program_file_path();
// Its directory, ending in "/" only at the root.
std::string program_directory();

}  // namespace hinatama
