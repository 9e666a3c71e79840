#!/bin/bash
# hinatama-cal YEAR MONTH: the three panels, checked against coreutils' date
# for the placement of every day, and against the tool's own holiday list
# for the markers.
. "$(dirname "$0")/tool_lib.bash"

# block N: the N-th blank-line separated block of $out.
block() { awk -v n="$1" 'BEGIN { RS = "" } NR == n { print }' <<<"$out"; }

days_in() {  # days_in YEAR MONTH
    local d
    for d in 31 30 29 28; do
        if date -d "$(printf '%04d-%02d-%02d' "$1" "$2" "$d")" >/dev/null 2>&1; then
            echo "$d"
            return
        fi
    done
}

# check_grid BLOCK YEAR MONTH HAS_HEADER TODAY_DAY(0 for none)
check_grid() {
    local text=$1 year=$2 month=$3 header=$4 today=$5
    local what="$year-$month"
    local -a lines
    mapfile -t lines <<<"$text"
    local first=1
    if [ "$header" = yes ]; then
        [ "${lines[1]}" = " SUN MON TUE WED THU FRI SAT" ] || fail "$what: header '${lines[1]}'"
        first=2
    fi
    local w0 days
    w0=$(date -d "$(printf '%04d-%02d-01' "$year" "$month")" +%w)
    days=$(days_in "$year" "$month")
    local rows=$(((w0 + days + 6) / 7))
    [ "${#lines[@]}" -eq $((first + rows)) ] || fail "$what: ${#lines[@]} lines, expected $((first + rows))"

    local -A holiday=()
    local line
    while IFS=$'\t' read -r date _; do
        [ "${date:5:2}" = "$(printf '%02d' "$month")" ] && holiday[$((10#${date:8:2}))]=1
    done < <("$CAL" holidays "$year")

    local d k row col cell expected num
    for ((d = 1; d <= days; d++)); do
        k=$((w0 + d - 1))
        row=$((k / 7))
        col=$((k % 7))
        line=$(printf '%-28s' "${lines[first + row]}")
        cell=${line:col * 4:4}
        num=$(printf '%2d' "$d")
        if [ "$d" -eq "$today" ]; then
            expected="[$num]"
        elif [ "$col" -eq 0 ] || [ -n "${holiday[$d]:-}" ]; then
            expected=" $num*"
        elif [ "$col" -eq 6 ]; then
            expected=" $num+"
        else
            expected=" $num "
        fi
        [ "$cell" = "$expected" ] || fail "$what day $d: cell '$cell', expected '$expected'"
    done
    # Cells before the 1st stay empty.
    line=$(printf '%-28s' "${lines[first]}")
    local before=${line:0:w0 * 4}
    [ -z "${before// /}" ] || fail "$what: text before the 1st: '$before'"
}

title() { block "$1" | head -n 1 | sed 's/^ *//'; }

# Months in 1998 are not today's month on the machine running this, so no
# day carries the today marker.
cases=(
    # year month  before-title now-title after-title
    "1998 3 H10-2 H10-3 H10-4"
    "1998 8 H10-7 H10-8 H10-9"
    "1999 1 H10-12 H11-1 H11-2"
    "1998 12 H10-11 H10-12 H11-1"
    "2000 2 H12-1 H12-2 H12-3"
    "1900 2 M33-1 M33-2 M33-3"
    "2004 2 H16-1 H16-2 H16-3"
    "2019 5 H31-4 R1-5 R1-6"
    "1868 1 1867-12 M1-1 M1-2"
    "2026 9 R8-8 R8-9 R8-10"
)
this_month="$(date +%Y) $((10#$(date +%m)))"
for c in "${cases[@]}"; do
    read -r year month t1 t2 t3 <<<"$c"
    [ "$year $month" = "$this_month" ] && continue
    run "$year" "$month"
    expect_status 0 "$year $month"
    [ -z "$err" ] || fail "$year $month: stderr '$err'"
    [ "$(title 1)" = "$t1" ] || fail "$year $month: first title '$(title 1)', expected $t1"
    [ "$(title 2)" = "$t2" ] || fail "$year $month: second title '$(title 2)', expected $t2"
    [ "$(title 3)" = "$t3" ] || fail "$year $month: third title '$(title 3)', expected $t3"
    prev_year=$year prev_month=$((month - 1)) next_year=$year next_month=$((month + 1))
    [ "$month" -eq 1 ] && prev_year=$((year - 1)) prev_month=12
    [ "$month" -eq 12 ] && next_year=$((year + 1)) next_month=1
    check_grid "$(block 1)" "$prev_year" "$prev_month" no 0
    check_grid "$(block 2)" "$year" "$month" yes 0
    check_grid "$(block 3)" "$next_year" "$next_month" no 0
done

# English titles: the full month name and a two-digit year.
run --english 2000 1
[ "$(title 1) $(title 2) $(title 3)" = "December-99 January-00 February-00" ] ||
    fail "English titles: $(title 1) $(title 2) $(title 3)"
run 2000 1 --english
[ "$(title 2)" = "January-00" ] || fail "--english after the month: $(title 2)"

# The holidays of the three months are listed under them, in date order.
run 1998 3
expected=$'1998-02-11  建国記念の日\n1998-03-21  春分の日\n1998-04-29  みどりの日'
[ "$(block 4)" = "$expected" ] || fail "holiday list of 1998-3: '$(block 4)'"
[ -z "$(block 5)" ] || fail "1998-3: more after the holiday list"

# Side months beyond the calendar's years are left out.
run 1 1
expect_status 0 "1 1"
[ "$(title 1)" = "1-1" ] || fail "year 1: first title '$(title 1)'"
[ "$(block 1 | sed -n 2p)" = " SUN MON TUE WED THU FRI SAT" ] || fail "year 1: the shown month is not first"
[ "$(title 2)" = "1-2" ] || fail "year 1: second title '$(title 2)'"
run 9999 12
expect_status 0 "9999 12"
[ "$(title 2)" = "R7981-12" ] || fail "year 9999: second title '$(title 2)'"
# The third block is the holiday list, not a January of year 10000.
[[ "$(title 3)" == 9999-11-* ]] || fail "year 9999: third block begins '$(title 3)'"

# Today, from the clock: marked in whichever panel shows its month, and
# only when that month is on screen.
if [ -n "$FAKETIME_LIB" ]; then
    run_at "1998-03-13 12:00:00"
    expect_status 0 "today 1998-03-13"
    [ "$(title 2)" = "H10-3" ] || fail "default month under a fixed clock: '$(title 2)'"
    check_grid "$(block 2)" 1998 3 yes 13
    check_grid "$(block 1)" 1998 2 no 0
    run_at "1998-03-31 12:00:00" 1998 4
    expect_status 0 "1998 4 on 1998-03-31"
    check_grid "$(block 1)" 1998 3 no 31
    check_grid "$(block 2)" 1998 4 yes 0
    run_at "1998-03-13 12:00:00" 1998 6
    expect_status 0 "1998 6 on 1998-03-13"
    [[ "$out" != *"["* ]] || fail "today marked while its month is not on screen"
    run_at "2019-05-01 00:30:00" --english
    expect_status 0 "--english on 2019-05-01"
    [ "$(title 2)" = "May-19" ] || fail "English default month: '$(title 2)'"
else
    fail "faketime is not installed"
fi

# Without arguments the shown month is the system's present month.
today=$(date +%F)
run
eraline=$("$CAL" era "$today")
IFS=$'\t' read -r _ initial era_year <<<"$eraline"
[ "$(title 2)" = "$initial$era_year-$((10#${today:5:2}))" ] || fail "today's month: '$(title 2)' on $today"
[[ "$(block 2)" == *"[$(printf '%2d' $((10#${today:8:2})))]"* ]] || fail "today not marked on $today"

# On a terminal the marks are colours; through a pipe there is no escape.
run 1998 3
[[ "$out" != *$'\e'* ]] || fail "escape codes written to a pipe"
if command -v script >/dev/null; then
    tty_out=$(script -qec "'$CAL' 1998 3" /dev/null | tr -d '\r')
    [[ "$tty_out" == *$'\e[31m'* ]] || fail "no red on a terminal"
    [[ "$tty_out" == *$'\e[34m'* ]] || fail "no blue on a terminal"
    [[ "$tty_out" != *"21*"* ]] || fail "plain markers on a terminal"
    # 21 March 1998 is a Saturday and a holiday: the holiday colour wins.
    [[ "$tty_out" == *$'\e[31m21\e[0m'* ]] || fail "the Saturday holiday is not red"
    tty_out=$(script -qec "env ASAN_OPTIONS=verify_asan_link_order=0 LD_PRELOAD='$FAKETIME_LIB' FAKETIME='@1998-03-13 12:00:00' '$CAL'" /dev/null | tr -d '\r')
    [[ "$tty_out" == *$'\e[7m13\e[0m'* ]] || fail "today not reversed on a terminal"
fi

finish
