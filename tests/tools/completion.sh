#!/bin/bash
# The bash completions of both programs: what a Tab offers after the words
# typed so far, as bash-completion would call them.
# Usage: completion.sh DATA-FOLDER
set -u
DATA=${1:?usage: $0 DATA-FOLDER}
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}
# shellcheck source=/dev/null
. "$DATA/completion/hinatama" || fail "the completion of hinatama does not load"
# shellcheck source=/dev/null
. "$DATA/completion/hinatama-cal" || fail "the completion of hinatama-cal does not load"
[ "$(complete -p hinatama)" = "complete -F _hinatama hinatama" ] || fail "hinatama: $(complete -p hinatama)"
[ "$(complete -p hinatama-cal)" = "complete -F _hinatama_cal hinatama-cal" ] || fail "hinatama-cal: $(complete -p hinatama-cal)"

# offered FUNCTION WORDS...: what the function offers for the last word.
offered() {
    local function=$1
    shift
    COMP_WORDS=("$@")
    COMP_CWORD=$(($# - 1))
    COMP_LINE="$*"
    COMP_POINT=${#COMP_LINE}
    COMPREPLY=()
    "$function" "${COMP_WORDS[0]}" "${COMP_WORDS[COMP_CWORD]}" "${COMP_WORDS[COMP_CWORD - 1]:-}"
    printf '%s\n' "${COMPREPLY[@]}" | sort | xargs
}

today=$(date +%F)
# The words typed (the last one being completed) | what is offered. Bash
# splits "--window=l" into "--window", "=" and "l" (COMP_WORDBREAKS); other
# shells' settings keep it whole: both are met.
cases=(
    "_hinatama hinatama -|--autostart --help --version --window -h"
    "_hinatama hinatama --w|--window"
    "_hinatama hinatama --window |layer-shell managed unmanaged wayland xwayland"
    "_hinatama hinatama --window x|xwayland"
    "_hinatama hinatama --autostart |off on"
    "_hinatama hinatama --autostart=o|--autostart=off --autostart=on"
    "_hinatama hinatama --window managed --a|--autostart"
    "_hinatama hinatama --window=l|--window=layer-shell"
    "_hinatama hinatama --window = l|layer-shell"
    "_hinatama hinatama --window =|=layer-shell =managed =unmanaged =wayland =xwayland"
    "_hinatama hinatama --autostart = |off on"
    "_hinatama hinatama |"
    "_hinatama_cal hinatama-cal |era holidays ics koyomi"
    "_hinatama_cal hinatama-cal h|holidays"
    "_hinatama_cal hinatama-cal -|-- --english --help --version -1 -3 -A -B -h -m -w -y"
    "_hinatama_cal hinatama-cal --e|--english"
    "_hinatama_cal hinatama-cal -3 -|-- --english -1 -3 -A -B -h -m -w -y"
    "_hinatama_cal hinatama-cal 2026 -|-- --english -1 -3 -A -B -h -m -w -y"
    "_hinatama_cal hinatama-cal -A |"
    "_hinatama_cal hinatama-cal -A 3 -|-- --english -1 -3 -A -B -h -m -w -y"
    "_hinatama_cal hinatama-cal -3 |"
    "_hinatama_cal hinatama-cal -- |era holidays ics koyomi"
    "_hinatama_cal hinatama-cal -- 3 -|"
    "_hinatama_cal hinatama-cal holidays |"
    "_hinatama_cal hinatama-cal ics -|--koyomi"
    "_hinatama_cal hinatama-cal ics 2026 -|"
    "_hinatama_cal hinatama-cal ics --koyomi |"
    "_hinatama_cal hinatama-cal k|koyomi"
    "_hinatama_cal hinatama-cal koyomi -|"
    "_hinatama_cal hinatama-cal era |$today"
    "_hinatama_cal hinatama-cal era $today |"
)
for case in "${cases[@]}"; do
    words=${case%%|*} want=${case#*|}
    read -ra typed <<<"$words"
    # A trailing space: the word being completed is empty.
    [[ $words == *" " ]] && typed+=("")
    got=$(offered "${typed[@]}")
    [ "$got" = "$want" ] || fail "'${words#* }': offered '$got', expected '$want'"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures failure(s)" >&2
    exit 1
fi
echo "all passed"
