# Sourced by the end-to-end scripts that run a program in a window under their own Xvfb display.
# Each script defines show_output, which prints what helps after a failure, and sets game (the
# program) before start_game.
#
#   e2e_begin SCREEN TOOLS...  exits 77 (skipped) when Xvfb is not installed and fails when one of
#                              TOOLS is missing; makes the work folder $work, sets the trap that
#                              always stops the game, another window ($other_pid) and Xvfb and then
#                              removes $work, and starts Xvfb with SCREEN (like 1024x768x24).
#                              Every game run from then on keeps its state under $work/state, and
#                              the sanitizer's leak check is off for it (a killed game leaks).
#   start_game OUT ARGS...     starts the game with ARGS in the background (its output to OUT),
#                              waits for its window and sets game_pid, wid and the window's X, Y,
#                              WIDTH and HEIGHT.
#   stop_game                  stops the game as a user would and fails unless it exits with 0.
#   fail MESSAGE, alive, click X Y, shot FILE (the game's window, by its id)

e2e_begin() {
    screen=$1
    shift
    command -v Xvfb >/dev/null 2>&1 || { echo "Xvfb is not installed: skipped"; exit 77; }
    for tool in xdpyinfo "$@"; do
        command -v "$tool" >/dev/null 2>&1 || { echo "FAIL: $tool is not installed"; exit 1; }
    done
    work=$(mktemp -d)
    xvfb_pid=""
    game_pid=""
    other_pid=""
    trap e2e_cleanup EXIT INT TERM
    mkdir -p "$work/state"
    export XDG_STATE_HOME=$work/state ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0
    start_xvfb "$screen"
}

e2e_cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && sleep 1 && kill -9 "$game_pid" 2>/dev/null
    [ -n "$other_pid" ] && kill "$other_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}

# Starts Xvfb on a free display and waits until it answers; sets xvfb_pid and exports DISPLAY.
start_xvfb() {
    # A free display number: none of its lock file or socket exists.
    n=$(( 90 + $$ % 400 ))
    while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 "$1" -nolisten tcp >"$work/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    i=0
    until xdpyinfo >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "FAIL: Xvfb :$n did not start"; cat "$work/xvfb.log"; exit 1
        fi
        sleep 0.1
    done
}

fail() {
    echo "FAIL: $*"
    show_output
    exit 1
}

start_game() {
    log=$1
    shift
    "$game" "$@" >"$log" 2>&1 &
    game_pid=$!
    wid=$(timeout 30 xdotool search --sync --name '^Gravelin$' | head -n 1)
    [ -n "$wid" ] || fail "the game's window did not appear"
    eval "$(xdotool getwindowgeometry --shell "$wid")"
}

stop_game() {
    kill "$game_pid"
    wait "$game_pid"; code=$?
    game_pid=""
    [ $code -eq 0 ] || fail "the game exited with $code when stopped"
}

alive() { kill -0 "$game_pid" 2>/dev/null || fail "the game exited"; }

click() {
    xdotool mousemove --window "$wid" "$1" "$2"
    sleep 0.1
    xdotool mousedown 1
    sleep 0.15
    xdotool mouseup 1
}

shot() { xwd -id "$wid" -silent | convert xwd:- "$1"; }
