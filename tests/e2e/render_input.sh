#!/bin/sh
# zovi-render refuses an input that cannot be a song (a folder, a FIFO, a device, more than
# 64 KB) with one line and exit status 2, at once: a FIFO without a writer does not block.
# Usage: render_input.sh ZOVI ZOVI-MKDEMO (zovi-render is beside zovi)
set -u
render=$(dirname "$1")/zovi-render
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/DIR.MDX"
mkfifo "$work/FIFO.MDX" || fail "mkfifo"
head -c 65536 /dev/zero > "$work/BIG.MDX"
for input in "$work/DIR.MDX" "$work/FIFO.MDX" /dev/zero "$work/BIG.MDX"; do
  timeout 10 "$render" "$input" > "$work/out" 2> "$work/err"
  status=$?
  [ $status -eq 2 ] || fail "$input: exit status $status, not 2: $(cat "$work/err")"
  [ "$(wc -l < "$work/err")" -eq 1 ] || fail "$input: not one line: $(cat "$work/err")"
  grep -q '^zovi-render: cannot read ' "$work/err" || fail "$input: $(cat "$work/err")"
done
echo "render input: ok"
