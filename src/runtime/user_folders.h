// The folders a program run by this user may keep its files in, whether
// a folder can be written, and whole small files written safely there.
#pragma once

#include <string>
#include <string_view>

namespace hinatama {

// The user's configuration folder from the values of XDG_CONFIG_HOME and
// HOME (either may be null): XDG_CONFIG_HOME when it is an absolute path,
// else HOME's ".config" when HOME is absolute, else "". A trailing "/" is
// dropped.
std::string config_home_from(const char* xdg_config_home, const char* home);

// The configuration folder of the user running the program: from
// XDG_CONFIG_HOME and HOME as config_home_from reads them, else (a service
// started without HOME, root's among them) from the home folder the
// password database gives the effective user. "" when none is known.
std::string user_config_home();

// True when folder is a directory this process may create files in.
bool folder_writable(const std::string& folder);

// True when resolved (an absolute path without links) lies in one of the
// folders package managers install programs into: /usr (with /usr/local),
// the merged /usr's /bin, /sbin and /lib*, /opt, /snap, /app (Flatpak),
// /nix/store and /gnu/store.
bool system_folder_path(std::string_view resolved);

// True when folder can keep a portable copy's files for the user running
// it: it resolves outside the system's folders (system_folder_path), is
// owned by the effective user and can be written. An installed program's
// folder is none, whoever runs it, root included.
bool portable_folder(const std::string& folder);

// Creates folder and any missing parents with mode 0700, as a folder of
// one's own settings should be. True when folder is a directory afterwards.
bool make_private_folder(const std::string& folder);

// The folder part of a path ("." for a bare name, "/" at the root), and
// the name after the last "/".
std::string folder_of(const std::string& path);
std::string name_of(const std::string& path);

// A new file beside target, never made through a link, named
// ".<target's name>.<process id>.<count>.<stamp>.tmp", so that what a
// writer killed before its rename leaves behind can be told for what it is.
// mode goes through the umask, as open's does. fd -1 (errno saying why)
// when none could be made.
struct TempFile {
    std::string path;
    int fd = -1;
};
TempFile make_temp(const std::string& target, unsigned mode);
// Writes all of data, flushes it to the disk and closes the file; false
// (the file removed, errno saying why) on any error.
bool fill_temp(TempFile& temp, std::string_view data);
// Puts a filled temporary file at path only where nothing is there: a hard
// link, which never replaces a file that appeared meanwhile; where the file
// system has none, a rename after a last look. The temporary name goes
// either way. False when something is there or the link cannot be made.
bool place_new(const TempFile& temp, const std::string& path);
// Makes the renames and links done in folder last across a crash.
void sync_folder(const std::string& folder);

// Writes a whole small file through a temporary one beside it, so that
// path holds the old bytes or the new ones, never part of them. replace:
// an existing file is replaced; otherwise one that is there is left alone
// and the result is false. mode is the new file's permission bits.
bool write_whole_file(const std::string& path, const std::string& bytes, unsigned mode, bool replace);

}  // namespace hinatama
