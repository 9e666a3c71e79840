#!/bin/bash
# hinatama-cal koyomi [YEAR [LAST_YEAR]] and ics --koyomi: the old calendar a
# line a day, the years it answers, and the solar terms and 雑節 as events
# that a strict parser reads.
. "$(dirname "$0")/tool_lib.bash"

PY=/usr/bin/python3
CHECK="$(dirname "$0")/ics_check.py"
stamp=1798761600  # 2027-01-01 00:00:00 UTC

# One line a day, five tab-separated fields.
run koyomi 1998
expect_status 0 "koyomi 1998"
[ "$(wc -l <"$scratch/out")" -eq 365 ] || fail "koyomi 1998: $(wc -l <"$scratch/out") lines"
awk -F '\t' 'NF != 5 { bad++ } END { exit bad > 0 }' "$scratch/out" || fail "koyomi 1998: a line without five fields"
grep -qx $'1998-03-16\t2/18\t先勝\t-\t-' "$scratch/out" || fail "koyomi 1998: 16 March '$(grep 1998-03-16 "$scratch/out")'"
grep -qx $'1998-03-21\t2/23\t赤口\t春分\t-' "$scratch/out" || fail "koyomi 1998: 21 March '$(grep 1998-03-21 "$scratch/out")'"
grep -qx $'1998-03-18\t2/20\t先負\t-\t彼岸入り' "$scratch/out" || fail "koyomi 1998: 18 March"
grep -qx $'1998-01-28\t1/1\t先勝\t-\t-' "$scratch/out" || fail "koyomi 1998: 旧正月 on 28 January"
[ "$(cut -f 4 "$scratch/out" | grep -vc '^-$')" -eq 24 ] || fail "koyomi 1998: not 24 solar terms"

# A leap month: 2033's 閏11月 from 22 December.
run koyomi 2033
grep -qx $'2033-12-22\t閏11/1\t大安\t-\t-' "$scratch/out" || fail "koyomi 2033: 22 December '$(grep 2033-12-22 "$scratch/out")'"

# Two 雑節 on one day are joined by a comma. None falls on the same day in
# these years, so the joining is seen in the listing's shape alone: no
# field holds an empty name.
run koyomi 1900 2100
expect_status 0 "koyomi 1900 2100"
[ "$(wc -l <"$scratch/out")" -eq 73414 ] || fail "koyomi 1900 2100: $(wc -l <"$scratch/out") lines"
cut -f 5 "$scratch/out" | grep -qE '(^,|,,|,$|^$)' && fail "koyomi 1900 2100: an empty 雑節 name"
[ "$(head -c 10 "$scratch/out")" = 1900-01-01 ] || fail "koyomi 1900 2100: does not begin on 1 January 1900"

# This year by default.
run_at "2027-01-05 12:00:00" koyomi
expect_status 0 "koyomi (2027)"
[ "$(head -n 1 "$scratch/out" | cut -f 1)" = 2027-01-01 ] && [ "$(wc -l <"$scratch/out")" -eq 365 ] ||
    fail "koyomi without a year is not this year's"

# Outside the years answered: status 2 and one line that says which.
for span in 1899 "1899 1900" "2100 2101" 9999 1; do
    # shellcheck disable=SC2086
    run koyomi $span
    expect_status 2 "koyomi $span"
    [ -s "$scratch/out" ] && fail "koyomi $span: output written"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] && [[ "$err" == *1900*2100* ]] || fail "koyomi $span: message '$err'"
    # shellcheck disable=SC2086
    run ics --koyomi $span
    expect_status 2 "ics --koyomi $span"
    [ -s "$scratch/out" ] && fail "ics --koyomi $span: output written"
    [[ "$err" == *1900*2100* ]] || fail "ics --koyomi $span: message '$err'"
