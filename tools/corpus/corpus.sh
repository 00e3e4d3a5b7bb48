#!/bin/sh
# Renders every song of the corpus folder once through (--loops 1 --no-fade) and prints a
# table: song, PDX found, length, peak, RMS, clipped samples, and the key-on match against
# the reference timeline when there is one.
set -u
render=${1:-build/zovi-render}
corpus=${2:-../shared/corpus}
[ -d "$corpus" ] || { echo "no corpus at $corpus"; exit 0; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
printf '%-12s %-5s %10s %9s %9s %8s %8s\n' song pdx length peak rms clipped keylog
for song in "$corpus"/*.MDX "$corpus"/*.mdx; do
  [ -f "$song" ] || continue
  name=$(basename "$song"); base=${name%.*}
  line=$("$render" "$song" --loops 1 --no-fade --keylog "$tmp/$base.csv" 2>"$tmp/err") || {
    printf '%-12s failed: %s\n' "$base" "$(cat "$tmp/err")"; continue; }
  pdx=yes; grep -q "not found" "$tmp/err" && pdx=no
  grep -q ", 0 samples" <<EOF2 && pdx=none
$line
EOF2
  length=$(echo "$line" | sed -n 's/.*: \([0-9.]*\) s.*/\1/p')
  peak=$(echo "$line" | sed -n 's/.*peak \([-0-9.]*\) dBFS.*/\1/p')
  rms=$(echo "$line" | sed -n 's/.*RMS \([-0-9.]*\) dBFS.*/\1/p')
  clipped=$(echo "$line" | sed -n 's/.*, \([0-9]*\) clipped.*/\1/p')
  match=-
  ref="$corpus/reference/$base.keylog.csv"
  if [ -f "$ref" ]; then
    last=$(tail -n 1 "$ref" | cut -d, -f1)
    total=$(tail -n +2 "$ref" | grep -c ',FM,')
    cut -d, -f1,3-6 "$ref" | tail -n +2 | grep ',FM,' | sort > "$tmp/ref"
    tail -n +2 "$tmp/$base.csv" | grep ',FM,' | awk -F, -v m="$last" '$1 <= m' | cut -d, -f1,3-6 | sort > "$tmp/got"
    same=$(comm -12 "$tmp/ref" "$tmp/got" | wc -l)
    match=$(awk -v s="$same" -v t="$total" 'BEGIN { printf "%.2f%%", t ? 100 * s / t : 100 }')
  fi
  printf '%-12s %-5s %9ss %9s %9s %8s %8s\n' "$base" "$pdx" "$length" "$peak" "$rms" "$clipped" "$match"
done
