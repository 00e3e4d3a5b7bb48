#!/bin/sh
# The help screen through a script, in each language: four pages, ESC only turning a page,
# the screen back after.
# Usage: help_pages.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$1 mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
cd "$work/demo" || exit 1
cat > "$work/script" <<SCRIPT
wait 300
text $work/before.txt
key HELP
wait 100
text $work/page1.txt
key ESC
wait 100
text $work/page2.txt
key SPACE
wait 100
text $work/page3.txt
key RETURN
wait 100
text $work/page4.txt
key SPACE
wait 100
text $work/after.txt
key ESC
SCRIPT

# What each language's pages hold: LANGUAGE PAGE has|lacks TEXT. ja is the default, so its
# run sets no ZOVI_HELP.
cat > "$work/pages" <<'PAGES'
ja 1 has ROLL UP/DOWN
ja 2 has f･10
ja 2 lacks f･11
ja 3 has ZADO.MDV新規作成
ja 4 has この表示
en 1 has ROLL UP/DOWN    cursor a row down / up
en 1 has INS             slower (base speed down)
en 2 has RETURN          play the song
en 2 has f･10            choose a drive
en 2 lacks f･11
en 3 has DevSel: write a new ZADO.MDV
en 4 has A               DevSel: write a new ZADO.MDV
en 4 has HELP            this help
PAGES

for lang in ja en; do
  rm -f "$work"/*.txt  # a run that writes no screen is not checked against the last one's
  help=ZOVI_HELP=$lang
  [ "$lang" = ja ] && help=
  env -u ZOVI_HELP $help ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" \
    > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 0 ] || fail "$lang help: ended with $status: $(cat "$work/err")"
  for page in 1 2 3 4; do
    grep -q 'HIT ANY KEY' "$work/page$page.txt" || fail "$lang page $page has no prompt"
  done
  while read -r in page want text; do
    [ "$in" = "$lang" ] || continue
    if grep -qF "$text" "$work/page$page.txt"; then found=has; else found=lacks; fi
    [ "$found" = "$want" ] || fail "$lang page $page $found \"$text\""
  done < "$work/pages"
  cmp -s "$work/before.txt" "$work/after.txt" ||
    fail "$lang: the screen under the box did not come back"
done

ZOVI_HELP=fr ZOVI_VIDEO=none "$zovi" > /dev/null 2> "$work/err"
[ $? -eq 1 ] && grep -q 'ZOVI_HELP must be ja or en' "$work/err" || fail "ZOVI_HELP=fr is not refused"
echo "help pages: ok"
