#!/usr/bin/env bash
# How long the game takes from its start until its first frame with the main menu
# is on screen, against the smallest Qt Widgets window launched the same way in
# the same run: on a first launch (an empty data folder each run) and on a later
# launch (a folder the game has already used). Each program prints the wall clock
# of its first frame (MIRREL_PRINT_FIRST_FRAME); the script only waits on a pipe
# for that line, so it takes no time from the launch it measures.
#   tools/launch_time.sh [GAME] [RUNS] [MINIMAL]
#   (defaults: build/mirrel 10 build/bench/minimal_window)
set -euo pipefail
game=$(realpath "${1:-build/mirrel}")
runs=${2:-10}
minimal=$(realpath "${3:-$(dirname "$game")/bench/minimal_window}")

if [[ -z "${MIRREL_LAUNCH_TIME_INNER:-}" ]]; then
    exec env MIRREL_LAUNCH_TIME_INNER=1 xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$game" "$runs" "$minimal"
fi

export SDL_AUDIODRIVER=dummy MIRREL_PRINT_FIRST_FRAME=1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkfifo "$work/lines"

# Milliseconds from the start of the program until its first frame; it is then ended.
once() {
    local folder=$1 start line at pid
    shift
    start=$(date +%s%3N)
    MIRREL_DATA_DIR=$folder "$@" 2>"$work/lines" >/dev/null &
    pid=$!
    at=
    while IFS= read -r line; do
        if [[ $line == "first frame at "* ]]; then
            at=${line#first frame at }
            at=${at% ms}
            break
        fi
    done <"$work/lines"
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [[ -z $at ]]; then
        echo "$* ended before its first frame" >&2
        exit 1
    fi
    echo $((at - start))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# The three launches take turns, so a change in the machine's load while the
# script runs weighs on all alike.
once "$work/later" "$game" >/dev/null
once "$work/minimal" "$minimal" >/dev/null
first=()
later=()
small=()
for ((i = 0; i < runs; i++)); do
    first+=("$(once "$work/first-$i" "$game")")
    later+=("$(once "$work/later" "$game")")
    small+=("$(once "$work/minimal" "$minimal")")
done
m_first=$(printf '%s\n' "${first[@]}" | median)
m_later=$(printf '%s\n' "${later[@]}" | median)
m_small=$(printf '%s\n' "${small[@]}" | median)
echo "first launch ms:   ${first[*]}  median $m_first"
echo "later launch ms:   ${later[*]}  median $m_later"
echo "minimal window ms: ${small[*]}  median $m_small"
awk -v f="$m_first" -v l="$m_later" -v s="$m_small" \
    'BEGIN {printf "ratio to the minimal window: first %.2f, later %.2f\n", f / s, l / s}'
