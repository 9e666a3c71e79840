// Start-up's reading of the settings: every key into its field, the
// conversions, the fallbacks with their warning, and the first-start file.

#include <gtest/gtest.h>

#include <iconv.h>

#include <algorithm>
#include <functional>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "runtime/numbers.h"
#include "settings/keys.h"
#include "support/scratch.h"
#include "profile/profile.h"

namespace hinatama {
namespace {

using testing::read_bytes;
using testing::run_unprivileged;
using testing::ScratchDir;
using testing::write_bytes;

// Kept as raw bytes because the settings file is CP932 while this source is not. The first
// ReadSettings test checks that reading turns them into the UTF-8 face name, and the last fixture
// checks that writing turns them back unchanged.
const std::string ms_p_gothic_sjis = "\x82\x6c\x82\x72\x20\x82\x6f\x83\x53\x83\x56\x83\x62\x83\x4e";

// Every [calendar] key, in start-up's order.
const std::vector<std::string> calendar_keys = {
    "country",   "left",       "top",        "now_width", "now_height", "fontname",     "fontsize",    "fontitalic",
    "fontbold",  "fontcolor",  "suncolor",   "satcolor",  "weekcolor",  "todaycolor",   "before_font", "after_font",
    "week_font", "month_font", "interval",   "holiday_view", "before_view", "after_view"};

// The numeric keys and the field each fills, read back as a double.
const std::map<std::string, std::function<double(const Settings&)>> numeric_fields = {
    {"left", [](const Settings& p) { return p.left; }},
    {"top", [](const Settings& p) { return p.top; }},
    {"now_width", [](const Settings& p) { return p.now_width; }},
    {"now_height", [](const Settings& p) { return p.now_height; }},
    {"fontsize", [](const Settings& p) { return p.fontsize; }},
    {"fontitalic", [](const Settings& p) { return p.fontitalic.value; }},
    {"fontbold", [](const Settings& p) { return p.fontbold.value; }},
    {"before_font", [](const Settings& p) { return p.before_font; }},
    {"after_font", [](const Settings& p) { return p.after_font; }},
    {"week_font", [](const Settings& p) { return p.week_font; }},
    {"month_font", [](const Settings& p) { return p.month_font; }},
    {"interval", [](const Settings& p) { return p.interval; }},
    {"holiday_view", [](const Settings& p) { return p.holiday_view.value; }},
    {"before_view", [](const Settings& p) { return p.before_view.value; }},
    {"after_view", [](const Settings& p) { return p.after_view.value; }},
};
// A size, the font size and the scale factors must be above 0.
const std::vector<std::string> positive_keys = {"now_width",   "now_height", "fontsize",  "before_font",
                                                "after_font", "week_font",  "month_font"};
// These four are kept as fractions, while the other numeric keys are rounded to whole numbers. The
// tests use the list to pick the matching unusable texts and the matching comparison, so a new
// fractional key belongs here as well as in numeric_fields.
const std::vector<std::string> float_keys = {"before_font", "after_font", "week_font", "month_font"};

// Strips spaces and tabs at both ends, which is how a warning is expected to quote the text it
// found: "  " is shown as "".
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.pop_back();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.erase(0, 1);
    return s;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

// A complete file as the companion program would keep it; a key given in
// change gets that text, or no line at all for nullopt.
std::string typical_file(const std::map<std::string, std::optional<std::string>>& change = {}) {
    // A vector and not a map, so the lines keep this order in the file. Some texts are there to
    // exercise a conversion: halves that must be rounded, a colour padded with spaces and a colour
    // that is no number. A test that needs values to survive a round trip has to override those.
    const std::vector<std::pair<std::string, std::string>> values = {
        {"country", "English"},   {"left", "37.5"},        {"top", "36.5"},         {"now_width", "400"},
        {"now_height", "300"},    {"fontname", ms_p_gothic_sjis}, {"fontsize", "10.5"}, {"fontitalic", "-1"},
        {"fontbold", "0"},        {"fontcolor", "255"},    {"suncolor", " 65280 "}, {"satcolor", "abc"},
        {"weekcolor", "1"},       {"todaycolor", "2"},     {"before_font", "0.5"},  {"after_font", "1.5"},
        {"week_font", "0.75"},    {"month_font", "2"},     {"interval", "120"},     {"holiday_view", "1"},
        {"before_view", "0"},     {"after_view", "-1"}};
    // [calendar] sits between two other sections, so reading has to find it by name. The
    // KoyomiView test also relies on [load] coming right after it.
    std::string file = "[data]\r\ndir=/srv/cal/\r\n[calendar]\r\n";
    for (const auto& [key, text] : values) {
        // An outer miss keeps the typical text, while a found nullopt falls through both branches
        // and writes no line. A key in change that is not in the table above is ignored, so a
        // misspelt one leaves the file typical without any error.
        auto c = change.find(key);
        if (c == change.end())
            file += key + "=" + text + "\r\n";
        else if (c->second)
            file += key + "=" + *c->second + "\r\n";
    }
    return file + "[load]\r\napp=zettamo\r\n";
}

// A final line feed adds no empty last element: "a\nb\n" gives two lines and "" gives none. The
// size can therefore be compared directly with the number of warnings expected.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

TEST(SettingsPath, ASeparatorOnlyWhereNeeded) {
    struct Case {
        std::string dir, path;
    };
    // The root folder is the case where the whole name is already a separator; adding another
    // would give "//ひなたま.ini".
    for (const Case& c : {Case{"/opt/hinatama", "/opt/hinatama/ひなたま.ini"}, Case{"/opt/hinatama/", "/opt/hinatama/ひなたま.ini"},
                          Case{"/", "/ひなたま.ini"}})
        EXPECT_EQ(settings_path(c.dir), c.path) << c.dir;
}

TEST(ReadSettings, EveryKeyFillsItsFieldWithItsConversion) {
    ScratchDir dir;
    Settings p;
    // ini_path has to be set before read_settings is called, since that is where it learns which
    // file to read. The same order holds in the tests below.
    p.ini_path = dir / "ひなたま.ini";
    write_bytes(p.ini_path, typical_file());
    std::ostringstream warn;
    read_settings(p, warn);

    // Silence here also covers satcolor, whose text is "abc". A colour that cannot be read becomes
    // black without a warning, unlike the numeric keys, where the same text costs one line.
    EXPECT_EQ(warn.str(), "");
    EXPECT_EQ(p.data_dir, "/srv/cal/");
    EXPECT_EQ(p.country, "English");
    EXPECT_EQ(p.left, 38);  // 37.5: the half goes to the even neighbour
    EXPECT_EQ(p.top, 36);   // 36.5 likewise
    EXPECT_EQ(p.now_width, 400);
    EXPECT_EQ(p.now_height, 300);
    EXPECT_EQ(p.fontname, "ＭＳ Ｐゴシック");
    EXPECT_EQ(p.fontsize, 10);  // 10.5
    EXPECT_EQ(p.fontitalic.value, -1);
    EXPECT_EQ(p.fontbold.value, 0);
    EXPECT_EQ(p.fontcolor.value, 255u);
    // The file has " 65280 " with a space on each side, so this also shows that surrounding blanks
    // do not spoil a colour.
    EXPECT_EQ(p.suncolor.value, 65280u);
    EXPECT_EQ(p.satcolor.value, 0u);  // "abc" is no colour value: black
    EXPECT_EQ(p.weekcolor.value, 1u);
    EXPECT_EQ(p.todaycolor.value, 2u);
    EXPECT_FLOAT_EQ(p.before_font, 0.5f);
    EXPECT_FLOAT_EQ(p.after_font, 1.5f);
    EXPECT_FLOAT_EQ(p.week_font, 0.75f);
    EXPECT_FLOAT_EQ(p.month_font, 2.0f);
    EXPECT_EQ(p.interval, 120);
    EXPECT_EQ(p.holiday_view.value, 1);
    EXPECT_EQ(p.before_view.value, 0);
    EXPECT_EQ(p.after_view.value, -1);
}

TEST(ReadSettings, ZeroAndNegativeAreUsableWhereTheyMeanSomething) {
    // -32768 and 32767 are the ends of the signed 16-bit range and must still be accepted.
    // unusable_cases takes the other side of the lower end with -32769, and 40000 above the upper
    // one.
    const std::map<std::string, std::string> texts = {{"left", "0"},        {"top", "-20"},        {"interval", "0"},
                                                      {"fontitalic", "0"},  {"holiday_view", "0"}, {"before_view", "-1"},
                                                      {"fontbold", "-32768"}, {"after_view", "32767"}};
    // One key is changed at a time in an otherwise usable file, with a fresh folder and Settings,
    // so a warning can only come from the key named in the message.
    for (const auto& [key, text] : texts) {
        ScratchDir dir;
        Settings p;
        p.ini_path = dir / "ひなたま.ini";
        write_bytes(p.ini_path, typical_file({{key, text}}));
        std::ostringstream warn;
        read_settings(p, warn);
        EXPECT_EQ(warn.str(), "") << key;
        EXPECT_EQ(numeric_fields.at(key)(p), std::stod(text)) << key;
    }
}

// koyomi_view, which the companion's files and older ones lack: off
// without a word when missing, read like the other flags when there.
TEST(ReadSettings, KoyomiViewIsOffWhenMissing) {
    struct Case {
        std::optional<std::string> text;  // nullopt: no line
        int value;
        bool warned;
    };
    // An empty text is silent here, while for the keys in numeric_fields it is one of the unusable
    // texts and gives a warning. That difference is why koyomi_view has its own table and is not
    // in numeric_fields.
    const Case cases[] = {{std::nullopt, 0, false}, {"", 0, false}, {"-1", -1, false},
                          {"0", 0, false},          {"1", 1, false}, {"abc", 0, true}};
    for (const Case& c : cases) {
        ScratchDir dir;
        Settings p;
        // Start from a value that no case expects, so that a 0 afterwards proves read_settings set
        // the field and did not merely leave it alone.
        p.koyomi_view = Flag{5};
        p.ini_path = dir / "ひなたま.ini";
        std::string file = typical_file();
        // Inserting just before [load] makes the line the last one of [calendar]. Appended to the
        // end of the file it would belong to [load] and count as missing.
        if (c.text) file.insert(file.find("[load]"), "koyomi_view=" + *c.text + "\r\n");
        write_bytes(p.ini_path, file);
        std::ostringstream warn;
        read_settings(p, warn);
        const std::string what = c.text ? *c.text : "(missing)";
        EXPECT_EQ(p.koyomi_view.value, c.value) << what;
        EXPECT_EQ(!warn.str().empty(), c.warned) << what << ": " << warn.str();
        EXPECT_EQ(read_bytes(p.ini_path), file) << what;  // nothing written
    }
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    std::ostringstream ignored;
    ASSERT_TRUE(create_default_settings(path, "IPAPGothic", PixelArea{}, ignored));
    // koyomi_view is not in calendar_keys, so the first-start tests that walk that list do not
    // cover it.
    EXPECT_EQ(ini_get("calendar", "koyomi_view", path), "0");  // a first start's file says it
}

struct Unusable {
    std::string key;
    std::optional<std::string> text;  // nullopt: no line for the key
};

// Builds the table from numeric_fields, so a key added there is covered at once. For now_width
// that makes twelve cases: five bad texts, one missing line, two outside 16 bits, three that are
// not above 0, and "0.4".
std::vector<Unusable> unusable_cases() {
    std::vector<Unusable> cases;
    for (const auto& [key, field] : numeric_fields) {
        (void)field;
        // "12abc" and "1,5" both begin with a valid number, so they catch a reader that stops at
        // the first bad character and keeps 12 or 1.
        for (const char* t : {"abc", "", "  ", "12abc", "1,5"}) cases.push_back({key, std::string(t)});
        cases.push_back({key, std::nullopt});
        if (contains(float_keys, key)) {
            // A 1 with forty zeros is 1e40. A double holds it, but a float ends near 3.4e38, so
            // the check has to be made after narrowing, or on the float's own range.
            cases.push_back({key, "1" + std::string(40, '0')});  // not finite as a float
        } else {
            cases.push_back({key, "40000"});
            cases.push_back({key, "-32769"});
        }
        if (contains(positive_keys, key)) {
            for (const char* t : {"0", "-5", "-0.5"}) cases.push_back({key, std::string(t)});
            // 0.4 is above 0 as written but becomes 0 once rounded, so the limit must apply to the
            // rounded number. The scale factors are left out because 0.4 is a usable scale.
            if (!contains(float_keys, key)) cases.push_back({key, "0.4"});  // rounds to 0
        }
    }
    return cases;
}

// GoogleTest finds this by argument-dependent lookup, so it must stay in the same namespace as
// Unusable. Without it a failing case would be shown as raw bytes.
void PrintTo(const Unusable& c, std::ostream* os) {
    *os << c.key << " = " << (c.text ? "\"" + *c.text + "\"" : "(missing)");
}

class FallbackTable : public ::testing::TestWithParam<Unusable> {};

// The fallback serves this run only: one warning names the key, the text
// found and the value used; the field holds that value; nothing is written.
TEST_P(FallbackTable, UsesTheFallbackAndSaysSo) {
    const Unusable& c = GetParam();
    ScratchDir dir;
    Settings p;
    p.ini_path = dir / "ひなたま.ini";
    const std::string file = typical_file({{c.key, c.text}});
    write_bytes(p.ini_path, file);
    std::ostringstream warn;
    read_settings(p, warn);

    std::vector<std::string> lines = lines_of(warn.str());
    // ASSERT and not EXPECT, because lines[0] is read below and would not exist if nothing had
    // been warned about.
    ASSERT_EQ(lines.size(), 1u) << warn.str();
    // A missing line and an empty text look the same in the warning: both are quoted as "".
    const std::string shown = c.text ? trimmed(*c.text) : "";
    std::smatch m;
    // The key goes into the pattern unescaped, which works because the key names hold just letters
    // and underscores. The number must be plain decimal: a fallback printed with an exponent or a
    // unit would fail the match.
    const std::regex form("hinatama: \\[calendar\\] " + c.key + ": \"(.*)\" is not usable, using (-?[0-9.]+)");
    ASSERT_TRUE(std::regex_match(lines[0], m, form)) << lines[0];
    EXPECT_EQ(m[1].str(), shown);
    const double used = std::stod(m[2].str());
    // The warning gives a decimal such as 0.7, which a float can only approximate. Narrowing the
    // parsed text to float repeats that rounding, so the two sides can be compared exactly; a
    // comparison as doubles would fail for such a value.
    EXPECT_EQ(numeric_fields.at(c.key)(p), contains(float_keys, c.key) ? static_cast<float>(used) : used);
    if (contains(positive_keys, c.key)) {
        EXPECT_GT(used, 0);
    }
    EXPECT_EQ(read_bytes(p.ini_path), file);
}

// The index is needed because a key has several cases and GoogleTest wants unique names. It allows
// letters, digits and underscores there, so the bad text itself cannot be part of the name.
INSTANTIATE_TEST_SUITE_P(Keys, FallbackTable, ::testing::ValuesIn(unusable_cases()),
                         [](const ::testing::TestParamInfo<Unusable>& info) {
                             return info.param.key + "_" + std::to_string(info.index);
                         });

TEST(ReadSettings, AMissingFileGivesOneWarningPerNumericKey) {
    ScratchDir dir;
    Settings p;
    p.ini_path = dir / "ひなたま.ini";
    std::ostringstream warn;
    read_settings(p, warn);
    std::vector<std::string> lines = lines_of(warn.str());
    // The count and the loop below work together: as many lines as keys, and every key named,
    // leaves no room for a repeated warning or for one about a text or colour key.
    EXPECT_EQ(lines.size(), numeric_fields.size());
    for (const auto& [key, field] : numeric_fields) {
        (void)field;
        // The key is searched for with its delimiters, so a key's name appearing inside another
        // word of a line does not count.
        bool named = std::any_of(lines.begin(), lines.end(),
                                 [&](const std::string& l) { return l.find("] " + key + ": ") != std::string::npos; });
        EXPECT_TRUE(named) << key;
    }
    EXPECT_EQ(p.country, "");
    EXPECT_EQ(p.fontcolor.value, 0u);  // black
    EXPECT_FALSE(read_bytes(p.ini_path));  // reading creates nothing
}

TEST(ReadSettings, EmptyTextKeysStayEmptyButTheFontName) {
    ScratchDir dir;
    Settings p;
    p.ini_path = dir / "ひなたま.ini";
    write_bytes(p.ini_path, typical_file({{"country", ""}, {"fontname", ""}, {"suncolor", std::nullopt}}));
    std::ostringstream warn;
    // The third argument is the platform's font face, used when the file gives no name. It fills
    // the field without a warning, as the empty stream above the checks shows.
    read_settings(p, warn, "IPAPGothic");
    EXPECT_EQ(warn.str(), "");
    EXPECT_EQ(p.country, "");
    EXPECT_EQ(p.suncolor.value, 0u);  // black
    EXPECT_EQ(p.fontname, "IPAPGothic");

    // The same Settings is read again on purpose. The face from the first read must be replaced by
    // the file's empty name and not linger.
    read_settings(p, warn);  // no platform face given: the empty name stays
    EXPECT_EQ(p.fontname, "");
}

// ---- first start ------------------------------------------------------------

struct Rgb {
    int r, g, b;
};
// Red is in the lowest byte, the reverse of the usual 0xRRGGBB. The value 255 is pure red, 65280
// is pure green, and 8421631 (0x8080FF) gives r 255, g 128, b 128.
Rgb rgb_of(Colour colour) {
    const uint32_t v = colour.value;
    return {static_cast<int>(v & 0xff), static_cast<int>((v >> 8) & 0xff), static_cast<int>((v >> 16) & 0xff)};
}
// Weighted brightness from 0 to 255, with green counting most. The light red 255, 128, 128 gives
// 76.2 + 75.1 + 14.6, about 166, and would pass the limit of 150 used below; pure red gives only
// 76.
double luminance(Rgb c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; }

bool valid_cp932(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    // iconv takes a pointer to non-const input and moves it along as it reads, so it works on a
    // copy.
    std::string copy = bytes;
    char* in = copy.data();
    size_t in_left = copy.size();
    // One input byte can become three in UTF-8, as a half-width katakana does, so three times the
    // size cannot run out. That way a failure means bad input and not a full buffer. The extra 4
    // keeps the buffer non-empty for empty input.
    std::string out(bytes.size() * 3 + 4, '\0');
    char* o = out.data();
    size_t o_left = out.size();
    // Only -1 means an error; other results count inexact conversions. The check on in_left makes
    // sure that the whole input was consumed.
    bool ok = iconv(cd, &in, &in_left, &o, &o_left) != static_cast<size_t>(-1) && in_left == 0;
    iconv_close(cd);
    return ok;
}

// A first start as the program makes it, on an unknown desktop unless an
// area is given; what it would say is not looked at here.
bool create_default(const std::string& path, const std::string& font_name, const PixelArea& area = {}) {
    std::ostringstream warn;
    return create_default_settings(path, font_name, area, warn);
}

TEST(FirstStart, WritesAFullSetOfGoodDefaultsInCp932WithCrlf) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    ASSERT_TRUE(create_default(path, "IPAPGothic"));

