#!/usr/bin/env bash
# `make install` into a temporary prefix: the game, its desktop entry, its icons, its AppStream
# metadata and its manual page land in the freedesktop places, and the entry passes
# desktop-file-validate.
#   usage: install_test.sh CMAKE BUILD_DIR
set -euo pipefail
cmake="$1"
build="$2"
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

"$cmake" --install "$build" --prefix "$prefix" >/dev/null

fail() {
  echo "FAIL: $*"
  exit 1
}
[ -x "$prefix/bin/vorlix" ] || fail "no executable bin/vorlix"
entry="$prefix/share/applications/vorlix.desktop"
[ -f "$entry" ] || fail "no desktop entry share/applications/vorlix.desktop"
command -v desktop-file-validate >/dev/null || fail "desktop-file-validate is missing (scripts/install-deps.sh installs desktop-file-utils)"
out=$(desktop-file-validate "$entry" 2>&1) || fail "desktop-file-validate: $out"
[ -z "$out" ] || fail "desktop-file-validate warns: $out"

# The entry names the installed program by its absolute path: a menu's PATH may lack its folder.
for key in Exec TryExec; do
  grep -qx "$key=$prefix/bin/vorlix" "$entry" || fail "the entry's $key is not $prefix/bin/vorlix"
done
icon=$(sed -n 's/^Icon=//p' "$entry")
for size in 48 128 256; do
  png="$prefix/share/icons/hicolor/${size}x${size}/apps/$icon.png"
  [ -f "$png" ] || fail "no ${size}x${size} icon named '$icon'"
  # A PNG of that size: the signature, then the header's width and height.
  head -c 8 "$png" | od -An -tx1 | tr -d ' \n' | grep -qx '89504e470d0a1a0a' || fail "$png is not a PNG"
  dims=$(od -An -tu1 -j16 -N8 "$png" | tr -s ' ' | sed 's/^ //')
  want="0 0 $((size >> 8)) $((size & 255)) 0 0 $((size >> 8)) $((size & 255))"
  [ "$dims" = "$want" ] || fail "$png is not ${size}x${size} (header: $dims)"
done
[ -f "$prefix/share/metainfo/com.quorvel.vorlix.metainfo.xml" ] || fail "no AppStream metadata in share/metainfo"
man="$prefix/share/man/man6/vorlix.6.gz"
[ -f "$man" ] || fail "no manual page share/man/man6/vorlix.6.gz"
gzip -dc "$man" | grep -q '^\.TH VORLIX 6 ' || fail "$man is not the game's manual page"
for doc in copyright changelog.gz; do
  [ -f "$prefix/share/doc/vorlix/$doc" ] || fail "no share/doc/vorlix/$doc"
done
echo "ok"
