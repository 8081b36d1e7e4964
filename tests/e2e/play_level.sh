#!/bin/sh
# Plays level 1 of the game in a window under its own Xvfb display, with the mouse through xdotool:
# waits for the main menu, presses play, drags through the tutorial, sweeps the rifle across the
# enemies' lanes until the level is won or lost, and saves menu.png, hud.png and result.png in OUT.
# On the way it saves rifle.png (mid-sweep, firing), scope.png (the sniper's scope up) and blast.png
# (a rocket's blast) there too. Then the all-seeing bot wins level 1 in a second run, which saves
# ragdoll.png (an enemy it has just killed, falling) and completed.png (the level-completed screen
# over the victory shot).
#   play_level.sh GAME OUT
# With E2E_FRAMES=DIR set it also saves a screenshot after every pair of sweeps there.
# Exits 77 (skipped) when Xvfb is not installed; Xvfb and the game are always stopped.
set -u
game=$1
out=$2
. "$(dirname "$0")/common.sh"
# The screen is portrait, so the game's window (fitted to 90% of the desktop) keeps the reference
# layout's shape.
e2e_begin 640x1080x24 xdotool xwd convert compare
mkdir -p "$out" || exit 1
for name in menu hud result rifle scope blast ragdoll completed; do rm -f "$out/$name.png"; done

analytics=$work/data/analytics.jsonl
show_output() {
    echo "--- game output:"; tail -n 40 "$work/game.out"
    echo "--- analytics:"; cat "$analytics" 2>/dev/null
}

mkdir -p "$work/data"
start_game "$work/game.out" --data-dir "$work/data" --mute-device
[ "$HEIGHT" -gt "$WIDTH" ] || fail "the window is ${WIDTH}x$HEIGHT, not portrait"
echo "window $wid: ${WIDTH}x$HEIGHT at $X,$Y"

# The window's pixels, from the root window (the game draws through Mesa into the X server).
shot() { xwd -root -silent | convert xwd:- -crop "${WIDTH}x${HEIGHT}+$X+$Y" +repage "$1"; }
# How many pixels of two screenshots differ (beyond a little noise).
differing() { compare -metric AE -fuzz 3% "$1" "$2" null: 2>&1 | awk '{ printf "%d", $1 }'; }
# The screens changed when at least a tenth of the window's pixels did.
changed() { [ "$(differing "$1" "$2")" -gt $((WIDTH * HEIGHT / 10)) ]; }
# Whether the analytics file has a line of this status for level 1.
logged() { grep -q "\"status\":\"$1\",\"progression\":\[\"1\"\]" "$analytics" 2>/dev/null; }

# Layout positions are given on the 1080 x 1920 reference canvas, which is scaled to the window's
# width; px converts a length, and a centre-anchored offset (ox, oy up) becomes window pixels.
px() { echo $(( $1 * WIDTH / 1080 )); }
centre_x() { echo $(( WIDTH / 2 + $(px "$1") )); }
centre_y() { echo $(( HEIGHT / 2 - $(px "$1") )); }

# The boot screen fills its bar and loads the gameplay scene; the main menu then stays put apart
# from its pulsing play button. Wait for a screen that is neither the first one nor still changing.
sleep 1
shot "$work/boot.png"
i=0
while :; do
    i=$((i + 1)); [ $i -gt 60 ] && fail "the main menu did not come up"
    alive
    sleep 1
    shot "$work/a.png"
    if changed "$work/boot.png" "$work/a.png"; then
        sleep 0.5
        shot "$work/b.png"
        changed "$work/a.png" "$work/b.png" || break
    fi
done
cp "$work/b.png" "$out/menu.png"
echo "main menu up after about $((i + 1)) s"

# PLAY (PlayButton: 0, -560 from the centre) starts level 1.
i=0
until logged start; do
    i=$((i + 1)); [ $i -gt 5 ] && fail "pressing play did not start level 1"
    alive
    click "$(centre_x 0)" "$(centre_y -560)"
    sleep 1