    std::optional<std::string> bytes = read_bytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(valid_cp932(*bytes));
    ASSERT_FALSE(bytes->empty());
    // substr throws when its start lies beyond the end, which size() - 2 does for an empty file;
    // hence the ASSERT just before.
    EXPECT_EQ(bytes->substr(bytes->size() - 2), "\r\n");
    for (size_t i = bytes->find('\n'); i != std::string::npos; i = bytes->find('\n', i + 1))
        EXPECT_EQ((*bytes)[i - 1], '\r') << "bare LF at byte " << i;

    // ini_get gives "" for an empty value, so this asks for a real text behind each key and not
    // merely for its line.
    for (const std::string& key : calendar_keys) EXPECT_NE(ini_get("calendar", key, path), "") << key;
    EXPECT_EQ(ini_get("load", "app", path), "ﾋﾅﾀﾏ");
    EXPECT_EQ(ini_get("data", "dir", path), dir.path() + "/");

    Settings p;
    p.ini_path = path;
    std::ostringstream warn;
    // Reading the new file back through the normal path proves that the defaults lie inside the
    // ranges the reader itself enforces. If a range is narrowed later, a default left outside it
    // shows up as a warning here.
    read_settings(p, warn);
    EXPECT_EQ(warn.str(), "");  // every numeric key is usable
    EXPECT_EQ(p.fontname, "IPAPGothic");
    EXPECT_EQ(p.country, "Japan");
    EXPECT_EQ(p.before_view.value, -1);
    EXPECT_EQ(p.after_view.value, -1);
    EXPECT_EQ(p.holiday_view.value, -1);
    EXPECT_EQ(p.interval, 30);
    EXPECT_EQ(p.data_dir, dir.path() + "/");
    EXPECT_GE(p.now_width, 10);
    EXPECT_LE(p.now_width, 1000);
    EXPECT_GE(p.now_height, 10);
    EXPECT_LE(p.now_height, 1000);
    EXPECT_GT(p.fontsize, 0);
    for (float f : {p.before_font, p.after_font, p.week_font, p.month_font}) {
        EXPECT_GE(f, 0.1f);
        EXPECT_LE(f, 3.0f);
    }
    // Near the top-left corner when the desktop's width is not known.
    EXPECT_GE(p.left, 0);
    EXPECT_LT(p.left, 200);
    EXPECT_GE(p.top, 0);
    EXPECT_LT(p.top, 200);

