#!/bin/sh
# The function-key row (row 25) through a script, in each language, with SHIFT up and held:
# the labels sit in their own six cells and the English row names what each key does.
# Usage: fkey_row.sh ZOVI ZOVI-MKDEMO
set -u
zovi=$1 mkdemo=$2
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }

"$mkdemo" "$work/demo" > /dev/null || fail "zovi-mkdemo"
cd "$work/demo" || exit 1
cat > "$work/script" <<SCRIPT
wait 300
text $work/normal.txt
down SHIFT
wait 100
text $work/shift.txt
up SHIFT
wait 100
text $work/back.txt
key ESC
SCRIPT

# LANGUAGE SET|ROW: the whole row 25 as the text dump shows it, trailing blanks dropped.
cat > "$work/rows" <<'ROWS'
ja normal|    音量UP 音量DN  F.O.   Slow   Fast     曲停止 曲中断 曲再開 ClrPcm Ｄ変更
ja shift|    前演奏 次演奏 DevSel DtneUP DtneDN    Fade終 Cut終  InitDv Random  終了
en normal|    Vol UP Vol DN  F.O.   Slow   Fast      Stop  Pause  Resume ClrPcm Drive
en shift|     Prev   Next  DevSel DtneUP DtneDN    FadEnd CutEnd InitDv Random  Quit
ROWS

for lang in ja en; do
  rm -f "$work"/*.txt
  help=ZOVI_HELP=$lang
  [ "$lang" = ja ] && help=  # the default
  env -u ZOVI_HELP $help ZOVI_VIDEO=none ZOVI_AUDIO=none ZOVI_SCRIPT="$work/script" "$zovi" \
    > /dev/null 2> "$work/err"
  status=$?
  [ $status -eq 0 ] || fail "$lang: ended with $status: $(cat "$work/err")"
  for set in normal shift; do
    want=$(grep "^$lang $set|" "$work/rows" | cut -d'|' -f2)
    got=$(sed -n 25p "$work/$set.txt" | sed 's/ *$//')
    [ "$got" = "$want" ] || fail "$lang $set row 25 is \"$got\", not \"$want\""
  done
  cmp -s "$work/normal.txt" "$work/back.txt" || fail "$lang: SHIFT let go did not bring back the row"
done
echo "function-key row: ok"
