#!/usr/bin/env bash
# Builds the web page into build/web (index.html, index.js, index.wasm, index.data) and the
# node form of the level table (build/web-obj/vorlix_levels_node.js). The libraries come from
# scripts/build-web-deps.sh, built once per machine; this builds only the game and its page.
#   usage: scripts/web-build.sh [JOBS]
set -euo pipefail
cd "$(dirname "$0")/.."
jobs="${1:-$(nproc 2>/dev/null || echo 2)}"
scripts/install-deps.sh --web
scripts/build-web-deps.sh "$jobs"
. scripts/web-env.sh
obj=build/web-obj
# Libraries of other Debian versions: the configuration found theirs, so it starts over.
if [ -f "$obj/CMakeCache.txt" ] &&
  ! grep -qxF "VORLIX_WEB_DEPS:UNINITIALIZED=$VORLIX_WEB_DEPS" "$obj/CMakeCache.txt"; then
  rm -rf "$obj"
fi
# Warnings are errors here as on the desktop (configured each time, as make build does).
emcmake cmake -S . -B "$obj" -DCMAKE_BUILD_TYPE=Release -DVORLIX_WERROR=ON \
  -DVORLIX_WEB_DEPS="$VORLIX_WEB_DEPS" >/dev/null
cmake --build "$obj" -j "$jobs" --target vorlix_page vorlix_levels_node
mkdir -p build/web
for f in index.html index.js index.wasm index.data; do
  cp -p "$obj/page/$f" build/web/
done
echo "web-build: the page is in build/web"
