#!/bin/sh
# `make install` into a temporary prefix: the program, its assets, the desktop entry and the icon
# land where the freedesktop layout puts them, and the installed program, started headless from
# another folder, finds its assets under the prefix and runs into the gameplay scene.
#   install.sh BUILD_DIR
set -u
build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
fail() { echo "FAIL: $*"; [ -f "$work/err" ] && tail -n 20 "$work/err"; exit 1; }

prefix=$work/prefix
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || { cat "$work/install.log"; fail "install"; }
for f in bin/gravelin share/gravelin/Scenes/Boot.json share/gravelin/Scenes/GameplayDefault.json \
         share/applications/gravelin.desktop share/icons/hicolor/128x128/apps/gravelin.png; do
    [ -f "$prefix/$f" ] || fail "$f is not installed"
done
[ -x "$prefix/bin/gravelin" ] || fail "bin/gravelin is not executable"
grep -q '^Exec=gravelin$' "$prefix/share/applications/gravelin.desktop" || fail "the desktop entry does not start gravelin"
grep -q '^Icon=gravelin$' "$prefix/share/applications/gravelin.desktop" || fail "the desktop entry has no icon"
if command -v desktop-file-validate >/dev/null 2>&1; then
    desktop-file-validate "$prefix/share/applications/gravelin.desktop" || fail "the desktop entry is not valid"
fi

mkdir -p "$work/elsewhere"
cd "$work/elsewhere" || exit 1
env -u GRAVELIN_ASSETS -u DISPLAY XDG_STATE_HOME="$work/state" ASAN_OPTIONS=detect_leaks=0 \
    "$prefix/bin/gravelin" --headless --frames 300 --data-dir "$work/data" >"$work/out" 2>"$work/err" ||
    fail "the installed game exited with $?"
grep -q "assets from $prefix/share/gravelin" "$work/err" || fail "the installed game did not use its installed assets"
grep -q "Navigation mesh built" "$work/err" || fail "the installed game did not reach the gameplay scene"
if grep -q '^\[error\]' "$work/err"; then fail "the installed game logged errors"; fi
echo "install OK"
