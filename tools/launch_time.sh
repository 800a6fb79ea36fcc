#!/usr/bin/env bash
# How long the game takes from its start until its window with the main menu is
# on screen: on a first launch (an empty data folder each run) and on a later
# launch (a folder the game has already used). Runs the real game under Xvfb,
# polls the X server for the game's window, and prints the median of each.
#   tools/launch_time.sh [GAME] [RUNS]     (defaults: build/mirrel 10)
set -euo pipefail
game=$(realpath "${1:-build/mirrel}")
runs=${2:-10}

if [[ -z "${MIRREL_LAUNCH_TIME_INNER:-}" ]]; then
    exec env MIRREL_LAUNCH_TIME_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$game" "$runs"
fi

export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Milliseconds until a visible window named Mirrel exists; the game is then ended.
once() {
    local folder=$1 start end pid
    start=$(date +%s%N)
    MIRREL_DATA_DIR=$folder "$game" 2>"$work/stderr" &
    pid=$!
    until xdotool search --onlyvisible --name '^Mirrel' >/dev/null 2>&1; do
        if ! kill -0 "$pid" 2>/dev/null; then
            echo "the game ended before its window showed:" >&2
            cat "$work/stderr" >&2
            exit 1
        fi
    done
    end=$(date +%s%N)
    kill "$pid"
    wait "$pid" 2>/dev/null || true
    echo $(((end - start) / 1000000))
}

median() { sort -n | awk '{a[NR]=$1} END {print (NR % 2) ? a[(NR+1)/2] : (a[NR/2] + a[NR/2+1]) / 2}'; }

# First and later launches take turns, so a change in the machine's load while
# the script runs weighs on both alike.
once "$work/later" >/dev/null
first=()
later=()
for ((i = 0; i < runs; i++)); do
    first+=("$(once "$work/first-$i")")
    later+=("$(once "$work/later")")
done
echo "first launch ms: ${first[*]}  median $(printf '%s\n' "${first[@]}" | median)"
echo "later launch ms: ${later[*]}  median $(printf '%s\n' "${later[@]}" | median)"