    // Readable on a dark wallpaper, each colour telling its days apart.
    const Rgb days = rgb_of(p.fontcolor), sun = rgb_of(p.suncolor), sat = rgb_of(p.satcolor),
              week = rgb_of(p.weekcolor), today = rgb_of(p.todaycolor);
    // The brightness limit alone would let all five be the same white. The comparisons after it
    // set the hues apart by requiring a margin between channels.
    for (Rgb c : {days, sun, sat, week, today}) EXPECT_GE(luminance(c), 150);
    EXPECT_GE(std::min({days.r, days.g, days.b}), 200);  // white-ish
    EXPECT_GT(sun.r, sun.g + 60);                        // reddish
    EXPECT_GT(sat.b, sat.r + 60);                        // bluish
    EXPECT_GT(std::min(today.r, today.g), today.b + 100);  // yellowish
}

TEST(FirstStart, OnAKnownDesktopTheWindowSitsTopRight) {
    for (int width : {1920, 1366, 3840}) {
        ScratchDir dir;
        const std::string path = dir / "ひなたま.ini";
        ASSERT_TRUE(create_default(path, "IPAGothic", PixelArea{0, 0, width, 1080}));
        Settings p;
        p.ini_path = path;
        std::ostringstream warn;
        read_settings(p, warn);
        EXPECT_EQ(warn.str(), "");
        // The width follows from now_width, which is in twips: a now_width of 330 gives (100 +
        // 2310) / 15 = 160 pixels, with the fraction dropped. On a desktop 1366 wide, left would
        // then have to lie between 684 and 1206.
        const int window_px = (100 + 7 * p.now_width) / 15;  // at 15 twips a pixel
        EXPECT_GT(p.left, width / 2) << width;
        EXPECT_LE(p.left + window_px, width) << width;
        EXPECT_LT(p.top, 200);
    }
}

TEST(FirstStart, AnExistingFileIsNeverTouched) {
    ScratchDir dir;
    const std::string path = dir / "ひなたま.ini";
    // An empty file counts as existing too, so create_default_settings may not take "no content"
    // for "no file".
    for (const std::string& before : {std::string(), std::string("[calendar]\r\nleft=1\r\n")}) {
        write_bytes(path, before);
        EXPECT_FALSE(create_default(path, "IPAPGothic"));
        EXPECT_EQ(read_bytes(path), before);
    }
    // Nor is a link, even one that leads nowhere.
    const std::string link = dir / "link.ini";
    // An existence test that follows links would report nothing here, and a plain create would
    // then make the link's target. The last check makes sure that nowhere.ini did not appear.
    ASSERT_EQ(symlink((dir / "nowhere.ini").c_str(), link.c_str()), 0);
    EXPECT_FALSE(create_default(link, "IPAPGothic"));
    EXPECT_FALSE(read_bytes(dir / "nowhere.ini"));
}

TEST(FirstStart, AFolderThatCannotBeWrittenGivesFalse) {
    ScratchDir dir;
    // With 0755 another user can enter the folder but not create anything in it, so the failure
    // comes from writing and not from reaching the path.
    ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
    const std::string path = dir / "ひなたま.ini";
    // Root is not bound by permission bits, so the call has to run without privileges. The result
    // is passed back as a number, where 0 stands for false.
    EXPECT_EQ(run_unprivileged([&] { return create_default(path, "IPAPGothic") ? 1 : 0; }), 0);
    // The folder must be empty afterwards: a failed attempt leaves no partial or temporary file
    // behind.
    EXPECT_EQ(testing::entries(dir.path()).size(), 0u);
}

TEST(FirstStart, AFolderNameOutsideCp932LeavesTheDataDirEmpty) {
    ScratchDir dir;
    // The é has no code in CP932, so the folder's name cannot be written to the file. The start
    // still succeeds, with data dir empty and the other keys in place.
    const std::string folder = dir / "Café";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/ひなたま.ini";
    ASSERT_TRUE(create_default(path, "IPAPGothic"));
    EXPECT_EQ(ini_get("data", "dir", path), "");
    EXPECT_EQ(ini_get("calendar", "country", path), "Japan");
}

}  // namespace
}  // namespace hinatama

