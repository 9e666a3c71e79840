// The old calendar (旧暦) as Japan's calendar makers reckon it, 六曜, the 24
// solar terms (二十四節気) and the common 雑節, worked out from the Moon's
// phases and the Sun's apparent longitude for Japan Standard Time (UTC+9).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hinatama {

// The years answered: the series and the clock correction are checked
// against an independent ephemeris over these.
constexpr int kFirstKoyomiYear = 1900;
constexpr int kLastKoyomiYear = 2100;

// A day of the old calendar. A leap month (閏月) has the number of the month
// before it.
struct OldDate {
    int month = 0;
    int day = 0;
    bool leap = false;
    friend bool operator==(const OldDate&, const OldDate&) = default;
};

// The 雑節, one bit each, in the order a day lists them.
enum Zassetsu : std::uint16_t {
    setsubun = 1 << 0,         // 節分: the day before 立春
    higan_iri = 1 << 1,        // 彼岸入り: 3 days before 春分 and 秋分
    higan_ake = 1 << 2,        // 彼岸明け: 3 days after them
    hachijuhachiya = 1 << 3,   // 八十八夜: the 88th day, 立春 the first
    nyubai = 1 << 4,           // 入梅: the Sun at 80°
    hangesho = 1 << 5,         // 半夏生: at 100°
    doyo_iri = 1 << 6,         // 土用入り: at 27°, 117°, 207° and 297°
    nihyaku_toka = 1 << 7,     // 二百十日: the 210th day
    nihyaku_hatsuka = 1 << 8,  // 二百二十日: the 220th day
};
constexpr int zassetsu_count = 9;

// No solar term on the day.
constexpr int no_solar_term = -1;

struct KoyomiDay {
    OldDate old;
    int rokuyo = 0;                  // 0 大安, 1 赤口, 2 先勝, 3 友引, 4 先負, 5 仏滅
    int solar_term = no_solar_term;  // the Sun's longitude / 15°: 0 春分 ... 21 立春 ... 23 啓蟄
    std::uint16_t zassetsu = 0;      // Zassetsu bits
};

// Every day of a Gregorian year, 1 January first.
struct KoyomiYear {
    int year = 0;
    std::vector<KoyomiDay> days;
};

// The year's days; nullopt outside kFirstKoyomiYear..kLastKoyomiYear.
std::optional<KoyomiYear> koyomi_of_year(int year);

// One day of a year worked out, or nullptr for a date not in it.
const KoyomiDay* koyomi_day(const KoyomiYear& year, int month, int day);

std::string_view rokuyo_name(int rokuyo);
std::string_view solar_term_name(int term);
// The names of the day's 雑節, in the enum's order.
std::vector<std::string_view> zassetsu_names(std::uint16_t zassetsu);
// A name from zassetsu_names in ASCII, for identifiers ("setsubun").
std::string_view zassetsu_key(std::uint16_t one);

// What the popup says of a day: 「旧2月23日 赤口　春分」, the old date with
// 閏 in a leap month, 六曜, then the solar term and the 雑節, each after a
// full-width space.
std::string koyomi_text(const KoyomiDay& day);

// The instants behind the days, in Japan Standard Time as days since
// 1970-01-01 00:00 JST (the day is their floor).
//
// The new moon of lunation k (Meeus' numbering: 0 is that of 6 January 2000).
double new_moon_jst(long k);
// The lunation whose new moon falls last on or before the JST day.
long lunation_on_or_before(long jst_day);
// When the Sun's apparent longitude reaches degrees, nearest to near_jst
// (within a few months of it).
double solar_longitude_jst(double degrees, double near_jst);

}  // namespace hinatama