done
# The intro's camera move (3.5 s in level 1), then the heads-up display's panel comes in with the
# drag hint of the first play: wait for a still screen.
sleep 4
i=0
while :; do
    i=$((i + 1)); [ $i -gt 20 ] && fail "the heads-up display did not settle"
    shot "$work/a.png"
    sleep 0.5
    shot "$out/hud.png"
    changed "$work/a.png" "$out/hud.png" || break
done
changed "$out/menu.png" "$out/hud.png" || fail "the heads-up display looks like the main menu"

# Whether the hit marker shows in a screenshot: its four ticks lie on the diagonals about the centre
# of the view (34 reference pixels out along each axis), white on a hit, red on a kill. Sets
# killed when they are red.
hit_marker_seen() {
    o=$(px 34)
    white=0
    red=0
    for corner in "-$o -$o" "$o -$o" "-$o $o" "$o $o"; do
        set -- $corner
        rgb=$(convert "$hit_shot" -crop "1x1+$(( WIDTH / 2 + $1 ))+$(( HEIGHT / 2 + $2 ))" -format '%[fx:int(255*r)] %[fx:int(255*g)] %[fx:int(255*b)]' info:)
        set -- $rgb
        if [ "$1" -gt 235 ] && [ "$2" -gt 235 ] && [ "$3" -gt 235 ]; then white=$((white + 1))
        elif [ "$1" -gt 220 ] && [ "$2" -lt 110 ]; then red=$((red + 1)); fi
    done
    killed=0
    [ $red -ge 3 ] && killed=1
    [ $((white + red)) -ge 3 ]
}


# One drag from (x0, y) to (x1, y + dy) in 24 steps over 3 s, then the release. The rig turns with
# the drag, carries on from where the last drag left it, and the rifle fires all the while. With
# sweep_shot set, the window is saved there at the first step that shows the hit marker, or halfway
# through when none does.
sweep_shot=""
hit_shot=""
sweep() {
    xdotool mousemove --window "$wid" "$1" "$3"
    xdotool mousedown 1
    steps=24
    k=0
    hit_shot=$work/step.png
    while [ $k -le $steps ]; do
        xdotool mousemove --window "$wid" $(( $1 + ($2 - $1) * k / steps )) $(( $3 + $4 * k / steps ))
        sleep 0.12
        if [ -n "$sweep_shot" ]; then
            shot "$hit_shot"
            [ $k -eq $((steps / 2)) ] && [ ! -f "$sweep_shot" ] && cp "$hit_shot" "$sweep_shot"
            if hit_marker_seen; then
                cp "$hit_shot" "$sweep_shot"
                echo "the hit marker shows at step $k of a sweep"
                sweep_shot=""
            fi
        fi
        k=$((k + 1))
    done
    xdotool mouseup 1
    sleep 0.2
}

# A sweep that, until one has, keeps the first screenshot showing the rifle's hit marker.
rifle_sweep() {
    [ $rifle_hit -eq 0 ] && sweep_shot=$out/rifle.png
    sweep "$@"
    [ $rifle_hit -eq 0 ] && [ -z "$sweep_shot" ] && rifle_hit=1
    sweep_shot=""
}

# How many pixels of the battlefield (between the base bar and the weapon cards, whose selected one
# is orange too) have the young fireball's orange, (255, 140, 31) as its particles are born; the
# runners' red, the crates and the sand stay outside.
fire_pixels() {
    convert "$1" -crop "${WIDTH}x$(( HEIGHT * 6 / 10 ))+0+$(( HEIGHT * 12 / 100 ))" +repage \
        -fuzz 10% -fill black +opaque "rgb(250,140,30)" -fill white -opaque "rgb(250,140,30)" \
        -format '%[fx:int(mean*w*h)]' info:
}

