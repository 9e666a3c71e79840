// Text from outside as it goes into a one-line message: printable, short.
#include <gtest/gtest.h>

#include <string>

#include "runtime/wording.h"

namespace hinatama {
namespace {

TEST(ShownText, ControlsAndBrokenBytesAreWrittenOutAndLongTextIsCut) {
    struct Case {
        const char* what;
        // A std::string rather than a const char*, so that the row with a NUL byte keeps all three
        // of its bytes.
        std::string text;
        std::string shown;
    };
    // Bytes are escaped one by one, for broken UTF-8 and for valid but invisible characters alike.
    // The limit counts characters of the output, not bytes of the input: 58 x's and a
    // four-character escape would make 62, so the escape is dropped whole. Literals such as "\x85"
    // "b" are split because b would otherwise be read as another hex digit.
    const Case cases[] = {
        {"plain", "--bogus", "--bogus"},
        {"Japanese stays", "ひなたま", "ひなたま"},
        {"empty", "", ""},
        {"line breaks and tabs", "a\nb\r\tc", "a\\nb\\r\\tc"},
        {"escape and delete", "\x1b[2J\x7f", "\\x1b[2J\\x7f"},
        {"a NUL byte", std::string("a\0b", 3), "a\\x00b"},
        {"invalid UTF-8", "\xff\xfe" "ok\xe3\x81", "\\xff\\xfeok\\xe3\\x81"},
        {"an overlong slash", "\xc0\xaf", "\\xc0\\xaf"},
        {"a surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
        {"a C1 control (NEL)", "a\xc2\x85" "b", "a\\xc2\\x85b"},
        {"the line separator", "a\xe2\x80\xa8" "b", "a\\xe2\\x80\\xa8b"},
        {"a right-to-left override", "\xe2\x80\xae" "txt", "\\xe2\\x80\\xaetxt"},
        {"an isolate", "\xe2\x81\xa6" "x", "\\xe2\\x81\\xa6x"},
        {"no-break space stays", "a\xc2\xa0" "b", "a\xc2\xa0" "b"},
        {"sixty characters stay whole", std::string(60, 'x'), std::string(60, 'x')},
        {"sixty-one are cut", std::string(61, 'x'), std::string(60, 'x') + "..."},
        {"cut between characters", std::string(59, 'x') + "ひな", std::string(59, 'x') + "ひ..."},
        {"an escape that does not fit goes whole", std::string(58, 'x') + "\x01", std::string(58, 'x') + "..."},
    };
    for (const Case& c : cases) EXPECT_EQ(shown_text(c.text), c.shown) << c.what;
}

TEST(ShownText, AHugeTextComesBackShort) {
    const std::string huge(131'000, 'A');
    // Sixty characters and the three dots, which come on top of the limit.
    EXPECT_EQ(shown_text(huge).size(), 63u);
    std::string fifteen;
    // Each escape takes four characters, so fifteen fill the limit of sixty exactly.
    for (int i = 0; i < 15; ++i) fifteen += "\\xff";
    EXPECT_EQ(shown_text(std::string(131'000, '\xff')), fifteen + "...");
    // The second argument replaces the limit of sixty.
    EXPECT_EQ(shown_text("abcdef", 3), "abc...");
}

}  // namespace
}  // namespace hinatama
