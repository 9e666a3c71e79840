// Reading single keys from a profile file: names, blanks, quotes, comments,
// duplicates, missing parts, CP932 text and the 1023-byte cut.

#include <gtest/gtest.h>

#include <string>

#include "profile/profile.h"
#include "support/scratch.h"

namespace hinatama {
namespace {

using namespace std::string_literals;
using testing::ScratchDir;
using testing::write_bytes;

// CP932 bytes of the Japanese texts used below.
const std::string ms_p_gothic_sjis = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";  // ＭＳ Ｐゴシック
// Four single bytes for four characters: half-width katakana have no lead byte in CP932, unlike
// the double-byte texts around them.
const std::string hinatama_sjis = "\xcb\xc5\xc0\xcf";                                           // ﾋﾅﾀﾏ
const std::string calendar_sjis = "\x83\x4a\x83\x8c\x83\x93\x83\x5f";                           // カレンダ
// The second byte of the long vowel mark is 0x5B, "[" in ASCII, so a key name holding it must not
// be taken for a section header.
const std::string kii_sjis = "\x83\x4c\x81\x5b";                                                // キー
const std::string atai_sjis = "\x92\x6c";                                                       // 値
// The table puts a real backslash straight after this text, so its 0x5C second byte and a true
// 0x5C have to be told apart within one value.
const std::string yotei_sjis = "\x97\x5c\x92\xe8";                                              // 予定 (0x5C second byte)
// Used once with no closing bracket: "[ゾ" is then a line of no known form and k=1 still belongs to
// [a]. Taking the 0x5D for "]" would open a new section there, and the lookup in [a] would come
// back empty.
const std::string zo_sjis = "\x83\x5d";                                                         // ゾ (0x5D = "]" second byte)
// Differs from ヂ below only in 0x41 against 0x61, the same step as from "A" to "a". Folding case
// byte by byte would make the two keys equal, so one case stores ヂ and expects a search for ア to
// find nothing.
const std::string a_kana_sjis = "\x83\x41";                                                     // ア (second byte "A")
const std::string dji_sjis = "\x83\x61";                                                        // ヂ (second byte "a")

// The file is given as raw CP932 bytes, but section, key and expected are UTF-8, so a case with
// Japanese names passes only if the names and the value are matched across the two encodings.
struct ReadCase {
    const char* what;
    // Literals with a NUL inside need the s suffix. Without it the string would end at the NUL,
    // and "k=ab\0cd" would still give "ab" without a NUL ever reaching the reader.
    std::string file;
    std::string section;
    std::string key;
    // Empty stands both for a key that is there without a value and for one that is not found;
    // ini_get's result does not tell them apart.
    std::string expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ReadCase; otherwise failures would show the parameter as a dump of its bytes.
void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.what; }

class ReadTable : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ReadTable, GivesTheValue) {
    const ReadCase& c = GetParam();
    ScratchDir dir;
    std::string path = dir / "ひなたま.ini";
    write_bytes(path, c.file);
    EXPECT_EQ(ini_get(c.section, c.key, path), c.expected) << c.what;
}

// The tests are named by index because the descriptions hold blanks, which test names may not; a
// row put in the middle renumbers those after it. The end-of-file mark cases fix an order: the
// mark goes first, then the outer blanks, then one pair of quotes. So "v \x1A" gives "v", while a
// quoted "v " before the mark keeps its blank. Literals such as "\x1A" "b" are split because a hex
// escape would otherwise take in the b as another digit.
INSTANTIATE_TEST_SUITE_P(
    Profile, ReadTable,
    ::testing::Values(
        ReadCase{"plain entry", "[calendar]\r\nleft=100\r\n", "calendar", "left", "100"},
        ReadCase{"names ignore ASCII case", "[CaLeNdAr]\r\nLEFT=5\r\n", "calendar", "Left", "5"},
        ReadCase{"blanks around names and value", "  [ calendar ]  \r\n \t left \t=  7 \t\r\n", "calendar",
                 " left ", "7"},
        ReadCase{"blanks inside a value stay", "[a]\r\nk=  two  words \r\n", "a", "k", "two  words"},
        ReadCase{"double quotes removed, inside kept", "[a]\r\nk=\"  x  \"\r\n", "a", "k", "  x  "},
        ReadCase{"single quotes removed", "[a]\r\nk='abc'\r\n", "a", "k", "abc"},
        ReadCase{"quotes that do not match stay", "[a]\r\nk=\"abc'\r\n", "a", "k", "\"abc'"},
        ReadCase{"a lone quote stays", "[a]\r\nk=\"\r\n", "a", "k", "\""},
        ReadCase{"only one pair of quotes removed", "[a]\r\nk=\"\"x\"\"\r\n", "a", "k", "\"x\""},
        ReadCase{"a value may hold =", "[a]\r\nk=b=c\r\n", "a", "k", "b=c"},
        ReadCase{"empty value", "[a]\r\nk=\r\n", "a", "k", ""},
        ReadCase{"comment line ignored", "[a]\r\n;k=1\r\nk=2\r\n", "a", "k", "2"},
        ReadCase{"indented comment ignored", "[a]\r\n  ;k=1\r\n", "a", "k", ""},
        ReadCase{"line of no known form ignored", "[a]\r\nk\r\njunk line\r\nk=3\r\n", "a", "k", "3"},
        ReadCase{"first of duplicate keys wins", "[a]\r\nk=1\r\nk=2\r\n", "a", "k", "1"},
        ReadCase{"first of duplicate sections wins", "[a]\r\nk=1\r\n[b]\r\n[a]\r\nk=3\r\n", "a", "k", "1"},
        ReadCase{"a later duplicate section is not searched", "[a]\r\nx=1\r\n[a]\r\nk=3\r\n", "a", "k", ""},
        ReadCase{"key of another section not found", "[a]\r\nk=1\r\n[b]\r\n", "b", "k", ""},
        ReadCase{"entries before any section belong to none", "k=1\r\n[a]\r\n", "a", "k", ""},
        ReadCase{"missing section", "[a]\r\nk=1\r\n", "b", "k", ""},
        ReadCase{"missing key", "[a]\r\nk=1\r\n", "a", "j", ""},
        ReadCase{"empty file", "", "a", "k", ""},
        ReadCase{"last section without final line break", "[a]\r\nx=1\r\n[b]\r\nk=end", "b", "k", "end"},
        ReadCase{"LF line endings", "[a]\nk=lf\n", "a", "k", "lf"},
        ReadCase{"the last ] closes the name", "[a]b]\r\nk=1\r\n", "a]b", "k", "1"},
        ReadCase{"section header with text after it", "[a] ; note\r\nk=1\r\n", "a", "k", "1"},
        ReadCase{"CP932 value", "[calendar]\r\nfontname=" + ms_p_gothic_sjis + "\r\n", "calendar", "fontname",
                 "ＭＳ Ｐゴシック"},
        ReadCase{"half-width katakana value", "[load]\r\napp=" + hinatama_sjis + "\r\n", "load", "app", "ﾋﾅﾀﾏ"},
        ReadCase{"CP932 section and key names", "[" + calendar_sjis + "]\r\n" + kii_sjis + "=" + atai_sjis + "\r\n",
                 "カレンダ", "キー", "値"},
        ReadCase{"0x5C second byte is not a backslash", "[a]\r\nk=" + yotei_sjis + "\\\r\n", "a", "k", "予定\\"},
        ReadCase{"] as a second byte does not close a section",
                 "[a]\r\n[" + zo_sjis + "\r\nk=1\r\n", "a", "k", "1"},
        ReadCase{"section named with ] as a second byte", "[" + zo_sjis + "]\r\nk=2\r\n", "ゾ", "k", "2"},
        ReadCase{"second bytes are not case-folded", "[a]\r\n" + dji_sjis + "=1\r\n", "a", "ア", ""},
        ReadCase{"second bytes compare exactly", "[a]\r\n" + a_kana_sjis + "=1\r\n", "a", "ア", "1"},
        ReadCase{"invalid lead byte at the end", "[a]\r\nk=x\x81\r\n", "a", "k", "x\xEF\xBF\xBD"},
        ReadCase{"invalid pair in the middle", "[a]\r\nk=x\x81 y\r\n", "a", "k", "x\xEF\xBF\xBD y"},
        ReadCase{"undefined single byte", "[a]\r\nk=\xff!\r\n", "a", "k", "\xEF\xBF\xBD!"},
        ReadCase{"value cut at a NUL", "[a]\r\nk=ab\0cd\r\n"s, "a", "k", "ab"},
        ReadCase{"a NUL on another line does no harm", "[a]\r\nj=\0\r\nk=ok\r\n"s, "a", "k",
                 "ok"},
        ReadCase{"a name outside CP932 is never found", "[a]\r\nk=1\r\n", "a", "k\xF0\x9F\x98\x80", ""},
        ReadCase{"an end-of-file mark after the last value", "[a]\r\nk=zettamo\x1A", "a", "k", "zettamo"},
        ReadCase{"an end-of-file mark before the line end", "[a]\r\nk=v \x1A\r\n", "a", "k", "v"},
        ReadCase{"a quoted value before the mark", "[a]\r\nk=\"v \"\x1A", "a", "k", "v "},
        ReadCase{"the mark inside a value stays", "[a]\r\nk=a\x1A" "b\r\n", "a", "k", "a\x1A" "b"}),
    [](const ::testing::TestParamInfo<ReadCase>& info) { return "case" + std::to_string(info.index); });

// Three different failures, a missing file, a missing folder and an empty path, all read like a
// missing key.
TEST(ReadProfile, MissingFileOrFolderReadsEmpty) {
    ScratchDir dir;
    EXPECT_EQ(ini_get("a", "k", dir / "none.ini"), "");
    EXPECT_EQ(ini_get("a", "k", dir / "no/such/dir.ini"), "");
    EXPECT_EQ(ini_get("a", "k", ""), "");
}

// A plain blocking open of a FIFO for reading waits until a writer comes, so a mistake here would
// show as a test that hangs, not as a failed expectation.
TEST(ReadProfile, AFolderOrFifoAtThePathReadsEmpty) {
    ScratchDir dir;
    ASSERT_EQ(mkdir((dir / "folder").c_str(), 0700), 0);
    EXPECT_EQ(ini_get("a", "k", dir / "folder"), "");
    ASSERT_EQ(mkfifo((dir / "fifo").c_str(), 0600), 0);
    EXPECT_EQ(ini_get("a", "k", dir / "fifo"), "");  // and does not wait for a writer
}

// Both texts have the same length and are written one right after the other, so a cache that
// trusted the size, or a coarse modification time, could still answer "1".
TEST(ReadProfile, EveryReadSeesTheFileAsItIsNow) {
    ScratchDir dir;
    std::string path = dir / "x.ini";
    write_bytes(path, "[a]\r\nk=1\r\n");
    EXPECT_EQ(ini_get("a", "k", path), "1");
    write_bytes(path, "[a]\r\nk=2\r\n");
    EXPECT_EQ(ini_get("a", "k", path), "2");
}

// A long value comes back as its first 1023 bytes, never half of a
// double-byte character.
TEST(ReadProfile, LongValuesAreCutAtACharacterBoundary) {
    // Two bytes as stored but three in UTF-8. The limit counts stored bytes: 1021 x's and this
    // character fill 1023 bytes, yet come back as 1024 bytes of UTF-8.
    const std::string a_sjis = "\x82\xa0";  // あ
    struct Long {
        std::string value;    // CP932 as stored
        std::string expected; // UTF-8
    };
    // In the row ending in "yy", the byte freed by the dropped character is not filled with what
    // follows. The quoted row stores 1026 bytes; cutting before the quotes are removed would lose
    // the closing one, and the opening quote would stay in the result.
    const Long cases[] = {
        {std::string(2000, 'x'), std::string(1023, 'x')},
        {std::string(1023, 'x'), std::string(1023, 'x')},
        {std::string(1021, 'x') + a_sjis, std::string(1021, 'x') + "あ"},          // ends at byte 1023
        {std::string(1022, 'x') + a_sjis, std::string(1022, 'x')},                 // あ would need byte 1024
        {std::string(1022, 'x') + a_sjis + "yy", std::string(1022, 'x')},
        {"\"" + std::string(1022, 'x') + a_sjis + "\"", std::string(1022, 'x')},  // cut after the quotes go
    };
    for (const Long& c : cases) {
        ScratchDir dir;
        std::string path = dir / "x.ini";
        write_bytes(path, "[a]\r\nk=" + c.value + "\r\n");
        std::string got = ini_get("a", "k", path);
        EXPECT_EQ(got, c.expected) << "stored " << c.value.size() << " bytes";
    }
}

}  // namespace
}  // namespace hinatama
