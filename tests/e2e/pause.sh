#!/bin/sh
# Pausing under Xvfb: in level 1, giving the focus to another window pauses the game (its picture
# stands still under the overlay, a few frames a second at most); coming back, the first click on the
# game resumes it, even when that click is the one that brings the focus back. Screenshots: OUT/paused.png.
#   pause.sh GAME OUT
# Exits 77 (skipped) when Xvfb is not installed; Xvfb, xlogo and the game are always stopped.
set -u
game=$1
out=$2
. "$(dirname "$0")/common.sh"
e2e_begin 1200x1000x24 xdotool xwd convert compare xlogo python3
mkdir -p "$out" || exit 1

show_output() { echo "--- game output:"; tail -n 30 "$work/game.out"; }
has() {  # has NAME: the layout dump shows a control of that name
    python3 -c "import json,sys; d=json.load(open(sys.argv[1])); sys.exit(0 if sys.argv[2] in [i['name'] for i in d['items']] else 1)" \
        "$work/layout.json" "$1" 2>/dev/null
}
wait_until() {  # wait_until WHAT COMMAND...: up to a minute
    what=$1; shift
    i=0
    until "$@"; do
        i=$((i + 1)); [ $i -gt 120 ] && fail "waited in vain for $what"
        alive
        sleep 0.5
    done
}
logged() { grep -q "$1" "$work/game.out"; }

mkdir -p "$work/data"
start_game "$work/game.out" --size 540x960 --data-dir "$work/data" --mute-device --dump-layout "$work/layout.json"
xlogo -geometry 200x200+900+0 >/dev/null 2>&1 &
other_pid=$!
other=$(timeout 30 xdotool search --sync --name '^xlogo$' | head -n 1)
[ -n "$other" ] || fail "the other window did not appear"
xdotool windowfocus "$wid"

wait_until "the main menu" has PlayButton
click 270 760  # PLAY, low in the middle of the 540 x 960 window
wait_until "the heads-up display" has CardAk47
sleep 2

xdotool windowfocus "$other"
wait_until "the pause" logged "\] paused"
sleep 1
shot "$work/a.png"
sleep 3
shot "$out/paused.png"
[ "$(compare -metric AE "$work/a.png" "$out/paused.png" null: 2>&1)" = "0" ] ||
    fail "the picture moved while paused"
logged "resumed" && fail "resumed without a click"

xdotool windowfocus "$wid"
sleep 0.5
logged "resumed" && fail "resumed on getting the focus back, before a click"
# The click that brings the focus back counts: focus and press arrive together.
xdotool windowfocus "$other"
sleep 0.5
xdotool mousemove --window "$wid" 270 480
xdotool windowfocus "$wid" mousedown 1
sleep 0.15
xdotool mouseup 1
wait_until "the resume" logged "resumed after"
line=$(grep "resumed after" "$work/game.out" | tail -n 1)
echo "$line"
# Paused for over four seconds; at most five frames a second are drawn then.
python3 - "$line" <<'PY' || fail "too many frames drawn while paused"
import re, sys
seconds, frames = re.search(r"resumed after ([0-9.]+) s paused, ([0-9]+) frames", sys.argv[1]).groups()
seconds, frames = float(seconds), int(frames)
sys.exit(0 if seconds > 4 and frames <= 5 * seconds + 1 else 1)
PY
sleep 1
shot "$work/b.png"
[ "$(compare -metric AE -fuzz 3% "$out/paused.png" "$work/b.png" null: 2>&1 | awk '{ printf "%d", $1 }')" -gt 1000 ] ||
    fail "the overlay is still up after the click"

stop_game
echo "pause OK"
