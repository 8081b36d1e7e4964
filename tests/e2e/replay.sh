#!/bin/sh
# A level played in a window under its own Xvfb display is recorded and replayed headless: the bot
# presses play and holds fire while the mouse, through xdotool, drags the rifle across the lanes,
# and the replay must end with the window's level line.
#   replay.sh GAME
# Exits 77 (skipped) when Xvfb is not installed; Xvfb and the game are always stopped.
set -u
game=$1
. "$(dirname "$0")/common.sh"
e2e_begin 640x1080x24 xdotool

show_output() {
    echo "--- window run:"; tail -n 20 "$work/window.out"
    echo "--- replay:"; tail -n 20 "$work/replay.out" 2>/dev/null
}

start_game "$work/window.out" --data-dir "$work/window" --mute-device --autoplay --hold-fire --levels 1 --seed 2 \
    --record "$work/run.jsonl"

# Sweeps across the lower middle of the window until the level has ended; the first lifts the aim
# from the base wall to the enemies' lanes.
y=$(( HEIGHT * 3 / 5 ))
rise=$(( 300 * WIDTH / 1080 ))
i=0
while kill -0 "$game_pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 90 ] && fail "the level did not end"
    from=$(( WIDTH / 4 )) to=$(( WIDTH * 3 / 4 ))
    [ $((i % 2)) -eq 0 ] && from=$(( WIDTH * 3 / 4 )) to=$(( WIDTH / 4 ))
    xdotool mousemove --window "$wid" $from $y mousedown 1 2>/dev/null
    for k in 1 2 3 4 5 6 7 8 9 10 11 12; do
        xdotool mousemove --window "$wid" $(( from + (to - from) * k / 12 )) $(( y - rise * k / 12 )) 2>/dev/null
        sleep 0.08
    done
    y=$(( y - rise )) rise=0
    xdotool mouseup 1 2>/dev/null
    sleep 0.2
done
wait "$game_pid"; code=$?
game_pid=""
[ $code -eq 0 ] || fail "the window run exited with $code"
lines() { grep '^level ' "$1" | sed 's/ | frame ms.*//'; }
lines "$work/window.out" >"$work/window.lines"
[ -s "$work/window.lines" ] || fail "the window run printed no level line"
presses=$(grep -c '"down"' "$work/run.jsonl")
[ "$presses" -ge 3 ] || fail "only $presses presses were recorded, the drags are missing"

env -u DISPLAY "$game" --headless --data-dir "$work/replay" --replay "$work/run.jsonl" >"$work/replay.out" 2>&1 ||
    fail "the replay exited with $?"
lines "$work/replay.out" >"$work/replay.lines"
cmp -s "$work/window.lines" "$work/replay.lines" ||
    fail "the replay ended differently: $(cat "$work/replay.lines") instead of $(cat "$work/window.lines")"
echo "replay OK after $presses presses: $(cat "$work/window.lines")"
