// The profile's text operations on a string, with no file: finding a key
// and replacing or adding one. Names and values are CP932 bytes.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "profile/profile_text.h"

namespace hinatama {
namespace {

// One row of the table: the file text, the lookup made in it and the answer expected. The texts
// are std::string so that a row can hold a NUL byte, provided it passes an explicit length.
struct FindCase {
    // Streamed into each failure message, since the suite gives no name generator and gtest then
    // numbers the cases.
    const char* what;
    std::string data;
    std::string section;
    std::string key;
    // An empty string is a different answer: the key is there with nothing after its "=".
    std::optional<std::string> value;  // nullopt: not found
};

class FindValue : public ::testing::TestWithParam<FindCase> {};

TEST_P(FindValue, ReadsAsTheReaderDoes) {
    const FindCase& c = GetParam();
    std::optional<std::string_view> got = find_value(c.data, c.section, c.key);
    // Must stop the test on a mismatch: past this line a found value implies an expected one, so
    // *c.value below is never read from an empty optional.
    ASSERT_EQ(got.has_value(), c.value.has_value()) << c.what;
    if (got) {
        EXPECT_EQ(std::string(*got), *c.value) << c.what;
    }
}

// The pair fills bytes 1023 and 1024, so a plain cut at 1023 bytes would keep \x83 without its
// trail byte; the expected value therefore ends after the 1022 x's.
const std::string long_value = std::string(1022, 'x') + "\x83\x41" + "tail";  // a double-byte character across 1023

// Several rows turn on trail bytes that equal ASCII characters. \x61 is "a" and \x41 is "A", so
// folding byte by byte would wrongly match \x83\x61 with \x83\x41; in [\x83]x] the first ] belongs
// to the character begun by \x83, so the name runs on to the second.
INSTANTIATE_TEST_SUITE_P(
    Strings, FindValue,
    ::testing::Values(
        FindCase{"CRLF file", "[calendar]\r\nleft=120\r\ntop=40\r\n", "calendar", "top", "40"},
        FindCase{"LF file, no final line ending", "[calendar]\nleft=120", "calendar", "left", "120"},
        FindCase{"blanks around names and value", "  [ calendar ]\r\n\t left \t=  7 \r\n", "calendar", "left", "7"},
        FindCase{"ASCII names fold", "[Calendar]\r\nLEFT=1\r\n", "calendar", "left", "1"},
        FindCase{"a trail byte that looks like a letter does not fold", "[s]\r\n\x83\x61=1\r\n", "s", "\x83\x41",
                 std::nullopt},
        FindCase{"double-byte name", "[s]\r\n\x83\x41=2\r\n", "s", "\x83\x41", "2"},
        FindCase{"only the first section of a name counts", "[s]\r\na=1\r\n[t]\r\n[s]\r\nb=2\r\n", "s", "b",
                 std::nullopt},
        FindCase{"the first entry of a key wins", "[s]\r\na=1\r\na=2\r\n", "s", "a", "1"},
        FindCase{"a key of another section is not seen", "[t]\r\na=1\r\n[s]\r\n", "s", "a", std::nullopt},
        FindCase{"comment line", "[s]\r\n;a=1\r\n", "s", "a", std::nullopt},
        FindCase{"missing section", "[t]\r\na=1\r\n", "s", "a", std::nullopt},
        FindCase{"empty value is found", "[s]\r\na=\r\n", "s", "a", ""},
        FindCase{"matching double quotes go", "[s]\r\na=\" x \"\r\n", "s", "a", " x "},
        FindCase{"matching single quotes go", "[s]\r\na='y'\r\n", "s", "a", "y"},
        FindCase{"unmatched quotes stay", "[s]\r\na=\"y'\r\n", "s", "a", "\"y'"},
        FindCase{"value up to the first NUL", std::string("[s]\r\na=ab\0cd\r\n", 15), "s", "a", "ab"},
        FindCase{"long value cut before a split character", "[s]\r\na=" + long_value + "\r\n", "s", "a",
                 std::string(1022, 'x')},
        FindCase{"a ] inside a double-byte name does not close it", "[\x83]x]\r\na=1\r\n", "\x83]x", "a", "1"}));

}  // namespace
}  // namespace hinatama
