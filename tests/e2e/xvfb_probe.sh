#!/bin/sh
# Runs the window probe under its own Xvfb display.
#   xvfb_probe.sh drag PROBE            drags with xdotool and checks the pointer events printed
#   xvfb_probe.sh screenshot PROBE FILE  saves and checks a screenshot of the probe's test scene
# Exits 77 (skipped) when Xvfb is not installed; Xvfb and the probe are always stopped.
set -u
mode=$1
probe=$2
. "$(dirname "$0")/common.sh"
e2e_begin 1024x768x24 xdotool

show_output() { echo "--- probe output:"; cat "$work/out"; }

if [ "$mode" = screenshot ]; then
    "$probe" screenshot "$3" >"$work/out" 2>&1 || fail "the probe exited with $?"
    cat "$work/out"
    grep -q "SCREENSHOT OK" "$work/out" || fail "the screenshot check did not pass"
    [ -s "$3" ] || fail "no screenshot at $3"
    exit 0
fi

"$probe" drag >"$work/out" 2>&1 &
game_pid=$!
wid=$(timeout 20 xdotool search --sync --name '^Gravelin window probe$' | head -n 1)
[ -n "$wid" ] || fail "the probe's window did not appear"
i=0
until grep -q READY "$work/out"; do
    i=$((i + 1)); [ $i -gt 200 ] && fail "the probe never said READY"; sleep 0.05
done

# Window pixels from the top left; the engine's pointer positions come from the bottom left of
# the 300-pixel-high window, so (x, y) arrives as (x, 299 - y).
xdotool mousemove --window "$wid" 50 60
sleep 0.1
xdotool mousedown 1
for p in "80 80" "110 100" "140 120" "170 130" "200 140"; do
    sleep 0.05
    xdotool mousemove --window "$wid" $p
done
sleep 0.1
xdotool mouseup 1

i=0
while kill -0 "$game_pid" 2>/dev/null; do
    i=$((i + 1)); [ $i -gt 200 ] && fail "the probe did not finish after the release"; sleep 0.05
done
wait "$game_pid"; code=$?
game_pid=""
[ $code -eq 0 ] || fail "the probe exited with $code"
cat "$work/out"

events=$(grep -E '^(DOWN|BEGIN|DRAG|END|UP) ' "$work/out")
first=$(echo "$events" | head -n 1)
[ "$first" = "DOWN 50 239" ] || fail "first event is '$first', not 'DOWN 50 239'"
# The kinds in order, repeated drags folded: press, drag start, drags, then release and drag end.
kinds=$(echo "$events" | cut -d' ' -f1 | uniq | tr '\n' ' ')
[ "$kinds" = "DOWN BEGIN DRAG END UP " ] || [ "$kinds" = "DOWN BEGIN DRAG UP END " ] ||
    fail "event order is '$kinds'"
drags=$(echo "$events" | grep -c '^DRAG ')
[ "$drags" -ge 3 ] || fail "only $drags drag events"
for want in "DRAG 200 159" "END 200 159" "UP 200 159"; do
    echo "$events" | grep -qx "$want" || fail "no '$want'"
done
# Every drag position lies on the path the pointer took, inside the window.
echo "$events" | grep '^DRAG ' | while read -r k x y; do
    [ "$x" -ge 50 ] && [ "$x" -le 200 ] && [ "$y" -ge 159 ] && [ "$y" -le 239 ] || { echo "FAIL: $k $x $y off the path"; exit 1; }
done || fail "a drag position is off the path"
echo "drag OK"
