#!/usr/bin/env bash
# `make install` into a temporary prefix: the game, its desktop entry and its icons land in the
# freedesktop places, and the entry passes desktop-file-validate.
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

grep -qx 'Exec=vorlix' "$entry" || fail "the entry does not run the installed 'vorlix'"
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
echo "ok"
