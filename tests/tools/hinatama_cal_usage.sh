#!/bin/bash
# Bad arguments: one usage line on standard error, status 2, no output.
. "$(dirname "$0")/tool_lib.bash"

bad=(
    "foo"
    "1998 3 4"
    "1998 13"
    "1998 0"
    "1998 -1"
    "1998 x"
    "0 1"
    "10000 1"
    "-5 3"
    "1998.0 3"
    "--english --english"
    "--English"
    "--help 1998"
    "--help -1"
    "-A"
    "-A x"
    "-A -1"
    "-B"
    "-1 -A"
    "-A 120000"
    "-1 -3"
    "-3y"
    "-y -1"
    "-1 1998"
    "-3 1998"
    "-x"
    "-1x"
    "-"
    "--monday"
    "13 13"
    "2026 2027"
    "12 0"
    "0 12"
    "3 1998 4"
    "holidays"
    "holidays x"
    "holidays 0"
    "holidays 10000"
    "holidays 2000 1999"
    "holidays 2000 2001 2002"
    "holidays --english 2000"
    "ics"
    "ics x"
    "ics 0"
    "ics 10000"
    "ics 2000 1999"
    "ics 2000 2001 2002"
    "ICS 2000"
    "era"
    "era 1998-3-13"
    "era 1998/03/13"
    "era 1998-02-29"
    "era 1998-13-01"
    "era 1998-04-31"
    "era 0000-01-01"
    "era 1998-03-13 1"
    "ERA 1998-03-13"
)
for args in "${bad[@]}"; do
    # shellcheck disable=SC2086 # the words are the arguments
    run $args
    expect_status 2 "'$args'"
    [ -z "$out" ] || fail "'$args': stdout '$out'"
    [ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "'$args': stderr has $(wc -l <"$scratch/err") lines"
    [[ "$err" == usage:* ]] || fail "'$args': stderr '$err'"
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

finish
