#!/bin/sh
# SIGINT, SIGTERM and SIGHUP stop a batch of zovi-render: the part-written files are
# removed, the whole ones kept, the table says what was done, the status is 128+signal.
# Usage: render_signals.sh ZOVI ZOVI-MKDEMO (zovi-render is beside zovi)
set -u
render=$(dirname "$1")/zovi-render mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
songs="$work/demo"
for n in 1 2 3 4; do cp "$work/demo/LONGPLAY.MDX" "$work/demo/LONG$n.MDX"; done
for entry in INT:2 TERM:15 HUP:1; do
  sig=${entry%:*} number=${entry#*:}
  out="$work/out-$sig"
  # One song at a time, each five minutes of sound: the first is whole long before the last.
  env --default-signal="$sig" "$render" "$songs" -o "$out/" -j 1 --loops 100 --seconds 300 \
    > "$work/table" 2> "$work/err" &
  pid=$!
  tries=0
  # Sent when the first is whole and the next is being written.
  until [ -e "$out/DRUMS.flac" ] && ls -A "$out" | grep -q '^\.'; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || { kill -KILL $pid; fail "$sig: no song finished: $(cat "$work/err")"; }
    sleep 0.05
  done
  kill -"$sig" $pid
  wait $pid
  status=$?
  want=$((128 + number))
  [ $status -eq $want ] || fail "$sig: exit status $status, not $want: $(cat "$work/err")"
  left=$(ls -A "$out" | grep '^\.')
  [ -z "$left" ] || fail "$sig: part-written files left: $left"
  grep -q "^zovi-render: stopped by SIG$sig: the songs not finished are not written$" "$work/err" ||
    fail "$sig: $(cat "$work/err")"
  grep -q "interrupted (not written)" "$work/table" || fail "$sig: none interrupted: $(cat "$work/table")"
  # Every file there is one the table lists as written (by its name in the output folder),
  # and the other way round.
  for f in "$out"/*; do
    grep -q " ${f##*/}\$" "$work/table" || fail "$sig: $f kept but not listed: $(cat "$work/table")"
  done
  grep -q " DRUMS.flac\$" "$work/table" || fail "$sig: DRUMS not listed: $(cat "$work/table")"
  written=$(sed -n 's/.* songs, \([0-9]*\) written, 0 failed, \([0-9]*\) interrupted, .*/\1/p' "$work/table")
  [ "$written" = "$(ls "$out" | wc -l)" ] || fail "$sig: summary: $(tail -2 "$work/table")"
done
echo "render signals: ok"
