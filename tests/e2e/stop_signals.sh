#!/bin/sh
# SIGTERM, SIGHUP and SIGINT end a run without a screen through zovi's own shutdown: the
# final message printed, the sound file finished, and the status 128 + the signal. A signal
# ignored when zovi starts stays ignored.
# Usage: stop_signals.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$1 mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
printf 'wait 60000\n' > "$work/script"
# The little-endian 32-bit number at byte OFFSET of FILE.
word() { od -An -tu4 -j "$2" -N4 "$1" | tr -d ' '; }

# SIG:STATUS:ignored-or-not. The shell starts a background job with SIGINT ignored; env
# gives the job its default back, and without it SIGINT leaves zovi running.
for case in TERM:143:- HUP:129:- INT:130:- INT:143:ignored; do
  sig=${case%%:*} rest=${case#*:} want=${rest%%:*} ignored=${rest#*:}
  default=--default-signal=INT
  [ "$ignored" = ignored ] && default=--ignore-signal=INT
  rm -f "$work/out" "$work/sound.wav"
  env "$default" ZOVI_VIDEO=none ZOVI_CLOCK=wall ZOVI_AUDIO="file:$work/sound.wav" \
    ZOVI_SCRIPT="$work/script" "$zovi" "$work/demo/FMDEMO.MDX" > "$work/out" 2> "$work/err" &
  pid=$!
  # Until the song plays: the sound file, written beside its name until it is finished, has
  # grown past its header.
  tries=0
  while [ "$(cat "$work"/.sound.*.wav 2> /dev/null | wc -c)" -lt 100000 ]; do
    tries=$((tries + 1))
    [ $tries -lt 100 ] || fail "SIG$sig: the song never played: $(cat "$work/err")"
    sleep 0.1
  done
  kill -"$sig" $pid
  if [ "$ignored" = ignored ]; then
    sleep 0.5
    kill -0 $pid 2> /dev/null || fail "SIG$sig ignored at the start ended zovi"
    kill -TERM $pid
  fi
  wait $pid
  status=$?
  [ $status -eq "$want" ] || fail "SIG$sig: status $status, not $want: $(cat "$work/err")"
  grep -q '^MDX has been buffering [0-9]* times since mxdrv residented :-)$' "$work/out" ||
    fail "SIG$sig: the program's shutdown did not run: $(cat "$work/out")"
  size=$(stat -c %s "$work/sound.wav")
  [ "$(word "$work/sound.wav" 4)" -eq $((size - 8)) ] || fail "SIG$sig: the sound file is not finished"
done
echo ok
