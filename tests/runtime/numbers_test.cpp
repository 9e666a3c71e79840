/*
 * Checks the numeric conversions against tables of inputs and expected results: doubles to 16-bit
 * integers, text to integer or float, and numbers back to text. The strict readers answer refused
 * text with an empty optional, so tests of accepted text assert has_value before they dereference.
 * leading_number returns a plain double instead, with 0 where no number leads. The round-trip test
 * joins both directions by feeding number_text's output to the readers. Only the locale test
 * touches process-wide state, and it restores that before it asserts.
 */
#include "runtime/numbers.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <limits>
#include <optional>

namespace hinatama {
namespace {

TEST(RoundEven, HalvesGoToTheEvenNeighbour) {
    struct Case { double in; int16_t out; };
    // 2.5 goes to the even 2 where rounding away from zero would give 3, and 7.5 goes to the even
    // 8. 0.49999 and 0.50001 are no halves and take their nearest neighbour.
    const Case cases[] = {
        {0.5, 0},     {1.5, 2},     {2.5, 2},     {7.5, 8},     {12.5, 12},
        {-0.5, 0},    {-1.5, -2},   {-2.5, -2},   {0.49999, 0}, {0.50001, 1},
        {2.4, 2},     {2.6, 3},     {-2.6, -3},   {243.75, 244}, {0.0, 0},
        {-7.0, -7},
    };
    for (const Case& c : cases) EXPECT_EQ(round_even(c.in), c.out) << c.in;
}

TEST(RoundEven, SaturatesToSixteenBits) {
    struct Case { double in; int16_t out; };
    // The even neighbour of 32767.5 is 32768, one too many for int16_t, so the result stays at
    // 32767. NaN lies on neither side and gives 0.
    const Case cases[] = {
        {32767.4, 32767}, {32767.5, 32767}, {40000.0, 32767}, {1e300, 32767},
        {-32768.5, -32768}, {-40000.0, -32768}, {-1e300, -32768},
        {std::numeric_limits<double>::infinity(), 32767},
        {-std::numeric_limits<double>::infinity(), -32768},
        {std::nan(""), 0},
    };
    for (const Case& c : cases) EXPECT_EQ(round_even(c.in), c.out) << c.in;
}

TEST(TextToInt16, ReadsDecimalsRoundedHalfToEven) {
    struct Case { const char* in; int16_t out; };
    const Case cases[] = {
        {"0", 0},         {"12", 12},           {"-1", -1},        {"+7", 7},
        {"37.5", 38},     {"10.5", 10},         {"-2.5", -2},      {"-0.5", 0},
        {"0.5", 0},       {"1.5", 2},           {"2.49", 2},       {"2.51", 3},
        // A half followed by more digits is more than a half.
        {"10.5000001", 11}, {"10.50000", 10},
        {" 12 ", 12},     {"\t-3\t", -3},       {"007", 7},        {".5", 0},
        {"5.", 5},        {"32767", 32767},     {"-32768", -32768}, {"32766.5", 32766},
        {"-32768.5", -32768}, {"-32767.5", -32768},
        {"00000000000000000042", 42},
    };
    for (const Case& c : cases) {
        auto v = text_to_int16(c.in);
        // A failed ASSERT leaves the test at once; an EXPECT would go on to dereference the empty
        // optional.
        ASSERT_TRUE(v.has_value()) << '"' << c.in << '"';
        EXPECT_EQ(*v, c.out) << '"' << c.in << '"';
    }
}

TEST(TextToInt16, RefusesWhatIsNoSixteenBitDecimal) {
    // The rounded value has to fit: 32767.5 would become 32768 and is refused, although round_even
    // saturates it, while 32766.5 above reads as 32766.
    const char* cases[] = {
        "",      " ",      "abc",     "12abc",  "1 2",    "-",       "+",     ".",
        "1e3",   "0x10",   "1,5",     "--1",    "+-1",    "32768",   "-32769", "32767.5",
        "-32768.6", "99999999999", "1.2.3", "١٢",
    };
    for (const char* c : cases) EXPECT_FALSE(text_to_int16(c).has_value()) << '"' << c << '"';
}

TEST(TextToFloat, ReadsAFullStopDecimal) {
    struct Case { const char* in; float out; };
    const Case cases[] = {
        {"1", 1.0f},     {"1.2", 1.2f},   {"-0.25", -0.25f}, {" 3.5 ", 3.5f},
        {".5", 0.5f},    {"2.", 2.0f},    {"+4", 4.0f},      {"243.75", 243.75f},
        {"0.0000000000000000000000000000000000000000000000000001", 0.0f},
    };
    for (const Case& c : cases) {
        auto v = text_to_float(c.in);
        ASSERT_TRUE(v.has_value()) << c.in;
        EXPECT_EQ(*v, c.out) << c.in;
    }
}

TEST(TextToFloat, RefusesOtherTexts) {
    // An exponent is refused even where the value would fit, as in 1e3. The long row of digits
    // exceeds the largest float, about 3.4e38, and is refused, whereas the tiny fraction above
    // reads as 0.
    const char* cases[] = {"", "  ", "x", "1,5", "1e3", "inf", "nan", "1.5x", "-", "1e999",
                           "1000000000000000000000000000000000000000000"};
    for (const char* c : cases) EXPECT_FALSE(text_to_float(c).has_value()) << c;
}

TEST(TextToFloat, IgnoresTheLocale) {
    // A locale with a decimal comma must not change the reading.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // The next setlocale call may overwrite the returned string, so it is copied first.
    std::string saved = old ? old : "C";
    bool switched = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr ||
                    std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") != nullptr;
    auto v = text_to_float("1.5");
    auto comma = text_to_float("1,5");
    std::string text = number_text(1.5);
    // Restored before the first ASSERT, whose early return would otherwise leave the comma locale
    // to later tests.
    std::setlocale(LC_NUMERIC, saved.c_str());
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(*v, 1.5f);
    EXPECT_FALSE(comma.has_value());
    EXPECT_EQ(text, "1.5");
    if (!switched) GTEST_LOG_(INFO) << "no comma locale installed; read in the C locale only";
}

TEST(LeadingNumber, TakesTheLongestLeadingDecimal) {
    struct Case { const char* in; double out; };
    const Case cases[] = {
        {"12", 12},        {"  12abc", 12},   {"\t-3.5 rest", -3.5}, {"+2", 2},
        {"1998/3/13", 1998}, {"3.", 3},       {".25x", 0.25},        {"1e3", 1},
        {"1.2.3", 1.2},    {"", 0},           {"abc", 0},            {"-", 0},
        {" . ", 0},        {"- 5", 0},        {"1 2", 1},            {"007", 7},
    };
    for (const Case& c : cases) EXPECT_EQ(leading_number(c.in), c.out) << '"' << c.in << '"';
}

TEST(LeadingNumber, HugeNumbersDoNotFail) {
    // 400 nines exceed the largest double, about 1.8e308, and come back as infinity.
    std::string big(400, '9');
    EXPECT_TRUE(std::isinf(leading_number(big)));
    EXPECT_EQ(leading_number("0." + std::string(400, '0') + "1"), 0.0);
}

TEST(NumberText, ShortestDecimalForm) {
    struct Case { double in; const char* out; };
    const Case cases[] = {
        {1998, "1998"}, {-1, "-1"}, {1.5, "1.5"}, {243.75, "243.75"}, {0, "0"},
        {-0.0, "0"},    {0.1, "0.1"}, {32767, "32767"}, {-32768, "-32768"},
    };
    for (const Case& c : cases) EXPECT_EQ(number_text(c.in), c.out) << c.in;
}

TEST(NumberText, FloatsPrintTheirOwnShortestForm) {
    struct Case { float in; const char* out; };
    // Widened to double, 1.2f is 1.2000000476837158, so the digits have to be chosen at float
    // precision to give 1.2.
    const Case cases[] = {{1.2f, "1.2"}, {0.3f, "0.3"}, {2.5f, "2.5"}, {-0.0f, "0"}, {100.0f, "100"}};
    for (const Case& c : cases) EXPECT_EQ(number_text(c.in), c.out) << c.in;
}

TEST(NumberText, RoundTripsThroughTheReaders) {
    for (float f : {0.1f, 0.7f, 1.2f, 3.3f, 12.25f, -4.8f}) {
        auto back = text_to_float(number_text(f));
        ASSERT_TRUE(back.has_value()) << f;
        EXPECT_EQ(*back, f);
    }
    // Steps of 97 sample 676 values, from -32768 to 32707.
    for (int i = -32768; i <= 32767; i += 97) {
        auto back = text_to_int16(number_text(static_cast<double>(i)));
        ASSERT_TRUE(back.has_value()) << i;
        EXPECT_EQ(*back, i);
    }
}

TEST(Format00, OneDecimal) {
    struct Case { double in; const char* out; };
    // 2.96 carries into the whole part, and -0.01 rounds to zero and loses its sign.
    const Case cases[] = {
        {0.3, "0.3"},   {1, "1.0"},    {3, "3.0"},     {0.3f, "0.3"}, {1.2f, "1.2"},
        {2.96, "3.0"},  {-0.01, "0.0"}, {-1.25001, "-1.3"}, {10.04, "10.0"}, {0, "0.0"},
    };
    for (const Case& c : cases) EXPECT_EQ(format_0_0(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace hinatama
