#!/bin/sh
# The desktop's media player interface, driven by a real client (playerctl) on a session bus
# of the test's own, against a headless zovi on the wall clock whose script dumps the
# driver's state every 100 ms: what the client reads and does is checked in the machine.
# Opening a song starts zovi anew on it, in the same process; a bad URI is refused and the
# song plays on, as it does when the help is open. Then zovi without any bus, and a second zovi while the first holds the name: both play as
# before. Usage: mpris.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$(realpath "$1") mkdemo=$(realpath "$2")
work=$(mktemp -d) || exit 1
zovi_pid="" bus_pid=""
cleanup() {
  [ -n "$zovi_pid" ] && kill "$zovi_pid" 2> /dev/null
  [ -n "$bus_pid" ] && kill "$bus_pid" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ -f "$work/err" ] && cat "$work/err"
  exit 1
}
for tool in dbus-daemon dbus-send playerctl python3; do
  command -v $tool > /dev/null || fail "$tool is not installed (make deps)"
done

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
cd "$work/demo" || exit 1
unset DISPLAY WAYLAND_DISPLAY XDG_RUNTIME_DIR
export ZOVI_VIDEO=none ZOVI_AUDIO=none

# A field of the last state dump; empty while it is being written.
field() {
  python3 -c 'import json, sys; print(json.load(open(sys.argv[1]))[sys.argv[2]])' \
    "$work/state.json" "$1" 2> /dev/null
}
player() { playerctl -p zovi "$@" 2> /dev/null; }
# eventually WHAT COMMAND...: the command succeeds within a minute.
eventually() {
  what=$1
  shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    [ $tries -lt 600 ] || fail "$what"
    sleep 0.1
  done
}
is() { [ "$($1 "$2")" = "$3" ]; }  # is FUNCTION ARGUMENT VALUE
position() { player position | sed 's/\..*//;s/^$/-1/'; }

dbus-daemon --session --address="unix:path=$work/bus" --fork --print-pid > "$work/bus.pid" ||
  fail "dbus-daemon"
bus_pid=$(cat "$work/bus.pid")
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/bus"

# ZOVI_MPRIS=0: no interface while it plays.
printf 'wait 300\nstate %s\nwait 3000\nkey ESC\n' "$work/off.json" > "$work/off"
ZOVI_MPRIS=0 ZOVI_CLOCK=wall ZOVI_SCRIPT="$work/off" "$zovi" FMDEMO.MDX > /dev/null 2> "$work/err" &
zovi_pid=$!
dumped() { [ -s "$work/off.json" ]; }
eventually "ZOVI_MPRIS=0: zovi runs" dumped
! playerctl -l 2> /dev/null | grep -q zovi || fail "ZOVI_MPRIS=0, yet playerctl lists zovi"
wait "$zovi_pid" || fail "ZOVI_MPRIS=0: exit status not 0"
zovi_pid=""

# dumps FILE: script lines dumping the driver's state to FILE every 100 ms for 5 minutes.
dumps() {
  i=0
  while [ $i -lt 3000 ]; do
    printf 'wait 100\nstate %s\n' "$1"
    i=$((i + 1))
  done
}
dumps "$work/state.json" > "$work/script"
ZOVI_CLOCK=wall ZOVI_SCRIPT="$work/script" "$zovi" FMDEMO.MDX > /dev/null 2> "$work/err" &
zovi_pid=$!

eventually "zovi plays FMDEMO and says so" is player status Playing
eventually "the driver plays" is field status playing
title=$(field title | head -n 1)
[ -n "$title" ] || fail "no title in the driver's state"
[ "$(player metadata xesam:title)" = "$title" ] ||
  fail "xesam:title '$(player metadata xesam:title)' is not the driver's '$title'"
[ "$(player metadata xesam:url)" = "file://$work/demo/FMDEMO.MDX" ] ||
  fail "xesam:url is $(player metadata xesam:url)"
[ "$(player metadata xesam:album)" = demo ] || fail "xesam:album is $(player metadata xesam:album)"
[ "$(player metadata mpris:length)" -gt 10000000 ] || fail "mpris:length $(player metadata)"
playerctl -l 2> /dev/null | grep -qx zovi || fail "playerctl -l does not list zovi"

start=$(position)
grows() { [ "$(position)" -gt "$start" ]; }
eventually "the position grows while playing (from $start)" grows

player pause || fail "pause"
eventually "pause: PlaybackStatus Paused" is player status Paused
eventually "pause: the driver paused" is field status paused
held=$(player position)
sleep 1
[ "$(player position)" = "$held" ] || fail "the position moved while paused: $held, $(player position)"

player play || fail "play"
eventually "play: PlaybackStatus Playing" is player status Playing
eventually "play: the driver plays" is field status playing

player next || fail "next"
nexturl() { [ "$(player metadata xesam:url)" = "file://$work/demo/LONGPLAY.MDX" ]; }
eventually "next: the next entry LONGPLAY.MDX is named" nexturl
newtitle() { t=$(field title | head -n 1) && [ -n "$t" ] && [ "$t" != "$title" ]; }
eventually "next: the driver plays another song" newtitle
[ "$(field title | head -n 1)" = "$(player metadata xesam:title)" ] ||
  fail "the driver plays '$(field title)', MPRIS names '$(player metadata xesam:title)'"
eventually "next: the driver plays" is field status playing

