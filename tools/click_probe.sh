#!/usr/bin/env bash
# Click to new frame in the real game: starts the game under Xvfb on a desktop of
# the given size, opens a match and lets build/bench/click_probe click the field
# and time each click until the pixels around it change.
#   tools/click_probe.sh [WIDTHxHEIGHT] [CLICKS] [GAME]   (defaults: 1366x768 40 build/mirrel)
set -euo pipefail
size=${1:-1366x768}
clicks=${2:-40}
game=$(realpath "${3:-build/mirrel}")
probe=$(dirname "$game")/bench/click_probe

if [[ -z "${MIRREL_CLICK_PROBE_INNER:-}" ]]; then
    exec env MIRREL_CLICK_PROBE_INNER=1 xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$size" "$clicks" "$game"
fi

export SDL_AUDIODRIVER=dummy MIRREL_PRINT_FIRST_FRAME=1
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

MIRREL_DATA_DIR=$work/data "$game" 2>"$work/stderr" >/dev/null &
pid=$!
until grep -q "first frame at" "$work/stderr"; do
    kill -0 "$pid" 2>/dev/null || { cat "$work/stderr" >&2; exit 1; }
    sleep 0.1
done
sleep 1
eval "$(xdotool search --name '^Mirrel' getwindowgeometry --shell | head -n 6)"

# A point of the game, in the tablet's points across from the window's middle and
# down from its top; the game is drawn at the window's height over 1024 points.
at() { echo $((X + WIDTH / 2 + $1 * HEIGHT / 1024)) $((Y + $2 * HEIGHT / 1024)); }

# Away with the sign-in card, then Play on the main menu, then Start on the game screen.
xdotool mousemove $(at -158 596) click 1
sleep 1
xdotool mousemove $(at 0 545) click 1
sleep 1.5
xdotool mousemove $(at 0 523) click 1
sleep 1
# The field, clear of the header and the banner.
read -r _ top <<<"$(at 0 70)"
read -r _ bottom <<<"$(at 0 915)"
left=$((X + 10))
right=$((X + WIDTH - 10))
echo "desktop $size, window ${WIDTH}x${HEIGHT}"
"$probe" "$left" "$top" $((right - left)) $((bottom - top)) "$clicks"
