#!/bin/sh
# The help screen through a script, in each language: four pages, ESC only turning a page,
# the screen back after; and the function-key row (row 25) in that language, with SHIFT up
# and held, each label in its own six cells.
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
down SHIFT
wait 100
text $work/shift.txt
up SHIFT
wait 100
text $work/back.txt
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

# LANGUAGE SET|ROW: the whole row 25 as the text dump shows it, trailing blanks dropped.
cat > "$work/rows" <<'ROWS'
ja before|    音量UP 音量DN  F.O.   Slow   Fast     曲停止 曲中断 曲再開 ClrPcm Ｄ変更
ja shift|    前演奏 次演奏 DevSel DtneUP DtneDN    Fade終 Cut終  InitDv Random  終了
en before|    Vol UP Vol DN  F.O.   Slow   Fast      Stop  Pause  Resume ClrPcm Drive
en shift|     Prev   Next  DevSel DtneUP DtneDN    FadEnd CutEnd InitDv Random  Quit
ROWS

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
  for set in before shift; do
    want=$(grep "^$lang $set|" "$work/rows" | cut -d'|' -f2)
    got=$(sed -n 25p "$work/$set.txt" | sed 's/ *$//')
    [ "$got" = "$want" ] || fail "$lang $set row 25 is \"$got\", not \"$want\""
  done
  cmp -s "$work/after.txt" "$work/back.txt" || fail "$lang: SHIFT let go did not bring the row back"
done

ZOVI_HELP=fr ZOVI_VIDEO=none "$zovi" > /dev/null 2> "$work/err"
[ $? -eq 1 ] && grep -q 'ZOVI_HELP must be ja or en' "$work/err" || fail "ZOVI_HELP=fr is not refused"
echo "help pages: ok"
