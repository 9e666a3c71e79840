// The code page conversions against iconv's own, for the texts that take
// the short way (ASCII) and for those that do not.
#include <gtest/gtest.h>
#include <iconv.h>

#include <optional>
#include <string>

#include "profile/cp932.h"

namespace hinatama {
namespace {

// What iconv makes of the whole text, or nullopt where it refuses it.
std::optional<std::string> by_iconv(const char* to, const char* from, std::string text) {
    iconv_t cd = iconv_open(to, from);
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out(text.size() * 4 + 4, '\0');
    char* in = text.data();
    size_t in_left = text.size();
    char* o = out.data();
    size_t o_left = out.size();
    const size_t r = iconv(cd, &in, &in_left, &o, &o_left);
    iconv_close(cd);
    if (r == static_cast<size_t>(-1)) return std::nullopt;
    out.resize(out.size() - o_left);
    return out;
}

TEST(Cp932, EveryAsciiByteConvertsAsIconvConvertsIt) {
    for (int b = 0; b < 0x80; ++b) {
        const std::string one(1, static_cast<char>(b));
        EXPECT_EQ(cp932_to_utf8(one), by_iconv("UTF-8", "CP932", one)) << "byte " << b;
        EXPECT_EQ(to_cp932(one), by_iconv("CP932", "UTF-8", one)) << "byte " << b;
    }
}

TEST(Cp932, TextsBeyondAsciiStillGoThroughTheCodePage) {
    struct Case {
        const char* what;
        std::string utf8;
        std::optional<std::string> cp932;  // nullopt: cannot be stored
    };
    const Case cases[] = {
        {"katakana caption", "ﾋﾅﾀﾏ", std::string("\xCB\xC5\xC0\xCF")},
        {"file name with a path", "C:\\data\\ひなたま.ini", std::string("C:\\data\\\x82\xD0\x82\xC8\x82\xBD\x82\xDC.ini")},
        {"yen sign has no code of its own", "\xC2\xA5", std::nullopt},
        {"wave dash would read back as a fullwidth tilde", "\xE3\x80\x9C", std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(to_cp932(c.utf8), c.cp932) << c.what;
        if (c.cp932) {
            EXPECT_EQ(cp932_to_utf8(*c.cp932), c.utf8) << c.what;
        }
    }
    // Bytes that are not CP932 come back as replacement characters, also
    // after an ASCII start.
    EXPECT_EQ(cp932_to_utf8("ab\x80" "c"), "ab\xEF\xBF\xBD" "c");
}

}  // namespace
}  // namespace hinatama
