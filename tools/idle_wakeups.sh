#!/usr/bin/env bash
# Wake-ups per second of the game idle at its main menu with the sound switched off:
# every context switch of every thread of the game over a span, read from
# /proc/PID/task/*/status, once the menu has settled. A thread that sleeps until it
# is told (the audio thread with nothing to play, Qt's event loop with nothing to
# do) adds nothing; a thread that wakes on a timer adds every wake. Also prints the
# count of each thread by name, so the one that wakes shows.
#   tools/idle_wakeups.sh [GAME] [SECONDS] [SETTLE_SECONDS]   (defaults: build/mirrel 10 3)
set -euo pipefail
game=$(realpath "${1:-build/mirrel}")
span=${2:-10}
settle=${3:-3}

if [[ -z "${MIRREL_IDLE_INNER:-}" ]]; then
    exec env MIRREL_IDLE_INNER=1 xvfb-run -a -s "-screen 0 1366x768x24" "$0" "$game" "$span" "$settle"
fi

work=$(mktemp -d)
pid=""
trap '[[ -n "$pid" ]] && { kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; }; rm -rf "$work"' EXIT
mkdir -m 700 "$work/data"
# The sound is off, as the player leaves it with the sound button.
printf '[General]\ngaldrent.Mirrel.SoundCheck=true\ngaldrent.Mirrel.SoundStatus=false\n' >"$work/data/UserDefaults.ini"
MIRREL_DATA_DIR=$work/data "$game" >/dev/null 2>"$work/stderr" &
pid=$!
sleep "$settle"
kill -0 "$pid" || { cat "$work/stderr" >&2; echo "the game ended" >&2; exit 1; }

# name count, per thread, summed over voluntary and involuntary switches.
switches() {
    for task in /proc/"$pid"/task/*; do
        awk -v name="$(cat "$task/comm" 2>/dev/null)" -v tid="${task##*/}" \
            '/^(non)?voluntary_ctxt_switches/ {n += $2} END {print tid, name, n}' "$task/status" 2>/dev/null || true
    done
}
switches >"$work/before"
sleep "$span"
switches >"$work/after"
echo "wake-ups per second idle at the menu, sound off, over ${span} s (load: $(cut -d' ' -f1-3 /proc/loadavg)):"
awk -v span="$span" '
    NR == FNR { before[$1] = $NF; next }
    { name = $2; for (i = 3; i < NF; ++i) name = name " " $i
      d = $NF - before[$1]; total += d; by[name] += d }
    END { for (n in by) printf "  %-20s %.1f/s\n", n, by[n] / span; printf "  %-20s %.1f/s\n", "all threads", total / span }
' "$work/before" "$work/after"
