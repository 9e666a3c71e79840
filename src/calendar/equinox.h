// The instants of the March and September equinoxes, from the Sun's
// apparent longitude, and their days in Japan Standard Time: the law makes
// 春分の日 and 秋分の日 the days of the astronomical equinoxes.
#pragma once

#include <chrono>
#include <optional>

namespace hinatama {

enum class Equinox { March, September };

// The years the computation is good for: the mean-equinox polynomials hold
// from 1000 to 3000, and the clock-correction model is used from 1900.
constexpr int kFirstEquinoxYear = 1900;
constexpr int kLastEquinoxYear = 2999;

struct EquinoxTime {
    std::chrono::year_month_day day;  // the day in Japan Standard Time (UTC+9)
    double minutes = 0;               // minutes after that day's midnight, JST
};

// When the Sun's apparent longitude reaches 0° (March) or 180° (September)
// in the year; nullopt outside kFirstEquinoxYear..kLastEquinoxYear.
std::optional<EquinoxTime> equinox_time(int year, Equinox which);

// Terrestrial Time minus Universal Time in seconds at a decimal year.
double delta_t_seconds(double decimal_year);

// The Sun's apparent geocentric longitude in degrees, 0 to 360, at a Julian
// Ephemeris Day (Terrestrial Time).
double apparent_solar_longitude(double jde);

}  // namespace hinatama
