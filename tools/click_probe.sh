#!/usr/bin/env bash
# Click to new frame in the real game: starts the game under Xvfb on a desktop of
# the given size, opens a match and lets build/bench/click_probe click the field
# and time each click until the pixels around it change; then resizes the window
# step by step and reports the frames a second of the resize. In the same run the
# smallest Qt window (build/bench/minimal_window) is clicked the same way, as the
# yardstick: the game's answer is compared with what any Qt window takes here.
#   tools/click_probe.sh [WIDTHxHEIGHT] [CLICKS] [GAME]   (defaults: 1366x768 40 build/mirrel)
# Environment:
#   MIRREL_PROBE_RATIO=2         the desktop's pixel ratio (QT_SCALE_FACTOR), e.g. 3840x2160 at 2
#   MIRREL_PROBE_FULL_SCREEN=1   the game full screen (F11) instead of its window
#   MIRREL_PROBE_RESIZE_STEPS=N  resize steps to time (default 30; 0: none)
set -euo pipefail
size=${1:-1366x768}
clicks=${2:-40}
game=$(realpath "${3:-build/mirrel}")
probe=$(dirname "$game")/bench/click_probe
minimal=$(dirname "$game")/bench/minimal_window

if [[ -z "${MIRREL_CLICK_PROBE_INNER:-}" ]]; then
    exec env MIRREL_CLICK_PROBE_INNER=1 xvfb-run -a -s "-screen 0 ${size}x24" "$0" "$size" "$clicks" "$game"
fi

export SDL_AUDIODRIVER=dummy MIRREL_PRINT_FIRST_FRAME=1
if [[ -n "${MIRREL_PROBE_RATIO:-}" ]]; then
    export QT_SCALE_FACTOR=$MIRREL_PROBE_RATIO
fi
work=$(mktemp -d)
pid=
trap '[[ -n $pid ]] && kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT

# Starts a program and waits for its first frame; its window's geometry in X, Y,
# WIDTH, HEIGHT and its id in WINDOW.
launch() {
    local name=$1
    shift
    : >"$work/stderr"
    "$@" 2>"$work/stderr" >/dev/null &
    pid=$!
    until grep -q "first frame at" "$work/stderr"; do
        kill -0 "$pid" 2>/dev/null || { cat "$work/stderr" >&2; exit 1; }
        sleep 0.1
    done
    sleep 1
    WINDOW=$(xdotool search --name "$name" | head -n 1)
    eval "$(xdotool getwindowgeometry --shell "$WINDOW" | head -n 6)"
}

stop() {
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    pid=
}

echo "desktop $size, pixel ratio ${MIRREL_PROBE_RATIO:-1}, load $(cut -d' ' -f1-3 /proc/loadavg)"

if [[ -x "$minimal" ]]; then
    launch '^Minimal' "$minimal"
    if [[ -n "${MIRREL_PROBE_FULL_SCREEN:-}" ]]; then
        xdotool windowsize "$WINDOW" 100% 100%
        sleep 1
        eval "$(xdotool getwindowgeometry --shell "$WINDOW" | head -n 6)"
    fi
    echo -n "minimal Qt window ${WIDTH}x${HEIGHT}, its button: "
    "$probe" $((X + WIDTH / 2 - 40)) $((Y + HEIGHT / 2 - 4)) 80 8 "$clicks"
    stop
fi

MIRREL_DATA_DIR=$work/data launch '^Mirrel' "$game"
if [[ -n "${MIRREL_PROBE_FULL_SCREEN:-}" ]]; then
    xdotool windowfocus "$WINDOW" key F11
    sleep 1.5
    eval "$(xdotool getwindowgeometry --shell "$WINDOW" | head -n 6)"
fi

# A point of the game, in the tablet's points across from the window's middle and
# down from the game's top; the game is drawn at the window's height over 1024
# points, or its width over 768 where the window is the narrower, centred.
scale_num=$HEIGHT scale_den=1024
if ((WIDTH * 1024 < HEIGHT * 768)); then scale_num=$WIDTH scale_den=768; fi
top0=$((Y + (HEIGHT - 1024 * scale_num / scale_den) / 2))
at() { echo $((X + WIDTH / 2 + $1 * scale_num / scale_den)) $((top0 + $2 * scale_num / scale_den)); }

# Away with the sign-in card, then Play on the main menu, then Start on the game screen.
xdotool mousemove $(at -158 596) click 1
sleep 1
xdotool mousemove $(at 0 545) click 1
sleep 1.5
xdotool mousemove $(at 0 523) click 1
sleep 1
# The field, clear of the header and the banner.
read -r left top <<<"$(at -374 70)"
read -r right bottom <<<"$(at 374 915)"
echo -n "game window ${WIDTH}x${HEIGHT}$([[ -n "${MIRREL_PROBE_FULL_SCREEN:-}" ]] && echo ' full screen'), the field: "
"$probe" "$left" "$top" $((right - left)) $((bottom - top)) "$clicks"

steps=${MIRREL_PROBE_RESIZE_STEPS:-30}
if ((steps > 0)); then
    if [[ -n "${MIRREL_PROBE_FULL_SCREEN:-}" ]]; then
        xdotool windowfocus "$WINDOW" key F11
        sleep 1.5
    fi
    echo -n "game window resized: "
    "$probe" --resize "$WINDOW" "$steps"
fi