# A bad URI is refused with the reason, and the song plays on (sent as it stands: playerctl
# makes a local path of some).
oldurl=$(player metadata xesam:url)
oldtitle=$(field title | head -n 1)
while IFS='|' read -r uri why; do
  ! dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.zovi \
    /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.OpenUri string:"$uri" \
    > /dev/null 2> "$work/refusal" || fail "open $uri: not refused"
  grep -q "$why" "$work/refusal" || fail "open $uri: $(cat "$work/refusal"), not '$why'"
done << EOF
http://example.org/FMDEMO.MDX|InvalidArgs: not a file:// URI
file://$work/demo/GONE.MDX|No such file or directory
file://$work/demo/DRUMS.PDX|not a song
file://$work/demo/MORE|not a song
file://elsewhere$work/demo/FMDEMO.MDX|on another host (elsewhere)
file://$work/demo/a%zz.MDX|not a file path
EOF
sleep 0.5
kill -0 "$zovi_pid" 2> /dev/null || fail "a refused URI ended zovi"
[ "$(player metadata xesam:url)" = "$oldurl" ] || fail "a refused URI changed the song"
[ "$(field title | head -n 1)" = "$oldtitle" ] || fail "a refused URI changed the driver's song"
eventually "a refused URI: the driver plays on" is field status playing

# The name is held: a second zovi plays as before, without it.
printf 'wait 1500\nstate %s\nkey ESC\n' "$work/second.json" > "$work/second"
ZOVI_CLOCK=wall ZOVI_SCRIPT="$work/second" "$zovi" FMDEMO.MDX > /dev/null 2>> "$work/err" ||
  fail "a second zovi did not end with status 0"
grep -q '"status": "playing"' "$work/second.json" || fail "a second zovi does not play"
[ "$(playerctl -l 2> /dev/null | grep -c zovi)" -eq 1 ] || fail "two players named zovi"

player stop || fail "stop"
eventually "stop: PlaybackStatus Stopped" is player status Stopped
eventually "stop: the driver stopped" is field status stopped

# Open: zovi is started anew on the song (the same process), which it lists and plays.
mkdir "$work/other dir" && cp MORE/BONUS.MDX "$work/other dir/OTHER.MDX" || exit 1
dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.zovi /org/mpris/MediaPlayer2 \
  org.freedesktop.DBus.Properties.Get string:org.mpris.MediaPlayer2 \
  string:SupportedUriSchemes | grep -q '"file"' || fail "SupportedUriSchemes has no file"
player open "file://$work/other%20dir/OTHER.MDX" || fail "open OTHER.MDX"
otherurl() { [ "$(player metadata xesam:url)" = "file://$work/other%20dir/OTHER.MDX" ]; }
eventually "open: OTHER.MDX is named" otherurl
[ "$(player metadata xesam:album)" = "other dir" ] || fail "open: xesam:album $(player metadata)"
othertitle() {
  t=$(field title | head -n 1) && [ -n "$t" ] && [ "$t" != "$oldtitle" ] &&
    [ "$t" = "$(player metadata xesam:title)" ]
}
eventually "open: the driver plays OTHER.MDX, the title MPRIS names" othertitle
eventually "open: the driver plays" is field status playing
eventually "open: PlaybackStatus Playing" is player status Playing
kill -0 "$zovi_pid" 2> /dev/null || fail "open: zovi is not the same process"

dbus-send --session --print-reply --dest=org.mpris.MediaPlayer2.zovi /org/mpris/MediaPlayer2 \
  org.mpris.MediaPlayer2.Quit > /dev/null || fail "Quit"
gone() { ! kill -0 "$zovi_pid" 2> /dev/null; }
eventually "Quit ends zovi" gone
wait "$zovi_pid"
status=$?
zovi_pid=""
[ $status -eq 0 ] || fail "Quit: exit status $status"

# The help is open, so ESC does not end the program: the call is refused after a while and
# nothing is opened.
printf 'wait 300\nkey HELP\n' > "$work/help"
dumps "$work/help.json" >> "$work/help"
ZOVI_CLOCK=wall ZOVI_SCRIPT="$work/help" "$zovi" FMDEMO.MDX > /dev/null 2> "$work/err" &
zovi_pid=$!
eventually "with the help open: zovi plays" is player status Playing
sleep 1
! playerctl -p zovi open "file://$work/other%20dir/OTHER.MDX" 2> "$work/refusal" ||
  fail "with the help open: open not refused"
grep -q "did not end" "$work/refusal" || fail "with the help open: $(cat "$work/refusal")"
[ "$(player metadata xesam:url)" = "file://$work/demo/FMDEMO.MDX" ] ||
  fail "with the help open: the song changed to $(player metadata xesam:url)"
grep -q '"status": "playing"' "$work/help.json" || fail "with the help open: the driver stopped"
kill "$zovi_pid"
wait "$zovi_pid"
zovi_pid=""

# No session bus at all: zovi starts and plays as before, and says nothing about it.
kill "$bus_pid"
bus_pid=""
export DBUS_SESSION_BUS_ADDRESS="unix:path=$work/no-bus"
printf 'wait 1000\nstate %s\nkey ESC\n' "$work/alone.json" > "$work/alone"
ZOVI_SCRIPT="$work/alone" "$zovi" FMDEMO.MDX > /dev/null 2> "$work/err"
[ $? -eq 0 ] || fail "without a bus: exit status not 0"
grep -q '"status": "playing"' "$work/alone.json" || fail "without a bus zovi does not play"
[ ! -s "$work/err" ] || fail "without a bus: $(cat "$work/err")"
echo "mpris: ok"
