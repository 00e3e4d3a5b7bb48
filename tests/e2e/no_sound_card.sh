#!/bin/sh
# A sound card that cannot be opened through ALSA costs one line on standard error, zovi's,
# and the run goes on in silence. Card 9 is missing on any machine; the default device is
# missing on one without a sound card and opens on one with. Usage: no_sound_card.sh ZOVI
set -u
zovi=$(realpath "$1")
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

mkdir "$work/songs" && cd "$work/songs" || exit 1
printf 'wait 300\nkey ESC\n' > "$work/script"
for device in hw:9 default; do
  AUDIODEV=$device SDL_AUDIODRIVER=alsa ZOVI_VIDEO=none ZOVI_AUDIO=sdl \
    ZOVI_SCRIPT="$work/script" timeout 120 "$zovi" > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 0 ] || fail "$device: exit status $status: $(cat "$work/err")"
  lines=$(wc -l < "$work/err")
  if [ "$device" = hw:9 ]; then
    [ "$lines" -eq 1 ] || fail "$device: $lines lines on standard error, not 1: $(cat "$work/err")"
  fi
  [ "$lines" -le 1 ] || fail "$device: $lines lines on standard error: $(cat "$work/err")"
  [ "$lines" -eq 0 ] || grep -q '^zovi: no sound: ' "$work/err" ||
    fail "$device: not zovi's warning: $(cat "$work/err")"
done
echo "no sound card: ok"
