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

// Writes one value; "1" on success, "0" on failure (file unchanged).
std::string ini_put(const std::string& section, const std::string& key, const std::string& value,
                    const std::string& path);

// Creates the file with these lines (UTF-8, written in CP932 with CRLF
// endings), complete or not at all, only when nothing exists at path.
// False when something does, a line cannot be stored, or it cannot be
// written.
bool ini_create(const std::string& path, const std::vector<std::string>& lines);

}  // namespace hinatama
