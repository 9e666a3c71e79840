#!/usr/bin/python3
"""Writes koyomi_reference.txt: the old calendar, the 24 solar terms and the
雑節 of 1900-2100 from PyEphem (Debian's python3-ephem: libastro's VSOP87
Sun and ELP2000 Moon), worked out apart from the calendar's own series, for
koyomi_test.cpp to compare every day with.

    tests/calendar/koyomi_reference.py > tests/calendar/koyomi_reference.txt

(with Debian's python3-ephem installed; the tests read the table only).

The instants are PyEphem's (apparent geocentric longitudes of the Sun and
the Moon), moved from PyEphem's own clock correction to the calendar's
(Espenak and Meeus' polynomials, below), so that the two differ by their
ephemerides alone; each instant is in Japan Standard Time, to the second.
One within a minute of a midnight is marked "?": either day may be right.
A day whose old date would read otherwise if such an instant fell on the
other side of its midnight is listed with that reading too ("A").

Lines:
    M <date> <time> <month>[?]   a month begins on that day; L before the
                                 number of a leap month
    T <date> <time> <degrees>[?] the Sun reaches that longitude (a term)
    Z <date> <key>[?]            a 雑節 on that day
    A <date> <month>/<day>       the day may also be of that old date
"""

import datetime
import math
import sys

import ephem

FIRST_YEAR = 1900
LAST_YEAR = 2100
DOUBT_SECONDS = 60
JST = 9.0 / 24.0

# Dublin Julian Day of 1970-01-01 00:00 UT (ephem.Date counts from 1899-12-31 12:00).
UNIX_EPOCH = ephem.Date("1970/1/1")


def delta_t_ours(year):
    """TT - UT in seconds at a decimal year, as the calendar has it."""
    if year < 1920:
        t = year - 1900
        return -2.79 + t * (1.494119 + t * (-0.0598939 + t * (0.0061966 + t * -0.000197)))
    if year < 1941:
        t = year - 1920
        return 21.20 + t * (0.84493 + t * (-0.076100 + t * 0.0020936))
    if year < 1961:
        t = year - 1950
        return 29.07 + 0.407 * t - t * t / 233 + t * t * t / 2547
    if year < 1986:
        t = year - 1975
        return 45.45 + 1.067 * t - t * t / 260 - t * t * t / 718
    if year < 2005:
        t = year - 2000
        return 63.86 + t * (0.3345 + t * (-0.060374 + t * (0.0017275 + t * (0.000651814 + t * 0.00002373599))))
    if year < 2050:
        t = year - 2000
        return 62.92 + t * (0.32217 + t * 0.005589)
    u = (year - 1820) / 100
    if year < 2150:
        return -20 + 32 * u * u - 0.5628 * (2150 - year)
    return -20 + 32 * u * u


def decimal_year(d):
    return 2000.0 + (float(d) - float(ephem.Date("2000/1/1 12:00"))) / 365.25


def jst_days(d):
    """An ephem.Date (UT by PyEphem's clock) as days since 1970-01-01 00:00 JST
    by the calendar's clock correction."""
    tt = float(d) + ephem.delta_t(d) / 86400.0
    ut = tt - delta_t_ours(decimal_year(d)) / 86400.0
    return ut - float(UNIX_EPOCH) + JST


def sun_longitude(d):
    sun = ephem.Sun()
    sun.compute(d)
    return ephem.Ecliptic(ephem.Equatorial(sun.g_ra, sun.g_dec, epoch=d), epoch=d).lon


def sun_reaches(degrees, near):
    """The ephem.Date nearest near when the Sun's apparent longitude is degrees."""
    target = math.radians(degrees)

    def off(d):
        return (sun_longitude(d) - target + math.pi) % (2 * math.pi) - math.pi

    d0 = near - off(near) / (2 * math.pi) * 365.2422
    return ephem.Date(ephem.newton(off, d0, d0 + 0.01))


def day_of(jst):
    return math.floor(jst)


def date_text(day):
    return (datetime.date(1970, 1, 1) + datetime.timedelta(days=day)).isoformat()


