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
ZOVI_VIDEO=none "$zovi" bogus-word > bogus.txt 2> bogus.err
[ $? -eq 1 ] || fail "an unknown word is not status 1"
cmp -s usage.txt bogus.txt || fail "an unknown word does not show the usage as it was"
head -c 17 bogus.txt | grep -q '^zovi version 1.10' || fail "the usage does not start as before"
grep -q 'zovi --host-help' bogus.err || fail "nothing points on to --help"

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
