// The old calendar after the rules of Japan's calendar makers since 1844
// (天保暦), reckoned for Japan Standard Time: a month runs from the day of
// one new moon to the day before the next; the month holding the winter
// solstice (冬至) is the 11th; when 13 months lie between two such months,
// the first of them holding no principal term (中気, the Sun's longitude a
// multiple of 30°) is the leap month and has the number of the month
// before it.
//
// New moons after Jean Meeus, Astronomical Algorithms (2nd ed., 1998),
// chapter 49 (the mean phase and the periodic corrections of the true new
// moon, good to some seconds); the Sun's apparent longitude and ΔT as the
// equinoxes have them (equinox.h).
#include "calendar/koyomi.h"

#include <array>
#include <chrono>
#include <cmath>
#include <numbers>

#include "calendar/equinox.h"

namespace hinatama {

namespace {

constexpr double kJ2000 = 2451545.0;        // 2000-01-01 12:00 TT as a Julian Day
constexpr double kUnixEpochJd = 2440587.5;  // 1970-01-01 00:00 UT
constexpr double kJstDays = 9.0 / 24.0;     // UTC+9
constexpr double kSynodicMonth = 29.530588861;
constexpr double kTropicalYear = 365.2422;

double sin_degrees(double degrees) { return std::sin(degrees * std::numbers::pi / 180.0); }
double cos_degrees(double degrees) { return std::cos(degrees * std::numbers::pi / 180.0); }

double decimal_year(double jd) { return 2000.0 + (jd - kJ2000) / 365.25; }

double jst_of_jde(double jde) { return jde - delta_t_seconds(decimal_year(jde)) / 86400.0 - kUnixEpochJd + kJstDays; }

double jde_of_jst(double jst) {
    const double ut = jst + kUnixEpochJd - kJstDays;
    return ut + delta_t_seconds(decimal_year(ut)) / 86400.0;
}

long day_of(double jst) { return static_cast<long>(std::floor(jst)); }

// The true new moon of lunation k in TT (Meeus, chapter 49).
double new_moon_jde(long lunation) {
    const double k = static_cast<double>(lunation);
    const double t = k / 1236.85;
    const double t2 = t * t;
    const double t3 = t2 * t;
    const double t4 = t3 * t;
    double jde = 2451550.09766 + kSynodicMonth * k + 0.00015437 * t2 - 0.000000150 * t3 + 0.00000000073 * t4;
    const double e = 1 - 0.002516 * t - 0.0000074 * t2;
    const double m = 2.5534 + 29.10535670 * k - 0.0000014 * t2 - 0.00000011 * t3;
    const double mp = 201.5643 + 385.81693528 * k + 0.0107582 * t2 + 0.00001238 * t3 - 0.000000058 * t4;
    const double f = 160.7108 + 390.67050284 * k - 0.0016118 * t2 - 0.00000227 * t3 + 0.000000011 * t4;
    const double omega = 124.7746 - 1.56375588 * k + 0.0020672 * t2 + 0.00000215 * t3;

    jde += -0.40720 * sin_degrees(mp) + 0.17241 * e * sin_degrees(m) + 0.01608 * sin_degrees(2 * mp) +
           0.01039 * sin_degrees(2 * f) + 0.00739 * e * sin_degrees(mp - m) - 0.00514 * e * sin_degrees(mp + m) +
           0.00208 * e * e * sin_degrees(2 * m) - 0.00111 * sin_degrees(mp - 2 * f) -
           0.00057 * sin_degrees(mp + 2 * f) + 0.00056 * e * sin_degrees(2 * mp + m) -
           0.00042 * sin_degrees(3 * mp) + 0.00042 * e * sin_degrees(m + 2 * f) +
           0.00038 * e * sin_degrees(m - 2 * f) - 0.00024 * e * sin_degrees(2 * mp - m) -
           0.00017 * sin_degrees(omega) - 0.00007 * sin_degrees(mp + 2 * m) + 0.00004 * sin_degrees(2 * mp - 2 * f) +
           0.00004 * sin_degrees(3 * m) + 0.00003 * sin_degrees(mp + m - 2 * f) +
           0.00003 * sin_degrees(2 * mp + 2 * f) - 0.00003 * sin_degrees(mp + m + 2 * f) +
           0.00003 * sin_degrees(mp - m + 2 * f) - 0.00002 * sin_degrees(mp - m - 2 * f) -
           0.00002 * sin_degrees(3 * mp + m) + 0.00002 * sin_degrees(4 * mp);

    // The planetary arguments, common to all phases.
    struct Planetary {
        double amplitude;
        double base;
        double rate;
    };
    constexpr Planetary planetary[] = {
        {0.000325, 299.77, 0.107408}, {0.000165, 251.88, 0.016321}, {0.000164, 251.83, 26.651886},
        {0.000126, 349.42, 36.412478}, {0.000110, 84.66, 18.206239}, {0.000062, 141.74, 53.303771},
        {0.000060, 207.14, 2.453732},  {0.000056, 154.84, 7.306860},  {0.000047, 34.52, 27.261239},
        {0.000042, 207.19, 0.121824},  {0.000040, 291.34, 1.844379},  {0.000037, 161.72, 24.198154},
        {0.000035, 239.56, 25.513099}, {0.000023, 331.55, 3.592518},
    };
    for (std::size_t i = 0; i < std::size(planetary); ++i) {
        double argument = planetary[i].base + planetary[i].rate * k;
        if (i == 0) argument -= 0.009173 * t2;
        jde += planetary[i].amplitude * sin_degrees(argument);
    }
    return jde;
}

// The angle from b to a, -180 to 180 degrees.
double degrees_between(double a, double b) {
    double d = std::fmod(a - b, 360.0);
    if (d >= 180.0) d -= 360.0;
    if (d < -180.0) d += 360.0;
    return d;
}

// The term's index (0 春分 at 0°) of a longitude that is a multiple of 15°.
int term_index(int degrees) { return (degrees / 15) % 24; }

constexpr std::array<std::string_view, 6> kRokuyo = {"大安", "赤口", "先勝", "友引", "先負", "仏滅"};

constexpr std::array<std::string_view, 24> kSolarTerms = {
    "春分", "清明", "穀雨", "立夏", "小満", "芒種", "夏至", "小暑", "大暑", "立秋", "処暑", "白露",
    "秋分", "寒露", "霜降", "立冬", "小雪", "大雪", "冬至", "小寒", "大寒", "立春", "雨水", "啓蟄",
};

struct ZassetsuName {
    std::string_view name;
    std::string_view key;
};
constexpr std::array<ZassetsuName, zassetsu_count> kZassetsu = {{
    {"節分", "setsubun"},
    {"彼岸入り", "higan-iri"},
    {"彼岸明け", "higan-ake"},
    {"八十八夜", "hachijuhachiya"},
    {"入梅", "nyubai"},
    {"半夏生", "hangesho"},
    {"土用入り", "doyo-iri"},
    {"二百十日", "nihyaku-toka"},
    {"二百二十日", "nihyaku-hatsuka"},
}};

// The terms from the winter solstice before the year to the one at its
// end and the one after: term i at 270° + 15° i, so 0, 24 and 48 are
// solstices and the even ones the principal terms.
constexpr int kTermsSpanned = 49;

}  // namespace

double new_moon_jst(long k) { return jst_of_jde(new_moon_jde(k)); }

long lunation_on_or_before(long jst_day) {
    long k = static_cast<long>(std::floor((static_cast<double>(jst_day) - new_moon_jst(0)) / kSynodicMonth));
    while (day_of(new_moon_jst(k + 1)) <= jst_day) ++k;
    while (day_of(new_moon_jst(k)) > jst_day) --k;
    return k;
}

double solar_longitude_jst(double degrees, double near_jst) {
    double jde = jde_of_jst(near_jst);
    // Newton's steps on the Sun's motion of the day: its mean rate and the
    // equation of the centre's derivative.
    for (int i = 0; i < 12; ++i) {
        const double t = (jde - kJ2000) / 36525.0;
        const double rate = 0.985647 + 0.032945 * cos_degrees(357.52911 + 35999.05029 * t);
        const double step = degrees_between(degrees, apparent_solar_longitude(jde)) / rate;
        jde += step;
        if (std::abs(step) < 1e-8) break;  // under a millisecond
    }
    return jst_of_jde(jde);
}

std::optional<KoyomiYear> koyomi_of_year(int year) {
    using namespace std::chrono;
    if (year < kFirstKoyomiYear || year > kLastKoyomiYear) return std::nullopt;

    std::array<double, kTermsSpanned> terms{};
    std::array<long, kTermsSpanned> term_days{};
    double guess = sys_days(std::chrono::year(year - 1) / December / 21).time_since_epoch().count() + 0.5;
    for (int i = 0; i < kTermsSpanned; ++i) {
        terms[i] = solar_longitude_jst(std::fmod(270.0 + 15.0 * i, 360.0), guess);
        term_days[i] = day_of(terms[i]);
        guess = terms[i] + kTropicalYear / 24;
    }
    const long solstice_before = term_days[0];
    const long solstice = term_days[24];
    const long solstice_after = term_days[48];

    // The first day of every month from the one holding the solstice
    // before the year to the first one after the solstice after it.
    std::vector<long> starts;
    for (long k = lunation_on_or_before(solstice_before);; ++k) {
        starts.push_back(day_of(new_moon_jst(k)));
        if (starts.back() > solstice_after) break;
    }
    auto holding = [&starts](long day) {
        std::size_t m = 0;
        while (m + 1 < starts.size() && starts[m + 1] <= day) ++m;
        return m;
    };
    auto holds_principal_term = [&](std::size_t m) {
        for (int i = 0; i < kTermsSpanned; i += 2)
            if (term_days[i] >= starts[m] && term_days[i] < starts[m + 1]) return true;
        return false;
    };

    std::vector<OldDate> months(starts.size() - 1);
    auto number_months = [&](std::size_t from, std::size_t to) {
        const std::size_t count = to - from;
        if (count != 12 && count != 13) return false;
        std::size_t leap = to;
        if (count == 13) {
            for (std::size_t m = from + 1; m < to && leap == to; ++m)
                if (!holds_principal_term(m)) leap = m;
        }
        int number = 11;
        for (std::size_t m = from; m < to; ++m) {
            if (m != from && m != leap) number = number % 12 + 1;
            months[m] = OldDate{number, 0, m == leap};
        }
        return true;
    };
    const std::size_t eleventh = holding(solstice);
    if (!number_months(0, eleventh) || !number_months(eleventh, holding(solstice_after))) return std::nullopt;

    const long first = sys_days(std::chrono::year(year) / January / 1).time_since_epoch().count();
    const long last = sys_days(std::chrono::year(year) / December / 31).time_since_epoch().count();
    KoyomiYear result;
    result.year = year;
    result.days.resize(static_cast<std::size_t>(last - first + 1));
    std::size_t m = holding(first);
    for (long d = first; d <= last; ++d) {
        while (starts[m + 1] <= d) ++m;
        KoyomiDay& day = result.days[static_cast<std::size_t>(d - first)];
        day.old = months[m];
        day.old.day = static_cast<int>(d - starts[m]) + 1;
        day.rokuyo = (day.old.month + day.old.day) % 6;
    }

    auto on = [&](long d) -> KoyomiDay* {
        return d >= first && d <= last ? &result.days[static_cast<std::size_t>(d - first)] : nullptr;
    };
    for (int i = 0; i < kTermsSpanned; ++i)
        if (KoyomiDay* day = on(term_days[i])) day->solar_term = term_index(270 + 15 * i);

    // Counted from the year's terms: 立春 at 315° (i = 3), 春分 at 0° (6),
    // 秋分 at 180° (18).
    const long risshun = term_days[3];
    const long shunbun = term_days[6];
    const long shubun = term_days[18];
    auto mark = [&](long d, std::uint16_t bit) {
        if (KoyomiDay* day = on(d)) day->zassetsu |= bit;
    };
    mark(risshun - 1, setsubun);
    mark(risshun + 87, hachijuhachiya);
    mark(risshun + 209, nihyaku_toka);
    mark(risshun + 219, nihyaku_hatsuka);
    for (long equinox : {shunbun, shubun}) {
        mark(equinox - 3, higan_iri);
        mark(equinox + 3, higan_ake);
    }
    // The days the Sun reaches a longitude between two terms, each found
    // from the term before it.
    struct Between {
        double degrees;
        int after_term;
        std::uint16_t bit;
    };
    constexpr Between between[] = {
        {297, 1, doyo_iri}, {27, 7, doyo_iri}, {80, 11, nyubai}, {100, 12, hangesho},
        {117, 13, doyo_iri}, {207, 19, doyo_iri},
    };
    for (const Between& b : between) {
        const double from = terms[static_cast<std::size_t>(b.after_term)];
        mark(day_of(solar_longitude_jst(b.degrees, from + 10)), b.bit);
    }
    return result;
}

const KoyomiDay* koyomi_day(const KoyomiYear& year, int month, int day) {
    using namespace std::chrono;
    if (month < 1 || month > 12 || day < 1) return nullptr;
    const year_month_day date{std::chrono::year(year.year) / static_cast<unsigned>(month) / static_cast<unsigned>(day)};
    if (!date.ok()) return nullptr;
    const auto index = (sys_days(date) - sys_days(std::chrono::year(year.year) / January / 1)).count();
    if (index < 0 || static_cast<std::size_t>(index) >= year.days.size()) return nullptr;
    return &year.days[static_cast<std::size_t>(index)];
}

std::string_view rokuyo_name(int rokuyo) {
    return rokuyo >= 0 && rokuyo < static_cast<int>(kRokuyo.size()) ? kRokuyo[static_cast<std::size_t>(rokuyo)] : "";
}

std::string_view solar_term_name(int term) {
    return term >= 0 && term < static_cast<int>(kSolarTerms.size()) ? kSolarTerms[static_cast<std::size_t>(term)]
                                                                     : "";
}

std::vector<std::string_view> zassetsu_names(std::uint16_t zassetsu) {
    std::vector<std::string_view> names;
    for (int i = 0; i < zassetsu_count; ++i)
        if (zassetsu & (1u << i)) names.push_back(kZassetsu[static_cast<std::size_t>(i)].name);
    return names;
}

std::string_view zassetsu_key(std::uint16_t one) {
    for (int i = 0; i < zassetsu_count; ++i)
        if (one == (1u << i)) return kZassetsu[static_cast<std::size_t>(i)].key;
    return "";
}

std::string koyomi_text(const KoyomiDay& day) {
    std::string text = "旧";
    if (day.old.leap) text += "閏";
    text.append(std::to_string(day.old.month)).append("月").append(std::to_string(day.old.day)).append("日 ");
    text += rokuyo_name(day.rokuyo);
    if (day.solar_term != no_solar_term) text.append("　").append(solar_term_name(day.solar_term));
    for (std::string_view name : zassetsu_names(day.zassetsu)) text.append("　").append(name);
    return text;
}

}  // namespace hinatama