namespace hinatama {
namespace {

// Values the appearance and font dialogs can never produce make windows
// nobody can use (2.3 GB, five screens tall, seven pixels wide): each takes
// its fallback with the one line; the edges of the ranges are kept.
TEST(ReadSettings, NumbersOutsideWhatTheDialogsProduceFallBack) {
    // The usable rows mark the ends: 10 to 1000 for the width, 1 to 200 for the font size, 0.1 to
    // 3 for the scales. Whole numbers are judged after rounding: a height of "9.4" becomes 9 and
    // is refused, "9.5" goes to the even 10 and is kept, and a font size of "0.5" becomes 0.
    const struct {
        const char* key;
        const char* text;
        bool usable;
    } cases[] = {
        {"now_width", "32767", false}, {"now_width", "1001", false}, {"now_width", "9", false},
        {"now_width", "10", true},     {"now_width", "1000", true},  {"now_height", "32767", false},
        {"now_height", "9.4", false},  {"now_height", "9.5", true},  {"fontsize", "32767", false},
        {"fontsize", "201", false},    {"fontsize", "200", true},    {"fontsize", "1", true},
        {"fontsize", "0.5", false},    {"month_font", "3.4e38", false}, {"month_font", "3.0001", false},
        {"month_font", "3", true},     {"before_font", "0.0000001", false}, {"before_font", "0.1", true},
        {"after_font", "0.09", false}, {"week_font", "3.0", true},    {"week_font", "1e1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + "=" + c.text);
        ScratchDir dir;
        Settings p;
        p.ini_path = dir / "ひなたま.ini";
        const std::string file = typical_file({{c.key, std::string(c.text)}});
        write_bytes(p.ini_path, file);
        std::ostringstream warn;
        read_settings(p, warn);
        const std::vector<std::string> lines = lines_of(warn.str());
        if (c.usable) {
            EXPECT_EQ(warn.str(), "");
            // The expected value goes through the same conversion as the field: "9.5" is compared
            // as 10, and "0.1" as the nearest float widened to double.
            EXPECT_EQ(numeric_fields.at(c.key)(p),
                      contains(float_keys, c.key) ? static_cast<double>(std::stof(c.text))
                                                  : static_cast<double>(round_even(std::stod(c.text))));
        } else {
            ASSERT_EQ(lines.size(), 1u) << warn.str();
            EXPECT_NE(lines[0].find(std::string("] ") + c.key + ": \"" + c.text + "\" is not usable"),
                      std::string::npos)
                << lines[0];
            const double used = numeric_fields.at(c.key)(p);
            EXPECT_NE(used, contains(float_keys, c.key) ? static_cast<double>(std::stof(c.text)) : std::stod(c.text));
        }
        EXPECT_EQ(read_bytes(p.ini_path), file);
    }
}

// A first start in a folder whose name the file cannot hold writes every
// other key, and says which one it left empty.
TEST(FirstStart, AValueThatCannotBeStoredIsLeftOutWithOneLine) {
    ScratchDir dir;
    // A line feed inside a value would end its line in the file and turn the rest into a line of
    // its own, so such a name cannot be kept at all.
    const std::string folder = dir / "two\nlines";
    ASSERT_EQ(mkdir(folder.c_str(), 0700), 0);
    const std::string path = folder + "/ひなたま.ini";
    std::ostringstream warn;
    ASSERT_TRUE(create_default_settings(path, "IPAPGothic", PixelArea{0, 0, 1024, 768}, warn));
    const std::vector<std::string> lines = lines_of(warn.str());
    // The folder's line feed must not reach the message raw either, or lines_of would count two
    // lines here.
    ASSERT_EQ(lines.size(), 1u) << warn.str();
    EXPECT_EQ(lines[0].rfind("hinatama: cannot store dir in ", 0), 0u) << lines[0];
    for (const std::string& key : calendar_keys) EXPECT_NE(ini_get("calendar", key, path), "") << key;
    EXPECT_EQ(ini_get("data", "dir", path), "");
    EXPECT_EQ(ini_get("load", "app", path), "ﾋﾅﾀﾏ");
    const std::string bytes = read_bytes(path).value_or("");
    EXPECT_EQ(bytes.find("two"), std::string::npos);  // no piece of the name got in
}

// ---- the file's bytes --------------------------------------------------------

// Each key's value as the program writes it: numbers in their shortest
// decimal form, flags and colours through their own texts.
std::string written_text(const Settings& p, const std::string& key) {
    // The scale factors are passed without the cast that the whole numbers get. 0.1f widened to
    // double is 0.10000000149..., and its shortest decimal form would no longer be the "0.1" in
    // the file. at() throws for a key without an entry, so a key added to calendar_keys needs one
    // here.
    const std::map<std::string, std::function<std::string(const Settings&)>> texts = {
        {"dir", [](const Settings& s) { return s.data_dir; }},
        {"country", [](const Settings& s) { return s.country; }},
        {"left", [](const Settings& s) { return number_text(static_cast<double>(s.left)); }},
        {"top", [](const Settings& s) { return number_text(static_cast<double>(s.top)); }},
        {"now_width", [](const Settings& s) { return number_text(static_cast<double>(s.now_width)); }},
        {"now_height", [](const Settings& s) { return number_text(static_cast<double>(s.now_height)); }},
        {"fontname", [](const Settings& s) { return s.fontname; }},
        {"fontsize", [](const Settings& s) { return number_text(static_cast<double>(s.fontsize)); }},
        {"fontitalic", [](const Settings& s) { return flag_text(s.fontitalic); }},
        {"fontbold", [](const Settings& s) { return flag_text(s.fontbold); }},
        {"fontcolor", [](const Settings& s) { return colour_text(s.fontcolor); }},
        {"suncolor", [](const Settings& s) { return colour_text(s.suncolor); }},
        {"satcolor", [](const Settings& s) { return colour_text(s.satcolor); }},
        {"weekcolor", [](const Settings& s) { return colour_text(s.weekcolor); }},
        {"todaycolor", [](const Settings& s) { return colour_text(s.todaycolor); }},
        {"before_font", [](const Settings& s) { return number_text(s.before_font); }},
        {"after_font", [](const Settings& s) { return number_text(s.after_font); }},
        {"week_font", [](const Settings& s) { return number_text(s.week_font); }},
        {"month_font", [](const Settings& s) { return number_text(s.month_font); }},
        {"interval", [](const Settings& s) { return number_text(static_cast<double>(s.interval)); }},
        {"holiday_view", [](const Settings& s) { return flag_text(s.holiday_view); }},
        {"before_view", [](const Settings& s) { return flag_text(s.before_view); }},
        {"after_view", [](const Settings& s) { return flag_text(s.after_view); }},
    };
    return texts.at(key)(p);
}

// A file read and every key written back, each through ini_put, is the
// same file to the byte: the typed values lose nothing the file says.
TEST(FileBytes, EveryKeyWrittenBackLeavesTheFileAsItWas) {
    // The first-start file is made in a folder of its own and used just for its bytes. The loop
    // below writes them into a fresh folder, where the dir value still names the old one, as it
    // must if the file is to stay the same.
    ScratchDir made;
    std::ostringstream ignored;
    ASSERT_TRUE(create_default_settings(made / "ひなたま.ini", "IPAPGothic", PixelArea{0, 0, 1920, 1080}, ignored));
    const std::optional<std::string> first_start = read_bytes(made / "ひなたま.ini");
    ASSERT_TRUE(first_start);

    struct Fixture {
        const char* what;
        std::string bytes;
    };
    // The texts must already be in the form the program writes. That is why the typical file's
    // 37.5, " 65280 " and "abc" are overridden: they would come back as 38, 65280 and 0. A
    // fontbold of 1 must stay 1 and not become -1, and the last fixture must keep its bare line
    // feeds, its unknown keys and the dir under [app].
    const Fixture fixtures[] = {
        {"a first start's file", *first_start},
        {"the companion's file, with a flag neither -1 nor 0",
         typical_file({{"left", "37"}, {"top", "-36"}, {"fontsize", "10"}, {"suncolor", "65280"},
                       {"satcolor", "16711680"}, {"fontbold", "1"}, {"before_font", "0.1"}, {"month_font", "3"}})},
        {"the pixel comparison's file",
         "[calendar]\r\ncountry=Japan\r\nleft=300\r\ntop=80\r\nnow_width=330\r\nnow_height=270\r\n"
         "fontname=IPAPGothic\r\nfontsize=11\r\nfontitalic=0\r\nfontbold=-1\r\nfontcolor=16777215\r\n"
         "suncolor=8421631\r\nsatcolor=16752768\r\nweekcolor=12632256\r\ntodaycolor=65535\r\n"
         "before_font=0.7\r\nafter_font=0.7\r\nweek_font=0.8\r\nmonth_font=1.2\r\ninterval=0\r\n"
         "holiday_view=-1\r\nbefore_view=-1\r\nafter_view=0\r\n[data]\r\ndir=/tmp/x/\r\n"},
        {"the companion's own keys around ours, line feeds only",
         "[app]\ndir=C:\\ZETTAMO\\\n[calendar]\nfilename=C:\\ZETTAMO\\DATA.DAT\nfilename_back=\ncountry=English\n"
         "left=-1200\ntop=0\nnow_width=1000\nnow_height=10\nfontname=" + ms_p_gothic_sjis + "\nfontsize=200\n"
         "fontitalic=-1\nfontbold=0\nfontcolor=0\nsuncolor=255\nsatcolor=16711680\nweekcolor=8421504\n"
         "todaycolor=65280\nbefore_font=1.5\nafter_font=0.3\nweek_font=1\nmonth_font=2.5\ninterval=120\n"
         "holiday_view=0\nbefore_view=0\nafter_view=-1\n[data]\ndir=C:\\ZETTAMO\\\n[load]\napp=zettamo\n"},
    };
    for (const Fixture& f : fixtures) {
        SCOPED_TRACE(f.what);
        ScratchDir dir;
        Settings p;
        p.ini_path = dir / "ひなたま.ini";
        write_bytes(p.ini_path, f.bytes);
        std::ostringstream warn;
        read_settings(p, warn);
        // A warning would mean that some field holds a fallback instead of the file's value, and
        // the comparison at the end could then not hold.
        EXPECT_EQ(warn.str(), "");
        // dir lives in [data], apart from the list that the loop walks. All texts come from p,
        // which was filled before the first write, so an earlier ini_put cannot influence a later
        // value.
        ASSERT_TRUE(ini_put("data", "dir", written_text(p, "dir"), p.ini_path).ok);
        for (const std::string& key : calendar_keys)
            ASSERT_TRUE(ini_put("calendar", key, written_text(p, key), p.ini_path).ok) << key;
        EXPECT_EQ(read_bytes(p.ini_path), f.bytes);
    }
}

}  // namespace
}  // namespace hinatama