done
# Arguments that are no span of years: a line naming what was wrong, then
# the usage line.
for case in "x|'x' is not a year" "2000 1999|FROM 2000 is after TO 1999" \
            "2000 2001 2002|koyomi takes two years at most, not also '2002'" "-3|koyomi takes no option -3" \
            "10000|year 10000 is out of range (1 to 9999)"; do
    bad=${case%%|*} says=${case#*|}
    # shellcheck disable=SC2086
    run koyomi $bad
    expect_status 2 "koyomi $bad"
    [[ "$(head -n 1 "$scratch/err")" == "hinatama-cal: "*"$says"* ]] || fail "koyomi $bad: message '$err'"
    [[ "$(sed -n 2p "$scratch/err")" == usage:* ]] || fail "koyomi $bad: no usage after the cause: '$err'"
done

# ics --koyomi: the holidays, then each day's term and 雑節, every one an
# all-day event that the strict check reads back as the listings give them.
ics_koyomi_round_trip() {
    SOURCE_DATE_EPOCH=$stamp "$CAL" ics --koyomi "$@" >"$scratch/cal.ics" 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 0 "ics --koyomi $*"
    [ -s "$scratch/err" ] && fail "ics --koyomi $*: stderr '$(cat "$scratch/err")'"
    {
        "$CAL" holidays "$@"
        "$CAL" koyomi "$@" | awk -F '\t' '{
            if ($4 != "-") print $1 "\t" $4
            if ($5 != "-") { n = split($5, names, ","); for (i = 1; i <= n; i++) print $1 "\t" names[i] }
        }'
    } | sort -s -t $'\t' -k 1,1 >"$scratch/listing.tsv"
    "$PY" "$CHECK" "$scratch/cal.ics" "$scratch/listing.tsv" "$stamp" >/dev/null ||
        fail "ics --koyomi $*: the strict check failed (above)"
}
ics_koyomi_round_trip 2027
ics_koyomi_round_trip 1900 1950
ics_koyomi_round_trip 2033 2034

SOURCE_DATE_EPOCH=$stamp "$CAL" ics --koyomi 2027 >"$scratch/2027.ics"
grep -q $'^UID:20270204-sekki-315@hinatama\r$' "$scratch/2027.ics" || fail "2027: no 立春 on 4 February"
grep -q $'^UID:20270203-setsubun@hinatama\r$' "$scratch/2027.ics" || fail "2027: no 節分 on 3 February"
grep -q $'^SUMMARY:八十八夜\r$' "$scratch/2027.ics" || fail "2027: no 八十八夜"
grep -q '^CATEGORIES:六曜' "$scratch/2027.ics" && fail "2027: 六曜 as events"
# Reproducible, and a year's UIDs are the same in any span.
SOURCE_DATE_EPOCH=$stamp "$CAL" ics --koyomi 2027 | cmp -s - "$scratch/2027.ics" || fail "ics --koyomi 2027 twice differs"
SOURCE_DATE_EPOCH=$stamp "$CAL" ics --koyomi 2020 2030 | grep -a '^UID:2027' >"$scratch/uids_span"
grep -a '^UID:' "$scratch/2027.ics" | cmp -s - "$scratch/uids_span" || fail "UIDs of 2027 change with the span"
# This year by default.
run_at "2027-01-05 12:00:00" ics --koyomi
grep -q $'^UID:20270204-sekki-315@hinatama\r$' "$scratch/out" || fail "ics --koyomi without a year is not this year's"

# Write errors: status 3 and one line naming the cause; a reader that goes
# away ends the tool quietly by SIGPIPE, as cal and seq end.
for args in "koyomi 1900 2100" "ics --koyomi 1900 2100"; do
    # shellcheck disable=SC2086
    "$CAL" $args >/dev/full 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 3 "'$args' to /dev/full"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "'$args' to /dev/full: stderr '$(cat "$scratch/err")'"
    # shellcheck disable=SC2086
    "$CAL" $args 2>"$scratch/err" | head -n 1 >/dev/null
    status=${PIPESTATUS[0]} err=$(cat "$scratch/err")
    expect_status 141 "'$args' into a closed pipe"
    [ -z "$err" ] || fail "'$args' into a closed pipe: stderr '$err'"
done

finish
