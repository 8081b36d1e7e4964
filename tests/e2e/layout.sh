#!/bin/sh
# The layout at four window shapes under Xvfb, with the mouse through xdotool: for each size the
# game runs in a window of that size and keeps a dump of where its controls lie (--dump-layout).
# PLAY and the settings button on the main menu, the settings pop-up's four buttons, and in the
# level the three weapon cards and the base bar must lie inside the window, and none of them over the
# aim marker; at 540x960 F11 must cover the display with PLAY in view, and give the window back.
# Screenshots of the three screens go to OUT (menu-WxH.png, settings-WxH.png, hud-WxH.png).
#   layout.sh GAME OUT
# Exits 77 (skipped) when Xvfb is not installed; Xvfb and the game are always stopped.
set -u
game=$1
out=$2
. "$(dirname "$0")/common.sh"
e2e_begin 2000x1200x24 xdotool xwd convert python3
mkdir -p "$out" || exit 1

show_output() {
    echo "--- layout:"; cat "$work/layout.json" 2>/dev/null
    echo "--- game output:"; tail -n 30 "$work/game.out"
}

# layout CHECK NAMES...: runs a check of the current dump; prints what it found.
#   has NAMES     every name is in the dump
#   gone NAMES    none of the names is in the dump
#   inside NAMES  every name lies inside the window and apart from the aim marker (when shown)
#   centre NAME   prints the name's centre in window coordinates from the top left: "x y"
#   screen W H    the dump was made at W x H pixels
layout() {
    python3 - "$work/layout.json" "$@" <<'PY'
import json, sys
try:
    d = json.load(open(sys.argv[1]))
except (OSError, ValueError):
    sys.exit(1)
w, h = d["screen"]
items = {i["name"]: i for i in d["items"]}
check, names = sys.argv[2], sys.argv[3:]
if check == "has":
    sys.exit(0 if all(n in items for n in names) else 1)
if check == "gone":
    sys.exit(0 if not any(n in items for n in names) else 1)
if check == "screen":
    sys.exit(0 if [w, h] == [int(names[0]), int(names[1])] else 1)
if check == "centre":
    x, y, rw, rh = items[names[0]]["rect"]
    print(int(x + rw / 2), int(h - (y + rh / 2)))
    sys.exit(0)
aims = [i["rect"] for i in d["items"] if i["kind"] == "aim"]
bad = []
for n in names:
    x, y, rw, rh = items[n]["rect"]
    print("  %-14s %5.0f %5.0f %5.0f x %4.0f" % (n, x, y, rw, rh))
    if x < -1 or y < -1 or x + rw > w + 1 or y + rh > h + 1:
        bad.append(n + " leaves the %dx%d window" % (w, h))
    for ax, ay, aw, ah in aims:
        if x < ax + aw and ax < x + rw and y < ay + ah and ay < y + rh:
            bad.append(n + " covers the aim marker")
for a in aims:
    print("  %-14s %5.0f %5.0f %5.0f x %4.0f" % ("aim", *a))
for b in bad:
    print("  " + b)
sys.exit(1 if bad else 0)
PY
}
# Waits (up to a minute) until `layout CHECK NAMES...` holds.
wait_for() {
    i=0
    until layout "$@" >/dev/null 2>&1; do
        i=$((i + 1)); [ $i -gt 120 ] && fail "waited in vain for: $*"
        alive
        sleep 0.5
    done
}
click_on() {
    click $(layout centre "$1")
}

for size in 540x960 360x1000 900x600 1920x1080; do
    echo "== $size"
    rm -rf "$work/data" "$work/layout.json"
    mkdir -p "$work/data"
    start_game "$work/game.out" --size "$size" --data-dir "$work/data" --mute-device --dump-layout "$work/layout.json"
    [ "${WIDTH}x$HEIGHT" = "$size" ] || fail "the window is ${WIDTH}x$HEIGHT, not $size"

    wait_for has PlayButton SettingsButton
    sleep 1  # the menu's panel scales in
    layout inside PlayButton SettingsButton || fail "main menu at $size"
    shot "$out/menu-$size.png"

    if [ "$size" = 540x960 ]; then
        # F11 covers the whole display (no window manager here: the game sizes its window itself),
        # PLAY stays in view, and F11 again gives the window back as it was.
        xdotool key --window "$wid" F11
        wait_for screen 2000 1200
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        [ "${WIDTH}x$HEIGHT" = 2000x1200 ] || fail "fullscreen window is ${WIDTH}x$HEIGHT"
        sleep 1
        layout inside PlayButton SettingsButton || fail "main menu in fullscreen"
        shot "$out/menu-fullscreen.png"
        xdotool key --window "$wid" F11
        wait_for screen 540 960
        eval "$(xdotool getwindowgeometry --shell "$wid")"
        [ "${WIDTH}x$HEIGHT" = 540x960 ] || fail "back from fullscreen the window is ${WIDTH}x$HEIGHT"
    fi

    click_on SettingsButton
    wait_for has SoundButton TermsButton PrivacyButton CloseButton
    sleep 1
    layout inside SoundButton TermsButton PrivacyButton CloseButton || fail "settings pop-up at $size"
    shot "$out/settings-$size.png"
    click_on CloseButton
    wait_for gone CloseButton

    click_on PlayButton
    wait_for has CardAk47 CardBazooka CardM40 BaseBar
    sleep 1.5  # the heads-up display comes in
    layout inside CardAk47 CardBazooka CardM40 BaseBar || fail "heads-up display at $size"
    shot "$out/hud-$size.png"

    stop_game
done
echo "layout OK at 540x960 (and fullscreen), 360x1000, 900x600 and 1920x1080; screenshots in $out"
