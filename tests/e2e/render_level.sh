#!/bin/sh
# zovi-render's output stage and level: --gain moves the RMS by its dB, --filter none sounds
# otherwise, clipping is counted and warned of, bad values stop the render.
# Usage: render_level.sh ZOVI ZOVI-MKDEMO (zovi-render is built beside zovi)
set -u
render=$(dirname "$1")/zovi-render mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
song="$work/demo/DRUMS.MDX"
# RMS and clipped samples of one render; the rest of the arguments are its options.
run() {
  line=$("$render" "$song" --loops 1 --no-fade --seconds 5 "$@" 2> "$work/err") ||
    fail "zovi-render $*: $(cat "$work/err")"
  rms=$(echo "$line" | sed -n 's/.*RMS \([-0-9.]*\) dBFS.*/\1/p')
  clipped=$(echo "$line" | sed -n 's/.*, \([0-9]*\) clipped.*/\1/p')
  [ -n "$rms" ] && [ -n "$clipped" ] || fail "no summary: $line"
}
# near A B D T: A is B + D within T.
near() { awk -v a="$1" -v b="$2" -v d="$3" -v t="$4" 'BEGIN { e = a - b - d; exit !(e <= t && e >= -t) }'; }

run
base=$rms
[ "$clipped" = 0 ] || fail "the demo clips at 0 dB: $line"
[ -s "$work/err" ] && fail "a warning at 0 dB: $(cat "$work/err")"
run --gain -6
near "$rms" "$base" -6 0.15 || fail "--gain -6 gives RMS $rms against $base"
run --gain +3.5 --filter x68000
near "$rms" "$base" 3.5 0.15 || fail "--gain +3.5 gives RMS $rms against $base"
run --filter none
[ "$rms" = "$base" ] && fail "--filter none sounds the same as x68000"
run --gain 20
[ "$clipped" -gt 0 ] || fail "+20 dB does not clip: $line"
grep -q "warning: $clipped samples clipped" "$work/err" || fail "no clipping warning: $(cat "$work/err")"

for bad in "--filter X68000" "--filter" "--gain 21" "--gain -61" "--gain loud" "--gain nan"; do
  # shellcheck disable=SC2086 # the option and its value are two words
  "$render" "$song" --seconds 1 $bad > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 1 ] || fail "$bad: status $status"
  option=${bad%% *}
  grep -q -- "$option" "$work/err" || fail "$bad: the error does not name $option: $(cat "$work/err")"
done
echo ok
