#!/bin/bash
# hinatama-cal with the options of cal(1): the day grids are ncal -b's,
# line for line (titles aside: ours are the era's); the holidays of the
# months shown follow them; colour only where it is wanted.
. "$(dirname "$0")/tool_lib.bash"

command -v ncal >/dev/null || fail "ncal (Debian's ncal package) is not installed"

# grid: the day grid of a month view, without titles, year heading, blank
# lines, trailing spaces or the holiday list. A title is the line before a
# weekday header, a year heading the line before a title.
grid() {
    sed 's/ *$//' | awk '
        /^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]  / { exit }
        /^$/ { next }
        { line[++n] = $0 }
        END {
            for (i = 1; i <= n; i++) {
                if (i < n && line[i + 1] ~ /^( w\| )?(Su|Mo) /) continue
                if (i == 1 && line[3] ~ /^( w\| )?(Su|Mo) /) continue
                print line[i]
            }
        }'
}

# Each case: our arguments | ncal's arguments (month first, as cal reads them).
cases=(
    "-1 2026 2|2 2026"
    "-1 2 2026|2 2026"
    "-1 2015 2|2 2015"
    "-1 2024 2|2 2024"
    "-1 5 2026|5 2026"
    "-1 1998 8|8 1998"
    "-3 2026 1|-3 1 2026"
    "-3 12 2026|-3 12 2026"
    "-3 2000 2|-3 2 2000"
    "-y 2026|2026"
    "2024|2024"
    "-y 1998 3|1998"
    "-A 2 2026 11|-A 2 11 2026"
    "-B 2 2026 1|-B 2 1 2026"
    "-A 4 -B 1 5 2026|-A 4 -B 1 5 2026"
    "-1A3 2026 6|-A 3 6 2026"
    "-3 -A 1 -B 1 2026 6|-3 -A 1 -B 1 6 2026"
    "-1m 2026 3|-M 3 2026"
    "-1 -m 2026 2|-M 2 2026"
    "-3m 2026 1|-M -3 1 2026"
    "-ym 2027|-M 2027"
    "-1mw 2026 3|-M -w 3 2026"
    "-3 -m -w 2027 1|-M -w -3 1 2027"
    "-y -m -w 2026|-M -w 2026"
    "-1 --english 2026 9|9 2026"
)
for c in "${cases[@]}"; do
    ours=${c%%|*} theirs=${c#*|}
    # shellcheck disable=SC2086 # the words are the arguments
    run $ours
    expect_status 0 "$ours"
    [ -z "$err" ] || fail "$ours: stderr '$err'"
    [[ "$out" != *$'\e'* ]] || fail "$ours: escapes in a pipe"
    # shellcheck disable=SC2086
    want=$(ncal -b -h $theirs | grid)
    got=$(grid <<<"$out")
    [ "$got" = "$want" ] || fail "$ours differs from ncal -b $theirs:
$(diff <(echo "$want") <(echo "$got"))"
done

# block N: the N-th blank-line separated block of $out.
block() { awk -v n="$1" 'BEGIN { RS = "" } NR == n { print }' <<<"$out"; }
# titles: the month titles of $out, in order: each line before a weekday header.
titles() { grep -B1 '^\( w| \)\?\(Su\|Mo\) ' <<<"$out" | grep -v '^\( w| \)\?\(Su\|Mo\) \|^--$' | xargs; }

# Titles are the window's, in the order shown, English with --english.
run -3 1998 3
[ "$(titles)" = "H10-2 H10-3 H10-4" ] || fail "-3 1998 3: titles '$(titles)'"
run -3 --english 1 2000
[ "$(titles)" = "December-99 January-00 February-00" ] || fail "-3 --english 1 2000: titles '$(titles)'"
run -y 2019
[ "$(titles)" = "H31-1 H31-2 H31-3 H31-4 R1-5 R1-6 R1-7 R1-8 R1-9 R1-10 R1-11 R1-12" ] ||
    fail "-y 2019: titles '$(titles)'"
[ "$(head -n 1 <<<"$out" | sed 's/^ *//')" = 2019 ] || fail "-y 2019: no year heading: '$(head -n 1 <<<"$out")'"
run -A 1 2019 12
[ "$(titles)" = "R1-12 R2-1" ] || fail "-A 1 2019 12: titles '$(titles)'"

# The holidays of the months shown, in date order, under them: the tool's
# own list for those months, so the names are whatever the law gives.
listed() { awk '/^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]  /' <<<"$out"; }
expected_holidays() {  # expected_holidays YEAR MONTH-REGEX
    "$CAL" holidays "$1" | awk -F'\t' -v re="$2" 'substr($1, 6, 2) ~ re { print $1 "  " $2 }'
}
run -y 2026
[ "$(listed)" = "$(expected_holidays 2026 .)" ] || fail "-y 2026: the year's holidays are not listed under it"
[ "$(tail -n 1 <<<"$out")" = "$(expected_holidays 2026 . | tail -n 1)" ] || fail "-y 2026: more after the holidays"
run -3 1998 3
[ "$(listed)" = "$(expected_holidays 1998 '^0[234]$')" ] || fail "-3 1998 3: holidays '$(listed)'"
run -1 1998 3
[ "$(listed)" = "$(expected_holidays 1998 '^03$')" ] || fail "-1 1998 3: holidays '$(listed)'"
run -B 1 -A 1 2026 12
[ "$(listed)" = "$(expected_holidays 2026 '^1[12]$')
$(expected_holidays 2027 '^01$')" ] || fail "-B 1 -A 1 2026 12: holidays '$(listed)'"
run -1 2026 12
[ -z "$(listed)" ] && [ "$(tail -n 1 <<<"$out")" = "27 28 29 30 31" ] || fail "-1 2026 12: a month without holidays ends with its last week"

# MONTH YEAR is YEAR MONTH, in every view; when both are 12 or less the
# year comes first.
for opts in "" "-1" "-3" "-A 2" "--english" "-mw"; do
    # shellcheck disable=SC2086
    a=$("$CAL" $opts 2026 9) b=$("$CAL" $opts 9 2026)
    [ "$a" = "$b" ] || fail "'$opts 9 2026' differs from '$opts 2026 9'"
done
run 12 3
[ "$(block 2 | head -n 1 | sed 's/^ *//')" = "12-3" ] || fail "12 3 is not March of year 12: '$(block 2 | head -n 1)'"
run -1 3 1868
[ "$(titles)" = "M1-3" ] || fail "-1 3 1868: '$(titles)'"

# A year alone is its year view; -y alone is today's year.
[ "$("$CAL" 2026)" = "$("$CAL" -y 2026)" ] || fail "2026 differs from -y 2026"
this_year=$(date +%Y)
run -y
[ "$(head -n 1 <<<"$out" | sed 's/^ *//')" = "$((10#$this_year))" ] || fail "-y: heading '$(head -n 1 <<<"$out")'"
run -1
[ "$(titles)" = "$("$CAL" -1 "$(date +%Y)" "$((10#$(date +%m)))" | grep -B1 '^Su ' | head -n 1 | xargs)" ] ||
    fail "-1 is not today's month: '$(titles)'"
run -3
[ "$(titles | wc -w)" -eq 3 ] || fail "-3 does not show three months: '$(titles)'"

# Spans stop at the calendar's first and last months.
run -B 3 1 1
[ "$(titles)" = "1-1" ] || fail "-B 3 1 1: '$(titles)'"
run -3 9999 12
[ "$(titles)" = "R7981-11 R7981-12" ] || fail "-3 9999 12: '$(titles)'"
run -A 5 9999 12
expect_status 0 "-A 5 9999 12"
[ "$(titles)" = "R7981-12" ] || fail "-A 5 9999 12: '$(titles)'"

# Week numbers are ISO 8601, of each row's Monday, also with Sunday first.
# check_weeks YEAR MONTH [-m]
check_weeks() {
    local year=$1 month=$2 monday=${3:-}
    local first lead row line week want monday_offset=1
    first=$(printf '%04d-%02d-01' "$year" "$month")
    lead=$(date -d "$first" +%w)
    if [ -n "$monday" ]; then
        lead=$(((lead + 6) % 7))
        monday_offset=0
    fi
    run -1 -w $monday "$year" "$month"
    row=0
    while IFS= read -r line; do
        [[ "$line" =~ ^\ ?([0-9]+)\| ]] || continue
        week=${BASH_REMATCH[1]}
        want=$(date -d "$first $((7 * row - lead + monday_offset)) days" +%V)
        [ "$week" -eq "$((10#$want))" ] || fail "-w $monday $year $month row $row: week $week, expected $want"
        row=$((row + 1))
    done <<<"$out"
    [ "$row" -ge 4 ] || fail "-w $monday $year $month: only $row numbered weeks"
}
for ym in "2026 12" "2027 1" "2021 1" "2020 12" "2015 2" "2010 1"; do
    # shellcheck disable=SC2086
    check_weeks $ym
    # shellcheck disable=SC2086
    check_weeks $ym -m
done
run -w 1998 3
[ "$(block 2 | sed -n 2p)" = " w| SUN MON TUE WED THU FRI SAT" ] || fail "-w stacked header: '$(block 2 | sed -n 2p)'"
[ "$(block 2 | sed -n 3p)" = "10|  1*  2   3   4   5   6   7+" ] || fail "-w stacked first week: '$(block 2 | sed -n 3p)'"

# Monday first in the stacked panels: Sunday is the last column, still a
# Sunday.
run -m 1998 3
[ "$(block 2 | sed -n 2p)" = " MON TUE WED THU FRI SAT SUN" ] || fail "-m header: '$(block 2 | sed -n 2p)'"
[ "$(block 2 | sed -n 3p)" = "                          1*" ] || fail "-m first week: '$(block 2 | sed -n 3p)'"
[ "$(block 2 | sed -n 4p)" = "  2   3   4   5   6   7+  8*" ] || fail "-m second week: '$(block 2 | sed -n 4p)'"

# Options combine and stand anywhere; a repeated one is the same option.
[ "$("$CAL" -3mw 2026 1)" = "$("$CAL" 2026 -w 1 -m -3)" ] || fail "-3mw differs from the options apart"
[ "$("$CAL" -A2 2026 1)" = "$("$CAL" -A 2 2026 1)" ] || fail "-A2 differs from -A 2"
[ "$("$CAL" -m -m 2026 1)" = "$("$CAL" -m 2026 1)" ] || fail "-m -m differs from -m"

# Colour: on a terminal that has colours (terminfo, or a short list for a
# name it does not know), unless -h, NO_COLOR (not empty), TERM unset or
# dumb.
if command -v script >/dev/null; then
    on_tty() { script -qec "$1" /dev/null | tr -d '\r'; }
    export TERM=xterm-256color
    at13="env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='$FAKETIME_LIB' FAKETIME='@1998-03-13 12:00:00'"
    tty_out=$(on_tty "$at13 '$CAL' -3 1998 3")
    [[ "$tty_out" == *$'\e[31m21\e[0m'* ]] || fail "-3: the Saturday holiday is not red on a terminal"
    [[ "$tty_out" == *$'\e[34m14\e[0m'* ]] || fail "-3: Saturday not blue on a terminal"
    [[ "$tty_out" == *$'\e[7m13\e[0m'* ]] || fail "-3: today not reversed on a terminal"
    # The escapes take no columns: the grid is the same without them.
    [ "$(sed 's/\x1b\[[0-9]*m//g' <<<"$tty_out" | grid)" = "$("$CAL" -3 1998 3 | grid)" ] ||
        fail "-3: the coloured grid is not the plain one"
    tty_out=$(on_tty "$at13 '$CAL' 1998 3")
    [[ "$tty_out" == *$'\e[7m13\e[0m'* ]] || fail "stacked: today not reversed on a terminal"
    # A terminal kind terminfo knows without colours, and one made here.
    mkdir -p "$scratch/terminfo"
    printf 'plainterm|a terminal without colours,\n\tam, cols#80, lines#24,\n' >"$scratch/plain.ti"
    tic -x -o "$scratch/terminfo" "$scratch/plain.ti" 2>/dev/null || fail "tic cannot compile a terminal"
    for how in "$at13 '$CAL' -h" "$at13 '$CAL' -h -3" "$at13 NO_COLOR=1 '$CAL'" "$at13 NO_COLOR=1 '$CAL' -y" \
               "$at13 TERM=dumb '$CAL'" "$at13 TERM=dumb '$CAL' -1" "$at13 -u TERM '$CAL'" "$at13 -u TERM '$CAL' -3" \
               "$at13 TERM= '$CAL' -1" "$at13 TERM=vt100 '$CAL' -1" "$at13 TERM=vt220 '$CAL'" \
               "$at13 TERMINFO='$scratch/terminfo' TERM=plainterm '$CAL' -1" "$at13 TERM=no-such-terminal '$CAL' -1"; do
        tty_out=$(on_tty "$how")
        [ -n "$tty_out" ] || fail "$how: no output"
        [[ "$tty_out" != *$'\e'* ]] || fail "$how: escapes written"
    done
    for how in "$at13 TERM=xterm '$CAL' -1" "$at13 TERM=linux '$CAL' -1" "$at13 TERM=screen-256color '$CAL' -1" \
               "$at13 TERM=xterm-madeup-by-a-test '$CAL' -1"; do
        tty_out=$(on_tty "$how")
        [[ "$tty_out" == *$'\e[7m13\e[0m'* ]] || fail "$how: no colour on a terminal that has it"
    done
    # Without colour the stacked months carry the markers; -h drops today's.
    tty_out=$(on_tty "$at13 NO_COLOR=1 '$CAL'")
    [[ "$tty_out" == *"[13]"* && "$tty_out" == *"21*"* ]] || fail "NO_COLOR: no markers in the stacked months"
    tty_out=$(on_tty "$at13 '$CAL' -h")
    [[ "$tty_out" != *"["* && "$tty_out" == *" 13 "* && "$tty_out" == *"21*"* ]] ||
        fail "-h: today still marked, or the holidays unmarked"
    tty_out=$(on_tty "$at13 NO_COLOR= '$CAL' -1")
    [[ "$tty_out" == *$'\e[7m13\e[0m'* ]] || fail "an empty NO_COLOR turned the colour off"
else
    fail "script (util-linux) is not installed"
fi

finish
