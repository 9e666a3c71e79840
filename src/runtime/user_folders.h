// The folders a program run by this user may keep its files in, whether
// a folder can be written, and whole small files written safely there.
#pragma once

#include <string>

namespace hinatama {

// The user's configuration folder from the values of XDG_CONFIG_HOME and
// HOME (either may be null): XDG_CONFIG_HOME when it is an absolute path,
// else HOME's ".config" when HOME is absolute, else "". A trailing "/" is
// dropped.
std::string config_home_from(const char* xdg_config_home, const char* home);

// True when folder is a directory this process may create files in.
bool folder_writable(const std::string& folder);

// Creates folder and any missing parents with mode 0700, as a folder of
// one's own settings should be. True when folder is a directory afterwards.
bool make_private_folder(const std::string& folder);

// Writes a whole small file through a temporary one beside it, so that
// path holds the old bytes or the new ones, never part of them. replace:
// an existing file is replaced; otherwise one that is there is left alone
// and the result is false. mode is the new file's permission bits.
bool write_whole_file(const std::string& path, const std::string& bytes, unsigned mode, bool replace);

}  // namespace hinatama
