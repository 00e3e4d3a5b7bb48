#!/bin/sh
# Scripted runs on the virtual clock that leave zovi waiting in a box of its own (the drive
# box, the device select screen after a click) end by themselves, as any used-up script
# does: the box's polls let time pass. Usage: idle_waits.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$(realpath "$1") mkdemo=$(realpath "$2")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
cd "$work/demo" || exit 1
check() {  # check NAME SCRIPT-TEXT: the run ends with 124, the script used up
  printf '%s\n' "$2" > "$work/script"
  ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" timeout 120 "$zovi" \
    > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 124 ] || fail "$1: exit status $status, not 124: $(cat "$work/err")"
  grep -q 'the script is used up' "$work/err" || fail "$1: $(cat "$work/err")"
}

check "drive box by HOME" "key HOME"
check "drive box by L" "key L"
check "drive box by f10" "key F10"
check "drive box, the mouse held down" "wait 300
key HOME
wait 100
mouse 320 264 left"
check "device screen, a click on a device" "wait 300
key SHIFT+F3
wait 100
mouse 520 160 left"
check "device screen, a right click held" "wait 300
key SHIFT+F3
wait 100
mouse 520 160 right"
echo "idle waits: ok"
