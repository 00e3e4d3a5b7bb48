#!/bin/sh
# A session on the demo folder, driven by a script on the virtual clock: a song is played and
# faded out, Q leaves in place, ESC ends normally. Usage: demo_session.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$1 mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
cd "$work/demo" || exit 1
run() {  # run SCRIPT-TEXT: zovi's exit status; its standard output in $work/out
  printf '%s\n' "$1" > "$work/script"
  ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" > "$work/out" 2> "$work/err"
}

# The list is UP_DIR<, MORE, DRUMS, ...: two steps right is DRUMS.
run "wait 300
key RIGHT
key RIGHT
key RETURN
wait 3000
state $work/playing.json
text $work/playing.txt
key F3
wait 25000
state $work/faded.json
key ESC"
status=$?
[ $status -eq 0 ] || fail "ESC ended with $status: $(cat "$work/err")"
grep -q '"status": "playing"' "$work/playing.json" || fail "the song is not playing"
grep -q '"title": "Side Step' "$work/playing.json" || fail "the state has no title"
grep -q 'Side Step' "$work/playing.txt" || fail "the title is not on screen"
grep -q 'Now playing...' "$work/playing.txt" || fail "no play state on screen"
grep -q '"status": "stopped"' "$work/faded.json" || fail "the fade did not end in a stop: $(grep status "$work/faded.json")"
grep -q 'MDX has been buffering 1 times since mxdrv residented :-)' "$work/out" ||
  fail "no buffering message after ESC"

# Q ends in place with 255 and still says goodbye.
run "wait 300
key RIGHT
key RETURN
wait 300
key Q"
status=$?
[ $status -eq 255 ] || fail "Q ended with $status"
grep -q 'MDX has been buffering 0 times' "$work/out" || fail "no buffering message after Q"
echo "demo session: ok"
