#!/bin/sh
# zovi-render's and zovi-mkdemo's command lines: --version gives zovi's own number; with no
# argument the usage (as --help prints it, byte for byte) and one line of what is missing; on
# a terminal the progress bar counts only the songs written.
# Usage: render_command_line.sh ZOVI ZOVI-MKDEMO (zovi-render is beside zovi)
set -u
zovi=$1 render=$(dirname "$1")/zovi-render mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

version=$("$zovi" --version) || fail "zovi --version"
out=$("$render" --version 2> "$work/err")
[ $? -eq 0 ] || fail "--version: status $?: $(cat "$work/err")"
[ "$out" = "zovi-render ${version#zovi }" ] || fail "--version says \"$out\" beside \"$version\""

for tool in "$render:songs" "$mkdemo:dir"; do
  program=${tool%:*} missing=${tool##*:} name=$(basename "${tool%:*}")
  "$program" --help > "$work/help" || fail "$name --help"
  "$program" > "$work/out" 2> "$work/err"
  status=$?
  [ $status -eq 1 ] || fail "$name without arguments: status $status"
  [ -s "$work/out" ] && fail "$name without arguments wrote on standard output"
  { cat "$work/help"; echo "$name: $missing is required"; } > "$work/expected"
  cmp -s "$work/err" "$work/expected" || fail "$name without arguments: $(cat "$work/err")"
  "$program" --no-such-option > /dev/null 2> "$work/err"
  [ $? -eq 1 ] || fail "$name --no-such-option: status"
  head -n 1 "$work/err" | grep -q "^$name: " || fail "$name --no-such-option: $(cat "$work/err")"
done
"$render" x.mdx --flac-level 9 > /dev/null 2> "$work/err" && fail "--flac-level 9 taken"
grep -q -- "--flac-level" "$work/err" || fail "--flac-level 9: $(cat "$work/err")"

# Two songs, one of which cannot be put in place: the bar ends at half.
command -v script > /dev/null || { echo "no script(1): the progress bar is not tried"; exit 0; }
"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
mkdir -p "$work/songs/DRUMS.wav"
script -qec "'$render' '$work/demo/DRUMS.MDX' '$work/demo/FMDEMO.MDX' --seconds 2 -o '$work/songs/' --format wav -j 1" \
  /dev/null > "$work/tty" 2>&1
last=$(tr '\r' '\n' < "$work/tty" | grep '^\[' | tail -n 1)
echo "$last" | grep -q ' 50%  2 of 2 songs' || fail "the bar after a failed song: $last"
echo ok
