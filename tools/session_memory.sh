#!/usr/bin/env bash
# Resident memory of the real game over a long session, played by a seeded
# monkey under Xvfb: it starts a match and clicks at random over the field, so
# matches end by penalties, new boards are dealt, the end screen's Restart and
# advertisements come and go. Prints the game's RSS every 15 s.
#   tools/session_memory.sh [GAME] [SECONDS] [SEED]   (defaults: build/mirrel 240 7)
# The positions are those of the tablet layout in a 768x976 window at 0,0.
set -euo pipefail
game=$(realpath "${1:-build/mirrel}")
seconds=${2:-240}
seed=${3:-7}

if [[ -z "${MIRREL_SESSION_INNER:-}" ]]; then
    exec env MIRREL_SESSION_INNER=1 xvfb-run -a -s "-screen 0 1280x1024x24" "$0" "$game" "$seconds" "$seed"
fi

export SDL_AUDIODRIVER=dummy
data=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null || true; rm -rf "$data"' EXIT
MIRREL_DATA_DIR=$data "$game" 2>/dev/null &
pid=$!
until xdotool search --onlyvisible --name '^Mirrel' >/dev/null 2>&1; do sleep 0.05; done
sleep 1
rss() { awk '/VmRSS/ {printf "%.1f", $2 / 1024}' "/proc/$pid/status"; }
dark() { # is the pixel at $1,$2 nearly black (the advertisement's backdrop)?
    convert "x:root[1x1+$1+$2]" -format '%[fx:int(255*(r+g+b))]' info: 2>/dev/null | awk '{exit !($1 < 150)}'
}

xdotool mousemove 318 536 click 1 && sleep 0.3   # turn the Game Center sign-in down
xdotool mousemove 384 508 click 1 && sleep 0.8   # Play
xdotool mousemove 384 516 click 1 && sleep 0.3   # Start
RANDOM=$seed
start=$(date +%s)
next=0
while (( $(date +%s) - start < seconds )); do
    elapsed=$(( $(date +%s) - start ))
    if (( elapsed >= next )); then
        echo "t=${elapsed}s rss_MB=$(rss)"
        next=$((next + 15))
    fi
    for _ in $(seq 1 20); do
        xdotool mousemove $((60 + RANDOM % 650)) $((100 + RANDOM % 750)) click 1
    done
    xdotool key Return   # a name asked for on a new record
    if dark 10 500 && dark 384 960; then
        xdotool mousemove 734 34 click 1   # close the advertisement
    fi
done
echo "t=${seconds}s rss_MB=$(rss)"
python3 - "$data/dbDownloads.sqlite" <<'PY'
import sqlite3, sys
rows = sqlite3.connect(sys.argv[1]).execute("SELECT COUNT(*) FROM Classico").fetchone()[0]
print(f"matches finished: {rows}")
PY
