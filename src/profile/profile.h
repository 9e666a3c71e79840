// The settings file in the Windows profile (INI) format, CP932 encoded,
// shared with the companion scheduling program: one key per call, every
// read afresh, every write atomic.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "profile/cp932.h"  // to_cp932

namespace hinatama {

// The value (UTF-8), or "" when the file, the section or the key is missing.
std::string ini_get(const std::string& section, const std::string& key, const std::string& path);

// Whether a write stored its value, and why not.
struct WriteResult {
    bool ok = false;
    std::string cause;  // why not, in a few words ("the disk is full")
};

// Writes one value (on a failure the file is unchanged). A failure also
// says on standard error which key was not saved and why.
WriteResult ini_put(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path);

// The same write, silent.
WriteResult ini_write(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path);

// The steps of a write that tests and measurements look into: the read
// leases taken for the last look at the file and the rename, and on the new
// file from before its rename for a moment after it (fcntl F_SETLEASE;
// false with errno set where the kernel refuses one), and three moments:
// once the new text is on the disk, before the last look; after the last
// look, just before the rename; and just after the rename, while the new
// file's lease is held.
class WriteSeam {
public:
    virtual ~WriteSeam() = default;
    virtual bool take_lease(int fd);
    virtual void drop_lease(int fd);
    virtual void before_last_look(const std::string& /*path*/) {}
    virtual void before_rename(const std::string& /*path*/) {}
    virtual void after_rename(const std::string& /*path*/) {}
};
WriteResult ini_write(const std::string& section, const std::string& key, const std::string& value,
                      const std::string& path, WriteSeam& seam);

// What start-up needs to say about the file before reading it.
struct FileState {
    bool exists = false;
    std::string unreadable;  // why nothing can be read from it ("" when it can)
    std::string unwritable;  // why it cannot be replaced ("" when it can)
    std::string note;        // a readable file whose text is probably not CP932
};
FileState inspect_settings_file(const std::string& path);

// A path as it goes into a one-line message: control characters (a line
// break in a folder name) written as \n, \r, \t or \xNN.
std::string shown_path(const std::string& path);

// Removes the temporary files that writes of this file left behind when
// their writer was killed (our own naming, a writer no longer running): at
// once when no write of the file is under way (its write lock is free),
// else those left for a minute. Returns how many went.
int remove_leftover_temps(const std::string& path);

// Creates the file with these lines (UTF-8, written in CP932 with CRLF
// endings), complete or not at all, only when nothing exists at path.
// False when something does, a line cannot be stored, or it cannot be
// written.
bool ini_create(const std::string& path, const std::vector<std::string>& lines);

}  // namespace hinatama
