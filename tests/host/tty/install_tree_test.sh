#!/bin/sh
# Installs the build tree given as $1 into a temporary prefix and runs the installed zovi:
# the programs, the man pages, the desktop entry, the MDX file type and the icon are in place
# and valid, and `zovi -h` prints the usage and ends with exit status 1.
set -u
build=$1
prefix=$(mktemp -d) || exit 1
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install_tree: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null || fail "cmake --install failed"
for f in bin/zovi bin/zovi-render bin/zovi-mkdemo; do
  [ -x "$prefix/$f" ] || fail "$f is not installed as a program"
done
for f in share/man/man1/zovi.1 share/man/man1/zovi-render.1 share/applications/zovi.desktop \
         share/mime/packages/zovi.xml share/icons/hicolor/64x64/apps/zovi.png; do
  [ -s "$prefix/$f" ] || fail "$f is not installed"
done
head -c 8 "$prefix/share/icons/hicolor/64x64/apps/zovi.png" | od -An -tx1 | grep -q '89 50 4e 47' ||
  fail "the icon is not a PNG"
desktop=$prefix/share/applications/zovi.desktop
grep -q '^Exec=zovi %F$' "$desktop" || fail "no Exec line taking the files opened"
grep -q '^MimeType=audio/x-mdx;$' "$desktop" || fail "the entry does not open MDX songs"
out=$(desktop-file-validate "$desktop" 2>&1) && [ -z "$out" ] ||
  fail "desktop-file-validate: $out"
mime=$prefix/share/mime
out=$(xmllint --noout "$mime/packages/zovi.xml" 2>&1) || fail "xmllint: $out"
# The desktop's own tool builds its tables from the package: *.mdx (either case) is MDX.
out=$(update-mime-database "$mime" 2>&1) || fail "update-mime-database: $out"
grep -qx '[0-9]*:audio/x-mdx:\*\.mdx' "$mime/globs2" || fail "no *.mdx glob for audio/x-mdx"
grep -q '^audio/x-mdx$' "$mime/types" || fail "update-mime-database has no audio/x-mdx"
grep -q '^\.TH ZOVI 1' "$prefix/share/man/man1/zovi.1" || fail "the man page has no title"
grep -q '^\.TH ZOVI-RENDER 1' "$prefix/share/man/man1/zovi-render.1" ||
  fail "zovi-render's man page has no title"

out=$(cd "$prefix" && ZOVI_VIDEO=none ZOVI_AUDIO=none "$prefix/bin/zovi" -h 2>/dev/null)
status=$?
[ "$status" -eq 1 ] || fail "zovi -h ended with $status, not 1"
printf '%s\n' "$out" | grep -q '^usage:' || fail "zovi -h printed no usage: $out"
printf '%s\n' "$out" | grep -q -- '-h   :help' || fail "zovi -h lists no options: $out"
echo "install_tree: 1 passed, 0 failed"
