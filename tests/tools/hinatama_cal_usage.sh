#!/bin/bash
# Bad arguments: on standard error one line naming what was wrong, then the
# usage line; status 2, no output. "--" ends the options.
. "$(dirname "$0")/tool_lib.bash"

# Each bad call and what its first line names: what was wrong, with the
# range allowed where a number is out of it; the usage follows.
bad=(
    "foo|'foo' is neither a year, a month, an option nor a command"
    "1998 3 4|not also '4'"
    "1998 13|month 13 is out of range (1 to 12)"
    "13 2026|month 13 is out of range (1 to 12)"
    "2026 0013|month 13 is out of range (1 to 12)"
    "1998 0|month 0 is out of range (1 to 12)"
    "1998 -1|-1 shows a month: give its year and month"
    "1998 x|'x' is neither a year"
    "0 1|year 0 is out of range (1 to 9999)"
    "10000 1|year 10000 is out of range (1 to 9999)"
    "10000|year 10000 is out of range (1 to 9999)"
    "-5 3|unknown option -5"
    "1998.0 3|'1998.0' is neither a year"
    "--english --english|--english is given twice"
    "--English|unknown option --English"
    "--help 1998|--help takes no other argument"
    "--help -1|--help takes no other argument"
    "-A|-A needs a number of months"
    "-A x|-A x: the number of months is out of range (0 to 119988)"
    "-A -1|-A -1: the number of months is out of range (0 to 119988)"
    "-B|-B needs a number of months"
    "-1 -A|-A needs a number of months"
    "-A 120000|-A 120000: the number of months is out of range (0 to 119988)"
    "-1 -3|-1 and -3 cannot be combined"
    "-3y|-3 and -y cannot be combined"
    "-y -1|-y and -1 cannot be combined"
    "-1 1998|-1 shows a month"
    "-3 1998|-3 shows a month"
    "-x|unknown option -x"
    "-1x|unknown option -x"
    "-|'-' is neither a year"
    "--monday|unknown option --monday"
    "13 13|month 13 is out of range (1 to 12)"
    "2026 2027|month 2026 is out of range (1 to 12)"
    "12 0|month 0 is out of range (1 to 12)"
    "0 12|year 0 is out of range (1 to 9999)"
    "3 1998 4|not also '4'"
    "-- -1|'-1' is neither a year"
    "-- 1998 3 --|'--' is neither a year"
    "holidays|holidays needs a year FROM"
    "holidays x|'x' is not a year (a whole number from 1 to 9999)"
    "holidays 0|year 0 is out of range (1 to 9999)"
    "holidays 10000|year 10000 is out of range (1 to 9999)"
    "holidays 2000 1999|FROM 2000 is after TO 1999"
    "holidays 2000 2001 2002|holidays takes two years at most, not also '2002'"
    "holidays --english 2000|holidays takes no option --english"
    "ics|ics needs a year FROM"
    "ics x|'x' is not a year"
    "ics 0|year 0 is out of range (1 to 9999)"
    "ics 10000|year 10000 is out of range (1 to 9999)"
    "ics 2000 1999|FROM 2000 is after TO 1999"
    "ics 2000 2001 2002|ics takes two years at most, not also '2002'"
    "ICS 2000|'ICS' is neither a year"
    "era|era needs one date YYYY-MM-DD"
    "era 1998-3-13|'1998-3-13' is not a date YYYY-MM-DD"
    "era 1998/03/13|'1998/03/13' is not a date YYYY-MM-DD"
    "era 1998-02-29|day 29 is out of range (1 to 28 in 1998-02)"
    "era 1998-13-01|month 13 is out of range (1 to 12)"
    "era 1998-04-31|day 31 is out of range (1 to 30 in 1998-04)"
    "era 0000-01-01|year 0 is out of range (1 to 9999)"
    "era 1998-03-13 1|era needs one date YYYY-MM-DD"
    "ERA 1998-03-13|'ERA' is neither a year"
)
for case in "${bad[@]}"; do
    args=${case%%|*} says=${case#*|}
    # shellcheck disable=SC2086 # the words are the arguments
    run $args
    expect_status 2 "'$args'"
    [ -z "$out" ] || fail "'$args': stdout '$out'"
    [ "$(wc -l <"$scratch/err")" -eq 2 ] || fail "'$args': stderr has $(wc -l <"$scratch/err") lines: '$err'"
    first=$(head -n 1 "$scratch/err")
    [[ "$first" == "hinatama-cal: "*"$says"* ]] || fail "'$args': first line '$first', expected it to say '$says'"
    [[ "$(sed -n 2p "$scratch/err")" == "usage: hinatama-cal "* ]] || fail "'$args': no usage after the cause: '$err'"
done
# What an argument echoes is cut short and shows no control character.
run "$(printf '1998\e[31m')" 3
[[ "$err" != *$'\e'* && "$err" == *"'1998?[31m'"* ]] || fail "a control character echoed: '$err'"
run "$(printf '1998\302\2331m')" 3
[[ "$err" != *$'\302\233'* && "$err" == *"'1998?1m'"* ]] || fail "a C1 control character echoed: '$err'"
run "$(printf 'x%.0s' {1..500})"
[ "$(head -n 1 "$scratch/err" | wc -c)" -lt 140 ] || fail "a long argument echoed whole"

# "--" ends the options, as for every POSIX tool: what follows are numbers
# (or a command and its years).
for args in "-- 3 2026|3 2026" "-3 -- 2026 3|-3 2026 3" "-- holidays 2026|holidays 2026" "holidays -- 2026|holidays 2026" \
            "ics -- 2026|ics 2026" "era -- 1998-03-13|era 1998-03-13" "-- 2026|2026"; do
    # shellcheck disable=SC2086
    SOURCE_DATE_EPOCH=0 run ${args%%|*}
    expect_status 0 "'${args%%|*}'"
    # shellcheck disable=SC2086
    [ -n "$out" ] && [ "$out" = "$(SOURCE_DATE_EPOCH=0 "$CAL" ${args#*|} 2>&1)" ] ||
        fail "'${args%%|*}' differs from '${args#*|}'"
done

run ""
expect_status 2 "an empty argument"

# Help names the markers and goes to standard output; -h is cal's "no
# highlight", not help.
run --help
expect_status 0 "--help"
[ -z "$err" ] || fail "--help: stderr '$err'"
for marker in "13*" "13+" "[13]"; do
    [[ "$out" == *"$marker"* ]] || fail "--help does not show the marker $marker"
done
run -h 1998 3
expect_status 0 "-h 1998 3"
[[ "$out" != *"usage"* && "$out" == *"H10-3"* ]] || fail "-h is not the month without highlight: '$out'"

# The help says the calendar is Gregorian before 1873 too, where cal
# switches to the Julian calendar in 1752.
run --help
[[ "$out" == *"1873"* && "$out" == *"proleptic"* && "$out" == *"September 1752 has its 30 days"* ]] ||
    fail "--help does not say that dates before 1873 are proleptic Gregorian"
run 1752 9
[[ "$out" == *"30"* ]] || fail "September 1752 lacks its 30th"

# The texts in the user's language: Japanese under a Japanese locale (from
# the same catalogue as hinatama's), English under C. LC_ALL wins over
# LANG, as everywhere.
for case in "LC_ALL=ja_JP.UTF-8|ja" "LANG=ja_JP.UTF-8|ja" "LC_ALL=C LANG=ja_JP.UTF-8|en" "LC_ALL=C|en" "LC_ALL=C.UTF-8|en"; do
    how=${case%%|*} language=${case#*|}
    # shellcheck disable=SC2086 # the words are the assignments
    help=$(env -u LC_ALL -u LANG -u LANGUAGE $how "$CAL" --help)
    # shellcheck disable=SC2086
    env -u LC_ALL -u LANG -u LANGUAGE $how "$CAL" 13 2026 >/dev/null 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 2 "$how 13 2026"
    if [ "$language" = ja ]; then
        [[ "$help" == "hinatama-cal: ひなたまの日本の暦"* && "$help" == *"終了ステータス"* ]] || fail "$how: --help not in Japanese"
        [ "$(head -n 1 <<<"$err")" = "hinatama-cal: 月 13 は範囲外です (1〜12)" ] || fail "$how: the error is not Japanese: '$err'"
        [[ "$(sed -n 2p <<<"$err")" == "使い方: hinatama-cal "* ]] || fail "$how: the usage is not Japanese: '$err'"
    else
        [[ "$help" == "hinatama-cal: the Japanese calendar"* ]] || fail "$how: --help not in English"
        [ "$(head -n 1 <<<"$err")" = "hinatama-cal: month 13 is out of range (1 to 12)" ] || fail "$how: '$err'"
    fi
done

finish
