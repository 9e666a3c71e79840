#!/bin/bash
# hinatama-cal ics FROM [TO]: an iCalendar file that a strict parser reads
# without complaint and that holds exactly the holidays the listing gives;
# and write errors, which every command reports with its own status.
. "$(dirname "$0")/tool_lib.bash"

# Debian's python3-icalendar lives with the system's own interpreter.
PY=/usr/bin/python3
CHECK="$(dirname "$0")/ics_check.py"
stamp=1798761600  # 2027-01-01 00:00:00 UTC

# ics_round_trip FROM [TO]: parse the file strictly and compare it with the listing.
ics_round_trip() {
    SOURCE_DATE_EPOCH=$stamp "$CAL" ics "$@" >"$scratch/cal.ics" 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 0 "ics $*"
    [ -s "$scratch/err" ] && fail "ics $*: stderr '$(cat "$scratch/err")'"
    "$CAL" holidays "$@" >"$scratch/listing.tsv"
    "$PY" "$CHECK" "$scratch/cal.ics" "$scratch/listing.tsv" "$stamp" >/dev/null ||
        fail "ics $*: the strict check failed (above)"
}
ics_round_trip 2027
ics_round_trip 2026 2027
ics_round_trip 1948 2200
ics_round_trip 2876

# One year's file, as a user would see it.
SOURCE_DATE_EPOCH=$stamp "$CAL" ics 2027 >"$scratch/2027.ics"
head -c 200 "$scratch/2027.ics" | grep -q $'^BEGIN:VCALENDAR\r$' || fail "2027: no BEGIN:VCALENDAR first"
grep -q $'^DTSTART;VALUE=DATE:20270321\r$' "$scratch/2027.ics" || fail "2027: no event on 21 March"
grep -q $'^SUMMARY:春分の日\r$' "$scratch/2027.ics" || fail "2027: no 春分の日"
grep -q $'^SUMMARY:振替休日\r$' "$scratch/2027.ics" || fail "2027: no 振替休日 (22 March)"
[ "$(tail -c 15 "$scratch/2027.ics")" = $'END:VCALENDAR\r' ] || fail "2027: does not end with END:VCALENDAR"

# Reproducible: the same stamp gives the same octets; the UIDs of a year do
# not depend on the span it was exported in.
SOURCE_DATE_EPOCH=$stamp "$CAL" ics 2027 | cmp -s - "$scratch/2027.ics" || fail "ics 2027 twice differs"
SOURCE_DATE_EPOCH=$stamp "$CAL" ics 2020 2030 | grep -a '^UID:2027' >"$scratch/uids_span"
grep -a '^UID:' "$scratch/2027.ics" | cmp -s - "$scratch/uids_span" || fail "UIDs of 2027 change with the span"

