#!/usr/bin/env bash
# `make web-test`: the web build's level table beside the desktop's, then the page in
# Chromium (tests/web/web_test.js; on phones, tests/web/phone_test.js). The npm packages come
# from the lock file, installed once into the build folder; the screenshots and the page's
# console go to build/web-test.
#   usage: tests/web/run.sh DESKTOP_BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/../.."
desktop="${1:-build/release}"
out=build/web-test
mkdir -p "$out"

echo "web-test: the level table of the web build beside the desktop's"
"$desktop/vorlix" levels >"$out/levels-desktop.txt"
node build/web-obj/vorlix_levels_node.js >"$out/levels-web.txt"
if ! cmp -s "$out/levels-desktop.txt" "$out/levels-web.txt"; then
  echo "web-test: FAIL the level tables differ:" >&2
  diff "$out/levels-desktop.txt" "$out/levels-web.txt" | head -20 >&2
  exit 1
fi
echo "ok   $(wc -l <"$out/levels-web.txt") levels, the same in both"

npm_dir="$out/npm"
if ! cmp -s tests/web/package-lock.json "$npm_dir/package-lock.json" || [ ! -d "$npm_dir/node_modules" ]; then
  rm -rf "$npm_dir"
  mkdir -p "$npm_dir"
  cp tests/web/package.json tests/web/package-lock.json "$npm_dir/"
  (cd "$npm_dir" && npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
fi
rm -f "$out"/*.png "$out"/*-console.log
NODE_PATH="$PWD/$npm_dir/node_modules" node tests/web/web_test.js build/web "$out"
case "${VORLIX_WEB_TEST:-name}" in *name*)
  NODE_PATH="$PWD/$npm_dir/node_modules" node tests/web/name_entry_test.js build/web "$out" ;;
esac
NODE_PATH="$PWD/$npm_dir/node_modules" node tests/web/phone_test.js build/web "$out"
NODE_PATH="$PWD/$npm_dir/node_modules" node tests/web/light_page_test.js build/web "$out" "$desktop/vorlix"
echo "web-test: the screenshots are in $out"
