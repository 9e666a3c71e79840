#!/bin/bash
# The manual pages read cleanly (mandoc -Tlint, at every level down to
# style) and say what the programs' own --help says: every option, every
# command and every exit status it names.
# Usage: manual_pages.sh PATH-OF-hinatama-cal PATH-OF-hinatama DATA-FOLDER
. "$(dirname "$0")/tool_lib.bash"
PROGRAM=${2:?usage: $0 PATH-OF-hinatama-cal PATH-OF-hinatama DATA-FOLDER}
DATA=${3:?usage: $0 PATH-OF-hinatama-cal PATH-OF-hinatama DATA-FOLDER}

command -v mandoc >/dev/null || fail "mandoc is not installed"

# The page as a reader sees it, on lines wide enough not to break an option
# (UTF-8, for the Japanese pages; its minus signs and hyphens as ASCII).
rendered() { mandoc -Tutf8 -O width=300 "$1" | col -bx | sed 's/\xe2\x88\x92/-/g; s/\xe2\x80\x90/-/g'; }
# section PAGE-TEXT NAME: the lines of one section.
section() { awk -v name="$2" '/^[^ ]/ { inside = ($0 == name) ; next } inside' <<<"$1"; }

for page in hinatama hinatama-cal; do
    file="$DATA/$page.1"
    lint=$(mandoc -Tlint -W style "$file" 2>&1)
    [ -z "$lint" ] || fail "$page.1: mandoc -Tlint says:
$lint"
    # The Japanese pages down to warnings: mandoc's style check counts each
    # Japanese character of a line as its escape, eight bytes.
    lint=$(mandoc -Tlint -W warning "$DATA/ja/$page.1" 2>&1)
    [ -z "$lint" ] || fail "ja/$page.1: mandoc -Tlint says:
$lint"
done

# check_page PROGRAM PAGE [FILE SYNOPSIS EXIT-STATUS]: the options and
# commands of PROGRAM --help in PAGE's file (with the names of its two
# sections, where they are not English).
check_page() {
    local program=$1 page=$2 file=${3:-$DATA/$2.1} synopsis=${4:-SYNOPSIS} exits=${5:-EXIT STATUS} help text opt word n
    help=$("$program" --help) || fail "$program --help failed"
    text=$(rendered "$file")
    local -a opts
    mapfile -t opts < <(grep -oE '(^|[][ |(,])--?[A-Za-z0-9][A-Za-z0-9-]*' <<<"$help" | sed 's/^[][ |(,]//' | sort -u)
    [ "${#opts[@]}" -ge 3 ] || fail "$page: too few options found in --help: ${opts[*]}"
    for opt in "${opts[@]}"; do
        grep -qE -- "(^|[^A-Za-z0-9-])$opt([^A-Za-z0-9-]|\$)" <<<"$text" ||
            fail "$file does not name $opt, which --help names"
    done
    # Commands: the first word after the program's name on a help line.
    while read -r word; do
        section "$text" "$synopsis" | grep -qw -- "$word" || fail "$file's synopsis lacks the command $word"
    done < <(grep -oE "^ +$page [a-z]+" <<<"$help" | awk '{ print $2 }' | sort -u)
    # Exit statuses: "Exit status: 0 done, 1 ..., 2 ...".
    local statuses
    statuses=$(tr '\n' ' ' <<<"$help" | grep -oE 'Exit status:.*' | grep -oE '(: |, )[0-9]+ ' | tr -dc '0-9\n ' | xargs)
    for n in $statuses; do
        section "$text" "$exits" | grep -qw "$n" || fail "$file lacks the exit status $n"
    done
    echo "$page: ${#opts[@]} options, exit statuses: ${statuses:-none in --help}"
}
check_page "$CAL" hinatama-cal
check_page "$PROGRAM" hinatama
# The Japanese pages name the same options, commands and statuses.
check_page "$CAL" hinatama-cal "$DATA/ja/hinatama-cal.1" 書式 終了ステータス
check_page "$PROGRAM" hinatama "$DATA/ja/hinatama.1" 書式 終了ステータス

finish
