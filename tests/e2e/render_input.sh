#!/bin/sh
# zovi-render refuses an input that cannot be a song (a FIFO, a device, more than 64 KB) with
# one line and exit status 2, at once: a FIFO without a writer does not block. A folder is
# the songs in it: one named as a song, holding none, is refused too.
# Usage: render_input.sh ZOVI ZOVI-MKDEMO (zovi-render is beside zovi)
set -u
render=$(dirname "$1")/zovi-render
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/DIR.MDX"
mkfifo "$work/FIFO.MDX" || fail "mkfifo"
head -c 65536 /dev/zero > "$work/BIG.MDX"
for input in "$work/FIFO.MDX" /dev/zero "$work/BIG.MDX"; do
  timeout 10 "$render" "$input" > "$work/out" 2> "$work/err"
  status=$?
  [ $status -eq 2 ] || fail "$input: exit status $status, not 2: $(cat "$work/err")"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$input: not one line: $(cat "$work/err")"
  grep -q '^zovi-render: cannot read ' "$work/err" || fail "$input: $(cat "$work/err")"
done
timeout 10 "$render" "$work/DIR.MDX" > "$work/out" 2> "$work/err"
status=$?
[ $status -eq 2 ] || fail "a folder of no song: exit status $status, not 2: $(cat "$work/err")"
[ "$(cat "$work/err")" = "zovi-render: $work/DIR.MDX holds no MDX song" ] ||
  fail "a folder of no song: $(cat "$work/err")"
# Inside a folder only regular files are songs: the FIFO, the folder and the big file are
# passed by or refused without blocking.
timeout 10 "$render" "$work" > "$work/out" 2> "$work/err"
status=$?
[ $status -eq 2 ] || fail "the folder: exit status $status, not 2: $(cat "$work/err")"
grep -q "^zovi-render: cannot read $work/BIG.MDX: larger than 64 KB" "$work/err" ||
  fail "the folder: $(cat "$work/err")"
grep -q 'FIFO\|DIR.MDX' "$work/err" "$work/out" && fail "the folder took a FIFO or a folder"
echo "render input: ok"
