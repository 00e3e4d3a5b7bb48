#!/bin/sh
# zovi's command line as a Linux user types it: a folder or a song with spaces and long names,
# -d with a host path, --help and --version, a word that is none of these; the line break
# after the final message on a terminal only. Usage: command_line.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$1 mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

music="$work/My Music"
"$mkdemo" "$music" > /dev/null || fail "zovi-mkdemo"
mv "$music/DRUMS.MDX" "$music/Drums of a Long Name.mdx"
cd "$work" || exit 1
printf 'wait 500\nstate %s/state.json\ntext %s/screen.txt\nkey ESC\n' "$work" "$work" > script
run() {  # run ARGS...: zovi's status; standard output in $work/out, the screen in screen.txt
  rm -f "$work/state.json" "$work/screen.txt"
  ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" "$@" > "$work/out" 2> "$work/err"
}

run "$music" || fail "a folder: status $?: $(cat "$work/err")"
grep -q 'FMDEMO' screen.txt || fail "a folder: its songs are not listed"
grep -q '"status": "stopped"' state.json || fail "a folder: something plays"

run "$music/Drums of a Long Name.mdx" || fail "a song: status $?: $(cat "$work/err")"
grep -q '"status": "playing"' state.json || fail "a song: it does not play"
grep -q '"title": "Side Step' state.json || fail "a song: another one plays"
grep -q 'DRUMSO~1' screen.txt || fail "a song: its alias is not listed"
run "$music" "$music/FMDEMO.MDX"
[ $? -eq 1 ] || fail "two start arguments are not the usage"

# A song in a folder too deep for DOS's 63 characters: reached as `cd` would reach it.
deep="$work/level one/level two/level three/level four/level five/level six/level seven"
mkdir -p "$deep" && cp "$music/FMDEMO.MDX" "$deep/Deep Song.mdx"
run "$deep/Deep Song.mdx" || fail "a deep song: status $?: $(cat "$work/err")"
grep -q '"status": "playing"' state.json || fail "a deep song: it does not play"

for form in "-d$music" "-d My Music"; do
  # shellcheck disable=SC2086
  if [ "$form" = "-d My Music" ]; then run -d "My Music"; else run "$form"; fi ||
    fail "$form: status $?: $(cat "$work/err")"
  grep -q 'LONGPLAY' screen.txt || fail "$form: the folder is not listed"
done

"$zovi" --help > help.txt 2> /dev/null || fail "--help: status $?"
grep -q '^	-mm  :repeat$' help.txt || fail "--help lacks the usage"
grep -q 'ZOVI_AFTER_END' help.txt || fail "--help lacks the host help"
[ "$("$zovi" --version)" = "zovi 1.10" ] || fail "--version: $("$zovi" --version)"

ZOVI_VIDEO=none "$zovi" -h > usage.txt 2> /dev/null
[ $? -eq 1 ] || fail "-h is not status 1"
echo notes > notes.txt
ZOVI_VIDEO=none "$zovi" notes.txt > bogus.txt 2> bogus.err
[ $? -eq 1 ] || fail "a file that is no song is not status 1"
cmp -s usage.txt bogus.txt || fail "a file that is no song does not show the usage as it was"
head -c 17 bogus.txt | grep -q '^zovi version 1.10' || fail "the usage does not start as before"
grep -q 'zovi --host-help' bogus.err || fail "nothing points on to --help"
ZOVI_VIDEO=none "$zovi" -gxyz -q > gq.txt 2> /dev/null
[ $? -eq 1 ] && cmp -s usage.txt gq.txt || fail "an unknown option does not show the usage as it was"

# A name that is nowhere says so, on one line, with status 7; an option stays an option.
while IFS='|' read -r arg want; do
  ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" "$arg" > out 2> err
  status=$?
  if [ -n "$want" ]; then
    [ $status -eq 7 ] || fail "$arg: status $status: $(cat out err)"
    [ "$(cat err)" = "zovi: no such folder or song: $want" ] || fail "$arg: $(cat err)"
    [ ! -s out ] || fail "$arg: the program ran: $(cat out)"
  else
    [ $status -eq 0 ] || fail "$arg: status $status: $(cat err)"
  fi
done <<CASES
/nonexistent/dir|/nonexistent/dir
/opt/zovi-nothing/mdx|/opt/zovi-nothing/mdx
$work/gone/mdx|$work/gone/mdx
/data/mdx|/data/mdx
My Music/NOPE.MDX|My Music/NOPE.MDX
nonexist/|nonexist/
bogus-word|bogus-word
/gxyz|
/G|
CASES

# Archives: one named is entered, a song in one is played, both by any host path to them.
if command -v zip > /dev/null && command -v lha > /dev/null; then
  (cd "$music" && zip -q "$work/Demo Songs.zip" Drums*.mdx DRUMS.PDX FMDEMO.MDX &&
    lha aq "$work/DEMO.LZH" FMDEMO.MDX) || fail "the archivers"
  run "Demo Songs.zip" || fail "an archive: status $?: $(cat "$work/err")"
  grep -q 'DEMOSO~1.ZIP' screen.txt || fail "an archive: not entered"
  grep -q 'FMDEMO' screen.txt || fail "an archive: its songs are not listed"
  grep -q '"status": "stopped"' state.json || fail "an archive: something plays"
  for song in "Demo Songs.zip/Drums of a Long Name.mdx" "$work/DEMO.LZH/fmdemo.mdx"; do
    run "$song" || fail "$song: status $?: $(cat "$work/err")"
    grep -q '"status": "playing"' state.json || fail "$song: it does not play"
  done
  grep -q '"title": "Side Step' state.json && fail "the song in the LZH: another one plays"
  run "Demo Songs.zip/NOPE.MDX"
  [ $? -eq 7 ] || fail "a song not in the archive is not status 7"
fi

# A song whose bank is missing plays on, and standard error says so once.
mkdir nobank && cp "$music/DRUMS.PDX" "$music/FMDEMO.MDX" nobank/ && cp "$music/Drums of a Long Name.mdx" nobank/DRUMS.MDX
mv nobank/DRUMS.PDX nobank/OTHER.PDX
run nobank/DRUMS.MDX || fail "no bank: status $?: $(cat "$work/err")"
grep -q '"status": "playing"' state.json || fail "no bank: it does not play"
[ "$(cat err)" = "zovi: DRUMS.MDX: no DRUMS.PDX" ] || fail "no bank: $(cat err)"
run "$music/Drums of a Long Name.mdx" && [ ! -s err ] || fail "a bank there: $(cat err)"

# The final message: no line break into a pipe, one on a terminal (script(1) gives a pty).
printf 'wait 300\nkey ESC\n' > esc
ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/esc" "$zovi" "$music" > piped 2> /dev/null
[ "$(tail -c 3 piped)" = ":-)" ] || fail "a pipe gets more than the message: $(tail -c 5 piped | od -c)"
if command -v script > /dev/null; then
  ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/esc" \
    script -qec "\"$zovi\" \"$music\"" /dev/null < /dev/null > tty 2> /dev/null
  [ "$(tail -c 5 tty | od -An -c | tr -d ' ')" = ':-)\r\n' ] ||
    fail "a terminal gets no line break: $(tail -c 5 tty | od -An -c)"
fi
echo "command line: ok"
