#!/bin/bash
# hinatama-cal holidays FROM [TO] and hinatama-cal era DATE.
. "$(dirname "$0")/tool_lib.bash"

# A year as published, every holiday with its name.
run holidays 2026
expect_status 0 "holidays 2026"
expected="2026-01-01	元日
2026-01-12	成人の日
2026-02-11	建国記念の日
2026-02-23	天皇誕生日
2026-03-20	春分の日
2026-04-29	昭和の日
2026-05-03	憲法記念日
2026-05-04	みどりの日
2026-05-05	こどもの日
2026-05-06	振替休日
2026-07-20	海の日
2026-08-11	山の日
2026-09-21	敬老の日
2026-09-22	国民の休日
2026-09-23	秋分の日
2026-10-12	スポーツの日
2026-11-03	文化の日
2026-11-23	勤労感謝の日"
[ "$out" = "$expected" ] || fail "holidays 2026:
$out"
[ -z "$err" ] || fail "holidays 2026: stderr '$err'"

# A span is its years one after the other, in date order.
run holidays 2019 2021
span=$out
joined="$("$CAL" holidays 2019)
$("$CAL" holidays 2020)
$("$CAL" holidays 2021)"
[ "$span" = "$joined" ] || fail "holidays 2019 2021 is not the three years joined"
grep -q $'^2019-05-01\t天皇の即位の日$' <<<"$span" || fail "2019-05-01 missing"
grep -q $'^2020-07-24\tスポーツの日$' <<<"$span" || fail "2020-07-24 missing"
grep -q $'^2021-08-09\t振替休日$' <<<"$span" || fail "2021-08-09 missing"

# Same year twice is that year.
run holidays 2026 2026
[ "$out" = "$expected" ] || fail "holidays 2026 2026 differs from holidays 2026"

# Every year: well-formed lines in strict date order, valid UTF-8.
run holidays 1 9999
expect_status 0 "holidays 1 9999"
bad=$(grep -cvE $'^[0-9]{4}-[0-9]{2}-[0-9]{2}\t[^\t]+$' <<<"$out")
[ "$bad" -eq 0 ] || fail "$bad malformed lines in holidays 1 9999"
cut -f1 <<<"$out" | LC_ALL=C sort -c || fail "holidays 1 9999 not in date order"
# One date twice, and only where two holidays meet: the autumnal equinox on
# the third Monday of September 2876.
[ "$(cut -f1 <<<"$out" | uniq -d)" = 2876-09-21 ] || fail "dates listed twice: $(cut -f1 <<<"$out" | uniq -d)"
[ "$(grep '^2876-09-21' <<<"$out")" = $'2876-09-21\t敬老の日\n2876-09-21\t秋分の日' ] ||
    fail "2876-09-21: $(grep '^2876-09-21' <<<"$out")"
[ "$(head -n 1 <<<"$out")" = $'1948-09-23\t秋分の日' ] || fail "first holiday: $(head -n 1 <<<"$out")"
iconv -f UTF-8 -t UTF-8 <<<"$out" >/dev/null || fail "holidays output is not UTF-8"
# Each date really exists: date reads it back unchanged.
dates=$(cut -f1 <<<"$out")
[ "$(date -f - +%F <<<"$dates" 2>/dev/null)" = "$dates" ] || fail "holidays 1 9999 names a date that does not exist"

# Before the law nothing; equinox days through 2999, none after.
run holidays 1900 1947
expect_status 0 "holidays 1900 1947"
[ -z "$out" ] || fail "holidays before 1948: '$out'"
run holidays 2107
grep -q $'^2107-09-23\t秋分の日$' <<<"$out" || fail "2107: the autumnal equinox day is not 23 September"
! grep -q $'^2107-09-24\t' <<<"$out" || fail "2107-09-24 is listed"
for year in 2150 2151 2999; do
    run holidays "$year"
    expect_status 0 "holidays $year"
    grep -q $'\t春分の日$' <<<"$out" || fail "$year lacks its vernal equinox day"
    grep -q $'\t秋分の日$' <<<"$out" || fail "$year lacks its autumnal equinox day"
done
run holidays 3000
expect_status 0 "holidays 3000"
! grep -q $'\t春分の日$\|\t秋分の日$' <<<"$out" || fail "3000 has an equinox day"
grep -q $'^3000-11-03\t文化の日$' <<<"$out" || fail "3000 lacks 文化の日"

# Eras at their boundaries.
eras=(
    "1998-03-13 平成 H 10"
    "1868-01-01 明治 M 1"
    "1912-07-29 明治 M 45"
    "1912-07-30 大正 T 1"
    "1926-12-24 大正 T 15"
    "1926-12-25 昭和 S 1"
    "1989-01-07 昭和 S 64"
    "1989-01-08 平成 H 1"
    "2019-04-30 平成 H 31"
    "2019-05-01 令和 R 1"
    "2026-12-20 令和 R 8"
    "9999-12-31 令和 R 7981"
)
for e in "${eras[@]}"; do
    read -r date name initial year <<<"$e"
    run era "$date"
    expect_status 0 "era $date"
    [ "$out" = "$name	$initial	$year" ] || fail "era $date: '$out'"
    [ -z "$err" ] || fail "era $date: stderr '$err'"
done

# Before the first era: a message and status 1.
for date in 1867-12-31 0001-01-01; do
    run era "$date"
    expect_status 1 "era $date"
    [ -z "$out" ] || fail "era $date: stdout '$out'"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "era $date: stderr is not one line: '$err'"
done

finish
