// Equinoxes after Jean Meeus, Astronomical Algorithms (2nd ed., 1998):
// chapter 27 (mean equinox, table 27.B, and the periodic terms of table
// 27.C) for a first instant, then refined until the Sun's apparent
// longitude of chapter 25 (the VSOP87 series of appendix III, the FK5
// correction, nutation in longitude of chapter 22 and aberration) is 0° or
// 180°. The result is in Terrestrial Time; ΔT from the polynomials of
// Espenak and Meeus (NASA, Five Millennium Canon of Solar Eclipses, 2006)
// turns it into Universal Time.
#include "calendar/equinox.h"

#include <cmath>
#include <numbers>

namespace hinatama {

namespace {

constexpr double kJ2000 = 2451545.0;      // 2000-01-01 12:00 TT as a Julian Day
constexpr double kUnixEpochJd = 2440587.5;  // 1970-01-01 00:00 UT

constexpr double radians(double degrees) { return degrees * std::numbers::pi / 180.0; }

double reduce_degrees(double degrees) {
    double r = std::fmod(degrees, 360.0);
    return r < 0 ? r + 360.0 : r;
}

// One term A cos(B + C t) of a series.
struct Term {
    double a;
    double b;
    double c;
};

template <std::size_t N>
double sum(const Term (&terms)[N], double t) {
    double s = 0;
    for (const Term& term : terms) s += term.a * std::cos(term.b + term.c * t);
    return s;
}

// The Earth's heliocentric longitude, VSOP87 as Meeus truncates it
// (appendix III): L = (L0 + L1 t + ... + L5 t^5) / 1e8 radians, with t in
// Julian millennia from J2000.0.
constexpr Term kL0[] = {
    {175347046, 0, 0},          {3341656, 4.6692568, 6283.0758500},
    {34894, 4.6261, 12566.1517}, {3497, 2.7441, 5753.3849},
    {3418, 2.8289, 3.5231},     {3136, 3.6277, 77713.7715},
    {2676, 4.4181, 7860.4194},  {2343, 6.1352, 3930.2097},
    {1324, 0.7425, 11506.7698}, {1273, 2.0371, 529.6910},
    {1199, 1.1096, 1577.3435},  {990, 5.233, 5884.927},
    {902, 2.045, 26.298},       {857, 3.508, 398.149},
    {780, 1.179, 5223.694},     {753, 2.533, 5507.553},
    {505, 4.583, 18849.228},    {492, 4.205, 775.523},
    {357, 2.920, 0.067},        {317, 5.849, 11790.629},
    {284, 1.899, 796.298},      {271, 0.315, 10977.079},
    {243, 0.345, 5486.778},     {206, 4.806, 2544.314},
    {205, 1.869, 5573.143},     {202, 2.458, 6069.777},
    {156, 0.833, 213.299},      {132, 3.411, 2942.463},
    {126, 1.083, 20.775},       {115, 0.645, 0.980},
    {103, 0.636, 4694.003},     {102, 0.976, 15720.839},
    {102, 4.267, 7.114},        {99, 6.21, 2146.17},
    {98, 0.68, 155.42},         {86, 5.98, 161000.69},
    {85, 1.30, 6275.96},        {85, 3.67, 71430.70},
    {80, 1.81, 17260.15},       {79, 3.04, 12036.46},
    {75, 1.76, 5088.63},        {74, 3.50, 3154.69},
    {74, 4.68, 801.82},         {70, 0.83, 9437.76},
    {62, 3.98, 8827.39},        {61, 1.82, 7084.90},
    {57, 2.78, 6286.60},        {56, 4.39, 14143.50},
    {56, 3.47, 6279.55},        {52, 0.19, 12139.55},
    {52, 1.33, 1748.02},        {51, 0.28, 5856.48},
    {49, 0.49, 1194.45},        {41, 5.37, 8429.24},
    {41, 2.40, 19651.05},       {39, 6.17, 10447.39},
    {37, 6.04, 10213.29},       {37, 2.57, 1059.38},
    {36, 1.71, 2352.87},        {36, 1.78, 6812.77},
    {33, 0.59, 17789.85},       {30, 0.44, 83996.85},
    {30, 2.74, 1349.87},        {25, 3.16, 4690.48},
};
constexpr Term kL1[] = {
    {628331966747, 0, 0},     {206059, 2.678235, 6283.075850},
    {4303, 2.6351, 12566.1517}, {425, 1.590, 3.523},
    {119, 5.796, 26.298},     {109, 2.966, 1577.344},
    {93, 2.59, 18849.23},     {72, 1.14, 529.69},
    {68, 1.87, 398.15},       {67, 4.41, 5507.55},
    {59, 2.89, 5223.69},      {56, 2.17, 155.42},
    {45, 0.40, 796.30},       {36, 0.47, 775.52},
    {29, 2.65, 7.11},         {21, 5.34, 0.98},
    {19, 1.85, 5486.78},      {19, 4.97, 213.30},
    {17, 2.99, 6275.96},      {16, 0.03, 2544.31},
    {16, 1.43, 2146.17},      {15, 1.21, 10977.08},
    {12, 2.83, 1748.02},      {12, 3.26, 5088.63},
    {12, 5.27, 1194.45},      {12, 2.08, 4694.00},
    {11, 0.77, 553.57},       {10, 1.30, 6286.60},
    {10, 4.24, 1349.87},      {9, 2.70, 242.73},
    {9, 5.64, 951.72},        {8, 5.30, 2352.87},
    {6, 2.65, 9437.76},       {6, 4.67, 4690.48},
};
constexpr Term kL2[] = {
    {52919, 0, 0},           {8720, 1.0721, 6283.0758},
    {309, 0.867, 12566.152}, {27, 0.05, 3.52},
    {16, 5.19, 26.30},       {16, 3.68, 155.42},
    {10, 0.76, 18849.23},    {9, 2.06, 77713.77},
    {7, 0.83, 775.52},       {5, 4.66, 1577.34},
    {4, 1.03, 7.11},         {4, 3.44, 5573.14},
    {3, 5.14, 796.30},       {3, 6.05, 5507.55},
    {3, 1.19, 242.73},       {3, 6.12, 529.69},
    {3, 0.31, 398.15},       {3, 2.28, 553.57},
    {2, 4.38, 5223.69},      {2, 3.75, 0.98},
};
constexpr Term kL3[] = {
    {289, 5.844, 6283.076}, {35, 0, 0},          {17, 5.49, 12566.15},
    {3, 5.20, 155.42},      {1, 4.72, 3.52},     {1, 5.30, 18849.23},
    {1, 5.97, 242.73},
};
constexpr Term kL4[] = {{114, 3.142, 0}, {8, 4.13, 6283.08}, {1, 3.84, 12566.15}};
constexpr Term kL5[] = {{1, 3.14, 0}};

}  // namespace

double apparent_solar_longitude(double jde) {
    double tau = (jde - kJ2000) / 365250.0;  // Julian millennia
    double t = tau * 10.0;                    // Julian centuries
    double l = (sum(kL0, tau) +
                tau * (sum(kL1, tau) +
                       tau * (sum(kL2, tau) +
                              tau * (sum(kL3, tau) + tau * (sum(kL4, tau) + tau * sum(kL5, tau)))))) /
               1e8;
    double sun = l * 180.0 / std::numbers::pi + 180.0;  // geocentric, VSOP87 frame
    sun += -0.09033 / 3600.0;                          // to the FK5 system (eq. 32.3)

    // Nutation in longitude, to 0.5" (chapter 22).
    double omega = radians(125.04452 - 1934.136261 * t);
    double sun_mean = radians(280.4665 + 36000.7698 * t);
    double moon_mean = radians(218.3165 + 481267.8813 * t);
    double nutation = (-17.20 * std::sin(omega) - 1.32 * std::sin(2 * sun_mean) -
                       0.23 * std::sin(2 * moon_mean) + 0.21 * std::sin(2 * omega)) /
                      3600.0;

    // Aberration, -20.4898" / R; R to five digits is plenty (chapter 25).
    double anomaly = radians(357.52911 + 35999.05029 * t);
    double r = 1.00014 - 0.01671 * std::cos(anomaly) - 0.00014 * std::cos(2 * anomaly);
    double aberration = -20.4898 / 3600.0 / r;

    return reduce_degrees(sun + nutation + aberration);
}

namespace {

// Table 27.C: the periodic terms, A cos(B + C T) with B and C in degrees.
constexpr Term kPeriodic[] = {
    {485, 324.96, 1934.136}, {203, 337.23, 32964.467}, {199, 342.08, 20.186},
    {182, 27.85, 445267.112}, {156, 73.14, 45036.886}, {136, 171.52, 22518.443},
    {77, 222.54, 65928.934}, {74, 296.72, 3034.906},   {70, 243.58, 9037.513},
    {58, 119.81, 33718.147}, {52, 297.17, 150.678},    {50, 21.02, 2281.226},
    {45, 247.54, 29929.562}, {44, 325.15, 31555.956},  {29, 60.93, 4443.417},
    {18, 155.12, 67555.328}, {17, 288.79, 4562.452},   {16, 198.04, 62894.029},
    {14, 199.76, 31436.921}, {12, 95.39, 14577.848},   {12, 287.11, 31931.756},
    {12, 320.81, 34777.259}, {9, 227.73, 1222.114},    {8, 15.45, 16859.074},
};

// Chapter 27's instant, good to about a minute near 2000 and a few beyond.
double mean_method_jde(int year, Equinox which) {
    double y = (year - 2000) / 1000.0;
    double jde0 = which == Equinox::March
                      ? 2451623.80984 + y * (365242.37404 + y * (0.05169 + y * (-0.00411 + y * -0.00057)))
                      : 2451810.21715 + y * (365242.01767 + y * (-0.11575 + y * (0.00337 + y * 0.00078)));
    double t = (jde0 - kJ2000) / 36525.0;
    double w = radians(35999.373 * t - 2.47);
    double dlambda = 1 + 0.0334 * std::cos(w) + 0.0007 * std::cos(2 * w);
    double s = 0;
    for (const Term& term : kPeriodic) s += term.a * std::cos(radians(term.b + term.c * t));
    return jde0 + 0.00001 * s / dlambda;
}

// The instant in TT when the apparent longitude reaches its target: each
// step moves by 58 days per radian of remaining angle (Meeus, chapter 27),
// which converges in two or three steps.
double equinox_jde(int year, Equinox which) {
    double target = which == Equinox::March ? 0.0 : 180.0;
    double jde = mean_method_jde(year, which);
    for (int i = 0; i < 10; ++i) {
        double step = 58.0 * std::sin(radians(target - apparent_solar_longitude(jde)));
        jde += step;
        if (std::abs(step) < 1e-7) break;  // under 0.01 s
    }
    return jde;
}

}  // namespace

double delta_t_seconds(double y) {
    // Espenak and Meeus, from 1900 on.
    if (y < 1920) {
        double t = y - 1900;
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 + t * -0.000197)));
    }
    if (y < 1941) {
        double t = y - 1920;
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936));
    }
    if (y < 1961) {
        double t = y - 1950;
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547;
    }
    if (y < 1986) {
        double t = y - 1975;
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718;
    }
    if (y < 2005) {
        double t = y - 2000;
        return 63.86 +
               t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))));
    }
    if (y < 2050) {
        double t = y - 2000;
        return 62.92 + t * (0.32217 + t * 0.005589);
    }
    double u = (y - 1820) / 100;
    if (y < 2150) return -20 + 32 * u * u - 0.5628 * (2150 - y);
    return -20 + 32 * u * u;
}

std::optional<EquinoxTime> equinox_time(int year, Equinox which) {
    if (year < kFirstEquinoxYear || year > kLastEquinoxYear) return std::nullopt;
    double jde = equinox_jde(year, which);
    double decimal_year = year + (which == Equinox::March ? 2.5 : 8.5) / 12.0;
    double jst_days = jde - delta_t_seconds(decimal_year) / 86400.0 - kUnixEpochJd + 9.0 / 24.0;
    double day = std::floor(jst_days);
    return EquinoxTime{
        std::chrono::year_month_day(std::chrono::sys_days(std::chrono::days(static_cast<int>(day)))),
        (jst_days - day) * 1440.0};
}

}  // namespace hinatama
