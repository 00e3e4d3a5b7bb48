#!/bin/sh
# The help screen through a script: four pages, ESC only turning a page, the screen back after.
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
ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" > /dev/null 2> "$work/err"
status=$?
[ $status -eq 0 ] || fail "ended with $status: $(cat "$work/err")"
for page in 1 2 3 4; do
  grep -q 'HIT ANY KEY' "$work/page$page.txt" || fail "page $page has no prompt"
done
grep -q 'ROLL UP/DOWN' "$work/page1.txt" || fail "page 1 lacks line 2"
grep -q 'f･10' "$work/page2.txt" || fail "page 2 lacks line 26"
grep -q 'f･11' "$work/page2.txt" && fail "page 2 shows line 27"
grep -q 'ZADO.MDV新規作成' "$work/page3.txt" || fail "page 3 lacks line 37"
grep -q 'この表示' "$work/page4.txt" || fail "page 4 lacks line 49"
cmp -s "$work/before.txt" "$work/after.txt" || fail "the screen under the box did not come back"

# ZOVI_HELP=en: the same four pages in English.
ZOVI_HELP=en ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" > /dev/null 2> "$work/err" ||
  fail "English help: status $?: $(cat "$work/err")"
grep -q 'ROLL UP/DOWN    cursor a row down / up' "$work/page1.txt" || fail "English page 1 lacks line 2"
grep -q 'INS             slower (base speed down)' "$work/page1.txt" || fail "English INS is not slower"
grep -q 'f･10            choose a drive' "$work/page2.txt" || fail "English page 2 lacks line 26"
grep -q 'f･11' "$work/page2.txt" && fail "English page 2 shows line 27"
grep -q 'DevSel: write a new ZADO.MDV' "$work/page3.txt" || fail "English page 3 lacks line 37"
grep -q 'HELP            this help' "$work/page4.txt" || fail "English page 4 lacks line 49"
grep -q 'HIT ANY KEY' "$work/page4.txt" || fail "English page 4 has no prompt"
cmp -s "$work/before.txt" "$work/after.txt" || fail "the screen under the English box did not come back"
ZOVI_HELP=fr ZOVI_VIDEO=none "$zovi" > /dev/null 2> "$work/err"
[ $? -eq 1 ] && grep -q 'ZOVI_HELP must be ja or en' "$work/err" || fail "ZOVI_HELP=fr is not refused"
echo "help pages: ok"