def time_text(jst):
    seconds = round((jst - math.floor(jst)) * 86400)
    if seconds == 86400:
        seconds = 86399  # a rounding's midnight stays on its day
    return "%02d:%02d:%02d" % (seconds // 3600, seconds // 60 % 60, seconds % 60)


def in_doubt(jst):
    seconds = (jst - math.floor(jst)) * 86400
    return seconds < DOUBT_SECONDS or seconds > 86400 - DOUBT_SECONDS


def other_day(jst):
    """The day on the other side of the midnight an instant is near."""
    return day_of(jst) - 1 if jst - math.floor(jst) < 0.5 else day_of(jst) + 1


def months_of(starts, principal_days, solstice_days):
    """The old date of every month start: (number, leap) by the rule of the
    11th month holding the winter solstice."""
    numbers = {}

    def holding(day):
        return max(i for i, s in enumerate(starts) if s <= day)

    for a, b in zip(solstice_days, solstice_days[1:]):
        first, last = holding(a), holding(b)
        count = last - first
        assert count in (12, 13), (date_text(a), count)
        leap = None
        if count == 13:
            for m in range(first + 1, last):
                if not any(starts[m] <= p < starts[m + 1] for p in principal_days):
                    leap = m
                    break
        number = 11
        for m in range(first, last):
            if m != first and m != leap:
                number = number % 12 + 1
            numbers[m] = (number, m == leap)
    return numbers


def old_dates(starts, numbers, first_day, last_day):
    dates = {}
    m = 0
    for d in range(first_day, last_day + 1):
        while starts[m + 1] <= d:
            m += 1
        number, leap = numbers[m]
        dates[d] = (number, leap, d - starts[m] + 1)
    return dates


def old_text(number, leap, day):
    return "%s%d/%d" % ("L" if leap else "", number, day)


def main():
    out = sys.stdout
    first_day = (datetime.date(FIRST_YEAR, 1, 1) - datetime.date(1970, 1, 1)).days
    last_day = (datetime.date(LAST_YEAR, 12, 31) - datetime.date(1970, 1, 1)).days

    # Every term from the solstice before the first year to the one after the last.
    terms = []  # (degrees, jst)
    near = ephem.Date("%d/12/21" % (FIRST_YEAR - 1))
    degrees = 270
    while True:
        d = sun_reaches(degrees, near)
        terms.append((degrees, jst_days(d)))
        if degrees == 270 and d > ephem.Date("%d/12/1" % (LAST_YEAR + 1)):
            break
        near = ephem.Date(d + 15.2)
        degrees = (degrees + 15) % 360

    # Every new moon from a month before that solstice to a month after the last one.
    moons = []
    d = ephem.Date("%d/11/1" % (FIRST_YEAR - 1))
    end = ephem.Date("%d/2/1" % (LAST_YEAR + 2))
    while d < end:
        d = ephem.next_new_moon(d)
        moons.append(jst_days(d))
        d = ephem.Date(d + 1)

    def calendar(moon_days, term_days):
        principal = [day for (deg, _), day in zip(terms, term_days) if deg % 30 == 0]
        solstices = [day for (deg, _), day in zip(terms, term_days) if deg == 270]
        numbers = months_of(moon_days, principal, solstices)
        return old_dates(moon_days, numbers, first_day, last_day), numbers

    moon_days = [day_of(j) for j in moons]
    term_days = [day_of(j) for _, j in terms]
    dates, numbers = calendar(moon_days, term_days)

    # Each instant in doubt moved across its midnight: the days that then
    # read otherwise.
    doubtful = 0
    alternatives = {}

    def also(other):
        for d, o in other.items():
            if o != dates[d]:
                alternatives.setdefault(d, set()).add(o)

    def near_the_years(jst):
        return first_day - 40 <= day_of(jst) <= last_day + 40

    for i, j in enumerate(moons):
        if in_doubt(j) and near_the_years(j):
            doubtful += 1
            also(calendar(moon_days[:i] + [other_day(j)] + moon_days[i + 1:], term_days)[0])
    for i, (deg, j) in enumerate(terms):
        if in_doubt(j) and near_the_years(j):
            doubtful += 1
            if deg % 30 == 0:  # a principal term: it may move a leap month
                also(calendar(moon_days, term_days[:i] + [other_day(j)] + term_days[i + 1:])[0])

    out.write("# The old calendar, the solar terms and the 雑節 of %d-%d from PyEphem %s,\n"
              "# written by koyomi_reference.py (which says what the lines hold).\n"
              "# %d instants within %d s of a midnight are marked '?'.\n"
              % (FIRST_YEAR, LAST_YEAR, ephem.__version__, doubtful, DOUBT_SECONDS))
    events = []  # (day, order, line)
    for m, j in enumerate(moons[:-1]):
        if m not in numbers or moon_days[m + 1] <= first_day or moon_days[m] > last_day:
            continue
        number, leap = numbers[m]
        events.append((moon_days[m], 0, "M %s %s %s%d%s" % (date_text(moon_days[m]), time_text(j), "L" if leap else "",
                                                           number, "?" if in_doubt(j) else "")))
    for (deg, j), day in zip(terms, term_days):
        if first_day <= day <= last_day:
            events.append((day, 1, "T %s %s %d%s" % (date_text(day), time_text(j), deg, "?" if in_doubt(j) else "")))

    def zassetsu(day, key, doubt):
        if first_day <= day <= last_day:
            events.append((day, 2, "Z %s %s%s" % (date_text(day), key, "?" if doubt else "")))

    for year in range(FIRST_YEAR, LAST_YEAR + 1):
        def term(deg):
            for (d, j), day in zip(terms, term_days):
                if d == deg and datetime.date.fromordinal(day + datetime.date(1970, 1, 1).toordinal()).year == year:
                    return j
            raise KeyError((year, deg))

        risshun, shunbun, shubun = term(315), term(0), term(180)
        for offset, key in ((-1, "setsubun"), (87, "hachijuhachiya"), (209, "nihyaku-toka"),
                            (219, "nihyaku-hatsuka")):
            zassetsu(day_of(risshun) + offset, key, in_doubt(risshun))
        for equinox in (shunbun, shubun):
            zassetsu(day_of(equinox) - 3, "higan-iri", in_doubt(equinox))
            zassetsu(day_of(equinox) + 3, "higan-ake", in_doubt(equinox))
        for deg, month, key in ((297, 1, "doyo-iri"), (27, 4, "doyo-iri"), (80, 6, "nyubai"), (100, 7, "hangesho"),
                                (117, 7, "doyo-iri"), (207, 10, "doyo-iri")):
            j = jst_days(sun_reaches(deg, ephem.Date("%d/%d/15" % (year, month))))
            zassetsu(day_of(j), key, in_doubt(j))

    for d, others in alternatives.items():
        for o in sorted(others):
            events.append((d, 3, "A %s %s" % (date_text(d), old_text(*o))))
    for _, _, line in sorted(events):
        out.write(line + "\n")


if __name__ == "__main__":
    main()
