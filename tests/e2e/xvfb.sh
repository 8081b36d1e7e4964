# Sourced by the end-to-end scripts: starts Xvfb on a free display and waits until it answers.
#   start_xvfb SCREEN WORKDIR   (SCREEN like 1024x768x24) sets xvfb_pid and exports DISPLAY.
start_xvfb() {
    # A free display number: none of its lock file or socket exists.
    n=$(( 90 + $$ % 400 ))
    while [ -e /tmp/.X$n-lock ] || [ -e /tmp/.X11-unix/X$n ]; do n=$((n + 1)); done
    Xvfb :$n -screen 0 "$1" -nolisten tcp >"$2/xvfb.log" 2>&1 &
    xvfb_pid=$!
    export DISPLAY=:$n
    i=0
    until xdpyinfo >/dev/null 2>&1; do
        i=$((i + 1))
        if [ $i -gt 100 ] || ! kill -0 "$xvfb_pid" 2>/dev/null; then
            echo "FAIL: Xvfb :$n did not start"; cat "$2/xvfb.log"; exit 1
        fi
        sleep 0.1
    done
}
