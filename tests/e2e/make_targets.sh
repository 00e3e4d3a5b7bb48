#!/bin/sh
# The Makefile's targets, seen without building: what `make -n` would run, and the corpus
# targets refusing before anything is built when there is no corpus folder. The Makefile is
# run from a copy in a folder of its own, as in a fresh clone without ../shared.
# Usage: make_targets.sh ZOVI ZOVI-MKDEMO (not used: nothing is built or run)
set -u
src=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d) || exit 1
trap 'rm -rf "$work"' EXIT
fail() { echo "FAIL: $*"; exit 1; }
unset MAKEFLAGS MFLAGS MAKELEVEL MAKEOVERRIDES JOBS CORPUS PREFIX
mkdir "$work/clone" && cp "$src/Makefile" "$work/clone/" || exit 1
cd "$work/clone" || exit 1

# GOAL has|lacks TEXT: what `make -n GOAL` prints (the goal "-" is plain make).
cat > "$work/plans" <<'PLANS'
- has cmake --build build -j 3
- has Next: make run
run has cmake --build build -j 3 --target zovi zovi-mkdemo
run lacks cmake --build build -j 3$
run has build/zovi-mkdemo demo
test has cmake --build build -j 3$
test has ctest --test-dir build
install has cmake --build build -j 3$
install has cmake --install build --strip --prefix "/usr/local"
install PREFIX=/opt/z has cmake --install build --strip --prefix "/opt/z"
levels CORPUS=/tmp has cmake --build build -j 3 --target zovi-render
levels CORPUS=/tmp has tools/corpus/levels.py "/tmp" --render build/zovi-render
corpus CORPUS=/tmp has tools/corpus/corpus.sh build/zovi-render "/tmp"
PLANS
while read -r goal rest; do
  args=$goal
  [ "$goal" = - ] && args=
  case $rest in *=*' '*) args="$args ${rest%% *}"; rest=${rest#* } ;; esac
  want=${rest%% *} text=${rest#* }
  # shellcheck disable=SC2086
  make -n JOBS=3 $args > "$work/plan" 2>&1 || fail "make -n $args: $(cat "$work/plan")"
  if grep -q -- "$text" "$work/plan"; then found=has; else found=lacks; fi
  [ "$found" = "$want" ] || fail "make -n $args $found \"$text\": $(cat "$work/plan")"
done < "$work/plans"

# GOAL ARGUMENT: the message, a failure, and nothing built.
for goal in levels corpus; do
  for corpus in "" "CORPUS=$work/none"; do
    # shellcheck disable=SC2086
    make $goal $corpus > "$work/out" 2>&1 && fail "make $goal $corpus succeeded"
    if [ -z "$corpus" ]; then
      want="make $goal: no corpus folder at ../shared/corpus; name one: make $goal CORPUS=DIR"
    else
      want="make $goal: no such folder: $work/none"
    fi
    grep -qxF "$want" "$work/out" || fail "make $goal $corpus said: $(cat "$work/out")"
    [ ! -e build ] || fail "make $goal $corpus built"
  done
done
echo "make targets: ok"