# Without SOURCE_DATE_EPOCH the stamp is the present moment.
before=$(date -u +%s)
out=$(env -u SOURCE_DATE_EPOCH "$CAL" ics 2027 | grep -a -m 1 '^DTSTAMP:' | tr -d '\r')
after=$(date -u +%s)
when=${out#DTSTAMP:}
secs=$(date -u -d "${when:0:4}-${when:4:2}-${when:6:2} ${when:9:2}:${when:11:2}:${when:13:2}" +%s)
[ "$secs" -ge "$before" ] && [ "$secs" -le "$after" ] || fail "DTSTAMP '$when' is not now"

# A SOURCE_DATE_EPOCH that is no count of seconds is refused, not guessed at.
for bad in "" "x" "-1" "1.5" " 1" "253402300800" "99999999999999"; do
    SOURCE_DATE_EPOCH=$bad "$CAL" ics 2027 >"$scratch/out" 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 2 "SOURCE_DATE_EPOCH='$bad'"
    [ -s "$scratch/out" ] && fail "SOURCE_DATE_EPOCH='$bad': output written"
    grep -q 'SOURCE_DATE_EPOCH' "$scratch/err" || fail "SOURCE_DATE_EPOCH='$bad': message '$(cat "$scratch/err")'"
done
SOURCE_DATE_EPOCH=253402300799 "$CAL" ics 2027 | grep -aq $'^DTSTAMP:99991231T235959Z\r$' ||
    fail "the latest stamp is not 9999-12-31 23:59:59"

# Years before the law have no holiday, and a calendar without an event is
# no valid file: refused with a message instead.
for span in "1 1947" "1947" "1900 1947"; do
    # shellcheck disable=SC2086
    "$CAL" ics $span >"$scratch/out" 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 2 "ics $span"
    [ -s "$scratch/out" ] && fail "ics $span: output written"
    [[ "$err" == *"no holidays"* ]] || fail "ics $span: message '$err'"
done
ics_round_trip 1947 1948

# Every year of the calendar: CRLF lines of at most 75 octets.
SOURCE_DATE_EPOCH=$stamp "$CAL" ics 1 9999 >"$scratch/all.ics" 2>"$scratch/err"
status=$? err=$(cat "$scratch/err")
expect_status 0 "ics 1 9999"
LC_ALL=C awk '!/\r$/ { bad++ } length($0) > 76 { long++ }
    END { if (bad || long) { print bad + 0, long + 0; exit 1 } }' "$scratch/all.ics" ||
    fail "ics 1 9999: lines without CR or over 75 octets"
[ "$(grep -ac '^BEGIN:VEVENT' "$scratch/all.ics")" -eq "$("$CAL" holidays 1 9999 | wc -l)" ] ||
    fail "ics 1 9999: not one event per holiday"

# Write errors: a full disk gives status 3 and one message naming the
# cause, for every command that writes.
for args in "ics 1948 9999" "holidays 1 9999" "1998 3" "era 1998-03-13"; do
    # shellcheck disable=SC2086 # the words are the arguments
    "$CAL" $args >/dev/full 2>"$scratch/err"
    status=$? err=$(cat "$scratch/err")
    expect_status 3 "'$args' to /dev/full"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "'$args' to /dev/full: stderr '$(cat "$scratch/err")'"
    grep -q 'No space left on device' "$scratch/err" || fail "'$args' to /dev/full: '$(cat "$scratch/err")'"
done
# A reader that takes one line and goes: the tool ends quietly, by SIGPIPE
# as cal and seq end (status 141 in the shell), also where its parent
# ignored the signal.
for args in "ics 1948 9999" "holidays 1 9999" "-A 5000 2026 1"; do
    for parent in default ignoring; do
        if [ "$parent" = ignoring ]; then
            # shellcheck disable=SC2086
            (trap '' PIPE; exec "$CAL" $args) 2>"$scratch/err" | head -n 1 >/dev/null
        else
            # shellcheck disable=SC2086
            "$CAL" $args 2>"$scratch/err" | head -n 1 >/dev/null
        fi
        status=${PIPESTATUS[0]} err=$(cat "$scratch/err")
        expect_status 141 "'$args' into a closed pipe ($parent SIGPIPE)"
        [ -z "$err" ] || fail "'$args' into a closed pipe ($parent SIGPIPE): stderr '$err'"
    done
done

# The calendar is named (RFC 7986 NAME, and X-WR-CALNAME for the clients
# that read only that), in the user's language.
for case in "C.UTF-8|Japanese holidays" "ja_JP.UTF-8|日本の祝日"; do
    LC_ALL=${case%%|*} SOURCE_DATE_EPOCH=$stamp "$CAL" ics 2027 >"$scratch/named.ics"
    for property in NAME X-WR-CALNAME; do
        [ "$(grep -c "^$property:" "$scratch/named.ics")" -eq 1 ] &&
            grep -q "^$property:${case#*|}"$'\r$' "$scratch/named.ics" ||
            fail "${case%%|*}: no $property:${case#*|}"
    done
done

finish
