// CP932 as the settings file stores it: where a character's bytes end, the
// blanks and names of the profile format, and the conversions to and from
// UTF-8. Shared by the text operations and the file side of the profile.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace hinatama {

// Bytes of the character starting at i: a lead byte with a trail byte after
// it makes two; anything else, valid or not, one.
size_t unit_length(std::string_view s, size_t i);

// Blanks never occur inside a double-byte character, so trimming bytes is
// safe at both ends.
bool is_blank(char c);
std::string_view trim(std::string_view s);

// Names compare with ASCII letters folded, but never inside a double-byte
// character, whose second byte may look like a letter.
bool names_equal(std::string_view a, std::string_view b);

// UTF-8 of CP932 bytes; a unit that is not CP932 reads as U+FFFD.
std::string cp932_to_utf8(std::string_view bytes);

// The CP932 bytes of a UTF-8 text; nullopt when it holds a character that
// CP932 cannot store exactly (or is not UTF-8).
std::optional<std::string> to_cp932(const std::string& utf8);

// Valid UTF-8 with at least one character beyond ASCII: text an editor
// saved as UTF-8, which a CP932 reader shows garbled.
bool valid_utf8_with_multibyte(std::string_view s);

}  // namespace hinatama