# The weapon cards sit 230 up from the bottom, 280 apart about the centre: 1 rifle, 2 bazooka, 3 sniper.
card() { click "$(centre_x $(( ($1 - 2) * 280 )))" $(( HEIGHT - $(px 230) )); sleep 0.4; }
# The sniper's scope held up, then one rocket: the window as its blast is biggest.
weapons_tour() {
    card 3
    xdotool mousemove --window "$wid" $(( WIDTH / 2 )) "$mid"
    xdotool mousedown 1
    sleep 1.2  # the view blends in and the game slows
    shot "$out/scope.png"
    xdotool mouseup 1
    sleep 0.6
    card 2
    # A short drag up lifts the aim from the base wall along the lanes; the rocket goes on the
    # release.
    xdotool mousemove --window "$wid" $(( WIDTH / 2 )) "$mid"
    xdotool mousedown 1
    for step in 1 2 3; do xdotool mousemove --window "$wid" $(( WIDTH / 2 )) $(( mid - step * $(px 30) )); sleep 0.05; done
    xdotool mouseup 1
    # The shot with the most of the fireball's orange: the blast at its biggest. (The shot that
    # differs most from the one before may be the one after the fireball has gone.)
    most=0
    for t in 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15; do
        sleep 0.1
        shot "$work/blast.png"
        n=$(fire_pixels "$work/blast.png")
        [ "$n" -gt "$most" ] && most=$n && cp "$work/blast.png" "$out/blast.png"
    done
    [ -f "$out/blast.png" ] || fail "no blast showed after the rocket"
    echo "the blast's fireball covers $most pixels at its biggest"
    card 1
}

left=$(( WIDTH / 4 ))
right=$(( WIDTH - WIDTH / 4 ))
mid=$(( HEIGHT * 2 / 3 ))
rise=-$(px 300)  # the first drag lifts the aim from the base wall to the enemies
rifle_hit=0
i=0
until logged complete || logged fail; do
    i=$((i + 1)); [ $i -gt 40 ] && fail "level 1 did not end"
    alive
    # The first sweep goes through the tutorial; the scope and the rocket come right after it.
    if [ $i -eq 1 ]; then sweep "$left" "$right" "$mid" "$rise"; else rifle_sweep "$left" "$right" "$mid" "$rise"; fi
    rise=0
    [ $i -eq 1 ] && ! logged complete && ! logged fail && weapons_tour
    logged complete || logged fail || rifle_sweep "$right" "$left" "$mid" 0
    [ -n "${E2E_FRAMES:-}" ] && shot "$E2E_FRAMES/sweep$i.png"  # to watch the play afterwards
done
if logged complete; then result=won; else result=lost; fi
echo "level 1 $result"

sleep 2.5  # the result screen comes a second after the end, then its panel scales in
shot "$out/result.png"
changed "$out/hud.png" "$out/result.png" || fail "the result screen looks like the heads-up display"

alive
stop_game
if grep -q '^\[error\]' "$work/game.out"; then fail "the game logged errors"; fi
echo "--- analytics:"; cat "$analytics"

# The all-seeing bot wins level 1 in its own run (about 45 s). The first kill on its hit marker (red
# ticks) is followed by ragdoll.png, the body falling where the aim was; the end by completed.png.
rm -rf "$work/data"
mkdir -p "$work/data"
xdotool mousemove 0 0  # off the window: the real pointer's events would move the bot's finger
start_game "$work/game.out" --data-dir "$work/data" --mute-device --autoplay --bot perfect --levels 2 --seed 1
hit_shot=$work/watch.png
i=0
until logged complete; do
    i=$((i + 1)); [ $i -gt 400 ] && fail "the bot did not win level 1"
    alive
    logged fail && fail "the bot lost level 1"
    sleep 0.2
    [ -f "$out/ragdoll.png" ] && continue
    shot "$hit_shot"
    if hit_marker_seen && [ $killed -eq 1 ]; then
        sleep 0.3
        shot "$out/ragdoll.png"
    fi
done
[ -f "$out/ragdoll.png" ] || fail "no kill showed on the bot's hit marker"
# The level line gives the window's frame times, as a headless run gives its own.
line=$(grep -m 1 '^level 1: won' "$work/game.out")
echo "$line" | grep -Eq 'frame ms mean [0-9.]*[1-9][0-9.]* worst [0-9.]*[1-9]' ||
    fail "the window's level line has no frame times: $line"
sleep 1.6  # the result screen comes a second after the end; the bot leaves it 120 frames after
shot "$out/completed.png"
changed "$out/hud.png" "$out/completed.png" || fail "the level-completed screen looks like the heads-up display"
stop_game
if grep -q '^\[error\]' "$work/game.out"; then fail "the bot's game logged errors"; fi
echo "play OK: level 1 $result, then won by the bot; screenshots in $out"
