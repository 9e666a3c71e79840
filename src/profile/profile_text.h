// The profile format on the file's bytes, with no file: finding a key and
// replacing (or adding) one. All names and values are CP932 bytes; every
// byte the operation does not change is kept, invalid CP932 and line
// endings included.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hinatama {

inline constexpr size_t max_value_bytes = 1023;  // what a 1024-byte buffer holds before its NUL
inline constexpr const char* default_eol = "\r\n";  // a new file gets Windows line endings

inline constexpr std::string_view utf8_bom = "\xEF\xBB\xBF";

// A leading UTF-8 byte order mark is no part of the first line's text: an
// editor that adds it must not hide the first section. It stays in the file
// (every write copies the bytes before the first line). Its length, or 0.
size_t bom_length(std::string_view data);

// UTF-16 text (either byte order, with or without its mark): its ASCII
// characters put a NUL in every other byte, which CP932 text never has.
bool looks_utf16(std::string_view data);

struct Line {
    size_t begin = 0;
    size_t end = 0;   // end of the text, before the line ending
    size_t next = 0;  // after the line ending
};

std::vector<Line> split_lines(std::string_view data);

// The line ending the file already uses; a file without one gets CRLF.
std::string_view file_eol(std::string_view data);

enum class Kind { other, section, entry };

struct Parsed {
    Kind kind = Kind::other;
    std::string_view name;  // section name or key, blanks removed
    size_t value_begin = 0;  // offsets into the file, blanks around the value excluded
    size_t value_end = 0;
};

Parsed parse_line(std::string_view data, const Line& line);

struct Place {
    std::vector<Line> lines;
    long section_line = -1;  // the first section of that name
    long key_line = -1;      // the first entry of that key in it
    long last_entry = -1;    // the section's last entry (or its header)
    Parsed key;
};

// Where key stands in the first section named section (trimmed names).
Place locate(std::string_view data, std::string_view section, std::string_view key);

// The value of key as a reader sees it: blanks, a trailing Ctrl-Z and one
// pair of matching quotes removed, cut to what a 1024-byte buffer holds (never inside a
// double-byte character) and at the first NUL. nullopt when the section or
// the key is missing.
std::optional<std::string_view> find_value(std::string_view data, std::string_view section, std::string_view key);

// The file with key set to value: the value replaced in place, or a new
// entry after the section's last one, or a new section at the end, in the
// file's own line ending.
std::string replace_or_add(std::string_view data, std::string_view section, std::string_view key,
                           std::string_view value);

}  // namespace hinatama
