#!/usr/bin/env bash
# Takes the screenshots that the metainfo (resources/desktop/) shows in software
# catalogues: the main menu, a match just dealt and the records table, at the
# tablet's 768 x 1024. Runs the real game under Xvfb with a fresh data folder and
# presses its controls where the tablet layout puts them. Publish the files
# under the names the metainfo gives.
#   tools/metainfo_screenshots.sh [GAME] [OUT]    (defaults: build/mirrel /tmp/mirrel-screenshots)
set -euo pipefail
game=$(realpath "${1:-build/mirrel}")
out=$(realpath -m "${2:-/tmp/mirrel-screenshots}")

if [[ -z "${MIRREL_SCREENSHOTS_INNER:-}" ]]; then
    mkdir -p "$out"
    exec env MIRREL_SCREENSHOTS_INNER=1 xvfb-run -a -s "-screen 0 1024x1100x24" "$0" "$game" "$out"
fi

export SDL_AUDIODRIVER=dummy
work=$(mktemp -d)
chmod 700 "$work"
pid=""
trap '[[ -n "$pid" ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Starts the game, waits for its window and dismisses the sign-in card (Cancel).
start() {
    MIRREL_DATA_DIR=$work "$game" 2>>"$work/stderr" &
    pid=$!
    window=""
    for ((tries = 0; tries < 100; tries++)); do
        window=$(xdotool search --onlyvisible --name '^Mirrel' 2>/dev/null | head -1) || true
        [[ -n "$window" ]] && break
        sleep 0.2
    done
    [[ -n "$window" ]] || { cat "$work/stderr" >&2; exit 1; }
    sleep 1.5
    press 277 597
}
press() { xdotool mousemove --window "$window" "$1" "$2" click 1 && sleep 1.5; }
shot() { import -window "$window" "$out/$1.png" && echo "$out/$1.png"; }
stop() { kill "$pid" && wait "$pid" || true; }

start
shot menu
press 384 540 # Play
press 384 522 # Start
shot match
stop

start
press 384 638 # Ranking
shot ranking
stop
