#!/bin/sh
# opm-tone's output is written beside and renamed over when whole: a link planted under its
# name is replaced, not written through; a file it cannot write leaves nothing behind.
# Usage: render_tone_output.sh ZOVI ZOVI-MKDEMO (opm-tone is built beside zovi)
set -u
tone=$(cd "$(dirname "$1")" && pwd)/opm-tone
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

cd "$work" || fail "cd"
echo "not a tone" > target
ln -s target tone.wav
"$tone" -o tone.wav --seconds 0.1 > /dev/null || fail "opm-tone -o tone.wav"
[ "$(cat target)" = "not a tone" ] || fail "written through the link"
[ -L tone.wav ] && fail "the link is still there"
[ "$(head -c 4 tone.wav)" = RIFF ] || fail "tone.wav is no WAV file"
printf 'w 08 00\ns 100\n' > script.opm
"$tone" --script script.opm -o tone.flac > /dev/null || fail "opm-tone --script"
[ "$(head -c 4 tone.flac)" = fLaC ] || fail "tone.flac is no FLAC file"
"$tone" -o tone.xyz --seconds 0.1 2> err && fail "an unknown type was written"
grep -q "tone.xyz: unknown sound file type" err || fail "no reason: $(cat err)"
left=$(ls -A | sort | tr '\n' ' ')
[ "$left" = "err script.opm target tone.flac tone.wav " ] || fail "left behind: $left"
echo "render_tone_output: ok"
