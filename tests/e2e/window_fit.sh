#!/bin/sh
# The window on virtual displays of three sizes (Xvfb): it lies wholly on the screen at the
# largest whole scale that fits, centred; a ZOVI_SCALE too large is lowered with one line;
# the window has zovi's icon.
# Usage: window_fit.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$1 mkdemo=$2
command -v Xvfb > /dev/null && command -v xwininfo > /dev/null ||
  { echo "SKIP: Xvfb and xwininfo are needed (make deps)"; exit 77; }
work=$(mktemp -d) || exit 1
xvfb= run=
cleanup() {
  [ -n "$run" ] && kill "$run" 2> /dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2> /dev/null
  wait 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
printf 'wait 20000\nkey ESC\n' > "$work/script"

# SCREEN ZOVI_SCALE WIDTH HEIGHT X Y: the window's size and place (- for no ZOVI_SCALE).
while read -r screen scale width height x y; do
  rm -f "$work/display" "$work/err"
  Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x24" 3> "$work/display" 2> /dev/null &
  xvfb=$!
  for _ in $(seq 50); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || fail "Xvfb did not start at $screen"
  display=:$(cat "$work/display")
  set -- DISPLAY="$display" ZOVI_VIDEO=sdl ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script"
  [ "$scale" != - ] && set -- "$@" ZOVI_SCALE="$scale"
  (cd "$work/demo" && exec env -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "$@" "$zovi") \
    > /dev/null 2> "$work/err" &
  run=$!
  info=
  for _ in $(seq 100); do
    info=$(DISPLAY=$display xwininfo -name zovi 2> /dev/null) && break
    sleep 0.1
  done
  [ -n "$info" ] || fail "$screen: no window: $(cat "$work/err")"
  got=$(printf '%s\n' "$info" | awk '
    /Absolute upper-left X/ {x = $NF} /Absolute upper-left Y/ {y = $NF}
    /Width:/ {w = $NF} /Height:/ {h = $NF} END {print w, h, x, y}')
  [ "$got" = "$width $height $x $y" ] ||
    fail "$screen scale $scale: the window is $got (w h x y), not $width $height $x $y"
  sw=${screen%x*} sh=${screen#*x}
  set -- $got
  [ "$3" -ge 0 ] && [ "$4" -ge 0 ] && [ $(($3 + $1)) -le "$sw" ] && [ $(($4 + $2)) -le "$sh" ] ||
    fail "$screen: the window $got leaves the screen"
  DISPLAY=$display xprop -name zovi _NET_WM_ICON | grep -q 'Icon (64 x 64)' ||
    fail "$screen: the window has no icon"
  lines=$(grep -c 'does not fit' "$work/err")
  if [ "$scale" != - ] && [ "$width" -lt $((640 * scale)) ]; then
    [ "$lines" -eq 1 ] || fail "$screen: ZOVI_SCALE=$scale lowered without one line: $(cat "$work/err")"
  else
    [ "$lines" -eq 0 ] || fail "$screen: a line though nothing was lowered: $(cat "$work/err")"
  fi
  kill "$run" "$xvfb"
  wait 2> /dev/null
  run= xvfb=
done <<'CASES'
1366x768 - 640 400 363 184
1920x1080 - 1280 800 320 140
1280x1024 3 1280 800 0 112
1920x1080 1 640 400 640 340
CASES
echo "window fit: ok"
